#include "frontend/files/battery_keeper.h"

#include <utility>

#include "system/console.h"

namespace vantor {

AutosavePolicy::Due AutosavePolicy::FrameDone(uint32_t writes, bool ram_enabled, uint64_t now) {
  m_moment.frame_done(writes, ram_enabled);
  if (!m_moment.unsaved()) return Due::No;
  if (!m_asked && m_lastSaved && now - *m_lastSaved < kShortestGap) return Due::No;
  if (m_moment.quiet()) return Due::Whole;
  return m_moment.overdue() ? Due::Overdue : Due::No;
}

void AutosavePolicy::Written(uint64_t now) {
  m_moment.saved();
  m_lastSaved = now;
  m_asked = false;
}

void AutosavePolicy::WriteFailed() { m_moment.save_failed(); }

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

BatteryWriteResult BatteryWriter::WriteNow(const Console& console) {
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
    BatteryWriteResult outcome = m_write(m_writing.path, m_writing.bytes);
    {
      std::lock_guard lock(m_queueMutex);
      m_outcome = std::move(outcome);
    }
    m_hasOutcome = true;
  }
}

std::optional<BatteryWriteResult> BatteryWriter::TakeOutcome() {
  if (!m_hasOutcome.exchange(false)) return std::nullopt;
  std::lock_guard lock(m_queueMutex);
  return std::exchange(m_outcome, std::nullopt);
}

void BatteryKeeper::Tell(const BatteryReport& report) {
  if (m_observer) m_observer(report);
}

void BatteryKeeper::ReportBackup(const std::string& problem) {
  if (problem.empty() || problem == m_reportedBackupProblem) return;
  m_reportedBackupProblem = problem;
  Tell({BatteryReport::Kind::BackupSkipped, {}, problem});
}

void BatteryKeeper::Report(const BatteryWriteResult& outcome) {
  ReportBackup(outcome.backup_problem);
  if (outcome.error == m_reportedError) return;
  m_reportedError = outcome.error;
  Tell({outcome ? BatteryReport::Kind::Working : BatteryReport::Kind::Failing, outcome, {}});
}

void BatteryKeeper::ReportSaveFolder(const Console& console) {
  const std::string path = console.battery_path();
  if (path == m_reportedSaveFolderFile || directory_of(path) == directory_of(console.rom_path())) return;
  m_reportedSaveFolderFile = path;
  Tell({BatteryReport::Kind::InSaveFolder, {}, path});
}

void BatteryKeeper::Written(const BatteryWriteResult& result) {
  if (result) m_policy.Written(m_clock.NowMicros());
  ReportBackup(result.backup_problem);
}

void BatteryKeeper::FrameDone(const Console& console) {
  if (const std::optional<BatteryWriteResult> outcome = m_writer.TakeOutcome()) {
    if (!*outcome) m_policy.WriteFailed();
    Report(*outcome);
    if (*outcome) ReportSaveFolder(console);
  }
  const uint64_t now = m_clock.NowMicros();
  const CartRamActivity ram = console.cart_ram_activity();
  const AutosavePolicy::Due due = m_policy.FrameDone(ram.writes, ram.enabled, now);
  if (due == AutosavePolicy::Due::No || !m_writing) return;
  m_writer.Submit(console);
  m_policy.Written(now);
  const bool mid_save = due == AutosavePolicy::Due::Overdue;
  if (mid_save && !m_midSaveReported) Tell({BatteryReport::Kind::WrittenMidSave, {}, {}});
  m_midSaveReported = mid_save;
}

std::optional<BatteryWriteResult> BatteryKeeper::SaveWhenWhole(const Console& console) {
  if (!m_writing || !console.keeps_battery_file()) return BatteryWriteResult{};
  const SaveMoment& moment = m_policy.Moment();
  if (moment.unsaved() && !moment.quiet() && !moment.overdue()) {
    m_policy.Ask();
    return std::nullopt;
  }
  BatteryWriteResult result = m_writer.WriteNow(console);
  Written(result);
  return result;
}

SpotSave BatteryKeeper::SaveNow(Console& console) {
  if (!m_writing || !console.keeps_battery_file()) return {};
  const bool whole = console.finish_save(m_policy.Moment());
  SpotSave save{m_writer.WriteNow(console), !whole};
  Written(save.result);
  return save;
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
