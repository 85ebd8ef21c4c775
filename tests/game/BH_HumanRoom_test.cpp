// A human's room tests in cover: the peek rays from the eyes moved by the shoulder (or
// raised for the top) against the cover's normal, with the short weapons' shorter reach;
// and, against real level geometry (the near face of a low cover 1 high), the blocked ray
// and the box path that the cover stops and the space over it lets through.
#include "game/characters/BH_HumanRoom.h"

#include <gtest/gtest.h>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"

namespace {

constexpr uint32_t kHuman = 104750;
constexpr float kCoverFace = 9.0f;

struct SeenRay {
  Kovan_Vector3 start, direction;
  float length = 0.0f;
  uint32_t ignore = 0;
};
SeenRay g_xSeen;
float g_fHit = 1000.0f;

float FakeRay(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length, uint32_t ignore) {
  g_xSeen = {start, direction, length, ignore};
  return g_fHit < length ? g_fHit : length;
}

void ExpectNear(const Kovan_Vector3& actual, const Kovan_Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A cover 4 long across +x at z = 9, facing the human standing before it at z = 8.5.
TEST(BH_HumanRoomTest, APeekLooksIntoTheCoverFromTheShoulderOrAboveTheEyesWithinTheWeaponsReach) {
  Kovan_LineSegment cover;
  cover.m_xStart = {-2.0f, 0.0f, kCoverFace};
  cover.m_xEnd = {2.0f, 0.0f, kCoverFace};
  cover.m_xNormal = {0.0f, 0.0f, -1.0f};
  const Kovan_Vector3 eye{0.5f, -1.5f, 8.5f};
  const struct {
    const char* what;
    int32_t mode;
    bool shortWeapon;
    float hit;
    Kovan_Vector3 from;
    float reach;
    bool peeks;
  } rows[] = {
      {"right, open", kBHPeekRight, false, 1000.0f, {1.3f, -1.5f, 8.5f}, 0.8f, true},
      {"left, open", kBHPeekLeft, false, 1000.0f, {-0.3f, -1.5f, 8.5f}, 0.8f, true},
      {"top, open", 2, false, 1000.0f, {0.5f, -2.25f, 8.5f}, 0.8f, true},
      {"right, a wall within reach", kBHPeekRight, false, 0.79f, {1.3f, -1.5f, 8.5f}, 0.8f, false},
      {"short weapon, the wall beyond its reach", kBHPeekRight, true, 0.5f, {1.3f, -1.5f, 8.5f}, 0.5f, true},
      {"short weapon, the wall within it", kBHPeekLeft, true, 0.49f, {-0.3f, -1.5f, 8.5f}, 0.5f, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    g_fHit = row.hit;
    EXPECT_EQ(BH_HumanRoom_CanPeek(cover, row.mode, eye, 0.8f, row.shortWeapon, kHuman, FakeRay), row.peeks);
    ExpectNear(g_xSeen.start, row.from);
    ExpectNear(g_xSeen.direction, {0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(g_xSeen.length, row.reach);
    EXPECT_EQ(g_xSeen.ignore, kHuman);
  }
  EXPECT_TRUE(BH_HumanRoom_IsCoverCameraWeapon(nullptr));
}

class BH_HumanRoomLevelTest : public testing::Test {
 protected:
  void SetUp() override {
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetLoadLogQuiet(true);
    Kovan_ToolPhenMesh mesh;
    mesh.m_axVertices = {{-2.0f, 0.0f, kCoverFace},
                         {2.0f, 0.0f, kCoverFace},
                         {2.0f, -1.0f, kCoverFace},
                         {-2.0f, -1.0f, kCoverFace}};
    mesh.m_axFaces.push_back(Kovan_ToolFace{0, 1, 2, 3});
    mesh.m_auFaceFlags.assign(1, 0);
    mesh.m_auSurfaceHashes.assign(1, 0);
    mesh.m_aiMaterialIndices.assign(1, 0);
    Kovan_ToolPhen level;
    level.m_axMeshes = {mesh};
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  void TearDown() override { Kovan_Physics_GetEnvironment().Free(); }
};

// The cover's face stops a ray and a box at its height; a box over it, or one going the
// other way, has its whole path; a crouched box just over it passes where a standing one,
// 0.2 taller, would touch.
TEST_F(BH_HumanRoomLevelTest, TheCoverStopsARayAndABoxAtItsHeightAndLetsThemOverIt) {
  const Kovan_Vector3 ahead{0.0f, 0.0f, 1.0f};
  EXPECT_TRUE(BH_HumanRoom_IsRayBlocked({0.0f, -0.5f, 8.0f}, ahead, 2.0f, kHuman));
  EXPECT_FALSE(BH_HumanRoom_IsRayBlocked({0.0f, -0.5f, 8.0f}, ahead, 0.9f, kHuman));
  EXPECT_FALSE(BH_HumanRoom_IsRayBlocked({0.0f, -1.5f, 8.0f}, ahead, 2.0f, kHuman));
  const struct {
    const char* what;
    Kovan_Vector3 start, direction;
    bool crouched, clear;
  } rows[] = {
      {"into the cover", {0.0f, -0.5f, 8.0f}, ahead, false, false},
      {"away from it", {0.0f, -0.5f, 8.0f}, {0.0f, 0.0f, -1.0f}, false, true},
      {"well over it", {0.0f, -1.6f, 8.0f}, ahead, false, true},
      {"crouched just over it", {0.0f, -1.35f, 8.0f}, ahead, true, true},
      {"standing just over it", {0.0f, -1.35f, 8.0f}, ahead, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(BH_HumanRoom_IsBoxPathClear(row.start, row.direction, 2.0f, row.crouched), row.clear);
  }
}

}  // namespace
