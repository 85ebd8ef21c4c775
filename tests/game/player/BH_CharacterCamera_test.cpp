// The local player's character camera: where the chase stands behind the character's
// shoulder for a character turned each way, how it follows, stays off the centre line and
// out of walls, that the view looks out of its eyes, which mode each view mode asks for,
// how near the camera is for the character to fade, that applying it moves the render
// camera, the blends between the eyes and the chase, the tuning it loads, the zoom and its
// buttons, and the cover, mounted and aim views.
#include "game/player/BH_CharacterCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "tools/sample/Kovan_SampleCamera.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// The level as the camera's rays see it: everything meets something this far away.
float g_fRayHit = 1000.0f;
Kovan_Vector3 g_xRayStart;
float FakeRay(const Kovan_Vector3& start, const Kovan_Vector3&, float length, uint32_t) {
  g_xRayStart = start;
  return g_fRayHit < length ? g_fRayHit : length;
}

// The chase's rays: a wall across the ray's path this far from its start on the side of
// the centre line the start lies (right: start x above the centre's), none when negative.
float g_fWallRight = -1.0f;
float g_fWallLeft = -1.0f;
float g_fCentreX = 0.0f;
int g_iChaseRays = 0;
Kovan_Vector3 g_xChaseDirection;
BH_CameraRayHit FakeChaseRay(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length, uint32_t) {
  ++g_iChaseRays;
  g_xChaseDirection = direction;
  const float wall = start.x > g_fCentreX ? g_fWallRight : g_fWallLeft;
  if (wall >= 0.0f && wall < length) return {wall, direction * -1.0f};
  return {length, {}};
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
class CharacterCameraTest : public testing::Test {
 protected:
  void SetUp() override {
    g_fRayHit = 1000.0f;
    g_fWallRight = g_fWallLeft = -1.0f;
    g_fCentreX = 0.0f;
    g_iChaseRays = 0;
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
void BlendToTheEnd(BH_CharacterCamera& camera, const BH_CameraSubject& subject) {
  camera.Update(subject, kBHCharacterCameraBlendSeconds);
  camera.Apply(subject, kBHCharacterCameraBlendSeconds);
  camera.Apply(subject, 0.01f);
}

// The shoulder is 0.55 to the right of a pivot 2.1 above the feet and 0.1 behind them,
// and the chase 1.0 further back.
struct FacingCase {
  const char* facing;
  Kovan_Matrix33 orientation;
  Kovan_Vector3 offset;  // chase minus feet
};

TEST_F(CharacterCameraTest, TheChaseStandsBehindTheRightShoulderAndLooksPastItHoweverItFaces) {
  const FacingCase cases[] = {
      {"+z", Kovan_Matrix33::Identity(), {0.55f, -2.1f, -1.1f}},
      {"+x", FromColumns({0, 0, -1}, {0, 1, 0}, {1, 0, 0}), {-1.1f, -2.1f, -0.55f}},
      {"-z", FromColumns({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}), {-0.55f, -2.1f, 1.1f}},
  };
  const Kovan_Vector3 feet{3.0f, 0.5f, -4.0f};
  // 1.1413 from the centre line's pivot, the camera turns toward the line by the share
  // (1.1413 / 1.5) squared of the shoulder: it looks at (0.55 (1 - 0.5789), 1) ahead.
  const float reach = std::sqrt(0.55f * 0.55f + 1.0f) / 1.5f;
  Kovan_Vector3 look{0.55f * (reach * reach - 1.0f), 0.0f, 1.0f};
  look.Normalise();
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(c.facing);
    BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
    const BH_CameraSubject subject = Standing(feet, c.orientation);
    camera.Reset(subject);
    camera.SetMode(kBHCharacterCameraChase);
    ExpectNear(camera.GetPosition(), feet + c.offset);
    // A standing character: the chase keeps its place.
    BlendToTheEnd(camera, subject);
    ExpectNear(RenderPosition(), feet + c.offset);
    ExpectNear(camera.GetAppliedOrientation().GetColumn(2), c.orientation.MultiplyVector(look));
    // (distance to the pivot / 2) squared: the pivot lies 0.55 left and 1.0 ahead.
    EXPECT_NEAR(camera.GetNearFade(), (0.55f * 0.55f + 1.0f) / 4.0f, 1e-5f);
  }
}

// A wall behind the character on one side pulls the camera in to the nearer of the two
// side rays' hits; a hit within the tolerance of the camera, or none, leaves it.
TEST_F(CharacterCameraTest, AWallBehindOneSidePullsTheChaseInToTheNearerSideRay) {
  const struct {
    const char* wall;
    float right, left, distance;  // the camera's distance from the centre pivot after
  } rows[] = {
      {"none", -1.0f, -1.0f, std::sqrt(0.55f * 0.55f + 1.0f)},
      {"right 0.4 m", 0.4f, -1.0f, 0.4f},
      {"left 0.4 m", -1.0f, 0.4f, 0.4f},
      {"both, the left nearer", 0.9f, 0.6f, 0.6f},
      {"at the camera", 1.14f, -1.0f, std::sqrt(0.55f * 0.55f + 1.0f)},
  };
  const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  const Kovan_Vector3 pivot = subject.m_xPosition + kBHCharacterCameraPivot;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.wall);
    g_fWallRight = row.right;
    g_fWallLeft = row.left;
    g_iChaseRays = 0;
    BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
    camera.Reset(subject);
    camera.SetMode(kBHCharacterCameraChase);
    camera.Update(subject, 0.0f);
    EXPECT_EQ(g_iChaseRays, 2);
    EXPECT_NEAR((camera.GetPosition() - pivot).Length(), row.distance, 1e-5f);
    // Pulled straight toward the pivot: still behind the right shoulder.
    const Kovan_Vector3 offset = camera.GetPosition() - pivot;
    EXPECT_NEAR(offset.x / -offset.z, 0.55f, 1e-5f);
  }
}

