#include "gui/offer_bar.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vantor {

namespace {

constexpr int kMargin = 6;

}  // namespace

OfferBar::OfferBar(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
  m_text = new wxStaticText(this, wxID_ANY, "");
  m_text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  m_buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
  layout->Add(m_buttons, 0, wxALL, kMargin);
  SetSizer(layout);
  Bind(wxEVT_SIZE, &OfferBar::OnSize, this);
  Hide();
}

void OfferBar::AddButton(wxWindowID id, const wxString& label) {
  m_buttons->Add(new wxButton(this, id, label), 0, wxRIGHT, kMargin);
}

void OfferBar::ShowOffer(const wxString& text) {
  m_offer = text;
  m_text->SetLabel(text);
  Show();
  GetParent()->Layout();
}

void OfferBar::Withdraw() {
  m_offer.clear();
  Hide();
  GetParent()->Layout();
}

int OfferBar::ShownHeight() const { return IsShown() ? GetSize().y : 0; }

// The text wraps anew at each width, from the whole offer: a wrap at a
// narrower width would otherwise stay.
void OfferBar::OnSize(wxSizeEvent& event) {
  event.Skip();
  const int width = event.GetSize().x - 2 * kMargin;
  if (width <= 0 || m_offer.empty()) return;
  m_text->SetLabel(m_offer);
  m_text->Wrap(width);
  const int wanted = GetSizer()->GetMinSize().y;
  if (wanted != GetSize().y) CallAfter([this] { GetParent()->Layout(); });
}

}  // namespace vantor
