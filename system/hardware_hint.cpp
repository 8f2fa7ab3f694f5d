#include "system/hardware_hint.h"

namespace vantor {

const char* hardware_need_reason(HardwareNeed need) {
  switch (need) {
    case HardwareNeed::UnlistedCartridge: return "its cartridge type runs as MBC3 here";
    case HardwareNeed::Stop: return "it uses STOP";
    case HardwareNeed::IllegalOpcode: return "it ran an opcode the console does not know";
    case HardwareNeed::LycInVblank: return "it asks for the LY=LYC interrupt on lines 145-153";
    case HardwareNeed::SerialInternalClock: break;
  }
  return "it starts serial transfers on the internal clock";
}

}  // namespace vantor
