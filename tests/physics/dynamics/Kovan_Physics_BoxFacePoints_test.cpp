// Contact points of a box resting on another box: a face on a face gives the corners of
// the overlap, a box tilted onto an edge gives that edge, and points that do not touch
// yet are left out.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/physics/mpr/Kovan_Physics_Clipping.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

constexpr float kSinking = 0.001f;

struct TiltCase {
  const char* name;
  Kovan_Vector3 axis;
  float degrees;
  bool normalOfAbove;  // the normal is the tilted box's own face axis, as the box test may choose
  float belowHalfWidth;
  int expectedPoints;
};

class BoxFacePointsTest : public PhysicsSceneTest, public ::testing::WithParamInterface<TiltCase> {};

Kovan_Matrix33 Turn(const TiltCase& tilt) {
  Kovan_Vector3 axis = tilt.axis;
  axis.Normalise();
  const float half = 0.5f * tilt.degrees * 3.14159265f / 180.0f;
  const Kovan_Quaternion turn = {axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half),
                                 std::cos(half)};
  return turn.ToMatrix33();
}

// A unit box turned by the case's tilt, sunk slightly into a static unit box below it.
TEST_P(BoxFacePointsTest, TouchingFeatureGivesItsPoints) {
  const TiltCase& tilt = GetParam();
  const float width = tilt.belowHalfWidth;
  Kovan_Physics_Object* below = AddBox(kKovanMotionStatic, {width, 0.5f, width}, {0.0f, 0.0f, 0.0f});
  Kovan_Physics_Object* above = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -3.0f, 0.0f});
  above->SetOrientation(Turn(tilt), false);
  Kovan_Vector4 normal = {0.0f, -1.0f, 0.0f, 0.0f};
  const Kovan_Vector4 centreB = below->GetBody()->m_xCentre;
  const float reach = above->GetBody()->RadiusAlong(normal);
  above->Teleport({0.0f, -0.5f - reach + kSinking, 0.0f});
  if (tilt.normalOfAbove) normal = -above->GetBody()->m_axOrientation[1];

  Kovan_Vector4 onA[kKovanClipMostPoints], onB[kKovanClipMostPoints];
  const int count =
      Kovan_Physics_BodyBodyContactPoints(onA, onB, *above->GetBody(), *below->GetBody(), normal);
  ASSERT_EQ(count, tilt.expectedPoints);
  for (int i = 0; i < count; ++i) {
    // Each pair lies under the upper box, B's point on its top face, A's point sunk into
    // it by at most the sinking.
    EXPECT_LT(std::fabs(onB[i].x), 0.75f) << "pair " << i;
    EXPECT_LT(std::fabs(onB[i].z), 0.75f) << "pair " << i;
    EXPECT_NEAR(onB[i].y - centreB.y, -0.5f, 0.02f) << "pair " << i;
    const float penetration = Kovan_Dot3(onB[i] - onA[i], normal);
    EXPECT_GT(penetration, -0.006f) << "pair " << i << " does not touch";
    EXPECT_LT(penetration, kSinking + 1e-4f) << "pair " << i;
  }
}

const TiltCase kTilts[] = {
    {"Flat", {0.0f, 0.0f, 1.0f}, 0.0f, false, 0.5f, 4},
    {"QuarterDegreeStillRestsOnItsFace", {0.0f, 0.0f, 1.0f}, 0.25f, false, 0.5f, 4},
    {"OneDegreeRestsOnAnEdge", {0.0f, 0.0f, 1.0f}, 1.0f, false, 0.5f, 2},
    {"OneDegreeAboutADiagonalRestsOnACorner", {1.0f, 0.0f, 1.0f}, 1.0f, false, 0.5f, 1},
    {"TiltedBoxOnWideFloorAlongItsOwnAxis", {1.0f, 0.0f, 2.0f}, 2.0f, true, 20.0f, 1},
    {"FlatBoxOnWideFloorAlongItsOwnAxis", {0.0f, 0.0f, 1.0f}, 0.0f, true, 20.0f, 4},
};

INSTANTIATE_TEST_SUITE_P(Tilts, BoxFacePointsTest, ::testing::ValuesIn(kTilts),
                         [](const ::testing::TestParamInfo<TiltCase>& info) { return info.param.name; });

}  // namespace
