// Text from outside the program (file contents, command-line values, paths,
// cartridge titles) made safe to print on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor {

// text with every byte that could steer a terminal written as \xNN (two
// lower-case hexadecimal digits): control bytes, DEL, the C1 controls and
// bytes that are not part of valid UTF-8. The backslash is written as \x5c,
// so that an escape in the output always stands for one byte of the input.
// Printable ASCII and valid UTF-8 characters pass as they are.
std::string printable_text(std::string_view text);

// How much of a piece of outside text a message quotes: enough to recognise
// it, never a line the width of a file.
inline constexpr size_t kExcerptCharacters = 64;

// text itself when it has at most max_characters characters (UTF-8 sequences
// count as one); otherwise its first max_characters and "…". Cut between
// characters, never inside one.
std::string excerpt(std::string_view text, size_t max_characters = kExcerptCharacters);

}  // namespace vantor
