#include "core/machine.h"

#include "core/bus.h"

namespace vantor {

// Out of line so that subsystem objects with threads or files can be
// complete types where they are destroyed.
Machine::Machine() { map_read_pages(*this); }
Machine::~Machine() = default;

}  // namespace vantor
