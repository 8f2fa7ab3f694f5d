#include "frontend/picture/clip_recorder.h"

namespace vantor {

namespace {

constexpr char kClipExtension[] = ".gif";

}  // namespace

ClipRecorder::~ClipRecorder() { Stop(); }

NumberedFileResult ClipRecorder::Start(const std::string& rom_path) {
  Stop();
  NumberedFileResult result = SaveNumbered(
      rom_path, kClipExtension,
      [this](const std::string& path, std::string& error) {
        switch (m_gif.open(path, true, error)) {
          case GifWriter::OpenResult::kOpened: return NewFileResult::Written;
          case GifWriter::OpenResult::kExists: return NewFileResult::Exists;
          case GifWriter::OpenResult::kFailed: break;
        }
        return NewFileResult::Failed;
      },
      "clip");
  if (!result.saved) return result;
  m_path = result.path;
  // Made once per clip, so that no frame allocates.
  if (!m_queue) m_queue = std::make_unique<std::array<Slot, kQueueLength>>();
  if (!m_writing) m_writing = std::make_unique<Slot>();
  m_first = m_count = 0;
  m_merged = 0;
  m_stop = false;
  m_thread = std::thread([this] { Write(); });
  m_recording = true;
  return result;
}

void ClipRecorder::Add(const PictureRgb& shown) {
  if (!m_recording.load()) return;
  {
    std::lock_guard lock(m_mutex);
    Slot* last = m_count == 0 ? nullptr : &(*m_queue)[(m_first + m_count - 1) % kQueueLength];
    if (last != nullptr && (m_count == kQueueLength || last->picture == shown)) {
      if (m_count == kQueueLength && last->picture != shown) ++m_merged;
      ++last->frames;
      return;
    }
    Slot& slot = (*m_queue)[(m_first + m_count) % kQueueLength];
    slot.picture = shown;
    slot.frames = 1;
    ++m_count;
  }
  m_changed.notify_one();
}

void ClipRecorder::Write() {
  while (true) {
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [this] { return m_count > 0 || m_stop; });
      if (m_count == 0) return;
      *m_writing = (*m_queue)[m_first];
      m_first = (m_first + 1) % kQueueLength;
      --m_count;
    }
    // A write that failed is kept by the writer and told at the end.
    m_gif.add(m_writing->picture, m_writing->frames);
  }
}

ClipResult ClipRecorder::Stop() {
  if (!m_recording.exchange(false)) return {};
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_one();
  m_thread.join();
  ClipResult result;
  result.path = m_path;
  result.frames = m_gif.frames();
  result.merged = m_merged;
  m_gif.close(result.error);
  return result;
}

}  // namespace vantor
