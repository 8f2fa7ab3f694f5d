// The serial port's progress. There is never a link partner: the specified
// profile only shows each byte sent to the link-port observer, and the
// hardware profile also times the transfer, as the console's own clock does.
#pragma once

#include <cstdint>

namespace vantor {

struct SerialState {
  struct Hardware {
    // A transfer on the internal clock: the bits still to go out, 0 when
    // none runs.
    uint8_t bits_left = 0;
  };
  Hardware hw;
};

}  // namespace vantor
