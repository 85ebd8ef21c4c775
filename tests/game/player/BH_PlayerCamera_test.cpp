// The local player's character camera: where the chase stands behind the character's
// shoulder for a character turned each way, that the view looks out of its eyes, which
// mode each view mode asks for, how near the camera is for the character to fade, and
// that applying it moves the render camera.
#include "game/player/BH_PlayerCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/Kovan_RenderCamera.h"

namespace {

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
  return {feet, orientation, feet + Kovan_Vector3{0.0f, -1.5f, 0.0f}, orientation};
}

// The render camera is the process's: each test puts it back as it found it.
class PlayerCameraTest : public testing::Test {
 protected:
  void SetUp() override {
    Kovan_RenderCamera_SelectViewport(0);
    std::memcpy(m_afPosition, Kovan_RenderCamera_GetCurrent()->m_afPosition, sizeof(m_afPosition));
    std::memcpy(m_afOrientation, Kovan_RenderCamera_GetCurrent()->m_afOrientation, sizeof(m_afOrientation));
  }
  void TearDown() override {
    Kovan_RenderCamera_SetPosition(m_afPosition);
    Kovan_RenderCamera_SetOrientation(m_afOrientation);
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
};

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
    camera.Update(on);
    camera.Apply(on);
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
  // Facing +x, looking toward -z.
  BH_CameraSubject walked = Standing({2.5f, 0.0f, 2.0f}, facingX);
  walked.m_xEyeOrientation = FromColumns({-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  camera.Update(walked);
  camera.Apply(walked);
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
    camera.Apply(subject);
    EXPECT_NEAR(camera.GetNearFade(), c.fade, 1e-5f);
  }
}

}  // namespace
