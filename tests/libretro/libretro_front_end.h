// A small libretro front end of the tests' own, without RetroArch: it loads
// vantor_libretro.so with dlopen, answers the environment calls a core makes
// (options, messages, the pixel format), keeps the last picture and every
// sound sample, and holds the RetroPad's buttons the test presses.
#pragma once

#include <libretro-common/libretro.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "video/frame_rgb.h"

namespace vantor::test {

class LibretroFrontEnd {
 public:
  // Loads the core and calls retro_init; the test fails when it cannot.
  LibretroFrontEnd();
  // retro_unload_game (when a game is loaded), retro_deinit, dlclose.
  ~LibretroFrontEnd();
  LibretroFrontEnd(const LibretroFrontEnd&) = delete;
  LibretroFrontEnd& operator=(const LibretroFrontEnd&) = delete;

  bool ok() const { return m_handle != nullptr; }

  // The core's entry points, as RetroArch calls them.
  retro_system_info system_info() const;
  retro_system_av_info av_info() const;
  bool load(const std::string& path);
  void unload();
  void reset();
  void run(int frames = 1);
  size_t state_size() const;
  std::vector<uint8_t> serialize() const;
  bool unserialize(const std::vector<uint8_t>& state);
  uint8_t* memory(unsigned id) const;
  size_t memory_size(unsigned id) const;

  // A core option's value as the player set it; seen at the next frame.
  void set_option(const std::string& key, const std::string& value);
  // The RetroPad buttons (RETRO_DEVICE_ID_JOYPAD_*) held from the next frame on.
  void hold(std::set<unsigned> buttons) { m_held = std::move(buttons); }

  // The last picture the core handed over, as RGB bytes (black before one).
  PictureRgb picture() const;
  const std::vector<int16_t>& samples() const { return m_samples; }
  const std::vector<std::string>& messages() const { return m_messages; }
  bool said(const std::string& start) const;
  void forget_messages() { m_messages.clear(); }
  const std::map<std::string, std::string>& declared_options() const { return m_declared; }
  int frames_shown() const { return m_framesShown; }

 private:
  static LibretroFrontEnd* s_current;
  static bool Environment(unsigned command, void* data);
  static void Video(const void* data, unsigned width, unsigned height, size_t pitch);
  static size_t AudioBatch(const int16_t* data, size_t frames);
  static void InputPoll() {}
  static int16_t InputState(unsigned port, unsigned device, unsigned index, unsigned id);
  static void Log(retro_log_level level, const char* format, ...);
  template <typename Function>
  Function entry(const char* name) const;

  void* m_handle = nullptr;
  bool m_loaded = false;
  std::map<std::string, std::string> m_declared;
  std::map<std::string, std::string> m_options;
  bool m_optionsChanged = false;
  std::set<unsigned> m_held;
  std::vector<uint32_t> m_picture = std::vector<uint32_t>(kScreenPixels, 0);
  int m_framesShown = 0;
  std::vector<int16_t> m_samples;
  std::vector<std::string> m_messages;
};

}  // namespace vantor::test
