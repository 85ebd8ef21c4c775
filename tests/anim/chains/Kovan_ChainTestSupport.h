/*
 * Supplies the skeleton and the controllable world that the chain tests run on. One shared record
 * holds the time, camera and floor, and the registered link reads it at the moment of each call,
 * so a test changes the world by assigning to the record. The fixture resets that record,
 * registers the link and loads the skeleton as a chunk. An instance must then be given the
 * hierarchy and evaluated before a chain can capture it.
 */
#pragma once
// Fixtures of the chain tests: a leg skeleton "Leg" (pelvis, hip, knee, foot hanging
// down +y with the knee bent 1.2 radians about x) on an evaluated instance, and a world
// link whose frame, camera and level ray the test sets.

#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Pose.h"
#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "engine/anim/chains/Kovan_Animation_DynamicChain.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

struct Kovan_ChainTestWorld {
  float frameTime = 0.1f;
  uint32_t frameCounter = 1;
  float timeScale = 1.0f;
  Kovan_Vector3 camera;
  bool hasCamera = false;
  // A floor plane: points p with dot(p, normal) = -height along the ray hit it.
  bool hasFloor = false;
  Kovan_Vector3 floorNormal{0.0f, -1.0f, 0.0f};
  Kovan_Vector3 floorPoint{0.0f, 5.0f, 0.0f};
};

inline Kovan_ChainTestWorld& Kovan_Test_ChainWorld() {
  static Kovan_ChainTestWorld world;
  return world;
}

inline bool Kovan_Test_FloorRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) {
  const Kovan_ChainTestWorld& w = Kovan_Test_ChainWorld();
  if (!w.hasFloor) return false;
  const float along = Kovan_Dot(ray.m_xDirection, w.floorNormal);
  // A ray parallel to the floor has no crossing; the negated form also turns away a NaN before the
  // division.
  if (!(std::fabs(along) > 1e-9f)) return false;
  // From the origin straight down to the default floor this is -5 / -1 = 5.
  const float t = Kovan_Dot(w.floorPoint - ray.m_xStart, w.floorNormal) / along;
  // A crossing farther than the hit already in the result leaves the result untouched.
  if (t < 0.0f || t > ray.m_fMaxLength || t > result->m_fDistance) return false;
  result->m_fDistance = t;
  result->m_xNormal = w.floorNormal;
  result->m_bHitEnvironment = 1;
  return true;
}

inline const Kovan_Anim_ChainWorldLink& Kovan_Test_ChainLink() {
  // Static because the chain code is handed its address, which must stay valid between tests.
  static const Kovan_Anim_ChainWorldLink link = [] {
    Kovan_Anim_ChainWorldLink l;
    l.GetFrame = [](float* frameTime, uint32_t* counter, float* scale) {
      *frameTime = Kovan_Test_ChainWorld().frameTime;
      *counter = Kovan_Test_ChainWorld().frameCounter;
      *scale = Kovan_Test_ChainWorld().timeScale;
    };
    l.GetCameraPosition = [](Kovan_Vector3* position) {
      *position = Kovan_Test_ChainWorld().camera;
      return Kovan_Test_ChainWorld().hasCamera;
    };
    l.CastEnvironmentRay = Kovan_Test_FloorRay;
    return l;
  }();
  return link;
}

inline constexpr float kKovanTestKneeBend = 1.2f;

class Kovan_ChainTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Test_ChainWorld() = {};
    Kovan_Animation_SetChainWorldLink(&Kovan_Test_ChainLink());
    Kovan_ToolSkeleton leg;
    leg.m_sName = "Leg";
    leg.m_aiParents = {-1, 0, 1, 2};
    // With the bend stored on the knee, the foot's own offset of one swings to (0, 1 + cos 1.2,
    // sin 1.2), about (0, 1.362, 0.932).
    leg.m_axBindPose = {Kovan_Transform{}, Kovan_Transform{},
                        Kovan_Transform{{0, 1, 0}, Kovan_Test_AxisAngle(kKovanTestKneeBend, {1, 0, 0})},
                        Kovan_Transform{{0, 1, 0}, {}}};
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, leg);
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  }
  void TearDown() override {
    Kovan_Animation_SetChainWorldLink(nullptr);
    Kovan_AnimRegistryTest::TearDown();
  }
  static void Evaluate(Kovan_Animation_HierarchyInstance& instance) {
    instance.m_bAdvanceBeforePlace = true;
    // Passes the instance's own placement and zero elapsed time, so the pose is computed without
    // moving the instance.
    instance.Update(instance.m_xPosition, instance.m_xOrientation.ToMatrix33(), 0.0f,
                    kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  }
  static void NextFrame() { ++Kovan_Test_ChainWorld().frameCounter; }
};

// A chain whose target the test sets.
class Kovan_TestTargetChain : public Kovan_Animation_DynamicChain {
 public:
  using Kovan_Animation_DynamicChain::Kovan_Animation_DynamicChain;
  // The wanted point is copied even when m_bValid is false; the returned flag is what rejects it.
  bool UpdateTarget() override {
    m_xTargetPosition = m_xWanted;
    return m_bValid;
  }
  Kovan_Vector3 m_xWanted;
  bool m_bValid = true;
};

// Hip, knee and foot; the pelvis stays out of the chain and -1 ends the list.
inline constexpr int32_t kKovanTestLegBones[] = {1, 2, 3, -1};
