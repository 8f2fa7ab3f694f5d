#include "frontend/texts/about_text.h"

#include "frontend/console/command_line.h"
#include "frontend/input/key_names.h"

namespace vantor {

namespace {

constexpr char kMenusAndControllers[] =
    "Ctrl+R: Reload ROM    Ctrl+K: Show scene checksum\n"
    "Ctrl+I: File > Record Input (the game starts again; again to stop)\n"
    "Ctrl+V: View > Video Memory\n"
    "\n"
    "Keys can be changed with File > Config.\n"
    "\n"
    "Game controllers, plugged in at any time:\n"
    "D-pad or left stick: the pad\n"
    "East button (B on an Xbox pad): A\n"
    "South button (A on an Xbox pad): B\n"
    "Start: Start    Back: Select\n"
    "Right shoulder: Turbo    Left shoulder: Rewind (while held)\n"
    "\n"
    "F11: View > Fullscreen (Esc leaves it)    Ctrl+M: View > Mute\n"
    "F12: File > Save Screenshot (a PNG beside the ROM)\n"
    "File > Open Recent: the last 8 games opened\n"
    "Drop a .gb file on the window to open it.\n"
    "\n"
    "A game's saved progress goes to its .sav file beside the ROM while\n"
    "it plays; the file it replaced is kept as .sav.bak.";

std::string KeyLines(const KeyBindings& keys) {
  const auto name = [](int32_t code) { return KeyName(code); };
  return name(keys.up) + ", " + name(keys.down) + ", " + name(keys.left) + ", " + name(keys.right) +
         ": Up, Down, Left, Right\n" + name(keys.a) + ": A    " + name(keys.b) + ": B    " + name(keys.start) +
         ": Start    " + name(keys.select) + ": Select\n" + name(keys.pause) + ": Pause    " + name(keys.turbo) +
         ": Turbo (while held)    " + name(keys.rewind) + ": Rewind (while held)\n" + name(keys.saveState) +
         ": Save State    " + name(keys.loadState) + ": Load State\n" + name(keys.incSlot) + ": Next slot    " +
         name(keys.decSlot) + ": Previous slot\n";
}

}  // namespace

std::string AboutText(const KeyBindings& keys) {
  return "Vantor " + Version() + "\nAn emulator of the monochrome Game Boy (DMG).\n\nDefault keys:\n" + KeyLines(keys) +
         kMenusAndControllers;
}

}  // namespace vantor
