#include "libretro/libretro_front_end.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vantor::test {

LibretroFrontEnd* LibretroFrontEnd::s_current = nullptr;

LibretroFrontEnd::LibretroFrontEnd() {
  m_handle = dlopen(VANTOR_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
  if (m_handle == nullptr) {
    ADD_FAILURE() << "dlopen " << VANTOR_LIBRETRO_CORE << ": " << dlerror();
    return;
  }
  s_current = this;
  EXPECT_EQ(entry<unsigned (*)()>("retro_api_version")(), RETRO_API_VERSION);
  entry<void (*)(retro_environment_t)>("retro_set_environment")(Environment);
  entry<void (*)()>("retro_init")();
  entry<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(Video);
  entry<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(AudioBatch);
  entry<void (*)(retro_input_poll_t)>("retro_set_input_poll")(InputPoll);
  entry<void (*)(retro_input_state_t)>("retro_set_input_state")(InputState);
}

LibretroFrontEnd::~LibretroFrontEnd() {
  if (m_handle == nullptr) return;
  unload();
  entry<void (*)()>("retro_deinit")();
  dlclose(m_handle);
  s_current = nullptr;
}

template <typename Function>
Function LibretroFrontEnd::entry(const char* name) const {
  void* symbol = dlsym(m_handle, name);
  if (symbol == nullptr) {
    ADD_FAILURE() << "the core has no " << name;
    std::abort();
  }
  return reinterpret_cast<Function>(symbol);
}

retro_system_info LibretroFrontEnd::system_info() const {
  retro_system_info info{};
  entry<void (*)(retro_system_info*)>("retro_get_system_info")(&info);
  return info;
}

retro_system_av_info LibretroFrontEnd::av_info() const {
  retro_system_av_info info{};
  entry<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&info);
  return info;
}

bool LibretroFrontEnd::load(const std::string& path) {
  unload();
  const retro_game_info game{path.c_str(), nullptr, 0, nullptr};
  m_loaded = entry<bool (*)(const retro_game_info*)>("retro_load_game")(&game);
  return m_loaded;
}

void LibretroFrontEnd::unload() {
  if (!m_loaded) return;
  entry<void (*)()>("retro_unload_game")();
  m_loaded = false;
}

void LibretroFrontEnd::reset() { entry<void (*)()>("retro_reset")(); }

void LibretroFrontEnd::run(int frames) {
  for (int frame = 0; frame < frames; ++frame) entry<void (*)()>("retro_run")();
}

size_t LibretroFrontEnd::state_size() const { return entry<size_t (*)()>("retro_serialize_size")(); }

std::vector<uint8_t> LibretroFrontEnd::serialize() const {
  std::vector<uint8_t> state(state_size());
  if (!entry<bool (*)(void*, size_t)>("retro_serialize")(state.data(), state.size())) state.clear();
  return state;
}

bool LibretroFrontEnd::unserialize(const std::vector<uint8_t>& state) {
  return entry<bool (*)(const void*, size_t)>("retro_unserialize")(state.data(), state.size());
}

uint8_t* LibretroFrontEnd::memory(unsigned id) const {
  return static_cast<uint8_t*>(entry<void* (*)(unsigned)>("retro_get_memory_data")(id));
}

size_t LibretroFrontEnd::memory_size(unsigned id) const {
  return entry<size_t (*)(unsigned)>("retro_get_memory_size")(id);
}

void LibretroFrontEnd::set_option(const std::string& key, const std::string& value) {
  m_options[key] = value;
  m_optionsChanged = true;
}

PictureRgb LibretroFrontEnd::picture() const {
  PictureRgb rgb{};
  for (size_t pixel = 0; pixel < m_picture.size(); ++pixel) {
    rgb[pixel * 3] = static_cast<uint8_t>(m_picture[pixel] >> 16);
    rgb[pixel * 3 + 1] = static_cast<uint8_t>(m_picture[pixel] >> 8);
    rgb[pixel * 3 + 2] = static_cast<uint8_t>(m_picture[pixel]);
  }
  return rgb;
}

bool LibretroFrontEnd::said(const std::string& start) const {
  for (const std::string& message : m_messages) {
    if (message.rfind(start, 0) == 0) return true;
  }
  return false;
}

bool LibretroFrontEnd::Environment(unsigned command, void* data) {
  LibretroFrontEnd& self = *s_current;
  switch (command) {
    case RETRO_ENVIRONMENT_SET_VARIABLES:
      for (const auto* variable = static_cast<const retro_variable*>(data); variable->key != nullptr; ++variable) {
        const std::string text = variable->value;
        self.m_declared[variable->key] = text;
        // The first value after "Label; " is the default.
        const size_t values = text.find("; ") + 2;
        self.m_options.emplace(variable->key, text.substr(values, text.find('|', values) - values));
      }
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const auto found = self.m_options.find(variable->key);
      variable->value = found == self.m_options.end() ? nullptr : found->second.c_str();
      return found != self.m_options.end();
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = self.m_optionsChanged;
      self.m_optionsChanged = false;
      return true;
    case RETRO_ENVIRONMENT_SET_MESSAGE:
      self.m_messages.emplace_back(static_cast<const retro_message*>(data)->msg);
      return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE: static_cast<retro_log_callback*>(data)->log = Log; return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME: return true;
    default: return false;
  }
}

void LibretroFrontEnd::Video(const void* data, unsigned width, unsigned height, size_t pitch) {
  LibretroFrontEnd& self = *s_current;
  EXPECT_EQ(width, static_cast<unsigned>(kScreenWidth));
  EXPECT_EQ(height, static_cast<unsigned>(kScreenHeight));
  if (data == nullptr) return;
  ++self.m_framesShown;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (unsigned row = 0; row < height; ++row) {
    std::memcpy(&self.m_picture[row * width], bytes + row * pitch, width * sizeof(uint32_t));
  }
}

size_t LibretroFrontEnd::AudioBatch(const int16_t* data, size_t frames) {
  s_current->m_samples.insert(s_current->m_samples.end(), data, data + frames * 2);
  return frames;
}

int16_t LibretroFrontEnd::InputState(unsigned port, unsigned device, unsigned, unsigned id) {
  return port == 0 && device == RETRO_DEVICE_JOYPAD && s_current->m_held.count(id) != 0 ? 1 : 0;
}

// The core's diagnostics, where a failing test shows them.
void LibretroFrontEnd::Log(retro_log_level, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
}

}  // namespace vantor::test
