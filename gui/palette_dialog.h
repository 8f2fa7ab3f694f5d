// View > Palette > Custom: the colours of a game without a script, four
// shades (lightest first) for the background and window and for the
// sprites of each palette register, a colour picker each.
#pragma once

#include <wx/dialog.h>

#include <array>

#include "system/palette_presets.h"

class wxColourPickerCtrl;

namespace vantor {

class PaletteDialog : public wxDialog {
 public:
  // Starts from the colours the game is drawn in now.
  PaletteDialog(wxWindow* parent, const DmgPalette& colours);

  // The colours as the pickers hold them (after OK).
  DmgPalette Colours() const;

 private:
  // One row each: background, OBP0, OBP1.
  std::array<std::array<wxColourPickerCtrl*, 4>, 3> m_pickers{};
};

}  // namespace vantor
