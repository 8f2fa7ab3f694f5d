// What a colorization script tells whoever runs it: the texts meant for a box
// on screen, its errors and the scenes it tells apart. Each front end fills
// these in its own way; a script nobody attached sinks to stays silent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantor {

// A checksum seen at this many frame ends in a row is a scene, when the script
// asks for checkeveryframe. Fewer would run sections for the half-loaded
// tiles of a game that copies a scene's graphics over two or three frames;
// more would leave the new tiles in the old colours for longer after a fade
// back in begins.
inline constexpr int32_t kSceneSettleFrames = 3;

enum class MessageIcon { Information, Error };
// Which section of the colorization script ran for a new scene checksum.
enum class SceneSection { Own, Default, None };

// An error in a colorization script, where it stands in its file.
struct ScriptError {
  std::string path;
  int line = 0;    // from 1
  int column = 0;  // from 1
  std::string message;
};

// The section that ran for a scene as the script names it: "[1f986f2d]" or
// "[default]"; "no section" when none did.
std::string scene_section_text(uint32_t crc, SceneSection section);

using MessageSink = std::function<void(MessageIcon icon, const std::string& title, const std::string& text)>;
using ScriptErrorSink = std::function<void(const ScriptError& error)>;
using SceneObserver = std::function<void(uint32_t crc, SceneSection section)>;

struct ScriptHost {
  // The script's boxes: its msgbox texts and, unless on_script_error is set,
  // the first error of a run in a "Script error" box.
  MessageSink show_message;
  // When set, script errors come here instead of to a "Script error" box.
  ScriptErrorSink on_script_error;
  // Each new scene checksum the script finds, and what it ran.
  SceneObserver on_scene;
  // Each time the running script has been read again after a save, once the
  // scene's section has run from it.
  std::function<void()> on_script_reload;
};

}  // namespace vantor
