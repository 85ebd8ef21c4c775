#pragma once
// BH_Behaviour_Incapacitated (type 3017): a wounded soldier on the ground. He falls (the
// fall plays through his stance graph), lies in a looping pose, fires at his target from
// the ground in bursts a second apart (ahead, left or right of him as it stands), and
// dies after 30 s lying, when the target gets behind him, or when he has taken more than
// 40 points of damage while down. Nothing changes while his client plays him dying (a
// kill move's victim). The life timer counts the game's frame step, not the update's dt:
// a paused or slowed update does not stretch his 30 s.
//
// The owner's interactive bit (kBHObjInteractive in its game flags) says whether others
// may act on him: clear while he falls, fires or dies, set while he lies.
//
// Record: version word (1), the behaviour record, state, life timer, fire timer, fire
// target; version 0 has the four fields before the behaviour record. A record that ends
// early is refused (failed flag) and logged.
//
// Also here, for the other behaviours of a soldier on the ground or in a panic: the owner
// human of an agent and the two ways to request a move (staged through the stance graph,
// direct to the client twin).

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;
class BH_AIAgent_Human;
class BH_Human;
class BH_MotionController;

// Game-flags bit of a server object others may act on (the finishing move's target).
inline constexpr uint32_t kBHObjInteractive = 0x8;
inline constexpr float kBHIncapacitatedLifeSeconds = 30.0f;
inline constexpr float kBHIncapacitatedBurstPause = 1.0f;
inline constexpr float kBHIncapacitatedDamageLimit = 40.0f;
inline constexpr float kBHIncapacitatedRagdollImpulse = 0.01f;
inline constexpr int32_t kBHSpeechIncapacitated = 8;

enum class BH_IncapacitatedState : int32_t { kNone = 0, kFalling = 1, kLying = 2, kFiring = 3, kDying = 4 };

// The move that fires from the ground at a target d away (P to T), with the owner's
// orientation M: behind him (forward component below 0) he dies instead (returns the
// death move); else ahead when the forward component outweighs the side one, else left
// for a target on his left (negative side component), right otherwise.
uint32_t BH_Incapacitated_FireMove(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                   const Kovan_Vector3& target);

BH_Human* BH_Behaviour_OwnerHuman(const BH_AIAgent& agent);
// Staged: handed to the owner's stance graph, the stance after it 3. Direct: message 161
// to his client twin at once. Neither does anything without the human (or its graph).
void BH_Behaviour_RequestStagedMove(BH_Human* human, uint32_t move);
void BH_Behaviour_RequestDirectMove(BH_Human* human, uint32_t move);
void BH_Behaviour_SetInteractive(BH_Human* human, bool on);
bool BH_Behaviour_IsInteractive(const BH_Human& human);
// The motion controller of the owner's client (null without a client or its moves).
BH_MotionController* BH_Behaviour_ClientMoves(uint32_t ownerId);
// Whether his client plays him dying (the kill move's victim flag).
bool BH_Behaviour_IsDying(uint32_t ownerId);
// What stopping still means for a soldier going down or halting: no walk along a route,
// a stop requested, his perception watchful (alert level 1) and freshly refreshed.
void BH_Behaviour_StandStill(BH_AIAgent& agent);
void BH_Behaviour_StopWalking(BH_AIAgent& agent);

class BH_Behaviour_Incapacitated : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_Incapacitated(BH_AIAgent_Human* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override;

  BH_IncapacitatedState GetState() const { return m_eState; }
  float GetLifeTimer() const { return m_fLifeTimer; }
  float GetFireTimer() const { return m_fFireTimer; }
  uint32_t GetFireTarget() const { return m_uFireTarget; }

 private:
  void SwitchToState(BH_IncapacitatedState state);
  void Fire();
  void UpdateLying();
  // Damage beyond the limit: he dies at once as a ragdoll.
  void DieOfWounds(BH_Human& human);
  void ReportDeath(BH_Human& human);

  BH_AIAgent_Human* m_pxAgent;
  BH_IncapacitatedState m_eState = BH_IncapacitatedState::kNone;
  float m_fLifeTimer = -1.0f;
  float m_fFireTimer = -1.0f;
  uint32_t m_uFireTarget = 999;
};
