#include "gui/palette_dialog.h"

#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vantor {

namespace {

wxColour ToColour(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

uint32_t FromColour(const wxColour& colour) {
  return static_cast<uint32_t>(colour.Red()) << 16 | static_cast<uint32_t>(colour.Green()) << 8 | colour.Blue();
}

// The rows in the order DmgPalette holds them.
std::array<ShadeColours*, 3> Rows(DmgPalette& colours) { return {&colours.background, &colours.obj0, &colours.obj1}; }

}  // namespace

PaletteDialog::PaletteDialog(wxWindow* parent, const DmgPalette& colours)
    : wxDialog(parent, wxID_ANY, _("Custom palette")) {
  const wxString rows[] = {_("Background and window"), _("Sprites (OBP0)"), _("Sprites (OBP1)")};
  const wxString shades[] = {_("Shade 0 (lightest)"), _("Shade 1"), _("Shade 2"), _("Shade 3 (darkest)")};
  auto* grid = new wxFlexGridSizer(5, 8, 8);
  DmgPalette start = colours;
  const std::array<ShadeColours*, 3> start_rows = Rows(start);
  for (size_t row = 0; row < m_pickers.size(); ++row) {
    grid->Add(new wxStaticText(this, wxID_ANY, rows[row]), 0, wxALIGN_CENTER_VERTICAL);
    for (size_t shade = 0; shade < m_pickers[row].size(); ++shade) {
      auto* picker = new wxColourPickerCtrl(this, wxID_ANY, ToColour((*start_rows[row])[shade]));
      picker->SetToolTip(shades[shade]);
      m_pickers[row][shade] = picker;
      grid->Add(picker);
    }
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, _("Colours for each shade, from the lightest to the darkest:")), 0, wxALL,
           8);
  top->Add(grid, 0, wxLEFT | wxRIGHT, 8);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
}

DmgPalette PaletteDialog::Colours() const {
  DmgPalette colours;
  const std::array<ShadeColours*, 3> rows = Rows(colours);
  for (size_t row = 0; row < m_pickers.size(); ++row) {
    for (size_t shade = 0; shade < m_pickers[row].size(); ++shade) {
      (*rows[row])[shade] = FromColour(m_pickers[row][shade]->GetColour());
    }
  }
  return colours;
}

}  // namespace vantor
