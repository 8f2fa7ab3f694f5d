// A script line's arguments as the checker reads them, from its tokens and
// without running it: split at the commas, tile numbers in either form, and
// what a colour rule covers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "colorize/lexer.h"
#include "colorize/rule_hiding.h"

namespace vantor {

using Argument = std::vector<const Token*>;

// The comma-separated arguments from tokens[from], commas inside brackets included.
std::vector<Argument> split_arguments(const std::vector<Token>& tokens, size_t from);

// A tile-like argument, "+n" or "n": its value and its number token.
std::optional<std::pair<uint32_t, const Token*>> tile_argument(const Argument& argument);

// The colour rule a line of the command holds, at the command's position;
// nothing for other commands and for arguments that are not what the
// command takes (a run reports those).
std::optional<RuleLine> rule_line_of(const Token& command, const std::string& name,
                                     const std::vector<Argument>& arguments);

}  // namespace vantor
