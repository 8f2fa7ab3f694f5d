#include "gui/vram_inspector.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <array>
#include <string>

#include "frontend/picture/vram_views.h"
#include "frontend/picture/window_placement.h"
#include "gui/main_window.h"

namespace vantor {

namespace {

constexpr char kTitle[] = "Video Memory";
// A person reading the views needs ten refreshes a second; twice that keeps
// them in step with a game that changes quickly, at no cost to the game,
// which takes its snapshots at frame ends either way.
constexpr int kRefreshMs = 50;

constexpr int kTileScale = 3;
constexpr int kTileCell = kTilePixelsPerSide * kTileScale + 1;  // one pixel between tiles
constexpr int kTileColumns = 16;
constexpr int kTileRows = kTileCount / kTileColumns;

constexpr int kScreenScale = 3;
constexpr int kPictureWidth = kScreenWidth * kScreenScale;
constexpr int kPictureHeight = kScreenHeight * kScreenScale;
constexpr int kMapLeft = kPictureWidth + 16;
constexpr int kLabelHeight = 18;
constexpr int kMapTop[] = {kLabelHeight, 2 * kLabelHeight + kMapPixelsPerSide};

constexpr int kSwatch = 24;
constexpr int kSwatchRow = kSwatch + 8;
constexpr int kTextLeft = 8;
// Between a swatch and its label, and after the label.
constexpr int kLabelGap = 4;
constexpr int kSwatchGap = 12;

// Between the tile numbers in the margins and the tiles.
constexpr int kNumberGap = 4;
// Pixels between the inspector and the game window.
constexpr int kWindowGap = 8;

constexpr uint32_t kGapColour = 0x303030;
// The shades 0-3 as the handheld's own greys, for the shade registers.
constexpr std::array<uint32_t, 4> kShadeGreys = {0xFFFFFF, 0xAAAAAA, 0x555555, 0x000000};

constexpr uint32_t kGridColour = 0x606060;
constexpr uint32_t kWindowColour = 0x40A0FF;
constexpr uint32_t kSpriteColour = 0xFF4040;
constexpr uint32_t kHoverColour = 0xFFE600;
constexpr uint32_t kVisibleAreaColour = 0xFF4040;

wxColour ColourOf(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

wxBitmap ToBitmap(const RgbImage& image) {
  wxImage picture(image.width, image.height, false);
  unsigned char* rgb = picture.GetData();
  for (const uint32_t pixel : image.pixels) {
    *rgb++ = static_cast<unsigned char>(pixel >> 16);
    *rgb++ = static_cast<unsigned char>(pixel >> 8);
    *rgb++ = static_cast<unsigned char>(pixel);
  }
  return wxBitmap(picture);
}

void DrawOutline(wxDC& dc, uint32_t colour, const wxRect& rect) {
  dc.SetPen(wxPen(ColourOf(colour), 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(rect);
}

// Where the first tile of the Tiles view starts in the window's font: after
// the row numbers on the left (three digits at most, 368) and the column
// numbers on top.
wxPoint TileGridOrigin(const wxWindow& window) {
  const wxSize number = window.GetTextExtent("888");
  return {number.x + 2 * kNumberGap, number.y + kNumberGap};
}

}  // namespace

// One page of the window: shows a snapshot when asked, keeps it for its
// hovers until the next.
class SnapshotView : public wxPanel {
 public:
  SnapshotView(wxWindow* parent, VramInspector& inspector) : wxPanel(parent), m_inspector(inspector) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
  }
  void Present(const VideoSnapshot& snapshot) {
    m_snapshot = &snapshot;
    Prepare(snapshot);
    Refresh(false);
  }

 protected:
  virtual void Prepare(const VideoSnapshot& snapshot) = 0;
  void PaintBackground(wxDC& dc) {
    dc.SetBackground(wxBrush(ColourOf(kGapColour)));
    dc.Clear();
  }

  VramInspector& m_inspector;
  const VideoSnapshot* m_snapshot = nullptr;
};

namespace {

// The 384 tiles, 16 to a row, as the script colours them now, numbered as
// the tile sheet of vantor-cli --tiles is: each column 0-15 above it, each
// row's first tile left of it.
class TilesView final : public SnapshotView {
 public:
  TilesView(wxWindow* parent, VramInspector& inspector)
      : SnapshotView(parent, inspector),
        m_image(kTileColumns * kTileCell, kTileRows * kTileCell),
        m_origin(TileGridOrigin(*this)) {
    SetMinSize(wxSize(m_origin.x + m_image.width, m_origin.y + m_image.height));
    Bind(wxEVT_PAINT, &TilesView::OnPaint, this);
    Bind(wxEVT_MOTION, &TilesView::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &TilesView::OnClick, this);
    // A click soon after the one that chose from the last menu comes as a
    // double click: it is a click on a tile all the same.
    Bind(wxEVT_LEFT_DCLICK, &TilesView::OnClick, this);
  }

 private:
  void Prepare(const VideoSnapshot& snapshot) override {
    m_uses = tile_use_counts(snapshot);
    std::fill(m_image.pixels.begin(), m_image.pixels.end(), kGapColour);
    for (int tile = 0; tile < kTileCount; ++tile) {
      DrawTile(snapshot, tile, m_image, tile % kTileColumns * kTileCell, tile / kTileColumns * kTileCell, kTileScale);
    }
    m_bitmap = ToBitmap(m_image);
    DescribeHovered();
  }

  int TileAt(const wxPoint& point) const {
    const wxPoint grid = point - m_origin;
    const int column = grid.x / kTileCell;
    const int row = grid.y / kTileCell;
    if (grid.x < 0 || grid.y < 0 || column >= kTileColumns || row >= kTileRows) return kNoTile;
    return row * kTileColumns + column;
  }

  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintBackground(dc);
    PaintNumbers(dc);
    if (m_bitmap.IsOk()) dc.DrawBitmap(m_bitmap, m_origin);
    if (m_hovered == kNoTile) return;
    DrawOutline(dc, kHoverColour,
                wxRect(m_origin.x + m_hovered % kTileColumns * kTileCell - 1,
                       m_origin.y + m_hovered / kTileColumns * kTileCell - 1, kTileCell + 1, kTileCell + 1));
  }

  void PaintNumbers(wxDC& dc) {
    dc.SetTextForeground(*wxWHITE);
    for (int column = 0; column < kTileColumns; ++column) {
      const wxString number = wxString::Format("%d", column);
      const int width = dc.GetTextExtent(number).x;
      dc.DrawText(number, m_origin.x + column * kTileCell + (kTileCell - width) / 2, 0);
    }
    for (int row = 0; row < kTileRows; ++row) {
      const wxString number = wxString::Format("%d", row * kTileColumns);
      const wxSize size = dc.GetTextExtent(number);
      dc.DrawText(number, m_origin.x - kNumberGap - size.x, m_origin.y + row * kTileCell + (kTileCell - size.y) / 2);
    }
  }

  void OnMotion(wxMouseEvent& event) {
    const int tile = TileAt(event.GetPosition());
    if (tile == m_hovered) return;
    m_hovered = tile;
    Refresh(false);
    DescribeHovered();
  }

  void DescribeHovered() {
    if (m_snapshot == nullptr || m_hovered == kNoTile) return;
    m_inspector.ShowHover(DescribeTile(*m_snapshot, m_hovered, m_uses[m_hovered]));
  }

  // Both lines are made before the menu opens: snapshots go on arriving
  // while it is open.
  void OnClick(wxMouseEvent& event) {
    const int tile = TileAt(event.GetPosition());
    if (m_snapshot == nullptr || tile == kNoTile) return;
    const wxString lines[] = {AddTileRuleLine(*m_snapshot, tile), tile_data_rule_line(*m_snapshot, tile)};
    wxMenu menu;
    for (int line = 0; line < 2; ++line) menu.Append(kCopyLineIds[line], "Copy " + lines[line]);
    const int chosen = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    for (int line = 0; line < 2; ++line) {
      if (chosen == kCopyLineIds[line]) m_inspector.CopyLine(lines[line]);
    }
  }

  // The menu's items: the line for the tile's number, the line for its picture.
  static constexpr int kCopyLineIds[] = {wxID_HIGHEST + 1, wxID_HIGHEST + 2};

  RgbImage m_image;
  const wxPoint m_origin;  // of the first tile
  wxBitmap m_bitmap;
  std::array<int, kTileCount> m_uses{};
  int m_hovered = kNoTile;
};

// The picture at three times its size with the screen's 8 x 8 grid, the
// window outlined in blue and each sprite drawn in red; beside it the two
// maps with the part the screen shows outlined.
class ScreenView final : public SnapshotView {
 public:
  ScreenView(wxWindow* parent, VramInspector& inspector)
      : SnapshotView(parent, inspector), m_picture(kPictureWidth, kPictureHeight) {
    SetMinSize(wxSize(kMapLeft + kMapPixelsPerSide, std::max(kPictureHeight, kMapTop[1] + kMapPixelsPerSide)));
    Bind(wxEVT_PAINT, &ScreenView::OnPaint, this);
    Bind(wxEVT_MOTION, &ScreenView::OnMotion, this);
  }

 private:
  static constexpr TileMap kMaps[] = {TileMap::background, TileMap::window};

  void Prepare(const VideoSnapshot& snapshot) override {
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x) {
        m_picture.pixels[static_cast<size_t>(y) * kPictureWidth + x] =
            snapshot.picture[(y / kScreenScale) * kScreenWidth + x / kScreenScale];
      }
    }
    m_pictureBitmap = ToBitmap(m_picture);
    for (int map = 0; map < 2; ++map) {
      m_mapBitmaps[map] = ToBitmap(DrawTileMap(snapshot, kMaps[map]));
      m_visible[map] = VisibleMapArea(snapshot, kMaps[map]);
    }
    m_sprites = sprite_entries(snapshot);
  }

  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintBackground(dc);
    if (m_snapshot == nullptr) return;
    dc.DrawBitmap(m_pictureBitmap, 0, 0);
    PaintGrid(dc);
    PaintWindowArea(dc);
    PaintSprites(dc);
    PaintMaps(dc);
  }

