#pragma once
// The default bindings of the free-flying camera's action map (11 channels): the
// keyboard and mouse always, plus one pad layout chosen from the first listed
// controller's name. The camera code reads the map directly, without stacking it.

#include <cstdint>

#include "engine/app/input/Kovan_InputActionMap.h"

// The camera's channels.
enum Kovan_FreeCameraChannel : int32_t {
  kKovanFreeCameraForward = 0,  // forward (+) / back (-)
  kKovanFreeCameraRight = 1,    // right (+) / left (-)
  kKovanFreeCameraVertical = 2,
  kKovanFreeCameraRoll = 3,
  kKovanFreeCameraPitch = 4,
  kKovanFreeCameraYaw = 5,
  kKovanFreeCameraFast = 6,
  kKovanFreeCameraFastest = 7,  // both "fast" keys together
  kKovanFreeCameraSlow = 8,
  kKovanFreeCameraLevelRoll = 9,
  kKovanFreeCameraInvertPitch = 10,
  kKovanFreeCameraChannels = 11
};

Kovan_Input_ActionMap& Kovan_FreeCamera_GetActionMap();
// Late init list: (re)builds the map's bindings, so calling it again after the pads
// changed replaces them instead of adding a second set.
void Kovan_FreeCamera_CreateBindings();
