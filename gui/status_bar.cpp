#include "gui/status_bar.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include <algorithm>

namespace vantor {

namespace {

// Room kept on each side of a text.
constexpr int kTextMargin = 4;

// Splits text into lines that fit the widths dc measures (width(0) for the
// first line, and so on), between words; a word wider than its line (a long
// path) is split wherever it has to be.
template <typename LineWidth>
std::vector<wxString> WrapWords(const wxDC& dc, const wxString& text, LineWidth width) {
  std::vector<wxString> lines;
  wxString line;
  const auto fits = [&](const wxString& candidate) { return dc.GetTextExtent(candidate).x <= width(lines.size()); };
  for (const wxString& word : wxSplit(text, ' ', '\0')) {
    const wxString joined = line.empty() ? word : line + " " + word;
    if (fits(joined)) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word;
    while (!fits(line) && line.length() > 1) {
      size_t cut = line.length() - 1;
      while (cut > 1 && !fits(line.Left(cut))) --cut;
      lines.push_back(line.Left(cut));
      line = line.Mid(cut);
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

// No size grip: its square is as tall as the bar, and would take a tall
// message's room; the window's borders resize it, as in GTK's own programs,
// which show no grip either.
StatusBar::StatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxFULL_REPAINT_ON_RESIZE) {
  SetFieldsCount(kFieldCount);
  m_oneLineHeight = GetBestSize().y;
  Bind(wxEVT_SIZE, &StatusBar::OnSize, this);
  Bind(wxEVT_MOTION, &StatusBar::OnMotion, this);
  Relayout();
}

void StatusBar::SetMessage(const wxString& text) {
  m_message = text;
  SetStatusText(text, kMessage);
}

void StatusBar::SetMark(Field field, const wxString& text, const wxString& meaning) {
  m_meanings[field] = meaning;
  if (GetStatusText(field) == text) return;
  SetStatusText(text, field);
  Relayout();
}

int StatusBar::MessageLineWidth(size_t line) const {
  if (line > 0) return GetClientSize().x - 2 * kTextMargin;
  wxRect rect;
  GetFieldRect(kMessage, rect);
  return rect.width - 2 * kTextMargin;
}

// The whole bar is painted again: the message's later lines pass under the
// marks, and an empty mark has no rectangle of its own to repaint.
void StatusBar::DoUpdateStatusText(int field) {
  if (field == kMessage) {
    WrapMessage();
    FitHeight();
  }
  Refresh();
}

void StatusBar::Relayout() {
  int widths[kFieldCount] = {-1, 0, 0, 0};
  for (int field = kRunState; field < kFieldCount; ++field) {
    const wxString text = GetStatusText(field);
    if (!text.empty()) widths[field] = GetTextExtent(text).x + 2 * kTextMargin;
  }
  SetStatusWidths(kFieldCount, widths);
  WrapMessage();
  FitHeight();
  Refresh();
}

// A menu's help text shows in the message field too, in the lines the bar
// has: browsing the menus never resizes the window.
void StatusBar::WrapMessage() {
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  const wxString shown = GetStatusText(kMessage);
  m_lines = WrapWords(dc, shown, [this](size_t line) { return MessageLineWidth(line); });
  if (shown == m_message) m_lineCount = std::clamp(static_cast<int>(m_lines.size()), 1, kMaxMessageLines);
  if (static_cast<int>(m_lines.size()) <= m_lineCount) return;
  wxString rest = m_lines[m_lineCount - 1];
  for (size_t line = m_lineCount; line < m_lines.size(); ++line) rest += " " + m_lines[line];
  m_lines.resize(m_lineCount);
  m_lines.back() = wxControl::Ellipsize(rest, dc, wxELLIPSIZE_END, MessageLineWidth(m_lineCount - 1));
}

// The window grows or shrinks by the lines, so that its client area (the
// picture) stays as it was. The frame's height changes by the bar's: GTK
// tells the client area's new size only once it has laid the window out.
void StatusBar::FitHeight() {
  const int height = m_oneLineHeight + (m_lineCount - 1) * GetCharHeight();
  const int change = height - GetSize().y;
  if (change == 0) return;
  SetMinSize(wxSize(-1, height));
  SetSize(wxSize(GetSize().x, height));
  auto* frame = dynamic_cast<wxFrame*>(GetParent());
  if (frame == nullptr) return;
  if (frame->IsMaximized() || frame->IsFullScreen()) {
    frame->SendSizeEvent();
  } else {
    frame->SetSize(frame->GetSize() + wxSize(0, change));
  }
}

int StatusBar::LineTop(int line) const { return (m_oneLineHeight - GetCharHeight()) / 2 + line * GetCharHeight(); }

// The marks stand on the first line, at the right; the message's later lines
// pass under them.
void StatusBar::DrawField(wxDC& dc, int field, int) {
  wxRect rect;
  GetFieldRect(field, rect);
  if (field != kMessage) {
    dc.DrawText(GetStatusText(field), rect.x + kTextMargin, LineTop(0));
    return;
  }
  for (size_t line = 0; line < m_lines.size(); ++line) {
    dc.DrawText(m_lines[line], line == 0 ? rect.x + kTextMargin : kTextMargin, LineTop(static_cast<int>(line)));
  }
}

void StatusBar::OnSize(wxSizeEvent& event) {
  event.Skip();
  CallAfter([this] { Relayout(); });
}

void StatusBar::OnMotion(wxMouseEvent& event) {
  const wxPoint at = event.GetPosition();
  const int field = at.y < LineTop(1) ? GetFieldFromPoint(at) : kMessage;
  const wxString tip = field == kMessage ? GetStatusText(kMessage) : field > kMessage ? m_meanings[field] : "";
  if (tip != GetToolTipText()) SetToolTip(tip);
  event.Skip();
}

}  // namespace vantor
