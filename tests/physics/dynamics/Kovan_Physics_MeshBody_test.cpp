// Mesh bodies collide through their triangles, not their bounding box: a body or a
// character dropped on a mesh floor comes to rest on the floor's face, for a static
// and for a kinematic mesh body alike. The mesh also holds a wall 2 m high at one edge,
// so its bounding box reaches 2 m above the floor.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"

namespace {

// A 20 x 20 floor at y = 0 facing up (-y) and a wall at x = 10 facing inward.
Kovan_ToolPolyMesh FloorWithWall() {
  Kovan_ToolPolyMesh mesh;
  mesh.m_axVertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, {10, -2, -10}, {10, -2, 10}};
  mesh.m_axFaces = {{0, 1, 2, 3}, {1, 4, 5, 2}};
  return mesh;
}

enum class Subject { kDynamicBox, kCharacterBox, kCharacterCapsule };

struct MeshCase {
  Subject subject;
  int32_t meshMotion;
};

std::string MeshName(const ::testing::TestParamInfo<MeshCase>& info) {
  const char* subjects[] = {"DynamicBox", "CharacterBox", "CharacterCapsule"};
  return std::string(subjects[static_cast<int>(info.param.subject)]) + "On" +
         (info.param.meshMotion == kKovanMotionStatic ? "Static" : "Kinematic") + "Mesh";
}

class MeshBodyTest : public PhysicsSceneTest, public ::testing::WithParamInterface<MeshCase> {
 protected:
  void AddMeshBody(int32_t motionType) {
    Kovan_ByteWriter out;
    Kovan_PhysicsWriter_WritePolyMesh(out, FloorWithWall());
    Kovan_BufferStream stream(out.Bytes().data(), out.Size());
    ASSERT_TRUE(m_xMesh.Read(stream, static_cast<int64_t>(out.Size()), true, nullptr, "SHAP"));
    Kovan_Physics_Object* body = Kovan_Physics_CreateObject(motionType);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->SetShape(&m_xMesh));
    body->SetShapeMode(kKovanShapeMesh);
    body->Teleport({0.0f, 0.0f, 0.0f});
  }

  Kovan_PolyMesh m_xMesh;
};

TEST_P(MeshBodyTest, RestsOnTheMeshFloor) {
  AddMeshBody(GetParam().meshMotion);
  const Subject subject = GetParam().subject;
  const bool character = subject != Subject::kDynamicBox;
  const Kovan_Vector3 half = character ? Kovan_Vector3{0.3f, 0.9f, 0.3f} : Kovan_Vector3{0.5f, 0.5f, 0.5f};
  Kovan_Physics_Object* object =
      AddBox(character ? kKovanMotionCharacter : kKovanMotionDynamic, half, {0.0f, -half.y - 3.0f, 0.0f});
  if (subject == Subject::kCharacterCapsule) object->SetShapeMode(kKovanShapeMultiSphere);
  Step(150);
  const Kovan_Vector3& position = *object->GetPosition();
  EXPECT_NEAR(position.y, -half.y, 0.05f) << "did not come to rest on the floor face";
  EXPECT_NEAR(position.x, 0.0f, 0.05f);
  EXPECT_NEAR(position.z, 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Subjects, MeshBodyTest,
    ::testing::Values(MeshCase{Subject::kDynamicBox, kKovanMotionStatic},
                      MeshCase{Subject::kDynamicBox, kKovanMotionKinematic},
                      MeshCase{Subject::kCharacterBox, kKovanMotionStatic},
                      MeshCase{Subject::kCharacterBox, kKovanMotionKinematic},
                      MeshCase{Subject::kCharacterCapsule, kKovanMotionStatic},
                      MeshCase{Subject::kCharacterCapsule, kKovanMotionKinematic}),
    MeshName);

}  // namespace
