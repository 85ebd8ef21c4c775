#pragma once
// The two chain kinds with a target of their own. The ground chain plants the end of a
// limb on the level: it probes down through the tail and aims the tail at the hit point
// raised by the tail's animated height, tilted onto the slope; it takes part in the root
// drop. The marker chain reaches for a marker of a model instance, optionally taking its
// rotation.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/chains/Kovan_Animation_DynamicChain.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

// Replaces the entity pass of a ground probe (the game's own entity test).
class Kovan_Animation_ChainRayTester {
 public:
  virtual ~Kovan_Animation_ChainRayTester() = default;
  virtual bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) = 0;
};

class Kovan_Animation_GroundChain : public Kovan_Animation_DynamicChain {
 public:
  Kovan_Animation_GroundChain(int32_t nodeCount, const Kovan_Vector3& rayOffset);
  Kovan_Animation_GroundChain(const int32_t* bones, const int32_t* secondBones, const Kovan_Vector3& rayOffset);

  bool UpdateTarget() override;

  Kovan_Vector3 m_xRayOffset;
  bool m_bTestEntities = false;
  bool m_bOffsetInInstanceFrame = true;
  std::vector<uint16_t> m_auExcludedTypes;
  std::vector<uint32_t> m_auExcludedGuids;
  Kovan_Collision_Ray m_xRay;
  Kovan_Collision_RayResult m_xResult;
  uint32_t m_uProbeStamp = 0;
  std::unique_ptr<Kovan_Animation_ChainRayTester> m_pxRayTester;

 private:
  void InitProbe();
  bool Probe(const Kovan_Collision_Ray& ray);
};

class Kovan_Animation_MarkerChain : public Kovan_Animation_DynamicChain {
 public:
  Kovan_Animation_MarkerChain(int32_t nodeCount, uint32_t markerHash, Kovan_Animation_HierarchyInstance* instance,
                              bool alignRotation);
  Kovan_Animation_MarkerChain(const int32_t* bones, const int32_t* secondBones, uint32_t markerHash,
                              Kovan_Animation_HierarchyInstance* instance, bool alignRotation);

  bool UpdateTarget() override;
  void SetTargetOffset(const Kovan_Matrix33& offset);

  uint32_t m_uMarkerHash = 0;
  Kovan_Animation_HierarchyInstance* m_pxInstance = nullptr;
  bool m_bAlignRotation = false;
  bool m_bHasOffset = false;
  Kovan_Matrix33 m_xOffset;
};
