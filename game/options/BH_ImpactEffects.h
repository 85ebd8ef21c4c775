#pragma once
// The receiving side of the world's impact records, on every machine: the surface impact
// (0x808C, 68 bytes: particles, decal and sound chosen by the struck material) and the
// foliage disturbances around a point (0x808D, 48 bytes) and along a segment (0x808E,
// 52 bytes), which act on every plant whose extent meets the disturbed box. A record of
// another length or with a coordinate that is not a finite number is refused.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
struct BH_DamageEvent;

inline constexpr uint16_t kBHMsgSurfaceImpact = 0x808C;
inline constexpr uint16_t kBHMsgFoliageSphere = 0x808D;
inline constexpr uint16_t kBHMsgFoliageSegment = 0x808E;
inline constexpr uint32_t kBHSurfaceImpactSize = 68;
inline constexpr uint32_t kBHFoliageSphereSize = 48;
inline constexpr uint32_t kBHFoliageSegmentSize = 52;

struct BH_Box {
  Kovan_Vector3 m_xMin;
  Kovan_Vector3 m_xMax;
  // Touching counts as meeting.
  bool Meets(const BH_Box& other) const;
};

// The environment's plants, patch by patch; until the foliage exists there are none.
class BH_FoliageSource {
 public:
  virtual ~BH_FoliageSource() = default;
  virtual int32_t GetPatchCount();
  // False for a patch that is missing, empty, not in use or of an unknown type.
  virtual bool GetPatch(int32_t patch, BH_Box* box, int32_t* instances, float* instanceRadius);
  virtual Kovan_Vector3 GetInstancePosition(int32_t patch, int32_t instance);
  // The record's own disturbance of one instance; whether it acted.
  virtual bool Disturb(int32_t patch, int32_t instance, const uint8_t* record, uint32_t length);
};
void BH_ImpactEffects_SetFoliage(BH_FoliageSource* foliage);  // null: the default

// A model instance an impact effect may follow: its placement in the world and the
// animation's bone-relative placement of a transform given in the model's frame (false
// when it cannot solve it).
class BH_ImpactModel {
 public:
  virtual ~BH_ImpactModel() = default;
  virtual Kovan_Transform GetPlacement() = 0;
  virtual bool SolveForBone(int32_t bone, const Kovan_Transform& local, Kovan_Transform* out) = 0;
  // The animated instance an effect is attached to; none by default.
  virtual Kovan_Animation_HierarchyInstance* GetInstance() { return nullptr; }
};

// The particle effect of a damage outcome (0x808B, 92 bytes: the owner at 8, the hit at
// 20, the surface normal at 44, the struck bone at 72, -1 none) spawned at the hit and,
// on a struck bone of a model, carried by that bone. False for a refused record (another
// length, a hit or normal that is not finite), when nothing spawned, or when the effect
// could not follow the bone (it then stays where it was spawned).
inline constexpr uint32_t kBHDamageOutcomeSize = 92;
bool BH_ImpactEffects_SpawnOnModel(const uint8_t* record, uint32_t length, uint32_t effect,
                                   BH_ImpactModel* model);

// An animated model placed in the world as an impact model: the bone-relative placement
// is the instance's offset from the bone's current pose.
class BH_HierarchyImpactModel final : public BH_ImpactModel {
 public:
  BH_HierarchyImpactModel(Kovan_Animation_HierarchyInstance& instance, const Kovan_Transform& placement)
      : m_xInstance(instance), m_xPlacement(placement) {}
  Kovan_Transform GetPlacement() override { return m_xPlacement; }
  bool SolveForBone(int32_t bone, const Kovan_Transform& local, Kovan_Transform* out) override;
  Kovan_Animation_HierarchyInstance* GetInstance() override { return &m_xInstance; }

 private:
  Kovan_Animation_HierarchyInstance& m_xInstance;
  Kovan_Transform m_xPlacement;
};

// The hit effects of a damage outcome on a client object of the given surface type: the
// impact effect of (surface, damage type) with its sound, decal and vibration at the hit,
// and its primary and secondary particles each through BH_ImpactEffects_SpawnOnModel
// (model null: free-standing).
void BH_ImpactEffects_OnDamageOutcome(const BH_DamageEvent& event, uint32_t surface, uint32_t entity,
                                      BH_ImpactModel* model);

// False when the record is refused or names no material.
bool BH_ImpactEffects_OnSurfaceImpact(const uint8_t* record, uint32_t length);
// The instances acted on; -1 for a refused record.
int32_t BH_FoliageDisturb_Sphere(const uint8_t* record, uint32_t length);
int32_t BH_FoliageDisturb_Segment(const uint8_t* record, uint32_t length);
// The instances of the patches meeting `box` that the disturbance acted on.
int32_t BH_FoliageDisturb_Box(const BH_Box& box, const uint8_t* record, uint32_t length);
