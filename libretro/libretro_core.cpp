#include "libretro/libretro_core.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "core/bus/joypad.h"
#include "core/timing.h"
#include "frontend/texts/script_feedback.h"
#include "libretro/core_texts.h"

namespace vantor {

namespace {

// Long enough to be read at 60 frames a second.
constexpr unsigned kMessageFrames = 240;
constexpr int kPitch = kScreenWidth * sizeof(uint32_t);
constexpr double kSampleRate = 44100.0;

struct PadButton {
  unsigned id;
  uint8_t bit;
  const char* name;
};

// B and A where the console has them, the RetroPad's Start, Select and d-pad.
constexpr std::array<PadButton, 8> kPadButtons = {{
    {RETRO_DEVICE_ID_JOYPAD_B, kJoypadB, "B"},
    {RETRO_DEVICE_ID_JOYPAD_A, kJoypadA, "A"},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, kJoypadSelect, "Select"},
    {RETRO_DEVICE_ID_JOYPAD_START, kJoypadStart, "Start"},
    {RETRO_DEVICE_ID_JOYPAD_UP, kJoypadUp, "Up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, kJoypadDown, "Down"},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, kJoypadLeft, "Left"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, kJoypadRight, "Right"},
}};

retro_log_level LevelOf(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return RETRO_LOG_INFO;
    case LogLevel::Warning: return RETRO_LOG_WARN;
    case LogLevel::Error: break;
  }
  return RETRO_LOG_ERROR;
}

void DescribePad(const FrontEndCallbacks& frontEnd) {
  std::array<retro_input_descriptor, kPadButtons.size() + 1> descriptors{};
  for (size_t i = 0; i < kPadButtons.size(); ++i) {
    descriptors[i] = {0, RETRO_DEVICE_JOYPAD, 0, kPadButtons[i].id, kPadButtons[i].name};
  }
  frontEnd.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors.data());
}

uint32_t Xrgb(const uint8_t* rgb) { return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]; }

}  // namespace

retro_system_av_info CoreAvInfo() {
  retro_system_av_info info{};
  info.geometry = {kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight,
                   static_cast<float>(kScreenWidth) / kScreenHeight};
  info.timing = {kFramesPerSecond, kSampleRate};
  return info;
}

LibretroCore::LibretroCore(const FrontEndCallbacks& frontEnd) : m_frontEnd(frontEnd) {
  retro_log_callback log{};
  if (Environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log)) m_log = log.log;
}

LibretroCore::~LibretroCore() = default;

bool LibretroCore::Environment(unsigned command, void* data) const {
  return m_frontEnd.environment != nullptr && m_frontEnd.environment(command, data);
}

void LibretroCore::Log(retro_log_level level, const std::string& text) const {
  if (m_log != nullptr) m_log(level, "%s\n", text.c_str());
}

void LibretroCore::Say(const std::string& text) {
  m_lastSaid = text;
  const retro_message message{text.c_str(), kMessageFrames};
  Environment(RETRO_ENVIRONMENT_SET_MESSAGE, const_cast<retro_message*>(&message));
  Log(RETRO_LOG_INFO, text);
}

// The sinks run on the front end's thread, inside the console's calls.
void LibretroCore::AttachSinks(Console& console) {
  Host host;
  host.log = [this](LogLevel level, const char* message) { Log(LevelOf(level), message); };
  host.trace = [this](const TraceLine& line) { Log(RETRO_LOG_DEBUG, line.text()); };
  host.hardware_need = [this](HardwareNeed need) { Say(HardwareNeedText(need)); };
  console.attach(std::move(host));
  ScriptHost scriptHost;
  scriptHost.show_message = [this](MessageIcon, const std::string& title, const std::string& text) {
    Say(ScriptBoxText(title, text));
  };
  scriptHost.on_scene = [this, &console](uint32_t crc, SceneSection section) {
    if (m_options.showScenes || console.script_report().shows_scene_checksum) Say(SceneStatus(crc, section));
  };
  scriptHost.on_script_reload = [this, &console] { ReportScript(console, true); };
  console.attach(std::move(scriptHost));
}

