#include "core/machine.h"

#include "core/bus.h"

namespace vantor {

// Every page starts out read through its handlers or plain memory as the
// bus's table says, whatever the machine is used for.
Machine::Machine() { map_read_pages(*this); }

}  // namespace vantor
