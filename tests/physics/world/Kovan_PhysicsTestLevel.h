#pragma once
// The fixture level of the physics tests, written with the collision chunk writer and
// loaded into the level environment: a floor at y = 0 (up is -y), ramps of 40 and 50
// degrees, a wall, and quads that tests add themselves. Every face's normal points to
// the side given when it is added.

#include <cmath>
#include <vector>

#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

class PhysicsLevelTest : public PhysicsSceneTest {
 protected:
  void SetUp() override {
    PhysicsSceneTest::SetUp();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetLoadLogQuiet(true);
  }
  void TearDown() override {
    Kovan_Physics_GetEnvironment().Free();
    PhysicsSceneTest::TearDown();
  }

 public:
  // A quad whose normal ((c1 - c0) x (c2 - c0)) points along `outside`.
  void AddQuad(Kovan_Vector3 c0, Kovan_Vector3 c1, Kovan_Vector3 c2, Kovan_Vector3 c3,
               const Kovan_Vector3& outside, uint16_t flags = 0) {
    if (Kovan_Dot(Kovan_Cross(c1 - c0, c2 - c0), outside) < 0.0f) std::swap(c1, c3);
    Kovan_ToolPhenMesh mesh;
    mesh.m_axVertices = {c0, c1, c2, c3};
    mesh.m_axFaces = {Kovan_ToolFace{0, 1, 2, 3}};
    mesh.m_auFaceFlags = {flags};
    mesh.m_auSurfaceHashes = {0};
    mesh.m_aiMaterialIndices = {0};
    m_xLevel.m_axMeshes.push_back(mesh);
  }
  // The floor: x and z in -20..20 at y = 0, facing up.
  void AddFloorQuad() { AddQuad({-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}, {0, -1, 0}); }
  // A ramp rising toward +x from x = x0 at y = 0, `degrees` from the floor, z in -5..5.
  void AddRamp(float x0, float degrees, float length) {
    const float radians = degrees * 3.14159265f / 180.0f;
    const float x1 = x0 + length * std::cos(radians), y1 = -length * std::sin(radians);
    AddQuad({x0, 0, -5}, {x1, y1, -5}, {x1, y1, 5}, {x0, 0, 5}, {-std::sin(radians), -std::cos(radians), 0});
  }
  // A wall in the plane x = x0 facing -x, 10 high, z in -10..10.
  void AddWall(float x0) { AddQuad({x0, 0, -10}, {x0, -10, -10}, {x0, -10, 10}, {x0, 0, 10}, {-1, 0, 0}); }
  void LoadLevel() { ASSERT_TRUE(Kovan_Test_LoadLevel(m_xLevel)); }

  Kovan_ToolPhen m_xLevel;
};
