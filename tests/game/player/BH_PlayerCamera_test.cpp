// The local player's character camera: where the chase stands behind the character's
// shoulder for a character turned each way, that the view looks out of its eyes, which
// mode each view mode asks for, how near the camera is for the character to fade, that
// applying it moves the render camera, the blends between the eyes and the chase, the
// zoom, and the cover, mounted and aim views.
#include "game/player/BH_PlayerCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// The level as the camera's rays see it: everything meets something this far away.
float g_fRayHit = 1000.0f;
Kovan_Vector3 g_xRayStart;
float FakeRay(const Kovan_Vector3& start, const Kovan_Vector3&, float length, uint32_t) {
  g_xRayStart = start;
  return g_fRayHit < length ? g_fRayHit : length;
}

// The room is free for the cover view's swept box.
float FreeSweep(const Kovan_Vector3&, const Kovan_Matrix33&, const Kovan_Vector3&, const Kovan_Vector3&,
                float length) {
  return length;
}

Kovan_Matrix33 FromColumns(const Kovan_Vector3& right, const Kovan_Vector3& y, const Kovan_Vector3& forward) {
  Kovan_Matrix33 m;
  m.SetColumn(0, right);
  m.SetColumn(1, y);
  m.SetColumn(2, forward);
  return m;
}

void ExpectNear(const Kovan_Vector3& actual, const Kovan_Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A standing character's eyes are 1.5 above its feet (world y points down); it looks the
// way it faces unless told otherwise.
BH_CameraSubject Standing(const Kovan_Vector3& feet, const Kovan_Matrix33& orientation) {
  BH_CameraSubject subject;
  subject.m_xPosition = feet;
  subject.m_xOrientation = orientation;
  subject.m_xEye = feet + Kovan_Vector3{0.0f, -1.5f, 0.0f};
  subject.m_xEyeOrientation = orientation;
  subject.m_xAimOrigin = subject.m_xEye;
  subject.m_xAimDirection = orientation.GetColumn(2);
  return subject;
}

// The render camera is the process's: each test puts it back as it found it.
class PlayerCameraTest : public testing::Test {
 protected:
  void SetUp() override {
    g_fRayHit = 1000.0f;
    Kovan_RenderCamera_SelectViewport(0);
    m_fFov = 2.0f * Kovan_RenderCamera_GetCurrent()->m_fHorizontalHalfAngle;
    std::memcpy(m_afPosition, Kovan_RenderCamera_GetCurrent()->m_afPosition, sizeof(m_afPosition));
    std::memcpy(m_afOrientation, Kovan_RenderCamera_GetCurrent()->m_afOrientation, sizeof(m_afOrientation));
  }
  void TearDown() override {
    Kovan_RenderCamera_SetPosition(m_afPosition);
    Kovan_RenderCamera_SetOrientation(m_afOrientation);
    Kovan_RenderCamera_SetHorizontalFov(m_fFov, 1.0f);
  }

  static Kovan_Vector3 RenderPosition() {
    const float* p = Kovan_RenderCamera_GetCurrent()->m_afPosition;
    return {p[0], p[1], p[2]};
  }
  static void ExpectRenderOrientation(const Kovan_Matrix33& expected) {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column)
        EXPECT_FLOAT_EQ(Kovan_RenderCamera_GetCurrent()->m_afOrientation[row][column], expected.m[row][column]);
    }
  }

 private:
  float m_afPosition[3] = {};
  float m_afOrientation[3][3] = {};
  float m_fFov = 0.0f;
};

// Runs the mode blend to its end: the chase is then the camera's own view.
void BlendToTheEnd(BH_PlayerCamera& camera, const BH_CameraSubject& subject) {
  camera.Update(subject, kBHPlayerCameraBlendSeconds);
  camera.Apply(subject, kBHPlayerCameraBlendSeconds);
  camera.Apply(subject, 0.01f);
}

// The shoulder is 0.55 to the right of a pivot 2.1 above the feet and 0.1 behind them,
// and the chase 1.0 further back.
struct FacingCase {
  const char* facing;
  Kovan_Matrix33 orientation;
  Kovan_Vector3 offset;  // chase minus feet
};

