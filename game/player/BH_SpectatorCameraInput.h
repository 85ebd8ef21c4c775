#pragma once
// The input of the follow and spectator camera, used while the local player controls no
// character: a 16-channel action map of its own input owner, bound with the camera's
// controls when it is created. The pads' sticks read the response held here, so it lives
// as long as the bindings.

#include <cstdint>

#include "game/player/BH_CameraBindings.h"

// False when the map cannot be put on an owner's stack (already created, or during the
// input layer's frame walk).
bool BH_SpectatorCameraInput_Create();
// Removes the owner and drops the bindings; nothing when not created.
void BH_SpectatorCameraInput_Release();
bool BH_SpectatorCameraInput_Exists();
// Whether the channel fired this frame; false without the input.
bool BH_SpectatorCameraInput_IsPressed(int32_t channel);
BH_CameraResponse& BH_SpectatorCameraInput_Response();