  void PaintGrid(wxDC& dc) {
    dc.SetPen(wxPen(ColourOf(kGridColour), 1));
    for (int x = 0; x <= kPictureWidth; x += kTilePixelsPerSide * kScreenScale) dc.DrawLine(x, 0, x, kPictureHeight);
    for (int y = 0; y <= kPictureHeight; y += kTilePixelsPerSide * kScreenScale) dc.DrawLine(0, y, kPictureWidth, y);
  }

  void PaintWindowArea(wxDC& dc) {
    if (m_visible[1].empty()) return;
    const MapRect& shown = m_visible[1].front();
    const int left = kScreenWidth - shown.width;
    const int top = kScreenHeight - shown.height;
    DrawOutline(
        dc, kWindowColour,
        wxRect(left * kScreenScale, top * kScreenScale, shown.width * kScreenScale, shown.height * kScreenScale));
  }

  void PaintSprites(wxDC& dc) {
    const int rows = (m_snapshot->lcdc & kLcdcTallSprites) ? kTallSpriteRows : kSmallSpriteRows;
    for (const SpriteEntry& sprite : m_sprites) {
      if (!sprite.on_screen) continue;
      DrawOutline(dc, kSpriteColour,
                  wxRect((sprite.x - kScreenLeft) * kScreenScale, (sprite.y - kSpriteYOffset) * kScreenScale,
                         kTilePixelsPerSide * kScreenScale, rows * kScreenScale));
    }
  }