// Without a shoulder offset: walked up to, the chase keeps 0.5 from the centre line;
// right on the pivot it casts no rays; walked away from, it closes in to the follow
// distance and sinks to the pivot's height at 1.5 a second.
TEST_F(CharacterCameraTest, TheChaseKeepsOffTheCentreLineAndClosesInToTheFollowDistance) {
  BH_CharacterCameraTuning centred;
  centred.m_fShoulderOffset = 0.0f;
  const Kovan_Matrix33 facing = Kovan_Matrix33::Identity();
  // A third of a second brings the trailing pivot all the way (3 a second).
  constexpr float kCatchUp = 1.0f / 3.0f;
  const struct {
    float walked;  // along +z; the camera stands 1.0 behind the pivot
    int rays;
    float behind;  // the camera's horizontal distance from the pivot after the step
  } rows[] = {{-0.9f, 2, 0.5f}, {-1.0f, 0, 0.0f}, {-0.2f, 2, 0.8f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.walked);
    g_iChaseRays = 0;
    BH_CharacterCamera camera(101000, centred, FakeRay, FreeSweep, FakeChaseRay);
    camera.Reset(Standing({0.0f, 0.0f, 0.0f}, facing));
    camera.SetMode(kBHCharacterCameraChase);
    const BH_CameraSubject walked = Standing({0.0f, 0.0f, row.walked}, facing);
    camera.Update(walked, kCatchUp);
    EXPECT_EQ(g_iChaseRays, row.rays);
    const Kovan_Vector3 offset = camera.GetPosition() - (walked.m_xPosition + kBHCharacterCameraPivot);
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), row.behind, 1e-5f);
  }

  // 3 m ahead and 1 m higher: the height falls by 1.5 dt a step, the distance shrinks
  // toward 1.0 and stays above it.
  BH_CharacterCamera camera(101000, centred, FakeRay, FreeSweep, FakeChaseRay);
  camera.Reset(Standing({0.0f, 0.0f, 0.0f}, facing));
  camera.SetMode(kBHCharacterCameraChase);
  const BH_CameraSubject away = Standing({0.0f, -1.0f, 3.0f}, facing);
  camera.Update(away, kCatchUp);
  const Kovan_Vector3 pivot = away.m_xPosition + kBHCharacterCameraPivot;
  float height = 1.0f - 0.5f;  // after the catch-up step's own half
  float distance = (camera.GetPosition() - pivot).Length();
  EXPECT_NEAR(camera.GetPosition().y - pivot.y, height, 1e-4f);
  for (int frame = 0; frame < 40; ++frame) {
    camera.Update(away, 0.1f);
    height *= 0.85f;
    const Kovan_Vector3 offset = camera.GetPosition() - pivot;
    EXPECT_NEAR(offset.y, height, 1e-4f) << frame;
    const float horizontal = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    EXPECT_LT(offset.Length(), distance) << frame;
    EXPECT_GT(horizontal, kBHCharacterCameraFollowDistance) << frame;
    distance = offset.Length();
  }
}

