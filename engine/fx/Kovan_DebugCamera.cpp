/*
 * Flies the current render camera by reading input channels, scaling them by the elapsed time and
 * writing back a position and a quaternion. The camera holds the pose between steps; the one state
 * kept here is the pitch inversion, which both a caller and the invert channel change. The new
 * pose is worked out in full from the old one before either setter runs.
 */
#include "engine/fx/Kovan_DebugCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/input/Kovan_FreeCameraBindings.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

bool g_bPitchInverted = false;

// The first active channel wins, in the order 40, 20 and 2 units per second; with none active the
// speed is 5.
float Speed(const Kovan_Input_ActionMap& map) {
  if (map.GetValue(kKovanFreeCameraFastest) > 0.0f) return 2.0f * kKovanDebugCameraFastSpeed;
  if (map.GetValue(kKovanFreeCameraFast) > 0.0f) return kKovanDebugCameraFastSpeed;
  if (map.GetValue(kKovanFreeCameraSlow) != 0.0f) return kKovanDebugCameraSlowSpeed;
  return kKovanDebugCameraSpeed;
}

// The new position: the movement channels along the camera's axes (column 0 right, 1
// the screen's downwards, 2 forward).
void Moved(const Kovan_RenderCamera& camera, const float along[3], float distance, float out[3]) {
  // The channels are summed without normalising, so full forward and full right together cover
  // about 1.41 times the distance of one alone.
  for (int axis = 0; axis < 3; ++axis) {
    out[axis] = camera.m_afPosition[axis];
    for (int column = 0; column < 3; ++column) out[axis] += camera.m_afOrientation[axis][column] * along[column] * distance;
  }
}

// Yaw, then pitch, then roll, composed as one quaternion from the half angles.
void SetOrientation(float pitch, float yaw, float roll) {
  const float sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
  const float sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
  const float sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
  // The arguments are x, y, z and w of yaw * pitch * roll; three zero angles give 0, 0, 0, 1.
  Kovan_RenderCamera_SetOrientationQuaternion(cr * cy * sp + sr * sy * cp, cr * sy * cp - sr * cy * sp,
                                              sr * cy * cp - cr * sy * sp, cr * cy * cp + sr * sy * sp);
}

}  // namespace

int Kovan_DebugCamera_Update() {
  Kovan_DebugCamera_Step(Kovan_Time_GetClock().realFrameTime);
  return 0;
}

void Kovan_DebugCamera_Step(float seconds) {
  if (Kovan_Input_GetGlobalActionMap() != nullptr) return;
  Kovan_Input_ActionMap& map = Kovan_FreeCamera_GetActionMap();
  const float speed = Speed(map) * seconds;
  const float roll = map.GetValue(kKovanFreeCameraRoll);
  const float pitch = map.GetValue(kKovanFreeCameraPitch);
  const float yaw = map.GetValue(kKovanFreeCameraYaw);
  const float along[3] = {map.GetValue(kKovanFreeCameraRight), map.GetValue(kKovanFreeCameraVertical),
                          map.GetValue(kKovanFreeCameraForward)};
  const Kovan_RenderCamera* current = Kovan_RenderCamera_GetCurrent();
  // The level-roll and invert channels are read after this call, unlike the movement and turn
  // channels above.
  map.Evaluate();
  // Without a view there is nothing to fly; the map still advances, so the input stays in step.
  if (current == nullptr) return;
  const Kovan_RenderCamera& camera = *current;
  float position[3];
  Moved(camera, along, speed, position);
  const float turn = kKovanDebugCameraTurnRate * seconds;
  // Stopping short of 90 degrees keeps yaw and roll from turning about the same axis.
  const float newPitch = std::clamp(camera.m_afEuler[0] + (g_bPitchInverted ? -pitch : pitch) * turn,
                                    -kKovanDebugCameraPitchLimit, kKovanDebugCameraPitchLimit);
  const float newYaw = camera.m_afEuler[1] + yaw * turn;
  const float newRoll = map.GetValue(kKovanFreeCameraLevelRoll) > 0.0f ? 0.0f : camera.m_afEuler[2] + roll * turn;
  // Flipped after the new pitch is worked out, so it takes effect in the next step.
  if (map.GetValue(kKovanFreeCameraInvertPitch) > 0.0f) g_bPitchInverted = !g_bPitchInverted;
  Kovan_RenderCamera_SetPosition(position);
  SetOrientation(newPitch, newYaw, newRoll);
}

void Kovan_DebugCamera_SetPitchInverted(bool inverted) { g_bPitchInverted = inverted; }

bool Kovan_DebugCamera_IsPitchInverted() { return g_bPitchInverted; }
