// Rigid-body debug drawing through the render hooks: the state colours, the wire
// sphere's rings, contact crosses and normals, and the view and distance cut-offs,
// recorded by hooks of the test's own.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "engine/physics/dynamics/Kovan_Physics_RenderHooks.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"
#include "engine/render_physics/Kovan_Render_PhysicsDebug.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

// Draws one hand-built body, without a physics world, and checks which lines reach the recording
// hooks. The hooks answer from globals: the visibility flag and the camera position steer whether
// DrawDebug draws, and the line list keeps what it drew. SetUp resets all three before each test,
// and a test that draws more than once empties the list itself where an earlier draw would spoil
// its check.
struct RecordedLine {
  float start[3], end[3];
  uint32_t colour;
};
std::vector<RecordedLine> g_axLines;
bool g_bVisible = true;
float g_afCamera[3] = {0, 0, 0};

void RecordLine(const float start[3], const float end[3], uint32_t colour) {
  g_axLines.push_back({{start[0], start[1], start[2]}, {end[0], end[1], end[2]}, colour});
}
bool Visible(const Kovan_Bounds&) { return g_bVisible; }
void Camera(float position[3]) {
  for (int i = 0; i < 3; ++i) position[i] = g_afCamera[i];
}

class BodyDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_axLines.clear();
    g_bVisible = true;
    g_afCamera[0] = g_afCamera[1] = g_afCamera[2] = 0.0f;
    Kovan_Physics_RenderHooks hooks;
    hooks.drawLine = RecordLine;
    hooks.isBoundsVisible = Visible;
    hooks.getCameraPosition = Camera;
    Kovan_Physics_SetRenderHooks(hooks);
    m_xBody.Init(0);
    // With no state flag set, the body has the fallback colour until a test sets flags.
    m_xBody.m_uFlags = 0;
    m_xShape.m_xHalfExtents = {0.5f, 2.0f, 0.5f, 0.0f};
    m_xBody.m_pShape = &m_xShape;
    m_xBody.m_iShapeMode = kKovanShapeSphere;
    m_xBody.m_xCentre = {1.0f, 2.0f, 3.0f, 0.0f};
  }
  void TearDown() override {
    // The shape is declared after the body and so destroyed before it, and a cluster is a local of
    // a test that has already returned. Both pointers are cleared so that the body does not keep
    // them past that.
    m_xBody.m_pShape = nullptr;
    m_xBody.m_pClusters = nullptr;
    Kovan_Physics_ClearRenderHooks();
  }
  Kovan_Physics_RigidBody m_xBody{};
  Kovan_Physics_ShapeInstance m_xShape;
};

// Each of the first four cases sets two flags and expects the colour of the stronger one, which
// chains the order: disabled, static, asleep, kinematic, character. The last case, with no flag,
// gets the fallback.
TEST_F(BodyDebugTest, TheFirstMatchingStateGivesTheColour) {
  const struct {
    uint32_t flags;
    uint32_t colour;
  } cases[] = {
      {kDisabled | kStatic, 0xFF00007F},  {kStatic | kAsleep, 0xFF00FF00},
      {kAsleep | kKinematic, 0xFFFF00FF}, {kKinematic | kCharacter, 0xFF00FFFF},
      {kCharacter, 0xFFFFFF00},           {0, 0xFFFF0000},
  };
  for (const auto& c : cases) {
    g_axLines.clear();
    m_xBody.m_uFlags = c.flags;
    m_xBody.DrawDebug();
    ASSERT_FALSE(g_axLines.empty()) << c.flags;
    EXPECT_EQ(g_axLines[0].colour, c.colour) << c.flags;
  }
}

TEST_F(BodyDebugTest, TheWireSphereIsNineRingsOfSixteenSegmentsAtTheLargestHalfExtent) {
  m_xBody.DrawDebug();
  ASSERT_EQ(g_axLines.size(), 9u * 16u);
  for (const RecordedLine& line : g_axLines) {
    // The body's centre is (1, 2, 3) and its half extents are 0.5, 2 and 0.5, so the start points
    // lie 2 from the centre.
    const float d[3] = {line.start[0] - 1.0f, line.start[1] - 2.0f, line.start[2] - 3.0f};
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 2.0f, 1e-4f);
  }
  // Each ring closes on itself.
  for (int ring = 0; ring < 9; ++ring) {
    const RecordedLine& first = g_axLines[ring * 16];
    const RecordedLine& last = g_axLines[ring * 16 + 15];
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(last.end[i], first.start[i], 1e-4f);
  }
}

TEST_F(BodyDebugTest, AContactPointGetsACrossAndItsClusterNormal) {
  m_xBody.m_iShapeMode = kKovanShapeBox;  // no wire shape drawn here: only the contact
  Kovan_Physics_ContactCluster cluster{};
  cluster.m_pNext = nullptr;
  cluster.m_uPointCount = 1;
  cluster.m_xNormal = {0.0f, 1.0f, 0.0f, 0.0f};
  cluster.m_axPoints[0] = {4.0f, 5.0f, 6.0f, 0.0f};
  m_xBody.m_pClusters = &cluster;
  m_xBody.DrawDebug();
  ASSERT_EQ(g_axLines.size(), 4u);
  for (int axis = 0; axis < 3; ++axis) {
    const RecordedLine& line = g_axLines[axis];
    EXPECT_NEAR(line.end[axis] - line.start[axis], 0.05f, 1e-5f) << axis;
    EXPECT_EQ(line.colour, 0xFFFFFF00u);
  }
  // The normal starts at the contact point and is drawn 0.1 long: from y = 5.0 to 5.1.
  EXPECT_FLOAT_EQ(g_axLines[3].end[1], 5.1f);
  EXPECT_FLOAT_EQ(g_axLines[3].start[1], 5.0f);
}

TEST_F(BodyDebugTest, NothingOutOfViewOrBeyondFiftyUnits) {
  // The camera is still at the origin, under 4 units from the body, so only the visibility answer
  // can stop this draw.
  g_bVisible = false;
  m_xBody.DrawDebug();
  EXPECT_TRUE(g_axLines.empty());
  g_bVisible = true;
  g_afCamera[0] = 1.0f;
  g_afCamera[1] = 2.0f;
  g_afCamera[2] = 3.0f + 50.0f;  // squared distance exactly 2500: still drawn
  m_xBody.DrawDebug();
  EXPECT_FALSE(g_axLines.empty());
  // Drops the lines of the draw at exactly 50 units; otherwise the last check would see them.
  g_axLines.clear();
  // 50.01 squared is about 2501, just over the limit of 2500.
  g_afCamera[2] = 3.0f + 50.01f;
  m_xBody.DrawDebug();
  EXPECT_TRUE(g_axLines.empty());
}

TEST_F(BodyDebugTest, WithoutHooksNothingIsDrawnAndTheRendererInstallsItsOwn) {
  Kovan_Physics_ClearRenderHooks();
  m_xBody.DrawDebug();
  EXPECT_TRUE(g_axLines.empty());
  Kovan_Render_InstallPhysicsDebug();
  const Kovan_Physics_RenderHooks& hooks = Kovan_Physics_GetRenderHooks();
  EXPECT_NE(hooks.drawLine, nullptr);
  EXPECT_NE(hooks.isBoundsVisible, nullptr);
  EXPECT_NE(hooks.getCameraPosition, nullptr);
  Kovan_Render_RemovePhysicsDebug();
  // Removing the renderer's hooks leaves the line hook null again, the state in which DrawDebug
  // draws nothing.
  EXPECT_EQ(Kovan_Physics_GetRenderHooks().drawLine, nullptr);
}

}  // namespace
