// The commands a script line can run; each reads its own arguments.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "colorize/lexer.h"
#include "video/color_tables.h"

namespace vantor {

// Runs the command named by the identifier, which may carry the prefix
// "dovarid.". A command that reports an error changes nothing.
void run_command(Lexer& lexer, ColorTables& tables, const Token& name);

// The names of the commands, as a script writes them.
std::span<const std::string_view> command_names();

// A tile's 16 bytes from the text of a tile-data string in the hex form, or
// in the pixel form (after L); nothing when the text is not such data.
std::optional<TileBytes> tile_data_of(const std::string& text, bool pixel_form);

}  // namespace vantor
