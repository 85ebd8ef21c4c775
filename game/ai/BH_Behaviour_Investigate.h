#pragma once
// BH_Behaviour_Investigate (type 3011): a soldier who noticed something goes to look at
// it, investigates there, visits up to two investigation points of his zone (claimed while
// he holds them), raises the alarm (handing over to the combat root, type 3000) when what
// he finds is hostile or the local player comes within 5 m, and otherwise walks back to
// where he started and calms down. A second soldier never walks to the place another
// already walks to: he takes the nearest point instead. He walks through a navigate child.
//
// Not yet here: the body check (code 7 looks around like a sound), the shock reaction,
// the panic hand-over, the allies of the zone and the final turn to the start facing (he
// calms down on arriving back).
//
// Record (version 4): version, the behaviour record, saved body interest, state, squad id,
// owner id, reaction code, investigate position, body id, prefer interest, point id, start
// position, start orientation (9 floats), points visited, point limit, waiting for the
// animation. Older versions put the behaviour record last and end earlier (1: no points
// visited or limit, 2: no waiting flag). A record ending early is refused and logged.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;
class BH_AIMoveController;
class BH_InvestigationPoint;

enum class BH_InvestigateState : int32_t {
  kNone = 0,
  kCalm = 1,
  kGo = 2,
  kLookAtPoint = 3,
  kCheckBody = 4,
  kLookAround = 5,
  kShock = 6,
  kAlarm = 7,
  kFinish = 8,
  kPanic = 9,
};

class BH_Behaviour_Investigate : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Investigate(BH_AIAgent_Human* agent);
  ~BH_Behaviour_Investigate() override;

  bool Start() override;
  void Stop() override;
  void PerFrameUpdate(float dt) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  int32_t Evaluate(bool queryOnly, bool force, bool rescan);
  void SwitchToState(BH_InvestigateState state);

  BH_InvestigateState GetState() const { return m_eState; }
  int32_t GetReactionCode() const { return m_iReactionCode; }
  uint32_t GetPointId() const { return m_uPointId; }
  uint32_t GetPointsVisited() const { return m_uPointsVisited; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }

 private:
  BH_AIMoveController& Controller() const;
  uint32_t Guid() const;
  bool OwnerPosition(Kovan_Vector3* out) const;
  void Say(const char* category) const;
  void FocusOn(uint32_t character);
  void ReleasePoint();
  void RequestMove(uint32_t move);
  bool IsMovePlaying() const;
  void GoToPosition();
  void AlertNearby();
  void UpdateGo();
  void UpdateLooking(bool togglePreference, bool preference);
  void UpdateFinish();
  bool AlarmHeard();

  BH_AIAgent_Human* m_pxAgent;
  BH_InvestigateState m_eState = BH_InvestigateState::kNone;
  uint32_t m_uSquadId = 999;
  uint32_t m_uOwnerId = 999;
  float m_fSavedArrivalRadius = 0.75f;
  bool m_bSavedBodyInterest = false;
  bool m_bWaiting = false;
  bool m_bAnimationEnded = true;
  int32_t m_iReactionCode = 0;
  Kovan_Vector3 m_xPosition;
  uint32_t m_uBodyId = 999;
  bool m_bPreferInterest = true;
  uint32_t m_uPointId = 999;
  BH_InvestigationPoint* m_pxPoint = nullptr;
  Kovan_Vector3 m_xStartPosition;
  Kovan_Matrix33 m_xStartOrientation = Kovan_Matrix33::Identity();
  uint32_t m_uPointsVisited = 0;
  uint32_t m_uPointLimit = 2;
  bool m_bCombatPushed = false;
};
