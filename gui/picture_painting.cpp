// The picture in the window: repainting the rows a new frame changed, its
// place in the client area, the window's sizes and full screen.
#include <cairo.h>
#include <wx/menu.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "frontend/picture/size_snap.h"
#include "gui/main_window.h"
#include "gui/offer_bar.h"

namespace vantor {
namespace {

void PaintBlack(cairo_t* context) {
  cairo_save(context);
  cairo_set_source_rgb(context, 0, 0, 0);
  cairo_paint(context);
  cairo_restore(context);
}

// The toolkit's bitmaps would convert the whole picture twice at every paint
// (into a GdkPixbuf, then into a cairo surface); the scaled words are already
// what cairo paints, so they are handed to it as they are. GTK has clipped
// the context to the rows asked for, and only they are copied.
void PaintPicture(cairo_t* context, const PictureRect& place, const std::vector<uint32_t>& scaled) {
  const int stride = place.width * static_cast<int>(sizeof(uint32_t));
  // Cairo only reads a source surface.
  cairo_surface_t* picture =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(scaled.data())),
                                          CAIRO_FORMAT_RGB24, place.width, place.height, stride);
  cairo_save(context);
  cairo_set_source_surface(context, picture, place.x, place.y);
  cairo_rectangle(context, place.x, place.y, place.width, place.height);
  cairo_fill(context);
  cairo_restore(context);
  cairo_surface_destroy(picture);
}

}  // namespace

void MainWindow::ShowFrame(const PictureRgb& picture) {
  // A picture like the last one (a still screen) wakes nothing up.
  if (!m_image.Store(picture)) return;
  if (m_repaintPending.exchange(true)) return;
  // Windows may only be touched on the user-interface thread.
  CallAfter([this] {
    m_repaintPending = false;
    RefreshChangedRows();
  });
}

// Takes the new picture and asks for a repaint of the rows that differ from
// the one shown: the rest of the window keeps its pixels.
void MainWindow::RefreshChangedRows() {
  m_image.CopyRgb(m_nextRgb);
  const std::vector<RowSpan> changed = ChangedRows(m_rgb, m_nextRgb);
  m_rgb = m_nextRgb;
  const PictureRect place = PicturePlace();
  for (const RowSpan& rows : changed) {
    const RowSpan shown = ScaledRows(rows, place.height);
    m_canvas->RefreshRect(wxRect(place.x, place.y + shown.first, place.width, shown.end - shown.first), false);
  }
}

// In a window each factor on its own, so that the picture fills the client
// area (but for the room the menu bar keeps beside a single picture); in full
// screen the proportions kept, on black. Keeping the aspect ratio, a whole
// multiple of the picture on black, everywhere.
PictureRect MainWindow::PicturePlace() const {
  const wxSize size = m_canvas->GetClientSize();
  if (m_settings.keepAspectRatio) return FitPictureWholeTimes({size.x, size.y});
  return IsFullScreen() ? FitPicture({size.x, size.y}) : FitPictureInWindow({size.x, size.y});
}

// Painted straight on the cairo context GTK paints the window with: a
// wxPaintDC would make a graphics context and a cairo font at every frame
// for nothing drawn through it (GTK, unlike other systems, validates the
// window without one).
void MainWindow::OnPaint(wxPaintEvent&) {
  cairo_t* context = m_canvas->GTKPaintContext();
  const wxSize size = m_canvas->GetClientSize();
  if (!m_refresh->IsRunning()) {
    PaintEmptyWindow(context, size);
    return;
  }
  const PictureRect place = PicturePlace();
  if (place.width <= 0 || place.height <= 0) return;
  if (place.x != 0 || place.y != 0 || place.width != size.x || place.height != size.y) PaintBlack(context);
  PaintPicture(context, place, m_scaler.Scale(m_slotPreview ? *m_slotPreview : m_rgb, place.width, place.height));
}

// The info bar, while it is shown, comes on top of the picture's snapped
// size rather than out of it.
void MainWindow::OnSize(wxSizeEvent&) {
  const wxSize client = GetClientSize();
  // The screen's size is not ours to snap.
  if (IsFullScreen()) {
    Layout();
    return;
  }
  // No larger than the screen can show, and no narrower than GTK keeps the
  // window for its menu bar (KeptClientSize): asking for less than it gives
  // would be refused over and over.
  const int bar = InfoBarHeight();
  const ClientSize available = AvailableClientSize();
  const ClientSize largest = LargestClientSize({available.width, available.height - bar});
  const ClientSize snapped =
      KeptClientSize({std::min(client.x, largest.width), std::min(client.y - bar, largest.height)});
  const wxSize least = GetMinClientSize();
  const ClientSize wanted{std::max(snapped.width, least.x), std::max(snapped.height + bar, least.y)};
  if (wanted != ClientSize{client.x, client.y}) SetClientSize(wanted.width, wanted.height);
  Layout();
}

void MainWindow::OnFullScreen(wxCommandEvent&) { ToggleFullScreen(); }

// Menu bar, status bar and the info bar go too: the screen is the
// picture's alone. F11 still reaches the window, and brings back the window
// as it was.
void MainWindow::ToggleFullScreen() {
  const bool full = !IsFullScreen();
  ShowFullScreen(full, wxFULLSCREEN_ALL);
  m_infoBar->Show(!full && m_infoBar->HasOffer());
  m_viewMenu->Check(ID_FULLSCREEN, full);
  m_canvas->Refresh(false);
}

}  // namespace vantor
