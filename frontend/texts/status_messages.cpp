#include "frontend/texts/status_messages.h"

#include <algorithm>

namespace vantor {

namespace {

bool OutlivesTheGame(StatusTopic topic) { return topic == StatusTopic::Sound || topic == StatusTopic::Settings; }

}  // namespace

void StatusMessages::Show(const StatusMessage& message, Clock::time_point now) {
  Withdraw(message.topic);
  if (message.kind == StatusKind::Lasting) {
    m_notice.reset();
    m_lasting.push_back(message);
    return;
  }
  m_notice = message;
  m_noticeEnds = now + kNoticeTime;
}

void StatusMessages::Withdraw(StatusTopic topic) {
  std::erase_if(m_lasting, [topic](const StatusMessage& message) { return message.topic == topic; });
}

void StatusMessages::ForgetGame() {
  m_notice.reset();
  std::erase_if(m_lasting, [](const StatusMessage& message) { return !OutlivesTheGame(message.topic); });
}

std::string StatusMessages::Current(Clock::time_point now) const {
  if (m_notice && now < m_noticeEnds) return m_notice->text;
  return m_lasting.empty() ? std::string() : m_lasting.back().text;
}

std::optional<StatusMessages::Clock::time_point> StatusMessages::NextChange(Clock::time_point now) const {
  if (m_notice && now < m_noticeEnds) return m_noticeEnds;
  return std::nullopt;
}

}  // namespace vantor
