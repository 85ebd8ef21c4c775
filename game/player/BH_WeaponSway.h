#pragma once
// BH_WeaponSway: the held weapon lags a little behind each turn of the view. After every
// applied look the camera's angles are compared with the last ones; the sway follows the
// averaged change, damped and held within a small angle, and gives the weapon's offset
// along the camera's up and right axes, smaller while the weapon is raised to aim. A jump
// of the view (a camera cut) does not kick it. The sway belongs to the local player: one
// process-wide state, main thread only.

#include "engine/core/math/Kovan_Vector.h"

// The farthest the sway goes on each axis (radians) and its damping per look.
inline constexpr float kBHWeaponSwayLimit = 0.053f;
inline constexpr float kBHWeaponSwayDamping = 0.6f;

class BH_WeaponSway {
 public:
  // One look: `camera` is the render camera's orientation by rows; `aimBlend` how far
  // the weapon is raised (0..1). Answers the weapon's offset.
  Kovan_Vector3 Step(const float (&camera)[3][3], float aimBlend);

  // Pitch, yaw and roll of the last look, the averaged change and the sway (x pitch,
  // y yaw, z roll).
  const Kovan_Vector3& GetLastAngles() const { return m_xLastAngles; }
  const Kovan_Vector3& GetSway() const { return m_xSway; }

 private:
  Kovan_Vector3 m_xLastAngles;
  Kovan_Vector3 m_xLastDelta;
  Kovan_Vector3 m_xSway;
};

// The local player's sway.
BH_WeaponSway& BH_WeaponSway_Get();
