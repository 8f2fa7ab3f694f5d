#include "core/machine.h"

namespace vantor {

// Out of line so that subsystem objects with threads or files can be
// complete types where they are destroyed.
Machine::Machine() = default;
Machine::~Machine() = default;

}  // namespace vantor