void LibretroCore::ReportScript(const Console& console, bool reloaded) {
  const ScriptReport report = console.script_report();
  const std::string text = ScriptStatusText(reloaded ? ScriptEvent::Reloaded : ScriptEvent::Loaded,
                                            {report.errors, report.first_error}, console.check_script());
  // A run's first error is its box's text too, said a moment ago.
  if (text != m_lastSaid) Say(text.empty() ? NoScriptText(report.path) : text);
}

bool LibretroCore::LoadGame(const std::string& path) {
  UnloadGame();
  ReadOptions();
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!Environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    Log(RETRO_LOG_ERROR, "the front end cannot show XRGB8888 pictures");
    return false;
  }
  auto console = std::make_unique<Console>();
  AttachSinks(*console);
  console->set_palette(m_options.palette);
  const RomLoad loaded = console->load_rom(path, m_options.profile);
  if (!loaded) {
    Say(RomRefusedText(path, loaded.problem));
    return false;
  }
  if (!loaded.problem.empty()) Say(RomWarningText(path, loaded.problem));
  if (m_frontEnd.environment != nullptr) DescribePad(m_frontEnd);
  m_console = std::move(console);
  m_profileRunning = m_options.profile;
  ReportScript(*m_console, false);
  m_saveRamSize = std::min(m_console->battery_ram().size(), kMostBatteryRam);
  m_clockSize = m_console->clock_save().empty() ? 0 : kClockSaveSize;
  MirrorSaves(true);
  m_frontEndSavesPending = true;
  return true;
}

void LibretroCore::UnloadGame() {
  m_console.reset();
  m_saveRamSize = 0;
  m_clockSize = 0;
  m_frontEndSavesPending = false;
}

void LibretroCore::Reset() {
  if (!m_console) return;
  TakeFrontEndSaves();
  MirrorSaves(true);
  // The console's own reset reads the battery file beside the ROM again;
  // here the front end keeps the battery, so its copy goes back in.
  m_console->reset_game(m_options.profile);
  const std::span<uint8_t> ram = m_console->battery_ram();
  std::copy_n(m_saveRam.get(), std::min(ram.size(), m_saveRamSize), ram.begin());
  LoadFrontEndClock();
  if (m_profileRunning != m_options.profile) Say(ProfileRunningText(m_options.profile));
  m_profileRunning = m_options.profile;
  ReportScript(*m_console, false);
  MirrorSaves(true);
}

void LibretroCore::ReadOptions() {
  const CoreOptions before = m_options;
  m_options = ReadCoreOptions(m_frontEnd.environment);
  if (!m_console) return;
  // The colours change with the next frame, as the window's menu changes them.
  if (m_options.palette != before.palette) m_console->set_palette(m_options.palette);
  if (m_options.profile != before.profile && m_options.profile != m_profileRunning) {
    Say(ProfileChangeText(m_options.profile));
  }
  if (m_options.showScenes && !before.showScenes) Say(CurrentSceneStatus(*m_console).value_or(kNoSceneYet));
}

void LibretroCore::ReadPad() {
  if (m_frontEnd.inputPoll != nullptr) m_frontEnd.inputPoll();
  uint8_t joypad = kJoypadNoneHeld;
  if (m_frontEnd.inputState != nullptr) {
    for (const PadButton& button : kPadButtons) {
      if (m_frontEnd.inputState(0, RETRO_DEVICE_JOYPAD, 0, button.id) != 0) joypad &= ~button.bit;
    }
  }
  m_console->joypad_state().store(joypad);
}