TEST_F(PlayerCameraTest, TheChaseStandsBehindTheRightShoulderLookingTheCharactersWayHoweverItFaces) {
  const FacingCase cases[] = {
      {"+z", Kovan_Matrix33::Identity(), {0.55f, -2.1f, -1.1f}},
      {"+x", FromColumns({0, 0, -1}, {0, 1, 0}, {1, 0, 0}), {-1.1f, -2.1f, -0.55f}},
      {"-z", FromColumns({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}), {-0.55f, -2.1f, 1.1f}},
  };
  const Kovan_Vector3 feet{3.0f, 0.5f, -4.0f};
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(c.facing);
    BH_PlayerCamera camera(101000);
    camera.Reset(Standing(feet, c.orientation));
    camera.SetMode(kBHPlayerCameraChase);
    ExpectNear(camera.GetPosition(), feet + c.offset);
    // The next step, the character 1 m further on: the chase keeps its place by it.
    const BH_CameraSubject on = Standing(feet + c.orientation.GetColumn(2), c.orientation);
    BlendToTheEnd(camera, on);
    ExpectNear(RenderPosition(), on.m_xPosition + c.offset);
    ExpectRenderOrientation(c.orientation);
    // (distance to the pivot / 2) squared: the pivot lies 0.55 left and 1.0 ahead.
    EXPECT_NEAR(camera.GetNearFade(), (0.55f * 0.55f + 1.0f) / 4.0f, 1e-5f);
  }
}

