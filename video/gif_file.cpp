#include "video/gif_file.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/timing.h"

namespace vantor {

namespace {

// Players show a frame of less than this (in hundredths of a second) as if
// it lasted a tenth.
constexpr int64_t kShortestDelay = 2;
constexpr int kMaxColours = 256;

int64_t centiseconds(int64_t frames) { return std::llround(static_cast<double>(frames) * 100.0 / kFramesPerSecond); }

uint32_t colour_at(const PictureRgb& picture, int pixel) {
  const uint8_t* rgb = picture.data() + pixel * 3;
  return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

void set_colour(PictureRgb& picture, int pixel, uint32_t colour) {
  uint8_t* rgb = picture.data() + pixel * 3;
  rgb[0] = static_cast<uint8_t>(colour >> 16);
  rgb[1] = static_cast<uint8_t>(colour >> 8);
  rgb[2] = static_cast<uint8_t>(colour);
}

using Box = GifWriter::Box;

// The smallest rectangle that holds every pixel of picture that differs
// from shown; 1 x 1 in the corner when none does.
Box changed_box(const PictureRgb& picture, const PictureRgb& shown) {
  int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    const size_t row = static_cast<size_t>(y) * kScreenWidth * 3;
    if (std::memcmp(picture.data() + row, shown.data() + row, kScreenWidth * 3) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    for (int x = 0; x < kScreenWidth; ++x) {
      if (colour_at(picture, y * kScreenWidth + x) == colour_at(shown, y * kScreenWidth + x)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

// A colour map of at least two entries and a power of two, as GIF wants.
int map_size(int colours) {
  int size = 2;
  while (size < colours) size *= 2;
  return size;
}

}  // namespace

struct GifWriter::File {
  GifFileType* gif = nullptr;
};

GifWriter::GifWriter()
    : file_(std::make_unique<File>()),
      pending_(std::make_unique<PictureRgb>()),
      shown_(std::make_unique<PictureRgb>()) {}

GifWriter::~GifWriter() {
  std::string ignored;
  close(ignored);
}

bool GifWriter::is_open() const { return file_->gif != nullptr; }

GifWriter::OpenResult GifWriter::open(const std::string& path, bool only_new, std::string& error) {
  std::string ignored;
  close(ignored);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (only_new ? O_EXCL : O_TRUNC), 0666);
  if (fd < 0) {
    if (errno == EEXIST && only_new) return OpenResult::kExists;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return OpenResult::kFailed;
  }
  int gif_error = 0;
  file_->gif = EGifOpenFileHandle(fd, &gif_error);
  if (file_->gif == nullptr) {
    ::close(fd);
    error = "cannot write " + path + ": " + GifErrorString(gif_error);
    return OpenResult::kFailed;
  }
  error_.clear();
  has_pending_ = has_shown_ = false;
  frames_ = 0;
  EGifSetGifVersion(file_->gif, true);
  // Played over and over, as clips are.
  static constexpr unsigned char kLoopForEver[] = {1, 0, 0};
  const bool started = EGifPutScreenDesc(file_->gif, kScreenWidth, kScreenHeight, 8, 0, nullptr) == GIF_OK &&
                       EGifPutExtensionLeader(file_->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                       EGifPutExtensionBlock(file_->gif, 11, "NETSCAPE2.0") == GIF_OK &&
                       EGifPutExtensionBlock(file_->gif, sizeof kLoopForEver, kLoopForEver) == GIF_OK &&
                       EGifPutExtensionTrailer(file_->gif) == GIF_OK;
  if (!started) {
    fail(file_->gif->Error);
    error = "cannot write " + path + ": " + error_;
    close(ignored);
    return OpenResult::kFailed;
  }
  return OpenResult::kOpened;
}

bool GifWriter::fail(int gif_error) {
  if (error_.empty()) error_ = gif_error == E_GIF_ERR_WRITE_FAILED ? std::strerror(errno) : GifErrorString(gif_error);
  return false;
}

bool GifWriter::add(const PictureRgb& picture, int frames) {
  if (!is_open() || !error_.empty()) return false;
  const int64_t start = centiseconds(frames_);
  frames_ += frames;
  if (has_pending_ && picture == *pending_) return true;
  if (has_pending_) {
    if (start - pending_start_ < kShortestDelay) return true;
    if (!emit(static_cast<int>(start - pending_start_))) return false;
  }
  *pending_ = picture;
  pending_start_ = start;
  has_pending_ = true;
  return true;
}

// The colour indices of the box's pixels into indices, and the colours:
// index 0 is transparent (the pixel already shown) once a frame was written.
// False when the changed pixels have more colours than a GIF frame holds.
bool GifWriter::index_exactly(const Box& box, std::vector<uint32_t>& colours) {
  const PictureRgb& picture = *pending_;
  const size_t first = has_shown_ ? 1 : 0;
  colours.assign(first, 0);
  uint32_t last_colour = 0;
  uint8_t last_index = 0;
  bool any = false;
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      const int pixel = (box.top + y) * kScreenWidth + box.left + x;
      const uint32_t colour = colour_at(picture, pixel);
      uint8_t& index = indices_[static_cast<size_t>(y) * box.width + x];
      if (has_shown_ && colour == colour_at(*shown_, pixel)) {
        index = 0;
        continue;
      }
      if (!any || colour != last_colour) {
        auto found = std::find(colours.begin() + static_cast<std::ptrdiff_t>(first), colours.end(), colour);
        if (found == colours.end()) {
          if (colours.size() == kMaxColours) return false;
          found = colours.insert(colours.end(), colour);
        }
        last_colour = colour;
        last_index = static_cast<uint8_t>(found - colours.begin());
        any = true;
      }
      index = last_index;
    }
  }
  return true;
}

// More colours than a frame holds (a colour script with many palettes,
// blended by the LCD's ghosting): the box's pixels reduced to 255 colours
// by giflib's quantizer, the unchanged ones transparent as before.
bool GifWriter::index_quantized(const Box& box, std::vector<uint32_t>& colours) {
  const size_t count = static_cast<size_t>(box.width) * box.height;
  std::vector<GifByteType> red(count), green(count), blue(count);
  for (size_t i = 0; i < count; ++i) {
    const int pixel =
        (box.top + static_cast<int>(i) / box.width) * kScreenWidth + box.left + static_cast<int>(i) % box.width;
    const uint32_t colour = colour_at(*pending_, pixel);
    red[i] = static_cast<GifByteType>(colour >> 16);
    green[i] = static_cast<GifByteType>(colour >> 8);
    blue[i] = static_cast<GifByteType>(colour);
  }
  int size = kMaxColours - 1;
  std::vector<GifColorType> map(kMaxColours);
  if (GifQuantizeBuffer(static_cast<unsigned>(box.width), static_cast<unsigned>(box.height), &size, red.data(),
                        green.data(), blue.data(), indices_.data(), map.data()) != GIF_OK) {
    return false;
  }
  colours.assign(1, 0);
  for (int i = 0; i < size; ++i)
    colours.push_back(uint32_t{map[i].Red} << 16 | uint32_t{map[i].Green} << 8 | map[i].Blue);
  for (size_t i = 0; i < count; ++i) {
    const int pixel =
        (box.top + static_cast<int>(i) / box.width) * kScreenWidth + box.left + static_cast<int>(i) % box.width;
    const bool unchanged = has_shown_ && colour_at(*pending_, pixel) == colour_at(*shown_, pixel);
    indices_[i] = unchanged ? 0 : static_cast<uint8_t>(indices_[i] + 1);
  }
  return true;
}

bool GifWriter::emit(int delay) {
  GifFileType* gif = file_->gif;
  const Box box = has_shown_ ? changed_box(*pending_, *shown_) : Box{};
  indices_.resize(static_cast<size_t>(box.width) * box.height);
  std::vector<uint32_t> colours;
  bool transparent = has_shown_;
  if (!index_exactly(box, colours)) {
    if (!index_quantized(box, colours)) return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    transparent = true;
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = delay;
  control.TransparentColor = transparent ? 0 : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t extension_size = EGifGCBToExtension(&control, extension);
  ColorMapObject* map = GifMakeMapObject(map_size(static_cast<int>(colours.size())), nullptr);
  if (map == nullptr) return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  for (size_t i = 0; i < colours.size(); ++i) {
    map->Colors[i] = {static_cast<GifByteType>(colours[i] >> 16), static_cast<GifByteType>(colours[i] >> 8),
                      static_cast<GifByteType>(colours[i])};
  }
  bool written = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_size), extension) == GIF_OK &&
                 EGifPutImageDesc(gif, box.left, box.top, box.width, box.height, false, map) == GIF_OK;
  GifFreeMapObject(map);
  for (int y = 0; y < box.height && written; ++y) {
    written = EGifPutLine(gif, indices_.data() + static_cast<size_t>(y) * box.width, box.width) == GIF_OK;
  }
  if (!written) return fail(gif->Error);
  remember_shown(box, colours, transparent);
  return true;
}

// What the file shows now: the changed pixels in the colours written.
void GifWriter::remember_shown(const Box& box, const std::vector<uint32_t>& colours, bool transparent) {
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      const uint8_t index = indices_[static_cast<size_t>(y) * box.width + x];
      if (transparent && index == 0) continue;
      set_colour(*shown_, (box.top + y) * kScreenWidth + box.left + x, colours[index]);
    }
  }
  has_shown_ = true;
}

bool GifWriter::close(std::string& error) {
  if (!is_open()) return error_.empty();
  if (has_pending_ && error_.empty()) {
    emit(static_cast<int>(std::max(centiseconds(frames_) - pending_start_, kShortestDelay)));
  }
  int gif_error = 0;
  if (EGifCloseFile(file_->gif, &gif_error) != GIF_OK) fail(gif_error);
  file_->gif = nullptr;
  has_pending_ = false;
  error = error_;
  return error_.empty();
}

}  // namespace vantor