void LibretroCore::RunFrame() {
  if (!m_console) return;
  bool updated = false;
  if (Environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) ReadOptions();
  TakeFrontEndSaves();
  ReadPad();
  // Run-ahead and frame skipping run frames nobody sees.
  int wanted = 3;
  if (!Environment(RETRO_ENVIRONMENT_GET_AUDIO_VIDEO_ENABLE, &wanted)) wanted = 3;
  const bool render = (wanted & 1) != 0;
  m_console->run_frame(render);
  if (m_frontEnd.video != nullptr) {
    if (render) {
      SendPicture();
    } else {
      m_frontEnd.video(nullptr, kScreenWidth, kScreenHeight, kPitch);
    }
  }
  SendSound();
  MirrorSaves(false);
}

void LibretroCore::SendPicture() {
  m_console->picture(*m_picture);
  for (size_t pixel = 0; pixel < m_video.size(); ++pixel) m_video[pixel] = Xrgb(&(*m_picture)[pixel * 3]);
  m_frontEnd.video(m_video.data(), kScreenWidth, kScreenHeight, kPitch);
}

// The sound is taken after every frame, heard or not, so that it stays in
// step with the frames.
void LibretroCore::SendSound() {
  const std::span<const int16_t> samples = m_console->frame_sound();
  if (m_frontEnd.audioBatch != nullptr) m_frontEnd.audioBatch(samples.data(), samples.size() / 2);
}

void LibretroCore::TakeFrontEndSaves() {
  if (!m_frontEndSavesPending) return;
  m_frontEndSavesPending = false;
  const std::span<uint8_t> ram = m_console->battery_ram();
  std::copy_n(m_saveRam.get(), std::min(ram.size(), m_saveRamSize), ram.begin());
  LoadFrontEndClock();
  MirrorSaves(true);
}

void LibretroCore::LoadFrontEndClock() {
  if (m_clockSize == 0) return;
  const std::optional<std::string> problem = m_console->clock_load(std::span(m_clock).first(m_clockSize));
  if (problem && !problem->empty()) Say(*problem);
}

void LibretroCore::MirrorSaves(bool always) {
  const CartRamActivity activity = m_console->cart_ram_activity();
  if (always || activity.writes != m_ramSeen.writes) {
    const std::span<const uint8_t> ram = m_console->battery_ram();
    std::copy_n(ram.begin(), std::min(ram.size(), m_saveRamSize), m_saveRam.get());
    m_ramSeen = activity;
  }
  if (m_clockSize != 0) {
    const std::vector<uint8_t> clock = m_console->clock_save();
    std::copy_n(clock.begin(), std::min(clock.size(), m_clockSize), m_clock.begin());
  }
}

size_t LibretroCore::StateSize() const { return m_console ? m_console->state_size_limit() : 0; }

bool LibretroCore::SaveState(void* data, size_t size) {
  if (!m_console || data == nullptr) return false;
  TakeFrontEndSaves();
  const std::span<uint8_t> out(static_cast<uint8_t*>(data), size);
  const size_t written = m_console->state_save(out);
  if (written == 0) return false;
  // A state of the other profile's length, after a restart, fits the same size.
  std::fill(out.begin() + static_cast<ptrdiff_t>(written), out.end(), 0);
  return true;
}

bool LibretroCore::LoadState(const void* data, size_t size) {
  if (!m_console) return false;
  TakeFrontEndSaves();
  const std::span<const uint8_t> state =
      data == nullptr ? std::span<const uint8_t>() : std::span(static_cast<const uint8_t*>(data), size);
  const StateLoadOutcome outcome = m_console->state_load(state);
  if (outcome != StateLoadResult::Loaded) {
    Say(StateRefusedText(outcome.cause));
    return false;
  }
  MirrorSaves(true);
  return true;
}

void* LibretroCore::MemoryData(unsigned id) {
  if (MemorySize(id) == 0) return nullptr;
  return id == RETRO_MEMORY_SAVE_RAM ? static_cast<void*>(m_saveRam.get()) : static_cast<void*>(m_clock.data());
}

size_t LibretroCore::MemorySize(unsigned id) const {
  if (!m_console) return 0;
  if (id == RETRO_MEMORY_SAVE_RAM) return m_saveRamSize;
  if (id == RETRO_MEMORY_RTC) return m_clockSize;
  return 0;
}

}  // namespace vantor
