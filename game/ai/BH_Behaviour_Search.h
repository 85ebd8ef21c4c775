#pragma once
// BH_Behaviour_Search (type 3003): the soldier looks for the cause of a disturbance. He
// takes what his perception memory weighs highest (a heard sound, a report) or, when it is
// more than 25 units away or there is nothing, an investigation point of the zone he
// stands in (the most attractive within 15 units above its threshold, else the nearest
// within 25), claimed while he holds it; he walks there, investigates, and looks again;
// with nothing left he idles and retries after each idle. A second soldier never walks to
// the search position another searcher already walks to: he takes a point instead. He
// hands over (finishes) once he has a hostile target or is fully alert.
//
// Not yet here: the body (code 7) and shock states, the panic hand-over and the check of
// allies fighting the player; the moves are the stance graph's plain investigate and idle
// requests through the cover fighter's port.
//
// Record (version 2): version, the behaviour record, state, next state, saved body
// interest, search code, search position, body id, prefer near points, investigation
// point id, saved posture hold; a record ending early is refused and logged.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;
class BH_AIMoveController;
class BH_InvestigationPoint;

class BH_AIZone;

// What a soldier says on taking a reaction code (null: nothing); an investigation point
// (code 2) is called unfruitful on a roll of 19 or less out of 100 only.
const char* BH_Search_SpeechFor(int32_t code);
// The soldier's next investigation point of the zone around `at`: with `preferAttractive`
// the most attractive within 15 units above its threshold, else (or without one) the
// nearest within 25; only a free point other than `held`. Null when none.
BH_InvestigationPoint* BH_Search_FindPoint(const BH_AIZone* zone, const Kovan_Vector3& at, bool preferAttractive,
                                           const BH_InvestigationPoint* held);
// Whether another searching or investigating soldier walks to the position.
bool BH_Search_AnotherWalksTo(const void* self, const Kovan_Vector3& position);
void BH_Search_RegisterWalker(const void* self, const BH_AIMoveController* controller);
void BH_Search_UnregisterWalker(const void* self);

enum class BH_SearchState : int32_t {
  kEvaluate = 0,
  kGoTo = 1,
  kAtPoint = 2,
  kAtBody = 3,
  kAtSound = 4,
  kShock = 5,
  kHandOver = 6,
  kNothingFound = 7,
  kPanic = 8,
};
inline constexpr int32_t kBHSearchCodePoint = 2;

class BH_Behaviour_Search : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Search(BH_AIAgent_Human* agent);
  ~BH_Behaviour_Search() override;

  bool Start() override;
  void Stop() override;
  void PerFrameUpdate(float dt) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  // What to search next: the code chosen (0 nothing); with `queryOnly` nothing changes,
  // with `force` a code no higher than the one followed replaces it, with `points` an
  // investigation point is looked for whatever the memory holds.
  int32_t Evaluate(bool queryOnly, bool force, bool points);
  void SwitchToState(BH_SearchState state);

  BH_SearchState GetState() const { return m_eState; }
  int32_t GetSearchCode() const { return m_iSearchCode; }
  const Kovan_Vector3& GetSearchPosition() const { return m_xSearchPosition; }
  uint32_t GetPointId() const { return m_uPointId; }

 private:
  BH_AIMoveController& Controller() const;
  uint32_t Guid() const;
  bool OwnerPosition(Kovan_Vector3* out) const;
  bool HasHostileTarget() const;
  void Say(const char* category) const;
  void Alert();
  void Cleanup();
  void ReleasePoint();
  void Enter(BH_SearchState state);
  void EnterGoTo();
  void AfterLooking(bool togglePreference);
  bool IsMovePlaying() const;
  void RequestMove(const char* move) const;

  BH_AIAgent_Human* m_pxAgent;
  BH_SearchState m_eState = BH_SearchState::kEvaluate;
  int32_t m_iNextState = 9;
  bool m_bSavedBodyInterest = false;
  int32_t m_iSearchCode = 0;
  Kovan_Vector3 m_xSearchPosition;
  uint32_t m_uBodyId = 999;
  bool m_bPreferNear = true;
  uint32_t m_uPointId = 999;
  BH_InvestigationPoint* m_pxPoint = nullptr;
  bool m_bSavedPostureHold = false;
};
