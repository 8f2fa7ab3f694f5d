// Readable names of the toolkit's key codes, for the key dialog and the
// About box: "W" for 87, "F5" for 344, "Return" for 13.
#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Printable ASCII keys are their character; other keys their name; a code no
// key produces (0, a negative one) is "Code" and the number.
std::string KeyName(int32_t code);

// The name with the code that config.cfg keeps, as the key dialog's buttons
// show it: "W (87)"; a code no key produces is the number alone.
std::string KeyLabel(int32_t code);

}  // namespace vantor
