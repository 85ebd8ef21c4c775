// Render cameras: Euler angles to and from matrices, the field of view and its level of
// detail scale, the widescreen flag, sphere tests against the camera plane and sides,
// world-to-screen and view selection.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// Checks rotation and camera maths by feeding in chosen angles, spheres and points and comparing
// the results with known values. The Euler tests need no camera and run without the fixture. The
// others work on camera state that outlives the fixture object, so the views are reset before and
// after each test. Setup then selects view 0 and resets the camera, which leaves the eye at the
// origin looking along +z; setters change the selected view and the getters read it back.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_Reset();
  }
  void TearDown() override { Kovan_RenderCamera_ResetViews(); }
};

constexpr float kPi = 3.14159265f;

TEST(EulerAngles, AMatrixLookingStraightUpGivesExactlyHalfPiAndNoRoll) {
  Kovan_Matrix33 m;
  // At a pole yaw and roll turn about the same axis, so roll is fixed at 0 and yaw takes the whole
  // turn. Here it comes from entries [0][1] and [2][1], as atan2(0.3, 0.4).
  m.m[1][2] = -1.0f;
  m.m[0][1] = 0.3f;
  m.m[2][1] = 0.4f;
  float angles[3];
  m.ToEuler(angles);
  EXPECT_EQ(angles[0], 1.5707964f);
  EXPECT_FLOAT_EQ(angles[1], std::atan2(0.3f, 0.4f));
  EXPECT_EQ(angles[2], 0.0f);
  m.m[1][2] = 1.0f;
  m.m[2][0] = -0.5f;
  m.m[0][0] = 0.5f;
  m.ToEuler(angles);
  EXPECT_EQ(angles[0], -1.5707964f);
  EXPECT_FLOAT_EQ(angles[1], std::atan2(0.5f, 0.5f));
}

TEST(EulerAngles, FromEulerAndBackAgreeAwayFromThePoles) {
  // Pitches stay within a quarter turn and yaws and rolls within a half turn either way. Beyond
  // that a matrix can come back as a different but equivalent triple.
  const float cases[][3] = {{0.3f, -1.2f, 0.7f}, {-0.9f, 2.5f, -2.0f}, {0.0f, 0.0f, 0.0f}, {1.2f, 0.1f, 3.0f}};
  for (const auto& angles : cases) {
    float back[3];
    Kovan_Matrix33::FromEuler(angles).ToEuler(back);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], angles[i], 1e-5f);
  }
}

TEST(EulerAngles, QuaternionGivesTheAnglesOfItsMatrix) {
  // The root of one half is both sine and cosine of 45 degrees, half the quarter turn, so these
  // quaternions have unit length.
  const float s = std::sqrt(0.5f);
  float angles[3];
  Kovan_Quaternion{0.0f, s, 0.0f, s}.ToEuler(angles);  // a quarter turn about y: yaw only
  EXPECT_NEAR(angles[0], 0.0f, 1e-6f);
  EXPECT_NEAR(angles[1], kPi / 2, 1e-6f);
  EXPECT_NEAR(angles[2], 0.0f, 1e-6f);
  Kovan_Quaternion{s, 0.0f, 0.0f, s}.ToEuler(angles);  // a quarter turn about x: pitch at a pole
  // The tolerance is wider because the arcsine is steep at a pole: a sine short of 1 by 1.2e-7
  // already moves the angle by about 5e-4.
  EXPECT_NEAR(std::fabs(angles[0]), kPi / 2, 1e-3f);
}

TEST_F(CameraTest, SeventyFiveDegreesIsTheReferenceLevelOfDetailScale) {
  Kovan_RenderCamera_SetHorizontalFov(75.0f * kPi / 180.0f, 1.0f);
  EXPECT_FLOAT_EQ(Kovan_RenderCamera_GetCurrent()->m_fLodScale, 1.0f);
  Kovan_RenderCamera_SetHorizontalFov(40.0f * kPi / 180.0f, 1.0f);
  EXPECT_LT(Kovan_RenderCamera_GetCurrent()->m_fLodScale, 1.0f);
}

TEST_F(CameraTest, OnlyExactlySixteenNinthsIsWidescreen) {
  const struct {
    float aspect;
    bool widescreen;
  } cases[] = {{1.7777778f, true}, {1.7777f, false}, {1.78f, false}, {1.3333334f, false}};
  for (const auto& c : cases) {
    Kovan_RenderCamera_SetAspectRatio(c.aspect);
    EXPECT_EQ(Kovan_RenderCamera_IsWidescreen(), c.widescreen) << c.aspect;
  }
}

