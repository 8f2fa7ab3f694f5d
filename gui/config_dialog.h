// The "Input Settings" dialog, which rebinds the keys, and the small
// capture dialog that waits for the one key press of a binding.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

#include <array>
#include <cstdint>
#include <span>

#include "frontend/input/key_bindings.h"

class wxButton;
class wxFlexGridSizer;

namespace vantor {

struct KeyGridCell;

class ConfigDialog : public wxDialog {
 public:
  enum ButtonId { ID_BUTTON_SAVE = 100, ID_BUTTON_DEFAULT = 101, ID_BUTTON_CANCEL = 102 };

  // target: the main window's bindings, changed only by Save.
  ConfigDialog(wxWindow* parent, KeyBindings* target);

  // Starts from the target's bindings at every showing. wxID_OK once the
  // keys were saved.
  int ShowModal() override;

 private:
  void CreateControls();
  void AddCells(wxWindow* box, wxFlexGridSizer* grid, std::span<const KeyGridCell> cells, int buttonBorder);
  void UpdateLabels();
  void SetKeyLabel(int index, bool clashing);
  // Saving with a key shared asks the user; false to go back to the keys.
  bool ClashesAccepted();
  void OnKeyButton(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnDefault(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  KeyBindings m_keys;
  KeyBindings* m_target;
  std::array<wxButton*, kKeyBindingCount> m_keyButtons{};
  wxButton* m_saveButton = nullptr;
  wxButton* m_defaultButton = nullptr;
  wxButton* m_cancelButton = nullptr;

  wxDECLARE_CLASS(ConfigDialog);
  wxDECLARE_EVENT_TABLE();
};

class CaptureDialog : public wxDialog {
 public:
  explicit CaptureDialog(wxWindow* parent);

  // The key pressed; meaningful once ShowModal has returned wxID_OK.
  int32_t m_keyCode = 0;

 private:
  void OnClose(wxCloseEvent& event);

  wxDECLARE_CLASS(CaptureDialog);
  wxDECLARE_EVENT_TABLE();
};

class CapturePanel : public wxPanel {
 public:
  explicit CapturePanel(CaptureDialog* parent);

 private:
  void OnKeyDown(wxKeyEvent& event);
  void OnPaint(wxPaintEvent& event);

  CaptureDialog* m_dialog;

  wxDECLARE_CLASS(CapturePanel);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace vantor
