#include "platform/game_controllers.h"

#include <SDL.h>

namespace vantor::platform {

namespace {

static_assert(kPadButtonCount <= SDL_CONTROLLER_BUTTON_MAX);
static_assert(static_cast<int>(PadButton::South) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::East) == SDL_CONTROLLER_BUTTON_B);
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

ControllerState read_state(SDL_GameController* controller) {
  ControllerState state;
  for (int button = 0; button < kPadButtonCount; ++button) {
    state.buttons[button] = SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) != 0;
  }
  state.left_x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  state.left_y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  return state;
}

}  // namespace

SdlGameControllers::SdlGameControllers() {
  // SDL would otherwise turn SIGINT and SIGTERM into quit events that no one
  // reads, and the program could no longer be ended by a signal.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Controllers already plugged in are reported as plugged in at the first poll.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGameControllers::~SdlGameControllers() {
  for (const auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

const std::vector<ControllerState>& SdlGameControllers::poll() {
  states_.clear();
  if (!started_) return states_;
  // The queue holds SDL's events of every kind (the sound device's too);
  // only the plugging of controllers matters here, their state is read below.
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) open(event.cdevice.which);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) close(event.cdevice.which);
  }
  for (const auto& [id, controller] : open_) states_.push_back(read_state(controller));
  return states_;
}

void SdlGameControllers::open(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) return;
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // Opening a controller twice gives the same one twice, counted by SDL.
  if (!open_.emplace(id, controller).second) SDL_GameControllerClose(controller);
}

void SdlGameControllers::close(int32_t instance_id) {
  const auto found = open_.find(instance_id);
  if (found == open_.end()) return;
  SDL_GameControllerClose(found->second);
  open_.erase(found);
}

}  // namespace vantor::platform
