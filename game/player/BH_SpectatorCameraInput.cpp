/*
 * Holds one static action map and camera response, and uses the created flag to pair each
 * successful creation with one release; the channel query tests that flag before it reads the map.
 */
#include "game/player/BH_SpectatorCameraInput.h"

#include "engine/app/input/Kovan_InputActionMap.h"
#include "engine/app/input/Kovan_InputActionStacks.h"

namespace {

struct SpectatorInput {
  Kovan_Input_ActionMap map{kBHCameraChannels};
  BH_CameraResponse response;
  bool created = false;
};

SpectatorInput& Input() {
  static SpectatorInput input;
  return input;
}

}  // namespace

bool BH_SpectatorCameraInput_Create() {
  SpectatorInput& input = Input();
  if (input.created) return false;
  // An owner id of the input layer's own counter cannot meet a controller's.
  if (!Kovan_Input_CreateOwnerAuto(&input.map, nullptr)) return false;
  BH_Camera_BindControls(&input.map, input.response);
  input.created = true;
  return true;
}

void BH_SpectatorCameraInput_Release() {
  SpectatorInput& input = Input();
  if (!input.created) return;
  Kovan_Input_RemoveOwnerOfMap(&input.map);
  input.map.FreeChannels();
  // The map is static and its constructor will not run again, so it gets its channel count back
  // here, ready for the next create to bind it afresh.
  input.map.Init(kBHCameraChannels);
  input.created = false;
}

bool BH_SpectatorCameraInput_Exists() { return Input().created; }

bool BH_SpectatorCameraInput_IsPressed(int32_t channel) {
  const SpectatorInput& input = Input();
  return input.created && input.map.GetValue(channel) != 0.0f;
}

BH_CameraResponse& BH_SpectatorCameraInput_Response() { return Input().response; }