  void PaintMaps(wxDC& dc) {
    dc.SetTextForeground(*wxWHITE);
    const char* labels[] = {"Background map", "Window map"};
    for (int map = 0; map < 2; ++map) {
      dc.DrawText(labels[map], kMapLeft, kMapTop[map] - kLabelHeight);
      dc.DrawBitmap(m_mapBitmaps[map], kMapLeft, kMapTop[map]);
      for (const MapRect& rect : m_visible[map]) {
        DrawOutline(dc, kVisibleAreaColour, wxRect(kMapLeft + rect.x, kMapTop[map] + rect.y, rect.width, rect.height));
      }
    }
  }

  void OnMotion(wxMouseEvent& event) {
    if (m_snapshot == nullptr) return;
    const wxPoint point = event.GetPosition();
    if (point.x >= 0 && point.x < kPictureWidth && point.y >= 0 && point.y < kPictureHeight) {
      const int x = point.x / kScreenScale;
      const int y = point.y / kScreenScale;
      m_inspector.ShowHover(DescribeScreenPoint(screen_point(*m_snapshot, x, y), x, y));
      return;
    }
    for (int map = 0; map < 2; ++map) {
      const int x = point.x - kMapLeft;
      const int y = point.y - kMapTop[map];
      if (x < 0 || y < 0 || x >= kMapPixelsPerSide || y >= kMapPixelsPerSide) continue;
      m_inspector.ShowHover(DescribeMapCell(*m_snapshot, kMaps[map], x / kTilePixelsPerSide, y / kTilePixelsPerSide));
    }
  }

  RgbImage m_picture;
  wxBitmap m_pictureBitmap;
  std::array<wxBitmap, 2> m_mapBitmaps;
  std::array<std::vector<MapRect>, 2> m_visible;
  std::array<SpriteEntry, kOamEntries> m_sprites{};
};

