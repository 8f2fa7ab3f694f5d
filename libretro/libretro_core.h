// Vantor as a libretro core: a front end like the window and vantor-cli,
// which drives the game through Console alone and hands what it makes to the
// callbacks of a libretro front end (RetroArch): the picture in XRGB8888,
// the frame's sound at 44100 Hz, the RetroPad as the eight buttons, the
// battery RAM and the cartridge clock as memory the front end keeps in its
// own save folder, and states in memory. The core writes no file; what the
// window says in its status bar and boxes it says as on-screen messages.
//
// A libretro front end calls from one thread, so one LibretroCore is driven
// from one thread; the script watcher's thread only marks a reload, which
// the next frame runs.
#pragma once

#include <libretro-common/libretro.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libretro/core_options.h"
#include "system/console.h"

namespace vantor {

// The callbacks the front end gives before and after retro_init.
struct FrontEndCallbacks {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audioBatch = nullptr;
  retro_input_poll_t inputPoll = nullptr;
  retro_input_state_t inputState = nullptr;
};

// The most battery RAM a cartridge keeps (MBC5's 128 KiB), and the clock as
// the battery file's trailer holds it: what the front end's copies may take.
inline constexpr size_t kMostBatteryRam = 128 * 1024;
inline constexpr size_t kClockSaveSize = 48;

// What retro_get_system_av_info tells: 160 x 144 at the console's frame rate,
// sound at 44100 Hz.
retro_system_av_info CoreAvInfo();

class LibretroCore {
 public:
  // The callbacks are read at each use, so those set after this core was
  // made (all but the environment) are seen.
  explicit LibretroCore(const FrontEndCallbacks& frontEnd);
  ~LibretroCore();
  LibretroCore(const LibretroCore&) = delete;
  LibretroCore& operator=(const LibretroCore&) = delete;

  // Loads the game at path by the profile the options name; false, with a
  // message and no game, for a file that is no cartridge or a game for the
  // colour console alone.
  bool LoadGame(const std::string& path);
  void UnloadGame();
  bool HasGame() const { return m_console != nullptr; }
  // Starts the game again by the profile the options name now; the battery
  // RAM and the clock go on, as when the console is switched off and on.
  void Reset();
  // One frame: the buttons, the run, the picture and the sound to the front end.
  void RunFrame();

  // The same size for the whole game, through restarts in either profile.
  size_t StateSize() const;
  bool SaveState(void* data, size_t size);
  // A buffer that is no state of this game is refused with a message, and
  // nothing changes.
  bool LoadState(const void* data, size_t size);

  // RETRO_MEMORY_SAVE_RAM and RETRO_MEMORY_RTC: copies kept in step with the
  // game after each frame, at one place for the core's whole life, which
  // the front end reads whenever it saves and writes after the load.
  void* MemoryData(unsigned id);
  size_t MemorySize(unsigned id) const;

 private:
  bool Environment(unsigned command, void* data) const;
  void Say(const std::string& text);
  void Log(retro_log_level level, const std::string& text) const;
  void AttachSinks(Console& console);
  void ReportScript(const Console& console, bool reloaded);
  void ReadOptions();
  void ReadPad();
  void SendPicture();
  void SendSound();
  // The front end writes its saves after the load, before anything runs:
  // they reach the game the first time it is used.
  void TakeFrontEndSaves();
  // The clock the front end keeps, into the game; one that cannot be right
  // starts from zero, and the player is told.
  void LoadFrontEndClock();
  void MirrorSaves(bool always);

  const FrontEndCallbacks& m_frontEnd;
  retro_log_printf_t m_log = nullptr;
  std::unique_ptr<Console> m_console;
  CoreOptions m_options;
  EmulationProfile m_profileRunning = EmulationProfile::kSpecified;
  bool m_frontEndSavesPending = false;
  CartRamActivity m_ramSeen;
  std::string m_lastSaid;

  std::unique_ptr<uint8_t[]> m_saveRam = std::make_unique<uint8_t[]>(kMostBatteryRam);
  size_t m_saveRamSize = 0;
  std::array<uint8_t, kClockSaveSize> m_clock{};
  size_t m_clockSize = 0;

  std::unique_ptr<PictureRgb> m_picture = std::make_unique<PictureRgb>();
  std::vector<uint32_t> m_video = std::vector<uint32_t>(kScreenPixels);
};

}  // namespace vantor
