#include "frontend/files/battery_keeper.h"

#include <utility>

#include "system/console.h"

namespace vantor {

bool AutosavePolicy::FrameDone(uint32_t writes, uint32_t closes, uint64_t now) {
  if (writes != m_writes) {
    if (!m_unsaved) m_firstUnsaved = now;
    m_unsaved = true;
    m_lastWrite = now;
    m_writes = writes;
  }
  if (closes != m_closes) {
    m_closes = closes;
    m_closed = m_unsaved;
  }
  if (!m_unsaved || (m_lastSaved && now - *m_lastSaved < kShortestGap)) return false;
  return m_closed || now - m_lastWrite >= kQuietTime || now - m_firstUnsaved >= kLongestDelay;
}

void AutosavePolicy::Written(uint64_t now) {
  m_unsaved = false;
  m_closed = false;
  m_lastSaved = now;
}

void AutosavePolicy::WriteFailed() {
  m_unsaved = true;
  m_closed = true;
}

BatteryWriter::BatteryWriter(FileWrite write) : m_write(std::move(write)), m_thread([this] { Run(); }) {}

BatteryWriter::~BatteryWriter() {
  {
    std::lock_guard lock(m_queueMutex);
    m_stop = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void BatteryWriter::Submit(const Console& console) {
  {
    std::lock_guard lock(m_queueMutex);
    m_hasPending = console.battery_image(m_pending);
  }
  m_changed.notify_all();
}

WriteResult BatteryWriter::WriteNow(const Console& console) {
  std::lock_guard file(m_fileMutex);
  {
    std::lock_guard lock(m_queueMutex);
    m_hasPending = false;
  }
  if (!console.battery_image(m_writing)) return {};
  return m_write(m_writing.path, m_writing.bytes);
}

void BatteryWriter::Run() {
  while (true) {
    {
      std::unique_lock lock(m_queueMutex);
      m_changed.wait(lock, [this] { return m_hasPending || m_stop; });
      if (!m_hasPending) return;
    }
    std::lock_guard file(m_fileMutex);
    {
      std::lock_guard lock(m_queueMutex);
      // A write on the spot may have taken the file first and dropped the copy.
      if (!m_hasPending) continue;
      std::swap(m_writing, m_pending);
      m_hasPending = false;
    }
    m_lastError = m_write(m_writing.path, m_writing.bytes).error;
    m_hasOutcome = true;
  }
}

std::optional<WriteResult> BatteryWriter::TakeOutcome() {
  if (!m_hasOutcome.exchange(false)) return std::nullopt;
  return WriteResult{m_lastError.load()};
}

void BatteryKeeper::Report(const WriteResult& outcome) {
  if (outcome.error == m_reportedError) return;
  m_reportedError = outcome.error;
  if (m_observer) m_observer(outcome);
}

void BatteryKeeper::FrameDone(const Console& console) {
  if (const std::optional<WriteResult> outcome = m_writer.TakeOutcome()) {
    if (!*outcome) m_policy.WriteFailed();
    Report(*outcome);
  }
  const uint64_t now = m_clock.NowMicros();
  const CartRamActivity ram = console.cart_ram_activity();
  if (!m_policy.FrameDone(ram.writes, ram.closes, now) || !m_writing) return;
  m_writer.Submit(console);
  m_policy.Written(now);
}

WriteResult BatteryKeeper::SaveNow(const Console& console) {
  if (!m_writing) return {};
  const WriteResult result = m_writer.WriteNow(console);
  if (result) m_policy.Written(m_clock.NowMicros());
  return result;
}

bool SaveBeforeExit(const std::function<WriteResult()>& save,
                    const std::function<SaveFailureChoice(const WriteResult& failure)>& ask) {
  while (true) {
    const WriteResult result = save();
    if (result) return true;
    const SaveFailureChoice choice = ask(result);
    if (choice != SaveFailureChoice::Retry) return choice == SaveFailureChoice::QuitWithoutSaving;
  }
}

}  // namespace vantor