// The 40 entries of OAM, one row each.
class SpritesView final : public SnapshotView {
 public:
  SpritesView(wxWindow* parent, VramInspector& inspector) : SnapshotView(parent, inspector) {
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    const char* columns[] = {"#", "X", "Y", "Tile", "Flags", "Palette", "On screen"};
    for (int column = 0; column < static_cast<int>(std::size(columns)); ++column) {
      m_list->AppendColumn(columns[column]);
    }
    for (int index = 0; index < kOamEntries; ++index) m_list->InsertItem(index, wxString::Format("%d", index));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
  }

 private:
  void Prepare(const VideoSnapshot& snapshot) override {
    for (const SpriteEntry& sprite : sprite_entries(snapshot)) {
      const std::array<wxString, 6> cells = {
          wxString::Format("%d", sprite.x),
          wxString::Format("%d", sprite.y),
          wxString::Format("%d", sprite.tile),
          wxString::Format("%02x", sprite.flags),
          sprite.palette_register == 0 ? "OBP0" : "OBP1",
          sprite.on_screen ? "yes" : "no",
      };
      // Only what changed: a list rewritten twenty times a second flickers.
      for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
        if (m_list->GetItemText(sprite.index, column + 1) != cells[column]) {
          m_list->SetItem(sprite.index, column + 1, cells[column]);
        }
      }
    }
  }

  wxListCtrl* m_list = nullptr;
};

// The script palettes the scene's tiles use, and where each shade register
// sends the four colour numbers now. The swatches stand as far apart as the
// widest label beside them needs in the window's font.
class PalettesView final : public SnapshotView {
 public:
  PalettesView(wxWindow* parent, VramInspector& inspector)
      : SnapshotView(parent, inspector),
        m_swatchesLeft(kTextLeft + GetTextExtent("Palette 255").x + kSwatchGap),
        m_slotWidth(kSwatch + kLabelGap + GetTextExtent("3>3").x + kSwatchGap) {
    Bind(wxEVT_PAINT, &PalettesView::OnPaint, this);
  }

 private:
  void Prepare(const VideoSnapshot& snapshot) override {
    m_palettes = PalettesInUse(snapshot.colors);
    SetMinSize(wxSize(m_swatchesLeft + 4 * m_slotWidth, static_cast<int>(m_palettes.size() + 5) * kSwatchRow));
  }

  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintBackground(dc);
    if (m_snapshot == nullptr) return;
    dc.SetTextForeground(*wxWHITE);
    int top = 4;
    const std::pair<const char*, uint8_t> registers[] = {
        {"BGP", m_snapshot->bgp}, {"OBP0", m_snapshot->obp0}, {"OBP1", m_snapshot->obp1}};
    for (const auto& [name, value] : registers) {
      dc.DrawText(wxString::Format("%s %02x", name, value), kTextLeft, top + 4);
      for (int colour = 0; colour < 4; ++colour) {
        const int shade = register_shade(value, colour);
        PaintSwatch(dc, colour, top, kShadeGreys[shade], wxString::Format("%d>%d", colour, shade));
      }
      top += kSwatchRow;
    }
    top += kSwatchRow / 2;
    for (const int palette : m_palettes) {
      dc.DrawText(wxString::Format("Palette %d", palette), kTextLeft, top + 4);
      for (int shade = 0; shade < 4; ++shade) {
        PaintSwatch(dc, shade, top, m_snapshot->colors.color_palettes[palette][shade] & 0xFFFFFF,
                    wxString::Format("%d", shade));
      }
      top += kSwatchRow;
    }
  }

  // A square of the colour, with its label beside it.
  void PaintSwatch(wxDC& dc, int slot, int top, uint32_t rgb, const wxString& label) const {
    const int left = m_swatchesLeft + slot * m_slotWidth;
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(wxBrush(ColourOf(rgb)));
    dc.DrawRectangle(left, top, kSwatch, kSwatch);
    dc.DrawText(label, left + kSwatch + kLabelGap, top + 4);
  }

  const int m_swatchesLeft;
  const int m_slotWidth;
  std::vector<int> m_palettes;
};

}  // namespace

