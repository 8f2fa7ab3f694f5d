#include "frontend/texts/about_text.h"

#include "frontend/console/command_line.h"
#include "frontend/input/key_names.h"
#include "frontend/texts/translation.h"

namespace vantor {

namespace {

const char* const kMenusAndControllers = Translatable(
    "Ctrl+O: File > Open ROM    Ctrl+R: Reload ROM\n"
    "Ctrl+I: File > Record Input (the game starts again; again to stop)\n"
    "Ctrl+P: File > Config (the keys)    Ctrl+Q: Quit    F1: this box\n"
    "Ctrl+K: View > Show scene checksum    Ctrl+V: View > Video Memory\n"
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
    "it plays; the file it replaced is kept as .sav.bak.");

std::string KeyLines(const KeyBindings& keys) {
  const auto name = [](int32_t code) { return KeyName(code); };
  return FormatText(Tr("%s, %s, %s, %s: Up, Down, Left, Right\n"),
                    {name(keys.up), name(keys.down), name(keys.left), name(keys.right)}) +
         FormatText(Tr("%s: A    %s: B    %s: Start    %s: Select\n"),
                    {name(keys.a), name(keys.b), name(keys.start), name(keys.select)}) +
         FormatText(Tr("%s: Pause    %s: Turbo (while held)    %s: Rewind (while held)\n"),
                    {name(keys.pause), name(keys.turbo), name(keys.rewind)}) +
         FormatText(Tr("%s: Save State    %s: Load State\n"), {name(keys.saveState), name(keys.loadState)}) +
         FormatText(Tr("%s: Next slot    %s: Previous slot\n"), {name(keys.incSlot), name(keys.decSlot)});
}

}  // namespace

std::string AboutText(const KeyBindings& keys) {
  return "Vantor " + Version() + "\n" + Tr("An emulator of the monochrome Game Boy (DMG).") + "\n\n" +
         Tr("Default keys:") + "\n" + KeyLines(keys) + "\n" + Tr(kMenusAndControllers);
}

}  // namespace vantor
