#pragma once
// BH_Behaviour_CoverCombat (type 3004): the soldier fights a known target from the cover
// points of the zone he stands in. He picks a point on his side of the target, moves to
// it, holds it through the hold-cover behaviour (type 3008) as his child, takes a point
// he is ordered to or the one the fight from cover asked for, advances when asked and
// falls back when the target comes close with a clear shot or when an ordered grenade
// (0x8066, the host's own) tells him to; he finishes as soon as he has no target. He acts
// only through the movement controller and the agent's aim.
//
// Stand-ins until their providers exist: the zone is the one containing the soldier (not
// his route node's), the flank test finds no incoming object, the clear shot is the
// controller's line of sight, no retreat position is found (falling back holds the place)
// and the target is never reported reachable for an advance.
//
// Record (version 1): version, the behaviour record, state, search count, three search
// flags and the advance roll (bytes), cover, previous and flank points, range hold time,
// range band, node distance, left point flag, approach position, fall-back timer, fire
// delay; a record ending early is refused and logged, the defaults kept.
//
// A cover point is taken only when it is free, available and unoccupied, not excluded
// from the AI, not the preferred or the avoided one and not visited lately, within 30
// units of the soldier and within its own radius, beyond the area's minimum distance of
// the target, facing the target and of no lower desirability than the best so far; of
// those, one on the soldier's side of the target (the direction from the target to it
// within 80 degrees of the one to the soldier) that is nearer both to the target and to
// the soldier wins. One on the wrong side is kept as a fallback.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;
class BH_AIMoveController;
class BH_ObjectivePoint;

inline constexpr uint32_t kBHCoverNone = 999;

struct BH_CoverSearch {
  Kovan_Vector3 m_xOwner;
  Kovan_Vector3 m_xTarget;
  uint32_t m_uPreferred = kBHCoverNone;
  uint32_t m_uAvoid = kBHCoverNone;
  std::vector<uint32_t> m_auVisited;
  float m_fMinimumDistance = 6.0f;
  // The cover point ids to weigh, in order.
  std::vector<uint32_t> m_auCandidates;
};

// The id chosen, kBHCoverNone when none will do.
uint32_t BH_CoverCombat_FindCoverPoint(const BH_CoverSearch& search);

// The least distance of a chosen point from the target in a zone of the area type (0 to
// 5; any other counts as 0).
float BH_CoverCombat_AreaMinimumDistance(uint32_t areaType);

// The chance (percent) that a soldier at squared distance `d2` from his target advances:
// the far chance beyond the far distance, the near chance within the near one, and
// between them the line from one to the other. Distances are given squared.
float BH_CoverCombat_AdvanceChance(float d2, float nearSquared, float farSquared, float nearChance, float farChance);

// Whether a soldier moving to cover falls back from a close target: strictly within the
// engage distance, with a clear shot at him, unless he is already retreating.
bool BH_CoverCombat_FallsBack(float d2, float engageSquared, bool clearShot, bool retreating);

// Controller request bits of the cover combat.
inline constexpr uint32_t kBHControllerHoldingPosition = 0x20;
inline constexpr uint32_t kBHControllerFlanking = 0x80;
inline constexpr uint32_t kBHControllerAdvanceRequest = 0x100;
inline constexpr uint32_t kBHControllerAdvancing = 0x200;
inline constexpr uint32_t kBHControllerRetreating = 0x400;

enum class BH_CoverCombatState : uint32_t { kChoose = 1, kMoveToCover = 2, kHoldCover = 3, kFallBack = 4 };

class BH_Behaviour_CoverCombat : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_CoverCombat(BH_AIAgent_Human* agent);

  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  BH_CoverCombatState GetState() const { return m_eState; }
  uint32_t GetCoverPoint() const { return m_uCoverPoint; }
  uint32_t GetPreviousCoverPoint() const { return m_uPreviousCoverPoint; }
  bool WonAdvanceRoll() const { return m_bAdvanceRoll; }
  static uint32_t GetRefusedOrders();

  void SwitchToState(BH_CoverCombatState state);

 private:
  struct Scene {
    Kovan_Vector3 m_xOwner;
    Kovan_Vector3 m_xTarget;
    float m_fDistanceSquared = 0.0f;
  };

  BH_AIMoveController& Controller() const;
  uint32_t Guid() const;
  void Leave(BH_CoverCombatState next);
  void Enter(BH_CoverCombatState state);
  void Choose(const Scene& scene);
  void MoveToCoverUpdate(const Scene& scene, float dt);
  void HoldCoverUpdate(const Scene& scene);
  void FallBackUpdate(const Scene& scene, float dt);
  // Takes an ordered or chosen point when it is free; whether the update goes on.
  bool TakeOfferedPoint(uint32_t* offered);
  bool MoveToCover(uint32_t point, bool run);
  bool PickCoverNear(const Scene& scene);
  uint32_t FindCoverPoint(const Scene& scene, uint32_t preferred) const;
  std::vector<uint32_t> ZoneCoverPoints(const Scene& scene, uint32_t* areaType) const;
  void Reserve(BH_ObjectivePoint* point) const;
  void Release(uint32_t id) const;
  bool HasOverride() const;
  bool HasClearShot() const;
  void RequestStandStance() const;

  BH_AIAgent_Human* m_pxAgent;
  BH_CoverCombatState m_eState = BH_CoverCombatState::kChoose;
  float m_fElapsed = 0.0f;
  uint32_t m_uSearchCount = 0;
  bool m_abSearchFlags[3] = {};
  bool m_bAdvanceRoll = false;
  uint32_t m_uCoverPoint = kBHCoverNone;
  uint32_t m_uPreviousCoverPoint = kBHCoverNone;
  uint32_t m_uFlankPoint = kBHCoverNone;
  float m_fRangeHoldTime = 9.0f;
  uint32_t m_uRangeBand = 6;
  float m_fNodeDistance = 0.0f;
  bool m_bLeftPointFlag = false;
  Kovan_Vector3 m_xApproach;
  float m_fFallBackTimer = 0.0f;
  float m_fFireDelay = 0.0f;
};
