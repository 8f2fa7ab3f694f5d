// The libretro entry points of vantor_libretro.so. A libretro front end loads
// one core per process and calls these functions from one thread: the one
// LibretroCore lives from retro_init to retro_deinit, and the callbacks,
// some of which come before it, are kept beside it.
#include <libretro-common/libretro.h>

#include <memory>

#include "libretro/core_options.h"
#include "libretro/libretro_core.h"

namespace {

vantor::FrontEndCallbacks g_frontEnd;
std::unique_ptr<vantor::LibretroCore> g_core;

}  // namespace

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
  g_frontEnd.environment = environment;
  environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(vantor::CoreOptionVariables()));
  bool without_game = false;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &without_game);
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { g_frontEnd.video = video; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch) { g_frontEnd.audioBatch = batch; }
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { g_frontEnd.inputPoll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { g_frontEnd.inputState = state; }

RETRO_API void retro_init() { g_core = std::make_unique<vantor::LibretroCore>(g_frontEnd); }
RETRO_API void retro_deinit() { g_core.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = {};
  info->library_name = "Vantor";
  info->library_version = VANTOR_VERSION;
  info->valid_extensions = "gb|dmg|gbc|sgb";
  // The colorization script is found beside the ROM, by the ROM's path.
  info->need_fullpath = true;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) { *info = vantor::CoreAvInfo(); }

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_reset() {
  if (g_core) g_core->Reset();
}

RETRO_API void retro_run() {
  if (g_core) g_core->RunFrame();
}

RETRO_API size_t retro_serialize_size() { return g_core ? g_core->StateSize() : 0; }

RETRO_API bool retro_serialize(void* data, size_t size) { return g_core && g_core->SaveState(data, size); }

RETRO_API bool retro_unserialize(const void* data, size_t size) { return g_core && g_core->LoadState(data, size); }

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info* game) {
  return g_core && game != nullptr && game->path != nullptr && g_core->LoadGame(game->path);
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game() {
  if (g_core) g_core->UnloadGame();
}

RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }

RETRO_API void* retro_get_memory_data(unsigned id) { return g_core ? g_core->MemoryData(id) : nullptr; }

RETRO_API size_t retro_get_memory_size(unsigned id) { return g_core ? g_core->MemorySize(id) : 0; }
