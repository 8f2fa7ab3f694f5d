// The game's last seconds, kept in memory so that it can be run backwards:
// after every frame played the machine's state goes into a ring of slots
// made once per game, the oldest giving way to the newest. Rewinding puts
// the machine back one frame at a time, newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantor {

class Console;

// A state takes 17 to 49 KiB (with the largest cartridge RAM). Within this
// budget the largest still reaches back more than 22 seconds, and smaller
// ones stop at kMaxRewindFrames, half a minute.
inline constexpr size_t kRewindMemoryBudget = size_t{64} * 1024 * 1024;
inline constexpr size_t kMaxRewindFrames = 30 * 60;

class RewindBuffer {
 public:
  // A game has been loaded or reset: the history is forgotten and the ring
  // sized for this game's states within budget. Allocates only when the
  // game's states take another size than the last game's.
  void Prepare(const Console& console, size_t budget = kRewindMemoryBudget);

  // After a frame played: keeps the console as it stands, over the oldest
  // slot once the ring is full. Never allocates.
  void FrameDone(const Console& console);

  // Puts the console back to the newest state kept and forgets it. False,
  // with the console unchanged, once nothing is left.
  bool StepBack(Console& console);

  size_t Count() const { return m_count; }
  size_t Capacity() const { return m_capacity; }
  size_t SlotSize() const { return m_slotSize; }

 private:
  uint8_t* Slot(size_t index) { return m_bytes.data() + index * m_slotSize; }

  std::vector<uint8_t> m_bytes;
  size_t m_slotSize = 0;
  size_t m_capacity = 0;
  size_t m_next = 0;  // the slot the next state goes into
  size_t m_count = 0;
};

}  // namespace vantor