TEST_F(CameraTest, SpheresBehindAndAcrossTheCameraPlane) {
  // A quarter-turn view puts the sides at x = z and x = -z. The centre (10.5, 0, 10) is 0.5 /
  // 1.414 = 0.35 outside the right one, less than its radius of 1, while (30, 0, 10) is 14.1
  // outside.
  Kovan_RenderCamera_SetHorizontalFov(kPi / 2, 1.0f);
  const struct {
    float centre[3];
    float radius;
    bool inside;
  } cases[] = {
      {{0, 0, -5}, 4.9f, false},     // wholly behind
      {{1000, 0, -5}, 4.99f, false}, // huge sideways but still behind
      {{0, 0, -5}, 5.1f, true},      // across the camera plane
      {{0, 0, 10}, 1.0f, true},      // straight ahead
      {{30, 0, 10}, 1.0f, false},    // off to the right
      {{0, 30, 10}, 1.0f, false},    // above
      {{10.5f, 0, 10}, 1.0f, true},  // touching the right side
  };
  for (const auto& c : cases) EXPECT_EQ(Kovan_RenderCamera_SphereInFrustum(c.centre, c.radius), c.inside);
}

TEST_F(CameraTest, WorldToScreenOfTheEyeIsTheCentre) {
  // The eye has no depth to divide by, yet the call must succeed and give the centre. The result
  // overwrites the point passed in.
  float point[3] = {0, 0, 0};
  EXPECT_TRUE(Kovan_RenderCamera_WorldToScreen(point, false));
  EXPECT_EQ(point[0], 0.5f);
  EXPECT_EQ(point[1], 0.5f);
  float ahead[3] = {0, 0, 5};
  EXPECT_TRUE(Kovan_RenderCamera_WorldToScreen(ahead, false));
  EXPECT_FLOAT_EQ(ahead[0], 0.5f);
}

TEST_F(CameraTest, SelectingTheCurrentViewChangesNothing) {
  // Cleared first, so that a flag seen later comes from the selection itself.
  Kovan_RenderCamera_SetChanged(false);
  Kovan_RenderCamera_SelectViewport(0);
  EXPECT_FALSE(Kovan_RenderCamera_HasChanged());
  Kovan_RenderCamera_SelectViewport(2);
  EXPECT_TRUE(Kovan_RenderCamera_HasChanged());
  EXPECT_EQ(Kovan_RenderCamera_GetCurrentMask(), 4);
  EXPECT_EQ(Kovan_RenderCamera_GetCurrent(), Kovan_RenderCamera_GetView(2));
}

TEST_F(CameraTest, OrientationKeepsEulerAnglesAndPlanesInStep) {
  Kovan_RenderCamera_SetVerticalFov(1.0f, 1.0f);
  Kovan_RenderCamera_SetOrientationEuler(0.2f, 0.5f, -0.1f);
  const Kovan_RenderCamera* c = Kovan_RenderCamera_GetCurrent();
  // Column 2 is the forward axis; its x is sin(yaw) * cos(pitch), about 0.470 here, and roll has
  // no part in it.
  EXPECT_FLOAT_EQ(c->m_afOrientation[0][2], std::sin(0.5f) * std::cos(0.2f));
  for (const Kovan_RenderCameraPlane& plane : c->m_axPlanes) {
    // Every plane passes through the eye and the forward axis lies inside the volume.
    const float forward[3] = {c->m_afOrientation[0][2], c->m_afOrientation[1][2], c->m_afOrientation[2][2]};
    // A negative product means the normals point out of the view volume.
    EXPECT_LT(plane.m_afNormal[0] * forward[0] + plane.m_afNormal[1] * forward[1] + plane.m_afNormal[2] * forward[2],
              0.0f);
  }
  const float position[3] = {1, 2, 3};
  Kovan_RenderCamera_SetPosition(position);
  const Kovan_RenderCameraPlane& plane = c->m_axPlanes[0];
  // The distance is the normal dotted with the eye (1, 2, 3), so moving the camera has to refresh
  // the planes too.
  EXPECT_FLOAT_EQ(plane.m_fDistance, plane.m_afNormal[0] + 2 * plane.m_afNormal[1] + 3 * plane.m_afNormal[2]);
  // The point is the eye itself, so a measured distance would be 0; a zero second argument gives
  // the huge value instead.
  EXPECT_EQ(Kovan_RenderCamera_MinLodDistanceSquared(position, 0), 1e30f);
}

}  // namespace
