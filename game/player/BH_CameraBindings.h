#pragma once
// The controls of the player's follow and spectator camera: its 16-channel action map
// gets, for every pad listed, the binding set of the pad's type (the keyboard's for a
// type without one), then the keyboard's once more. Pad sticks turn the camera through
// linked axis bindings, which read their response from the camera's live settings.

#include <cstdint>

class Kovan_Input_ActionMap;

inline constexpr int32_t kBHCameraChannels = 16;

// One direction's stick response, read live by the linked bindings.
struct BH_CameraStickResponse {
  float riseTime = 0.0f;
  float fallTime = -1.0f;
  float exponent = 1.0f;
};

// The live settings the bindings point into: they must outlive the map's bindings.
struct BH_CameraResponse {
  BH_CameraStickResponse horizontal;  // channel 0
  BH_CameraStickResponse vertical;    // channel 1
};

// Nothing without a map or for a map of fewer than 16 channels.
void BH_Camera_BindControls(Kovan_Input_ActionMap* map, const BH_CameraResponse& response);