TEST_F(PlayerCameraTest, AfterAResetItLooksOutOfTheCharactersEyesTheWayTheyLookWhereverItWalks) {
  const Kovan_Matrix33 facingX = FromColumns({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  BH_PlayerCamera camera(101000);
  camera.SetMode(kBHPlayerCameraChase);
  camera.Reset(Standing({1.0f, 0.0f, 2.0f}, facingX));
  EXPECT_EQ(camera.GetMode(), kBHPlayerCameraView);
  EXPECT_FALSE(camera.IsBlending());
  // Facing +x, looking toward -z.
  BH_CameraSubject walked = Standing({2.5f, 0.0f, 2.0f}, facingX);
  walked.m_xEyeOrientation = FromColumns({-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  camera.Update(walked, 0.02f);
  camera.Apply(walked, 0.02f);
  ExpectNear(RenderPosition(), {2.5f, -1.5f, 2.0f});
  ExpectRenderOrientation(walked.m_xEyeOrientation);
  // The pivot is 0.6 above the eyes and 0.1 behind: well inside the fade distance.
  EXPECT_NEAR(camera.GetNearFade(), (0.36f + 0.01f) / 4.0f, 1e-5f);
  // The chase's own place stayed where the reset put it.
  ExpectNear(camera.GetPosition(), Kovan_Vector3{1.0f, 0.0f, 2.0f} + Kovan_Vector3{-1.1f, -2.1f, -0.55f});
}

TEST_F(PlayerCameraTest, EachViewModeAsksForItsCameraModeAndOthersForTheView) {
  const struct {
    int32_t viewMode, cameraMode;
  } cases[] = {{0, 1}, {1, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {-1, 0}, {6, 0}};
  for (const auto& c : cases) EXPECT_EQ(BH_PlayerCamera_ModeForViewMode(c.viewMode), c.cameraMode) << c.viewMode;
}

TEST_F(PlayerCameraTest, TheHumansBlockSetsTheShoulderAndAWideOneTakesTheChaseOutOfTheFade) {
  const BH_PlayerCameraBlock human;
  EXPECT_FLOAT_EQ(human.m_fFirst, 0.2f);
  EXPECT_FLOAT_EQ(human.m_fSecond, 0.02f);
  EXPECT_FLOAT_EQ(human.m_fShoulderOffset, 0.55f);
  EXPECT_FLOAT_EQ(human.m_fShoulderFadeDistance, 1.5f);
  const struct {
    float shoulder, fade;
  } cases[] = {{0.0f, 0.25f}, {std::sqrt(3.0f), 1.0f}, {2.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shoulder);
    BH_PlayerCameraBlock block;
    block.m_fShoulderOffset = c.shoulder;
    BH_PlayerCamera camera(101000, block);
    const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
    camera.Reset(subject);
    camera.SetMode(kBHPlayerCameraChase);
    BlendToTheEnd(camera, subject);
    EXPECT_NEAR(camera.GetNearFade(), c.fade, 1e-5f);
  }
}

// The ease accelerates through its first half and brakes through its second, arriving at
// rest; turned round halfway it sets off from where it is, at the speed it had.
TEST(BH_EaseTest, ItReachesTheEndAtRestAndATurnRoundStartsWhereItIs) {
  BH_Ease ease(0.0f);
  ease.Start(1.0f, 0.5f);
  const struct {
    float after, value, velocity;
  } steps[] = {{0.125f, 0.125f, 2.0f}, {0.25f, 0.5f, 4.0f}, {0.375f, 0.875f, 2.0f}, {0.5f, 1.0f, 0.0f}};
  float elapsed = 0.0f;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.after);
    ease.Advance(step.after - elapsed);
    elapsed = step.after;
    EXPECT_NEAR(ease.GetValue(), step.value, 1e-5f);
    EXPECT_NEAR(ease.GetVelocity(), step.velocity, 1e-4f);
  }
  ease.Advance(0.01f);
  EXPECT_FALSE(ease.IsRunning());
  EXPECT_FLOAT_EQ(ease.GetFraction(), 1.0f);

  BH_Ease reversed(0.0f);
  reversed.Start(1.0f, 0.5f);
  reversed.Advance(0.25f);
  reversed.Start(0.0f, 0.5f);
  EXPECT_NEAR(reversed.GetValue(), 0.5f, 1e-5f);
  EXPECT_NEAR(reversed.GetVelocity(), 4.0f, 1e-4f);
  reversed.Advance(0.5f);
  EXPECT_NEAR(reversed.GetValue(), 0.0f, 1e-5f);
  reversed.Jump(0.3f);
  EXPECT_FALSE(reversed.IsRunning());
  EXPECT_FLOAT_EQ(reversed.GetValue(), 0.3f);
}

// Into the chase and back the view moves from the eyes to the shoulder over half a second,
// turning and widening to 75 degrees on the way; from cover (and the other special views)
// the eyes' view comes back at once.
TEST_F(PlayerCameraTest, TheChaseBlendsInAndOutOverHalfASecondAndCoverGoesBackToTheEyesAtOnce) {
  const Kovan_Matrix33 facingX = FromColumns({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, facingX);
  subject.m_xEyeOrientation = Kovan_Matrix33::Identity();  // looking along +z
  BH_PlayerCamera camera(101000, BH_PlayerCameraBlock{}, FakeRay, FreeSweep);
  camera.Reset(subject);
  camera.SetMode(kBHPlayerCameraChase);
  EXPECT_TRUE(camera.IsBlending());
  const Kovan_Vector3 chase = subject.m_xPosition + Kovan_Vector3{-1.1f, -2.1f, -0.55f};
  camera.Update(subject, 0.25f);
  camera.Apply(subject, 0.25f);
  // Halfway through the time the ease is halfway: the midpoint, turned half of 90 degrees.
  ExpectNear(camera.GetAppliedPosition(), (subject.m_xEye + chase) * 0.5f);
  EXPECT_NEAR(camera.GetAppliedFov(), (85.0f + 75.0f) * 0.5f * kDegrees, 1e-4f);
  const Kovan_Vector3 halfway = camera.GetAppliedOrientation().GetColumn(2);
  EXPECT_NEAR(halfway.x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(halfway.z, std::sqrt(0.5f), 1e-4f);
  BlendToTheEnd(camera, subject);
  ExpectNear(RenderPosition(), chase);
  EXPECT_FALSE(camera.IsBlending());

  // Back to the eyes: a blend again, starting at the chase.
  camera.SetMode(kBHPlayerCameraView);
  camera.Update(subject, 0.0f);
  camera.Apply(subject, 0.0f);
  ExpectNear(camera.GetAppliedPosition(), chase);
  BlendToTheEnd(camera, subject);
  ExpectNear(RenderPosition(), subject.m_xEye);
  EXPECT_NEAR(camera.GetAppliedFov(), 85.0f * kDegrees, 1e-5f);

  // Cover, then the eyes: no blend.
  camera.SetMode(kBHPlayerCameraCover);
  camera.Update(subject, 0.0625f);
  camera.Apply(subject, 0.0625f);
  EXPECT_GT((camera.GetAppliedPosition() - subject.m_xEye).Length(), 0.5f);
  camera.SetMode(kBHPlayerCameraView);
  EXPECT_FALSE(camera.IsBlending());
  camera.Update(subject, 0.02f);
  camera.Apply(subject, 0.02f);
  ExpectNear(RenderPosition(), subject.m_xEye);
}

// Aiming narrows the view from the default to the zoomed field of view as the weapon
// comes up, and widens it as it goes down; a character's "Players" set without the keys,
// or none, gives 85 and 60 degrees.
TEST_F(PlayerCameraTest, AimingNarrowsTheViewAsTheWeaponComesUpAndLettingGoWidensIt) {
  const BH_CameraFov fov = BH_CameraFov_Read(nullptr);
  EXPECT_NEAR(fov.m_fDefault, 85.0f * kDegrees, 1e-5f);
  EXPECT_NEAR(fov.m_fZoomed, 60.0f * kDegrees, 1e-5f);
  BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  BH_PlayerCamera camera(101000, BH_PlayerCameraBlock{}, FakeRay, FreeSweep);
  camera.Reset(subject, fov);
  camera.SetZoomRequest(1, false);
  const struct {
    float blend;
    BH_ZoomState state;  // after the step
    float fovDegrees;    // applied after the step
  } steps[] = {
      {0.0f, BH_ZoomState::kZoomingIn, 85.0f}, {0.2f, BH_ZoomState::kZoomingIn, 80.0f},
      {0.6f, BH_ZoomState::kZoomingIn, 70.0f}, {1.0f, BH_ZoomState::kFinishing, 60.0f},
      {1.0f, BH_ZoomState::kIdle, 60.0f},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.blend);
    subject.m_fAimBlend = step.blend;
    camera.Update(subject, 0.02f);
    camera.Apply(subject, 0.02f);
    EXPECT_EQ(camera.GetZoomState(), step.state);
    EXPECT_NEAR(camera.GetAppliedFov(), step.fovDegrees * kDegrees, 1e-4f);
  }
  EXPECT_EQ(camera.GetZoomLevel(), 1);
  camera.SetZoomRequest(0, false);
  for (const float blend : {0.5f, 0.5f, 0.0f, 0.0f}) {
    subject.m_fAimBlend = blend;
    camera.Update(subject, 0.02f);
    camera.Apply(subject, 0.02f);
  }
  EXPECT_TRUE(camera.IsZoomIdle());
  EXPECT_NEAR(camera.GetAppliedFov(), 85.0f * kDegrees, 1e-4f);
  // A scope's share of the default, reached at once.
  camera.SetZoomFovFraction(0.5f);
  camera.SetZoomRequest(3, true);
  EXPECT_EQ(camera.GetZoomLevel(), 1);
  subject.m_fAimBlend = 1.0f;
  camera.Update(subject, 0.02f);
  camera.Apply(subject, 0.02f);
  EXPECT_NEAR(camera.GetAppliedFov(), 42.5f * kDegrees, 1e-4f);
}

// Cover hands the view to the cover view from the look the view had. With the look over
// the low cover free for more than a metre it is the cheek view, half a metre behind
// the eyes and aside of them; else the wide view, 0.3 above the eyes, which the ray pulls
// in to 75 % of a nearer hit, never nearer than the least probe.
TEST_F(PlayerCameraTest, TheCoverViewLooksOverTheCheekOrStandsBehindTheEyesPulledInWhereTheLevelIsNear) {
  const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  const struct {
    float hit;
    int32_t type;
    Kovan_Vector3 anchor;
    float back;
  } cases[] = {{1000.0f, kBHCoverViewCheek, {-0.28f, -1.5f, 8.0f}, 0.5f},
               {1.0f, kBHCoverViewWide, {0.06f, -1.8f, 8.14f}, 0.75f},
               {0.2f, kBHCoverViewWide, {0.06f, -1.8f, 8.14f}, 0.275f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    g_fRayHit = c.hit;
    BH_PlayerCamera camera(101000, BH_PlayerCameraBlock{}, FakeRay, FreeSweep);
    camera.Reset(subject);
    camera.Update(subject, 0.02f);
    camera.Apply(subject, 0.02f);
    camera.SetMode(kBHPlayerCameraCover);
    // Sixteen steps a second place it at once.
    camera.Update(subject, 0.0625f);
    camera.Apply(subject, 0.0625f);
    EXPECT_EQ(camera.GetCover().GetType(), c.type);
    ExpectNear(g_xRayStart, c.anchor);
    ExpectNear(RenderPosition(), c.anchor - Kovan_Vector3{0.0f, 0.0f, c.back});
    ExpectRenderOrientation(Kovan_Matrix33::Identity());
  }
}

// The look turns the cover view, its pitch held within the low cover's limits: 0.4 up,
// and down 0.15 for a character with a short weapon or none, 0.1 with a long one.
TEST_F(PlayerCameraTest, TheLookTurnsTheCoverViewWithinItsPitchLimits) {
  BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  const struct {
    float tilt, turn, pitch, yaw;
  } rows[] = {{0.0f, 0.5f, 0.0f, 0.5f},
              {1.0f, 0.0f, 0.4f, 0.5f},
              {-0.2f, -1.0f, 0.2f, -0.5f},
              {-2.0f, 0.0f, -0.15f, -0.5f}};
  BH_PlayerCamera camera(101000, BH_PlayerCameraBlock{}, FakeRay, FreeSweep);
  camera.Reset(subject);
  camera.Update(subject, 0.02f);
  camera.Apply(subject, 0.02f);
  camera.SetMode(kBHPlayerCameraCover);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.turn);
    subject.m_fLookTilt = row.tilt;
    subject.m_fLookTurn = row.turn;
    camera.Update(subject, 0.0625f);
    camera.Apply(subject, 0.0625f);
    const float angles[3] = {row.pitch, row.yaw, 0.0f};
    ExpectNear(camera.GetAppliedOrientation().GetColumn(2), Kovan_Matrix33::FromEuler(angles).GetColumn(2));
  }
  subject.m_xCover.m_bSidearm = false;
  subject.m_fLookTilt = subject.m_fLookTurn = 0.0f;
  camera.Update(subject, 0.0625f);
  EXPECT_FLOAT_EQ(camera.GetCover().GetPitch(), -0.1f);
}

// Mounted, the look stick swings the camera about the character 2.5 behind and 1.8 above
// it, and stops at 0.6283185 each way however long it is held.
TEST_F(PlayerCameraTest, TheMountedViewSwingsWithTheStickAndStopsAtItsLimits) {
  BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  BH_PlayerCamera camera(101000, BH_PlayerCameraBlock{}, FakeRay, FreeSweep);
  camera.Reset(subject);
  camera.SetMode(kBHPlayerCameraMounted);
  subject.m_afLook[0] = 1.0f;  // turn right
  subject.m_afLook[1] = 1.0f;  // tilt
  camera.Update(subject, 0.02f);
  EXPECT_NEAR(camera.GetMountedLateral(), -0.075f, 1e-6f);
  EXPECT_NEAR(camera.GetMountedVertical(), -0.075f, 1e-6f);
  for (int frame = 0; frame < 100; ++frame) camera.Update(subject, 0.02f);
  EXPECT_FLOAT_EQ(camera.GetMountedLateral(), -kBHPlayerCameraMountedLimit);
  EXPECT_FLOAT_EQ(camera.GetMountedVertical(), -kBHPlayerCameraMountedLimit);
  camera.Apply(subject, 0.02f);
  const Kovan_Vector3 at = subject.m_xPosition + Kovan_Vector3{-kBHPlayerCameraMountedLimit,
                                                               kBHPlayerCameraMountedLimit - 1.8f, -2.5f};
  ExpectNear(RenderPosition(), at);
  Kovan_Vector3 toHead = subject.m_xPosition + Kovan_Vector3{0.0f, -1.5f, 0.0f} - at;
  toHead.Normalise();
  ExpectNear(camera.GetAppliedOrientation().GetColumn(2), toHead);
}

// The weapon's aim looks from a step behind the aim origin, to the right and up, at the
// point the aim meets; when it meets nothing it keeps the last distance.
TEST_F(PlayerCameraTest, TheAimViewLooksFromBesideTheAimAtWhatItMeets) {
  const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  BH_PlayerCamera camera(101000, BH_PlayerCameraBlock{}, FakeRay, FreeSweep);
  camera.Reset(subject);
  camera.SetMode(kBHPlayerCameraAim);
  for (const float hit : {4.0f, 1000.0f}) {
    SCOPED_TRACE(hit);
    g_fRayHit = hit;
    camera.Update(subject, 0.02f);
    camera.Apply(subject, 0.02f);
    ExpectNear(RenderPosition(), {0.5f, -1.8f, 7.0f});
    Kovan_Vector3 toHit = Kovan_Vector3{0.0f, -1.5f, 12.0f} - Kovan_Vector3{0.5f, -1.8f, 7.0f};
    toHit.Normalise();
    ExpectNear(camera.GetAppliedOrientation().GetColumn(2), toHit);
  }
}

// Another system's view (mode 2) leaves the render camera as it is.
TEST_F(PlayerCameraTest, AnotherSystemsViewLeavesTheRenderCameraAlone) {
  const float away[3] = {40.0f, -3.0f, 2.0f};
  Kovan_RenderCamera_SetPosition(away);
  const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  BH_PlayerCamera camera(101000, BH_PlayerCameraBlock{}, FakeRay, FreeSweep);
  camera.Reset(subject);
  camera.SetMode(kBHPlayerCameraExternal);
  camera.Update(subject, 0.02f);
  camera.Apply(subject, 0.02f);
  ExpectNear(RenderPosition(), {40.0f, -3.0f, 2.0f});
  EXPECT_FLOAT_EQ(camera.GetNearFade(), 1.0f);
}

}  // namespace
