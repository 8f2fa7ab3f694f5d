// Readable names of the toolkit's key codes, for the key dialog's tooltips:
// "W" for 87, "F5" for 344, "Return" for 13.
#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Printable ASCII keys are their character; other keys their name; a code no
// key produces (0, a negative one) is "Code" and the number.
std::string KeyName(int32_t code);

}  // namespace vantor
