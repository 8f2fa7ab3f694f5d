// A bar above the picture that offers the player something about the game:
// its text, wrapped to the window's width (the window is narrow at its
// usual size), and a row of buttons beneath it, whose clicks reach the
// parent as button events. Hidden until it has something to offer; the
// window may hide it meanwhile (full screen) and show it again.
#pragma once

#include <wx/panel.h>

class wxBoxSizer;
class wxStaticText;

namespace vantor {

class OfferBar : public wxPanel {
 public:
  explicit OfferBar(wxWindow* parent);

  // A button after those added before; its id comes with its event.
  void AddButton(wxWindowID id, const wxString& label);
  void ShowOffer(const wxString& text);
  // The offer taken back: hidden until the next.
  void Withdraw();
  bool HasOffer() const { return !m_offer.empty(); }
  // Its height while it is shown; 0 while it is hidden.
  int ShownHeight() const;

 private:
  void OnSize(wxSizeEvent& event);

  wxStaticText* m_text = nullptr;
  wxBoxSizer* m_buttons = nullptr;
  wxString m_offer;
};

}  // namespace vantor
