// Pictures of the game written as an animated GIF, frame by frame, timed by
// the game's own frame rate (about 59.73 a second).
//
// GIF counts time in hundredths of a second, and players show a frame of
// less than two hundredths far too long, so frames are placed at their
// true times rounded to the hundredth: a frame that would last less than
// two is left out and its time goes to the frame before it, and frames
// that repeat the picture before them only make it last longer. A minute
// of play lasts a minute, whatever was left out. Each frame stores only
// the pixels that changed, the others transparent, so a clip of a game
// stays small.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "video/frame_rgb.h"

namespace vantor {

class GifWriter {
 public:
  GifWriter();
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  enum class OpenResult { kOpened, kExists, kFailed };
  // Creates the file for 160 x 144 pictures; with only_new, Exists when
  // something has that name already, and nothing is touched. Failed, with
  // error, when it cannot be created.
  OpenResult open(const std::string& path, bool only_new, std::string& error);
  bool is_open() const;
  // The picture shown for the next frames of the game. False once a write
  // has failed (error says why); later calls do nothing.
  bool add(const PictureRgb& picture, int frames = 1);
  // Writes the last picture, then closes the file; false with error when
  // anything could not be written. The file stays, as far as it got.
  bool close(std::string& error);
  // The frames of the game added since open.
  int64_t frames() const { return frames_; }

  // The part of a frame written: the pixels that changed.
  struct Box {
    int left = 0, top = 0, width = kScreenWidth, height = kScreenHeight;
  };

 private:
  // Writes pending_ to the file, shown for delay hundredths of a second.
  bool emit(int delay);
  bool index_exactly(const Box& box, std::vector<uint32_t>& colours);
  bool index_quantized(const Box& box, std::vector<uint32_t>& colours);
  void remember_shown(const Box& box, const std::vector<uint32_t>& colours, bool transparent);
  bool fail(int gif_error);

  struct File;
  std::unique_ptr<File> file_;
  std::unique_ptr<PictureRgb> pending_;  // the picture to come, not yet written
  std::unique_ptr<PictureRgb> shown_;    // the picture the file shows after its last frame
  bool has_pending_ = false;
  bool has_shown_ = false;
  int64_t frames_ = 0;
  int64_t pending_start_ = 0;  // hundredths of a second
  std::string error_;
  std::vector<uint8_t> indices_;  // the colour index of each pixel of the frame written
};

}  // namespace vantor
