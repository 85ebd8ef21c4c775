/*
 * Carries SDL's game controllers into the program's pad model and the model's rumble back to them.
 * Device events add and remove entries in one shared list, and button and axis events change an
 * entry's gamepad state and publish it whole. The update goes the other way, reading each user's
 * motor speeds and passing them to the controller.
 */
#if KOVAN_DESKTOP_SDL
#include "platform/desktop/sdl/Kovan_SdlPads.h"

#include <vector>

#include "platform/input/Kovan_PadLayout.h"
#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"

namespace {

// Rumble is renewed every update; this only bridges the gap between two of them.
constexpr Uint32 kRumbleMilliseconds = 250;

// One open controller: the entry owns the SDL handle and the attached pad until Close or CloseAll
// releases both. A negative user means the pad has no XInput user, so neither state nor rumble
// passes.
struct RealPad {
  SDL_JoystickID id = -1;
  SDL_GameController* controller = nullptr;
  int32_t pad = -1;
  int32_t user = -1;
  Kovan_XInput_Gamepad gamepad;
  Kovan_XInput_Vibration motors;
};

std::vector<RealPad> g_pads;

// The pointer leads into g_pads, so adding or erasing an entry invalidates it.
RealPad* Find(SDL_JoystickID id) {
  for (RealPad& pad : g_pads) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

void Open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  RealPad real;
  real.controller = controller;
  // The device index only serves to open the controller; later events name it by this instance id.
  real.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL counts opens of the same controller, so the close here gives back only the extra one and
  // the listed handle stays valid.
  if (Find(real.id) != nullptr) {
    SDL_GameControllerClose(controller);  // already open: SDL reports a pad at start-up twice
    return;
  }
  Kovan_PadDesc desc;
  const char* name = SDL_GameControllerName(controller);
  desc.productName = name != nullptr ? name : "";
  desc.kind = Kovan_PadKind::XInput;
  desc.vendorId = SDL_GameControllerGetVendor(controller);
  desc.productId = SDL_GameControllerGetProduct(controller);
  desc.rumbleCapable = SDL_GameControllerHasRumble(controller) == SDL_TRUE;
  real.pad = Kovan_Pad_TestAttach(desc);
  if (real.pad < 0) {  // every pad user is taken
    SDL_GameControllerClose(controller);
    return;
  }
  real.user = Kovan_Pad_TestXInputUser(real.pad);
  g_pads.push_back(real);
}

void Close(SDL_JoystickID id) {
  RealPad* real = Find(id);
  if (real == nullptr) return;
  Kovan_Pad_TestDetach(real->pad);
  SDL_GameControllerClose(real->controller);
  // Erased last, because real points into the list and both releases above read from it.
  std::erase_if(g_pads, [id](const RealPad& pad) { return pad.id == id; });
}

void Publish(RealPad& real) {
  if (real.user >= 0) Kovan_XInput_TestSetGamepad(static_cast<uint32_t>(real.user), real.gamepad);
}

}  // namespace

void Kovan_SdlPads_HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // SDL's number is cast straight to the layout's button, so both must keep the same order;
      // numbers from Count up are ignored.
      if (RealPad* real = Find(event.cbutton.which);
          real != nullptr && event.cbutton.button < static_cast<Uint8>(Kovan_PadLayoutButton::Count)) {
        Kovan_PadLayout_SetButton(&real->gamepad, static_cast<Kovan_PadLayoutButton>(event.cbutton.button),
                                  event.type == SDL_CONTROLLERBUTTONDOWN);
        Publish(*real);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (RealPad* real = Find(event.caxis.which);
          real != nullptr && event.caxis.axis < static_cast<Uint8>(Kovan_PadLayoutAxis::Count)) {
        Kovan_PadLayout_SetAxis(&real->gamepad, static_cast<Kovan_PadLayoutAxis>(event.caxis.axis), event.caxis.value);
        Publish(*real);
      }
      break;
    default:
      break;
  }
}

void Kovan_SdlPads_Update() {
  for (RealPad& real : g_pads) {
    if (real.user < 0) continue;
    const Kovan_XInput_Vibration motors = Kovan_XInput_TestGetUser(static_cast<uint32_t>(real.user)).motors;
    const bool running = motors.leftMotorSpeed != 0 || motors.rightMotorSpeed != 0;
    const bool changed = motors.leftMotorSpeed != real.motors.leftMotorSpeed ||
                         motors.rightMotorSpeed != real.motors.rightMotorSpeed;
    // A change to zero still gets one call, which stops the motors at once. With left speeds 0,
    // 500, 500, 0, 0 and right at 0, the second, third and fourth updates call SDL.
    if (running || changed)
      SDL_GameControllerRumble(real.controller, motors.leftMotorSpeed, motors.rightMotorSpeed, kRumbleMilliseconds);
    real.motors = motors;
  }
}

void Kovan_SdlPads_CloseAll() {
  for (RealPad& real : g_pads) {
    Kovan_Pad_TestDetach(real.pad);
    SDL_GameControllerClose(real.controller);
  }
  g_pads.clear();
}

#endif  // KOVAN_DESKTOP_SDL
