#include "persist/battery.h"

#include "core/machine.h"

namespace vantor {

void battery_load(Machine&) {}

}  // namespace vantor
