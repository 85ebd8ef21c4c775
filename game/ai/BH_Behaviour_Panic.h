#pragma once
// BH_Behaviour_Panic (type 3024): while his movement controller's panic request (bit
// 0x10) is raised, the soldier cowers with the panic move; whenever he has a fresh threat
// (a target, else a focus, perceived at most 3 s ago) he fires back blindly at where it
// was, through his shooting child (type 3002, which may be missing: then he only aims).
// A threat under 1 s old moves the aim point; one too close is pushed out along the line
// of sight to his weapon's second range less 5 m, at his aim height. Without a threat he
// forgets what he perceived and cowers again. It ends when the request is withdrawn, he
// dies or is silenced (posture 0x100), or an order arrives (his own or his squad's).
//
// The fire-at-position request (its flag and point) is held here until the shooting
// child reads it.
//
// Record: version word (1), the behaviour record, state, saved body interest; version 0
// has the saved body interest before the behaviour record. A record that ends early is
// refused (failed flag) and logged.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;
class BH_Human;
struct Zell_Stimulus;

inline constexpr float kBHPanicFreshSeconds = 3.0f;
inline constexpr float kBHPanicAimRefreshSeconds = 1.0f;
inline constexpr float kBHPanicRangeMargin = 5.0f;

enum class BH_PanicState : int32_t { kNone = 0, kCower = 1, kFightBack = 2 };

// Where a blind shot from `origin` at a threat at `threat` is aimed: along the line to it,
// at least `secondRange` - 5 m away, at the origin's height.
Kovan_Vector3 BH_Panic_AimPoint(const Kovan_Vector3& origin, const Kovan_Vector3& threat, float secondRange);

class BH_Behaviour_Panic : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Panic(BH_AIAgent_Human* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  bool Start() override;
  void Stop() override;
  void PerFrameUpdate(float dt) override;

  BH_PanicState GetState() const { return m_eState; }
  const Kovan_Vector3& GetAimPoint() const { return m_xAimPoint; }
  bool IsFiringAtPosition() const { return m_bFireAtPosition; }
  const Kovan_Vector3& GetFirePosition() const { return m_xFirePosition; }

 private:
  // The threat record to fire back at; null without a fresh one.
  const Zell_Stimulus* FreshThreat() const;
  bool ShouldEnd(const BH_Human* human) const;
  bool HasOrders(const BH_Human& human) const;
  void StopCurrentMove(const BH_Human& human) const;
  void EnterCower();
  void EnterFightBack();
  void KeepPanicMoveGoing() const;
  void FightBack(const BH_Human& human);
  void SetFireAtPosition(bool on, const Kovan_Vector3& point);

  BH_AIAgent_Human* m_pxAgent;
  BH_PanicState m_eState = BH_PanicState::kNone;
  bool m_bSavedBodyInterest = false;
  Kovan_Vector3 m_xAimPoint;
  Zell_Behaviour* m_pxShoot = nullptr;
  bool m_bFireAtPosition = false;
  Kovan_Vector3 m_xFirePosition;
};