TEST_F(CharacterCameraTest, AfterAResetItLooksOutOfTheCharactersEyesTheWayTheyLookWhereverItWalks) {
  const Kovan_Matrix33 facingX = FromColumns({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
  camera.SetMode(kBHCharacterCameraChase);
  camera.Reset(Standing({1.0f, 0.0f, 2.0f}, facingX));
  EXPECT_EQ(camera.GetMode(), kBHCharacterCameraView);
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

TEST_F(CharacterCameraTest, EachViewModeAsksForItsCameraModeAndOthersForTheView) {
  const struct {
    int32_t viewMode, cameraMode;
  } cases[] = {{0, 1}, {1, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {-1, 0}, {6, 0}};
  for (const auto& c : cases) EXPECT_EQ(BH_CharacterCamera_ModeForViewMode(c.viewMode), c.cameraMode) << c.viewMode;
}

TEST_F(CharacterCameraTest, TheHumansTuningSetsTheShoulderAndAWideOneTakesTheChaseOutOfTheFade) {
  const BH_CharacterCameraTuning human;
  EXPECT_FLOAT_EQ(human.m_fFirst, 0.2f);
  EXPECT_FLOAT_EQ(human.m_fSecond, 0.02f);
  EXPECT_FLOAT_EQ(human.m_fShoulderOffset, 0.55f);
  EXPECT_FLOAT_EQ(human.m_fShoulderFadeDistance, 1.5f);
  const struct {
    float shoulder, fade;
  } cases[] = {{0.0f, 0.25f}, {std::sqrt(3.0f), 1.0f}, {2.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shoulder);
    BH_CharacterCameraTuning tuning;
    tuning.m_fShoulderOffset = c.shoulder;
    BH_CharacterCamera camera(101000, tuning, FakeRay, FreeSweep, FakeChaseRay);
    const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
    camera.Reset(subject);
    camera.SetMode(kBHCharacterCameraChase);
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
TEST_F(CharacterCameraTest, TheChaseBlendsInAndOutOverHalfASecondAndCoverGoesBackToTheEyesAtOnce) {
  const Kovan_Matrix33 facingX = FromColumns({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, facingX);
  subject.m_xEyeOrientation = Kovan_Matrix33::Identity();  // looking along +z
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
  camera.Reset(subject);
  camera.SetMode(kBHCharacterCameraChase);
  EXPECT_TRUE(camera.IsBlending());
  const Kovan_Vector3 chase = subject.m_xPosition + Kovan_Vector3{-1.1f, -2.1f, -0.55f};
  camera.Update(subject, 0.25f);
  camera.Apply(subject, 0.25f);
  // Halfway through the time the ease is halfway: the midpoint, turned half of 90 degrees.
  ExpectNear(camera.GetAppliedPosition(), (subject.m_xEye + chase) * 0.5f);
  EXPECT_NEAR(camera.GetAppliedFov(), (85.0f + 75.0f) * 0.5f * kDegrees, 1e-4f);
  // Halfway round from the eyes' look to the chase's, which turns a little past the
  // shoulder toward the centre line.
  Kovan_Vector3 between = subject.m_xEyeOrientation.GetColumn(2) + camera.GetOrientation().GetColumn(2);
  between.Normalise();
  const Kovan_Vector3 halfway = camera.GetAppliedOrientation().GetColumn(2);
  EXPECT_NEAR(halfway.x, between.x, 1e-4f);
  EXPECT_NEAR(halfway.z, between.z, 1e-4f);
  // At the end the view is the chase's own, which has begun to settle where its turned
  // shoulder puts it.
  BlendToTheEnd(camera, subject);
  const Kovan_Vector3 settled = camera.GetPosition();
  ExpectNear(RenderPosition(), settled);
  EXPECT_LT((settled - chase).Length(), 0.1f);
  EXPECT_FALSE(camera.IsBlending());

  // Back to the eyes: a blend again, starting at the chase.
  camera.SetMode(kBHCharacterCameraView);
  camera.Update(subject, 0.0f);
  camera.Apply(subject, 0.0f);
  ExpectNear(camera.GetAppliedPosition(), settled);
  BlendToTheEnd(camera, subject);
  ExpectNear(RenderPosition(), subject.m_xEye);
  EXPECT_NEAR(camera.GetAppliedFov(), 85.0f * kDegrees, 1e-5f);

  // Cover, then the eyes: no blend.
  camera.SetMode(kBHCharacterCameraCover);
  camera.Update(subject, 0.0625f);
  camera.Apply(subject, 0.0625f);
  EXPECT_GT((camera.GetAppliedPosition() - subject.m_xEye).Length(), 0.5f);
  camera.SetMode(kBHCharacterCameraView);
  EXPECT_FALSE(camera.IsBlending());
  camera.Update(subject, 0.02f);
  camera.Apply(subject, 0.02f);
  ExpectNear(RenderPosition(), subject.m_xEye);
}

// The fields of view come from the character's "Players" set and the cover limits from
// the "Camera" set, in degrees (the yaw limits around 180); without the sets, 85 and 60
// degrees and the built-in limits.
TEST_F(CharacterCameraTest, LoadTuningReadsTheFieldsOfViewAndTheCoverLimitsOrKeepsTheBuiltInOnes) {
  const uint32_t character = Kovan_Hash_NameNoCase("Sample.Tuned");
  Kovan_CoverCameraLimitsDesc limits;
  limits.m_afMiddlePitch[0] = -2.0f;
  limits.m_afEndPitch[1] = 30.0f;
  limits.m_afYaw[0] = 190.0f;
  limits.m_afYaw[1] = 170.0f;
  Kovan_PropertyCategoryDesc players;
  players.m_uHash = Kovan_Hash_NameNoCase("Players");
  players.m_axSets = {Kovan_SampleCamera_FovSet(character, {90.0f, 45.0f})};
  const struct {
    const char* sets;
    bool written;
    float fov, zoomed, middleLeast, endGreatest, yawFaced, yawOther;
  } rows[] = {{"none", false, 85.0f, 60.0f, -0.02f, 0.4f, 5.0f * kDegrees, 5.0f * kDegrees},
              {"both", true, 90.0f, 45.0f, -2.0f * kDegrees, 30.0f * kDegrees, 10.0f * kDegrees, -10.0f * kDegrees}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sets);
    Kovan_PropertyDatabase_Clear();
    if (row.written) {
      const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {players, Kovan_SampleCamera_CoverLimits(limits)});
      Kovan_BufferStream in(body.data(), body.size());
      ASSERT_EQ(Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size())), 2);
    }
    BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
    camera.LoadTuning(character);
    EXPECT_NEAR(camera.GetFov().m_fDefault, row.fov * kDegrees, 1e-5f);
    EXPECT_NEAR(camera.GetFov().m_fZoomed, row.zoomed * kDegrees, 1e-5f);
    const BH_CoverLimits& cover = camera.GetCover().GetLimits();
    EXPECT_NEAR(cover.m_afMiddlePitch[0], row.middleLeast, 1e-5f);
    EXPECT_NEAR(cover.m_afEndPitch[1], row.endGreatest, 1e-5f);
    EXPECT_NEAR(cover.m_afLowPitch[0], -0.2f, 1e-5f);
    EXPECT_NEAR(cover.m_afYaw[0], row.yawFaced, 1e-5f);
    EXPECT_NEAR(cover.m_afYaw[1], row.yawOther, 1e-5f);
    // The reset starts the view at the loaded default.
    const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
    camera.Reset(subject);
    camera.Update(subject, 0.02f);
    camera.Apply(subject, 0.02f);
    EXPECT_NEAR(camera.GetAppliedFov(), row.fov * kDegrees, 1e-5f);
  }
  Kovan_PropertyDatabase_Clear();
}

// The zoom buttons as the human client presses them: (request before, state, button,
// flag) to (request after), each returning the request it found.
TEST_F(CharacterCameraTest, TheZoomButtonsStepTheRequestAndReturnTheOneTheyFound) {
  const struct {
    const char* press;
    int32_t before;
    bool idle, in, flag;
    int32_t after;
  } rows[] = {
      {"in from rest", 0, true, true, false, 1},
      {"in while zooming", 0, false, true, false, 0},
      {"in again", 1, true, true, false, 1},
      {"in again, cancelling", 1, true, true, true, 0},
      {"out", 1, true, false, false, 0},
      {"out without a request", 0, true, false, false, 0},
      {"out forced without a request", 0, true, false, true, 1},
  };
  const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.press);
    BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
    camera.Reset(subject);
    if (!row.idle) {
      camera.SetZoomRequest(1, false);
      camera.Update(subject, 0.02f);  // zooming in now
      camera.SetZoomRequest(0, false);
    }
    camera.SetZoomRequest(row.before, false);
    const int32_t found = row.in ? camera.ZoomIn(row.flag) : camera.ZoomOut(row.flag);
    EXPECT_EQ(found, row.before);
    EXPECT_EQ(camera.GetZoomRequest(), row.after);
    EXPECT_EQ(camera.IsZoomRequested(), row.after > 0);
  }
}

// The chase's ray helper makes the direction unit and keeps a zero one.
TEST_F(CharacterCameraTest, CastRayMakesTheDirectionUnitAndReportsTheHit) {
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
  g_fWallRight = 1.5f;
  const BH_CameraRayHit hit = camera.CastRay({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -4.0f}, 3.0f);
  EXPECT_FLOAT_EQ(hit.m_fDistance, 1.5f);
  ExpectNear(g_xChaseDirection, {0.0f, 0.0f, -1.0f});
  ExpectNear(hit.m_xNormal, {0.0f, 0.0f, 1.0f});
  EXPECT_FLOAT_EQ(camera.CastRay({1.0f, 0.0f, 0.0f}, {}, 1.0f).m_fDistance, 1.0f);
  ExpectNear(g_xChaseDirection, {0.0f, 0.0f, 0.0f});
}

// Aiming narrows the view from the default to the zoomed field of view as the weapon
// comes up, and widens it as it goes down.
TEST_F(CharacterCameraTest, AimingNarrowsTheViewAsTheWeaponComesUpAndLettingGoWidensIt) {
  BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
  camera.LoadTuning(0);
  camera.Reset(subject);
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
TEST_F(CharacterCameraTest, TheCoverViewLooksOverTheCheekOrStandsBehindTheEyesPulledInWhereTheLevelIsNear) {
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
    BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
    camera.Reset(subject);
    camera.Update(subject, 0.02f);
    camera.Apply(subject, 0.02f);
    camera.SetMode(kBHCharacterCameraCover);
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
TEST_F(CharacterCameraTest, TheLookTurnsTheCoverViewWithinItsPitchLimits) {
  BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  const struct {
    float tilt, turn, pitch, yaw;
  } rows[] = {{0.0f, 0.5f, 0.0f, 0.5f},
              {1.0f, 0.0f, 0.4f, 0.5f},
              {-0.2f, -1.0f, 0.2f, -0.5f},
              {-2.0f, 0.0f, -0.15f, -0.5f}};
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
  camera.Reset(subject);
  camera.Update(subject, 0.02f);
  camera.Apply(subject, 0.02f);
  camera.SetMode(kBHCharacterCameraCover);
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
TEST_F(CharacterCameraTest, TheMountedViewSwingsWithTheStickAndStopsAtItsLimits) {
  BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
  camera.Reset(subject);
  camera.SetMode(kBHCharacterCameraMounted);
  subject.m_afLook[0] = 1.0f;  // turn right
  subject.m_afLook[1] = 1.0f;  // tilt
  camera.Update(subject, 0.02f);
  EXPECT_NEAR(camera.GetMountedLateral(), -0.075f, 1e-6f);
  EXPECT_NEAR(camera.GetMountedVertical(), -0.075f, 1e-6f);
  for (int frame = 0; frame < 100; ++frame) camera.Update(subject, 0.02f);
  EXPECT_FLOAT_EQ(camera.GetMountedLateral(), -kBHCharacterCameraMountedLimit);
  EXPECT_FLOAT_EQ(camera.GetMountedVertical(), -kBHCharacterCameraMountedLimit);
  camera.Apply(subject, 0.02f);
  const Kovan_Vector3 at = subject.m_xPosition + Kovan_Vector3{-kBHCharacterCameraMountedLimit,
                                                               kBHCharacterCameraMountedLimit - 1.8f, -2.5f};
  ExpectNear(RenderPosition(), at);
  Kovan_Vector3 toHead = subject.m_xPosition + Kovan_Vector3{0.0f, -1.5f, 0.0f} - at;
  toHead.Normalise();
  ExpectNear(camera.GetAppliedOrientation().GetColumn(2), toHead);
}

// The weapon's aim looks from a step behind the aim origin, to the right and up, at the
// point the aim meets; when it meets nothing it keeps the last distance.
TEST_F(CharacterCameraTest, TheAimViewLooksFromBesideTheAimAtWhatItMeets) {
  const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
  camera.Reset(subject);
  camera.SetMode(kBHCharacterCameraAim);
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
TEST_F(CharacterCameraTest, AnotherSystemsViewLeavesTheRenderCameraAlone) {
  const float away[3] = {40.0f, -3.0f, 2.0f};
  Kovan_RenderCamera_SetPosition(away);
  const BH_CameraSubject subject = Standing({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
  BH_CharacterCamera camera(101000, BH_CharacterCameraTuning{}, FakeRay, FreeSweep, FakeChaseRay);
  camera.Reset(subject);
  camera.SetMode(kBHCharacterCameraExternal);
  camera.Update(subject, 0.02f);
  camera.Apply(subject, 0.02f);
  ExpectNear(RenderPosition(), {40.0f, -3.0f, 2.0f});
  EXPECT_FLOAT_EQ(camera.GetNearFade(), 1.0f);
}

}  // namespace
