// A script host that writes down every box the script shows, as the console
// would print it: "title: text", one line each.
#pragma once

#include <string>

#include "colorize/script_host.h"

namespace vantor::test {

inline void write_boxes_into(ScriptHost& host, std::string& shown) {
  host.show_message = [&shown](MessageIcon, const std::string& title, const std::string& text) {
    shown += title + ": " + text + "\n";
  };
}

}  // namespace vantor::test
