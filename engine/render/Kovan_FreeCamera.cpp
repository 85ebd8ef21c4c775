#include "engine/render/Kovan_FreeCamera.h"

#include <algorithm>

#include "engine/app/input/Kovan_FreeCameraBindings.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr float kFastFactor = 4.0f;
constexpr float kFastestFactor = 16.0f;
constexpr float kSlowFactor = 0.25f;

bool g_bInvertPitch = false;
bool g_bInvertHeld = false;

float Speed(const Kovan_Input_ActionMap& map) {
  if (map.GetValue(kKovanFreeCameraFastest) != 0.0f) return kKovanFreeCameraSpeed * kFastestFactor;
  if (map.GetValue(kKovanFreeCameraFast) != 0.0f) return kKovanFreeCameraSpeed * kFastFactor;
  if (map.GetValue(kKovanFreeCameraSlow) != 0.0f) return kKovanFreeCameraSpeed * kSlowFactor;
  return kKovanFreeCameraSpeed;
}

// The inversion flips once per press, not once per frame the key is held.
void ToggleInversion(const Kovan_Input_ActionMap& map) {
  const bool held = map.GetValue(kKovanFreeCameraInvertPitch) != 0.0f;
  if (held && !g_bInvertHeld) g_bInvertPitch = !g_bInvertPitch;
  g_bInvertHeld = held;
}

// Along the camera's own axes: column 0 right, 1 the screen's downwards (the world's y
// grows downwards), 2 forward; the vertical channel is positive downwards too.
void Move(const Kovan_RenderCamera& camera, const Kovan_Input_ActionMap& map, float distance) {
  const float along[3] = {map.GetValue(kKovanFreeCameraRight), map.GetValue(kKovanFreeCameraVertical),
                          map.GetValue(kKovanFreeCameraForward)};
  float position[3];
  for (int32_t axis = 0; axis < 3; ++axis) {
    position[axis] = camera.m_afPosition[axis];
    for (int32_t column = 0; column < 3; ++column)
      position[axis] += camera.m_afOrientation[axis][column] * along[column] * distance;
  }
  Kovan_RenderCamera_SetPosition(position);
}

void Turn(const Kovan_RenderCamera& camera, const Kovan_Input_ActionMap& map, float seconds) {
  // The mouse moved down turns the view down (a negative pitch looks towards +y, the
  // world's downwards), unless inverted.
  const float pitchInput = map.GetValue(kKovanFreeCameraPitch) * (g_bInvertPitch ? 1.0f : -1.0f);
  const float turn = kKovanFreeCameraTurnRate * seconds;
  const float pitch = std::clamp(camera.m_afEuler[0] + pitchInput * turn, -kKovanFreeCameraPitchLimit,
                                 kKovanFreeCameraPitchLimit);
  const float yaw = camera.m_afEuler[1] + map.GetValue(kKovanFreeCameraYaw) * turn;
  const float roll = map.GetValue(kKovanFreeCameraLevelRoll) != 0.0f
                         ? 0.0f
                         : camera.m_afEuler[2] + map.GetValue(kKovanFreeCameraRoll) * kKovanFreeCameraRollRate * seconds;
  Kovan_RenderCamera_SetOrientationEuler(pitch, yaw, roll);
}

}  // namespace

void Kovan_FreeCamera_Update(float seconds) {
  if (Kovan_Input_GetGlobalActionMap() != nullptr) return;
  Kovan_Input_ActionMap& map = Kovan_FreeCamera_GetActionMap();
  map.Evaluate();
  ToggleInversion(map);
  const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
  Move(camera, map, Speed(map) * seconds);
  Turn(camera, map, seconds);
}

void Kovan_FreeCamera_Reset() { g_bInvertPitch = g_bInvertHeld = false; }
