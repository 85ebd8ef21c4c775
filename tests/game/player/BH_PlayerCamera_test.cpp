// The local player's character camera: where it stands behind the character's shoulder
// for a character turned each way, how near it is for the character to fade, and that
// applying it moves the render camera there.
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

// World y points down: 2.1 above the feet is y - 2.1; the shoulder is 0.55 to the right
// and the camera 1.0 behind the pivot, itself 0.1 behind the feet.
struct FacingCase {
  const char* facing;
  Kovan_Matrix33 orientation;
  Kovan_Vector3 offset;  // camera minus character
};

TEST(PlayerCameraTest, ItStandsBehindTheRightShoulderLookingTheCharactersWayHoweverItFaces) {
  const FacingCase cases[] = {
      {"+z", Kovan_Matrix33::Identity(), {0.55f, -2.1f, -1.1f}},
      {"+x", FromColumns({0, 0, -1}, {0, 1, 0}, {1, 0, 0}), {-1.1f, -2.1f, -0.55f}},
      {"-z", FromColumns({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}), {-0.55f, -2.1f, 1.1f}},
  };
  const Kovan_Vector3 feet{3.0f, 0.5f, -4.0f};
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(c.facing);
    BH_PlayerCamera camera(101000);
    camera.Reset(feet, c.orientation);
    ExpectNear(camera.GetPosition(), feet + c.offset);
    EXPECT_TRUE(camera.GetOrientation().NearlyEquals(c.orientation, 1e-6f));
    // The next step, the character 1 m further on: the camera keeps its place by it.
    const Kovan_Vector3 on = feet + c.orientation.GetColumn(2);
    camera.Update(on, c.orientation);
    ExpectNear(camera.GetPosition(), on + c.offset);
  }
}

TEST(PlayerCameraTest, TheHumansBlockSetsTheShoulderAndTheCharacterFadesWhenTheCameraIsNear) {
  const BH_PlayerCameraBlock human;
  EXPECT_FLOAT_EQ(human.m_fFirst, 0.2f);
  EXPECT_FLOAT_EQ(human.m_fSecond, 0.02f);
  EXPECT_FLOAT_EQ(human.m_fShoulderOffset, 0.55f);
  EXPECT_FLOAT_EQ(human.m_fShoulderFadeDistance, 1.5f);
  struct Case {
    float shoulder;
    float fade;  // (distance to the pivot / 2) squared below 2, else 1
  } cases[] = {{0.55f, (0.55f * 0.55f + 1.0f) / 4.0f}, {0.0f, 0.25f}, {std::sqrt(3.0f), 1.0f}, {2.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shoulder);
    BH_PlayerCameraBlock block;
    block.m_fShoulderOffset = c.shoulder;
    BH_PlayerCamera camera(101000, block);
    camera.Reset({0.0f, 0.0f, 8.0f}, Kovan_Matrix33::Identity());
    EXPECT_NEAR(camera.GetNearFade(), c.fade, 1e-5f);
  }
}

TEST(PlayerCameraTest, ApplyingItPutsTheRenderCameraWhereItStands) {
  Kovan_RenderCamera_SelectViewport(0);
  // The render camera is the process's: put back as found.
  float savedPosition[3], savedOrientation[3][3];
  std::memcpy(savedPosition, Kovan_RenderCamera_GetCurrent()->m_afPosition, sizeof(savedPosition));
  std::memcpy(savedOrientation, Kovan_RenderCamera_GetCurrent()->m_afOrientation, sizeof(savedOrientation));
  const Kovan_Matrix33 facingX = FromColumns({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  BH_PlayerCamera camera(101000);
  camera.Reset({1.0f, 0.0f, 2.0f}, facingX);
  camera.Apply();
  const Kovan_RenderCamera& render = *Kovan_RenderCamera_GetCurrent();
  EXPECT_NEAR(render.m_afPosition[0], -0.1f, 1e-5f);
  EXPECT_NEAR(render.m_afPosition[1], -2.1f, 1e-5f);
  EXPECT_NEAR(render.m_afPosition[2], 1.45f, 1e-5f);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) EXPECT_FLOAT_EQ(render.m_afOrientation[row][column], facingX.m[row][column]);
  }
  Kovan_RenderCamera_SetPosition(savedPosition);
  Kovan_RenderCamera_SetOrientation(savedOrientation);
}

}  // namespace
