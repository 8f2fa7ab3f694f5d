// Text from outside the program (file contents, command-line values, paths,
// cartridge titles) made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vantor {

// text with every byte that could steer a terminal written as \xNN (two
// lower-case hexadecimal digits): control bytes, DEL, the C1 controls and
// bytes that are not part of valid UTF-8. The backslash is written as \x5c,
// so that an escape in the output always stands for one byte of the input.
// Printable ASCII and valid UTF-8 characters pass as they are.
std::string printable_text(std::string_view text);

}  // namespace vantor
