// The main window's status bar. The message takes the room it needs: its
// first line beside the marks, then as many lines of the bar's whole width
// as its words need (up to kMaxMessageLines), the window growing to keep the
// picture's size. The marks are compact, sized to their text, and empty ones
// take no room: what holds the game (pause, rewind, turbo), the rules it runs
// by, the save-state slot. Pointing at the bar gives a tooltip with the whole
// meaning: the message's full text, or what a mark stands for.
#pragma once

#include <wx/statusbr.h>

#include <array>
#include <vector>

namespace vantor {

class StatusBar : public wxStatusBar {
 public:
  enum Field { kMessage, kRunState, kProfile, kSlot, kFieldCount };
  static constexpr int kMaxMessageLines = 5;

  explicit StatusBar(wxWindow* parent);

  // The window's own message (not a menu's help text, which never grows the bar).
  void SetMessage(const wxString& text);
  // A mark's text, and what it stands for in its tooltip; an empty text hides it.
  void SetMark(Field field, const wxString& text, const wxString& meaning);

  // What the message shows, one entry per line: the whole text, unless it
  // needed more than kMaxMessageLines (the last then ends in "...").
  const std::vector<wxString>& MessageLines() const { return m_lines; }
  // The room for the text of a line of the message, in pixels: the first
  // beside the marks, the others the bar's width.
  int MessageLineWidth(size_t line) const;

 protected:
  void DoUpdateStatusText(int field) override;
  void DrawField(wxDC& dc, int field, int textHeight) override;

 private:
  // The fields' widths from the marks, the message's lines from the room
  // left, and the bar's height from the lines.
  void Relayout();
  void WrapMessage();
  void FitHeight();
  // The top of line number line of the bar.
  int LineTop(int line) const;
  void OnSize(wxSizeEvent& event);
  void OnMotion(wxMouseEvent& event);

  wxString m_message;
  std::array<wxString, kFieldCount> m_meanings;
  std::vector<wxString> m_lines;
  int m_lineCount = 1;
  // The toolkit's own bar, of one line.
  int m_oneLineHeight = 0;
};

}  // namespace vantor
