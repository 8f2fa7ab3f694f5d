// The Video Memory tool window: the tiles as the script colours them, the
// screen with its tile grid and the two maps, the sprite table and the
// palettes, all drawn from snapshots that the emulation thread leaves at the
// end of its frames. It never takes the emulation lock, so the game runs on
// at full speed while it is open, and it does not hold the main window.
#pragma once

#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>

#include "frontend/picture/video_snapshot_feed.h"

class wxNotebook;
class wxStaticText;

namespace vantor {

class SnapshotView;

class VramInspector : public wxFrame {
 public:
  // on_closed runs once as the window goes.
  VramInspector(wxWindow* parent, VideoSnapshotFeed& feed, std::function<void()> on_closed);
  ~VramInspector() override;

  // What the pointer is over, in the status line and the window's title
  // (where tools that cannot read a window's text find it too).
  void ShowHover(const wxString& text);
  // A line of script put on the clipboard, ready to paste.
  void CopyLine(const wxString& line);

 private:
  void OnTimer(wxTimerEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void ShowSnapshot();

  VideoSnapshotFeed& m_feed;
  std::function<void()> m_onClosed;
  const VideoSnapshot* m_snapshot = nullptr;
  wxNotebook* m_notebook = nullptr;
  wxStaticText* m_scene = nullptr;
  wxStaticText* m_hover = nullptr;
  wxStaticText* m_copied = nullptr;
  wxTimer m_timer;
};

}  // namespace vantor