VramInspector::VramInspector(wxWindow* parent, VideoSnapshotFeed& feed, std::function<void()> on_closed)
    : wxFrame(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_feed(feed),
      m_onClosed(std::move(on_closed)),
      m_timer(this) {
  auto* panel = new wxPanel(this);
  m_notebook = new wxNotebook(panel, wxID_ANY);
  m_notebook->AddPage(new TilesView(m_notebook, *this), "Tiles");
  m_notebook->AddPage(new ScreenView(m_notebook, *this), "Screen");
  m_notebook->AddPage(new SpritesView(m_notebook, *this), "Sprites");
  m_notebook->AddPage(new PalettesView(m_notebook, *this), "Palettes");
  m_scene = new wxStaticText(panel, wxID_ANY, "No frame yet");
  m_hover = new wxStaticText(panel, wxID_ANY, "Point at a tile to learn about it");
  m_copied = new wxStaticText(panel, wxID_ANY, "Click a tile to copy its addtilerule or addtiledatarule line");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_notebook, 1, wxEXPAND);
  sizer->Add(m_scene, 0, wxEXPAND | wxALL, 4);
  sizer->Add(m_hover, 0, wxEXPAND | wxALL, 4);
  sizer->Add(m_copied, 0, wxEXPAND | wxALL, 4);
  panel->SetSizer(sizer);
  sizer->SetSizeHints(this);
  // Room for the widest page (the screen with the maps beside it) and the
  // tallest (the tiles with their numbers).
  SetClientSize(wxSize(kMapLeft + kMapPixelsPerSide + 24, TileGridOrigin(*this).y + kTileRows * kTileCell + 140));
  Bind(wxEVT_TIMER, &VramInspector::OnTimer, this, m_timer.GetId());
  Bind(wxEVT_CLOSE_WINDOW, &VramInspector::OnClose, this);
  m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &VramInspector::OnPageChanged, this);
  m_feed.SetWanted(true);
  m_timer.Start(kRefreshMs);
}

// Also reached when the main window goes first: nothing outside this window
// is touched here, as the emulation thread's side may be gone already.
VramInspector::~VramInspector() { m_timer.Stop(); }

void VramInspector::OnClose(wxCloseEvent&) {
  m_timer.Stop();
  m_feed.SetWanted(false);
  if (m_onClosed) m_onClosed();
  Destroy();
}

void VramInspector::OnTimer(wxTimerEvent&) {
  const VideoSnapshot* newest = m_feed.TakeNewest();
  if (newest == nullptr) return;
  m_snapshot = newest;
  ShowSnapshot();
}

void VramInspector::OnPageChanged(wxBookCtrlEvent& event) {
  if (m_snapshot != nullptr) ShowSnapshot();
  event.Skip();
}

// Only the page in view is drawn: the others catch up when they are chosen.
void VramInspector::ShowSnapshot() {
  const SceneFacts& scene = m_snapshot->scene;
  m_scene->SetLabel(scene.known ? wxString::Format("Scene %08x %s", scene.crc, scene.section.data())
                                : wxString("No scene checksum yet"));
  static_cast<SnapshotView*>(m_notebook->GetCurrentPage())->Present(*m_snapshot);
}

void VramInspector::ShowHover(const wxString& text) {
  if (m_hover->GetLabel() == text) return;
  m_hover->SetLabel(text);
  SetTitle(wxString(kTitle) + " - " + text);
}

void VramInspector::CopyLine(const wxString& line) {
  if (!wxTheClipboard->Open()) {
    m_copied->SetLabel("The clipboard is busy; try again");
    return;
  }
  wxTheClipboard->SetData(new wxTextDataObject(line));
  wxTheClipboard->Close();
  m_copied->SetLabel("Copied to the clipboard: " + line);
}

// The View > Video Memory command: one window at a time, beside the game's
// so that the game stays in view, filled at once from the game as it stands
// (also when it is paused), then from its frames.
void MainWindow::OnVideoMemory(wxCommandEvent&) {
  if (m_vramInspector != nullptr) {
    m_vramInspector->Raise();
    return;
  }
  VideoSnapshotFeed& feed = m_refresh->VideoFeed();
  m_vramInspector = new VramInspector(this, feed, [this] { m_vramInspector = nullptr; });
  const wxRect game = GetScreenRect();
  const wxRect area = WorkArea();
  const ScreenPosition beside = PlaceBeside({game.x, game.y, game.width, game.height},
                                            {0, 0, m_vramInspector->GetSize().x, m_vramInspector->GetSize().y},
                                            {area.x, area.y, area.width, area.height}, kWindowGap);
  m_vramInspector->Move(beside.x, beside.y);
  ReachGame([&feed](Console& console) {
    feed.FrameDone(console);
    return true;
  });
  m_vramInspector->Show();
}

}  // namespace vantor
