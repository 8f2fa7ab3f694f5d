// Records the window's picture, as shown, into an animated GIF beside the
// ROM (<name>-<n>.gif, the first number not taken yet). The emulation
// thread hands each frame period's picture over and goes on: a thread of
// the recorder's own encodes and writes, so that the game never waits for
// the encoder or the disk. The queue between them is bounded; should the
// writer fall behind, a frame's time goes to the picture queued last
// rather than to memory, so the clip keeps the game's pace.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "frontend/files/numbered_file.h"
#include "video/frame_rgb.h"
#include "video/gif_file.h"

namespace vantor {

struct ClipResult {
  std::string path;
  std::string error;   // why the clip is cut short, when it is
  int64_t frames = 0;  // the game's frames the clip lasts
  int64_t merged = 0;  // frames whose picture was left out because the writer was behind
};

class ClipRecorder {
 public:
  ClipRecorder() = default;
  ~ClipRecorder();
  ClipRecorder(const ClipRecorder&) = delete;
  ClipRecorder& operator=(const ClipRecorder&) = delete;

  // Under the emulation lock: creates the clip's file beside the ROM and
  // starts writing. Not saved, with the reason, when it cannot be made.
  NumberedFileResult Start(const std::string& rom_path);
  bool IsRecording() const { return m_recording.load(); }
  // Emulation thread, under the emulation lock, once per frame period:
  // the picture shown during it. Waits for no disk.
  void Add(const PictureRgb& shown);
  // Under the emulation lock: writes what is still queued, closes the file
  // and says how it went. Nothing to say when none was recording.
  ClipResult Stop();

 private:
  static constexpr size_t kQueueLength = 16;
  struct Slot {
    PictureRgb picture;
    int frames = 0;
  };

  void Write();

  std::atomic<bool> m_recording{false};
  GifWriter m_gif;
  std::string m_path;
  std::mutex m_mutex;  // the queue and m_stop; held only for moments
  std::condition_variable m_changed;
  std::unique_ptr<std::array<Slot, kQueueLength>> m_queue;
  size_t m_first = 0;
  size_t m_count = 0;
  int64_t m_merged = 0;
  bool m_stop = false;
  // The writer thread's own copy of the picture it writes.
  std::unique_ptr<Slot> m_writing;
  std::thread m_thread;
};

}  // namespace vantor
