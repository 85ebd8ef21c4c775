// Rigid-body debug drawing of the other shape modes on bodies of a real physics world:
// a box's polyhedron edges between its world vertices (mode 0), a wire sphere per
// sphere of a capsule's set (mode 2) and a mesh body's faces (mode 3), recorded by hooks
// of the test's own.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/dynamics/Kovan_Physics_RenderHooks.h"
#include "engine/physics/mpr/Kovan_Physics_SphereSet.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"

namespace {

// Draws three kinds of static body and checks the recorded lines against geometry worked out by
// hand. The fixture installs a line hook that appends to a global list, so a test places a body,
// calls DrawDebug once and reads the list in drawing order. The list is emptied in SetUp, which
// lets the size checks count the lines of that one draw.
struct RecordedLine {
  float start[3], end[3];
  uint32_t colour;
};
std::vector<RecordedLine> g_axLines;

void RecordLine(const float start[3], const float end[3], uint32_t colour) {
  g_axLines.push_back({{start[0], start[1], start[2]}, {end[0], end[1], end[2]}, colour});
}

float Distance(const float a[3], const float b[3]) {
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

class BodyModesTest : public PhysicsSceneTest {
 protected:
  void SetUp() override {
    PhysicsSceneTest::SetUp();
    g_axLines.clear();
    Kovan_Physics_RenderHooks hooks;
    hooks.drawLine = RecordLine;
    // Reports every bounds as visible, so that no body is dropped for being out of view. The
    // camera hook is left at its default.
    hooks.isBoundsVisible = [](const Kovan_Bounds&) { return true; };
    Kovan_Physics_SetRenderHooks(hooks);
  }
  void TearDown() override {
    // Uninstalls the hooks before the base class takes its scene down, so nothing drawn from here
    // on reaches RecordLine.
    Kovan_Physics_ClearRenderHooks();
    PhysicsSceneTest::TearDown();
  }
};

TEST_F(BodyModesTest, ABoxDrawsItsTwelveEdgesBetweenItsWorldCorners) {
  // The first triple holds half extents, the second the position: the corners lie at x 9 or 11, y
  // -7 or -3, and z 1 or 7.
  Kovan_Physics_Object* object = AddBox(kKovanMotionStatic, {1.0f, 2.0f, 3.0f}, {10.0f, -5.0f, 4.0f});
  Kovan_Physics_RigidBody* body = object->GetBody();
  ASSERT_EQ(body->m_iShapeMode, kKovanShapeBox);
  body->DrawDebug();
  ASSERT_EQ(g_axLines.size(), 12u);
  int perAxis[3] = {};
  for (const RecordedLine& line : g_axLines) {
    EXPECT_EQ(line.colour, 0xFF00FF00u);  // static
    // Taking the absolute offset from the centre accepts either side, so both ends must be corners
    // but may be any of the eight.
    for (const float* p : {line.start, line.end}) {
      EXPECT_NEAR(std::fabs(p[0] - 10.0f), 1.0f, 1e-4f);
      EXPECT_NEAR(std::fabs(p[1] + 5.0f), 2.0f, 1e-4f);
      EXPECT_NEAR(std::fabs(p[2] - 4.0f), 3.0f, 1e-4f);
    }
    // Each edge runs along exactly one axis, the box's full size along it.
    int axes = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const float length = std::fabs(line.end[axis] - line.start[axis]);
      if (length < 1e-4f) continue;
      ++axes;
      ++perAxis[axis];
      // The half extents are 1, 2 and 3, so the full sizes are 2, 4 and 6, which is 2 * (axis +
      // 1).
      EXPECT_NEAR(length, 2.0f * (axis + 1), 1e-4f);
    }
    EXPECT_EQ(axes, 1);
  }
  EXPECT_EQ(perAxis[0], 4);
  EXPECT_EQ(perAxis[1], 4);
  EXPECT_EQ(perAxis[2], 4);
}

TEST_F(BodyModesTest, ACapsuleDrawsAWireSpherePerSphereOfItsSet) {
  Kovan_Physics_Object* object = AddBox(kKovanMotionStatic, {0.5f, 2.0f, 0.5f}, {0.0f, -3.0f, 0.0f});
  object->SetShapeMode(kKovanShapeMultiSphere);
  Kovan_Physics_RigidBody* body = object->GetBody();
  Kovan_Physics_SphereSet set;
  // The expected centres and radius come from the body itself, after the mode change, so the test
  // holds no copy of how a capsule is split into spheres.
  set.FromBody(*body);
  ASSERT_GT(set.count, 1u);
  body->DrawDebug();
  ASSERT_EQ(g_axLines.size(), set.count * 9u * 16u);
  for (uint32_t sphere = 0; sphere < set.count; ++sphere) {
    const float centre[3] = {set.centres[sphere].x, set.centres[sphere].y, set.centres[sphere].z};
    for (uint32_t i = 0; i < 9 * 16; ++i) {
      const RecordedLine& line = g_axLines[sphere * 144 + i];
      EXPECT_NEAR(Distance(line.start, centre), set.radius, 1e-4f) << sphere << ":" << i;
    }
  }
}

TEST_F(BodyModesTest, AMeshBodyDrawsEveryFaceOutline) {
  Kovan_ToolPolyMesh tool;
  tool.m_axVertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, -1, 0}};
  // The marker in the fourth corner makes the second face a triangle, which therefore gives three
  // lines instead of four.
  tool.m_axFaces = {{0, 1, 2, 3}, {0, 1, 4, kKovanPolyMeshTriangleCorner}};
  Kovan_ByteWriter out;
  Kovan_PhysicsWriter_WritePolyMesh(out, tool);
  Kovan_BufferStream stream(out.Bytes().data(), out.Size());
  Kovan_PolyMesh mesh;
  ASSERT_TRUE(mesh.Read(stream, static_cast<int64_t>(out.Size()), true, nullptr, "SHAP"));
  Kovan_Physics_Object* object = Kovan_Physics_CreateObject(kKovanMotionStatic);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(object->SetShape(&mesh));
  object->SetShapeMode(kKovanShapeMesh);
  object->Teleport({5.0f, 0.0f, 0.0f});
  object->GetBody()->DrawDebug();
  ASSERT_EQ(g_axLines.size(), 4u + 3u);
  // The quad's outline closes at its first corner, in the world.
  const float first[3] = {4.0f, 0.0f, -1.0f};
  EXPECT_LT(Distance(g_axLines[0].start, first), 1e-4f);
  EXPECT_LT(Distance(g_axLines[3].end, first), 1e-4f);
  const float tip[3] = {5.0f, -1.0f, 0.0f};
  EXPECT_LT(Distance(g_axLines[6].start, tip), 1e-4f);  // the triangle 0, 1, 4 from its third side
  Kovan_Physics_DestroyObject(object);
}

}  // namespace
