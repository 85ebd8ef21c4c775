// The weapon's sway behind the view's turns: how a turn moves it, that a camera cut does
// not kick it, that it stops at its limit, and how much less it shows while aiming.
#include "game/player/BH_WeaponSway.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/Kovan_Matrix.h"

namespace {

// The render camera's orientation by rows for the angles (pitch, yaw, roll).
struct Camera {
  float m[3][3];
};
Camera Turned(float pitch, float yaw) {
  const float angles[3] = {pitch, yaw, 0.0f};
  const Kovan_Matrix33 matrix = Kovan_Matrix33::FromEuler(angles);
  Camera c;
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) c.m[r][k] = matrix.m[r][k];
  }
  return c;
}

void ExpectNear(const Kovan_Vector3& actual, const Kovan_Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(WeaponSwayTest, ATurnSwaysTheWeaponAgainstItAlongTheCamerasRightAxis) {
  BH_WeaponSway sway;
  ExpectNear(sway.Step(Turned(0.0f, 0.0f).m, 0.0f), {});
  // 0.1 to the right: the change averaged with none is 0.05, damped by 0.6 and turned
  // against the turn (-0.03); at rest the weapon shows a quarter of it.
  const Kovan_Vector3 offset = sway.Step(Turned(0.0f, 0.1f).m, 0.0f);
  ExpectNear(sway.GetSway(), {0.0f, -0.03f, 0.0f});
  ExpectNear(offset, Kovan_Vector3{std::cos(0.1f), 0.0f, -std::sin(0.1f)} * (-0.03f * 0.25f));
  // Held there: the change halves (0.025) and the sway comes back through it.
  sway.Step(Turned(0.0f, 0.1f).m, 0.0f);
  EXPECT_NEAR(sway.GetSway().y, -(0.025f - 0.03f) * 0.6f, 1e-6f);
}

TEST(WeaponSwayTest, ACameraCutLeavesTheSwayAsItWas) {
  BH_WeaponSway sway;
  sway.Step(Turned(0.0f, 0.0f).m, 0.0f);
  // Two radians at once (4 > pi): no change is taken, only the new angles are kept.
  ExpectNear(sway.Step(Turned(0.0f, 2.0f).m, 0.0f), {});
  ExpectNear(sway.GetSway(), {});
  EXPECT_NEAR(sway.GetLastAngles().y, 2.0f, 1e-5f);
  // Back by 1.7 (its square below pi) is a turn: 0.85 x 0.6 is past the limit.
  sway.Step(Turned(0.0f, 2.0f - 1.7f).m, 0.0f);
  EXPECT_FLOAT_EQ(sway.GetSway().y, kBHWeaponSwayLimit);
}

TEST(WeaponSwayTest, AGoingOnTiltStopsAtTheLimit) {
  BH_WeaponSway sway;
  float pitch = 0.0f;
  for (int look = 0; look < 20; ++look) {
    sway.Step(Turned(pitch, 0.0f).m, 0.0f);
    pitch += 0.05f;
  }
  EXPECT_FLOAT_EQ(sway.GetSway().x, kBHWeaponSwayLimit);
}

TEST(WeaponSwayTest, RaisingTheWeaponToAimShowsLessOfTheSway) {
  // The share of the sway shown: 0.25 up to a blend of 0.3, then less, 0.075 at full aim.
  const struct {
    float blend, share;
  } cases[] = {{0.0f, 0.25f}, {0.3f, 0.25f}, {0.8f, 0.125f}, {1.0f, 0.075f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blend);
    BH_WeaponSway sway;
    sway.Step(Turned(0.0f, 0.0f).m, c.blend);
    const Kovan_Vector3 offset = sway.Step(Turned(0.1f, 0.0f).m, c.blend);
    // Tilting 0.1: sway.x = 0.05 x 0.6 along the camera's up axis (column 1).
    const Camera camera = Turned(0.1f, 0.0f);
    const Kovan_Vector3 up{camera.m[0][1], camera.m[1][1], camera.m[2][1]};
    ExpectNear(offset, up * (0.03f * c.share));
  }
}

}  // namespace
