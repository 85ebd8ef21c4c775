#pragma once
// BH_AIAgent_Human: the agent of the soldiers (types 0x8005, 0x802C, 0x8033). Beside the
// game agent it holds the soldier's 73 tuning values, an accuracy factor that rises
// while the soldier is engaged and falls, after a hold, once he is not (it scales the
// hit-chance curve), and the word and flag the combat behaviours keep in its record. The
// controller messages of the combat behaviours set the movement controller's bytes.
//
// Record: version word (16 written), the game agent's record, the perception memory's
// (primary target, alarm level, alerted), then the tuning values in the order of the
// versions that added them (stored squared where they are kept squared), whether the
// controller targeted the local player's character, the flag and the word. Versions 1 to
// 15 end earlier; version 5 carries 24 bytes after the first range values that are read
// past. The accuracy state, T42 and T73 are not saved.
//
// A soldier the level's order givers list (the follow squad) gets an order object
// (EnsureOrder); each order record (0x80BD) then goes into it, printed when it is a new
// order ("ai: agent of <owner> takes order <kind> ..."), and the movement controller's
// state tells the giver how far the order is carried out. An order onto a sentry gun
// (0x8046: the gun, the leave-when-empty flag; 8 bytes, this machine's own) pushes the
// mount behaviour (3018) with both words. The senses' slower schedule
// runs only while the soldier has no orders. Soldiers are placed on the route graph with
// route state 1 and their route flag (bit 3). A soldier registers with the level's AI
// director (its agent list) and with the squad his owner names (its members) whenever his
// agent is reset while he is enabled and in range, and when his owner's enabling reaches
// the agent (message 3; it is printed: "ai: agent of <owner> registered with director
// <guid> (squad <guid>)"); without the director, or with a squad that is not there,
// registration waits, retried each frame.

#include <cstdint>
#include <memory>

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_AIHumanTuning.h"
#include "game/ai/BH_AIOrderRecord.h"

inline constexpr uint32_t kBHHumanAgentRecordVersion = 16;

inline constexpr uint16_t kBHMsgControllerMode = 0x8052;
inline constexpr uint16_t kBHMsgControllerHoldFire = 0x8053;
inline constexpr uint16_t kBHMsgControllerForceTarget = 0x8055;
inline constexpr uint16_t kBHMsgControllerReleaseTarget = 0x8056;
inline constexpr uint16_t kBHMsgControllerFlag3On = 0x8057;
inline constexpr uint16_t kBHMsgControllerFlag3Off = 0x8058;
inline constexpr uint16_t kBHMsgControllerSpecialOn = 0x805B;
inline constexpr uint16_t kBHMsgControllerSpecialOff = 0x805C;
inline constexpr uint16_t kBHMsgTargetLocalPlayer = 0x8067;
inline constexpr uint16_t kBHMsgInvestigated = 0x80C1;
inline constexpr uint16_t kBHMsgWeaponFired = 0x809D;
// The combat behaviours' own messages, handed to the top behaviour's tree (the last only
// to the combat root).
inline constexpr uint16_t kBHMsgCombatOrder = 0x801C;
inline constexpr uint16_t kBHMsgCombatCue = 0x80AA;
inline constexpr uint16_t kBHMsgCombatQuery = 0x8066;
inline constexpr uint16_t kBHMsgCombatQueryOther = 0x8068;
inline constexpr uint16_t kBHMsgCombatRootOnly = 0x80AB;
inline constexpr uint16_t kBHMsgWeaponStopped = 0x809E;
inline constexpr uint16_t kBHMsgOrderRecord = 0x80BD;
// The order onto a sentry gun (0x8046): the gun, then whether to leave it once empty.
inline constexpr uint32_t kBHMountOrderBytes = 8;
// The incapacitation word: none, down (the incapacitated behaviour runs), over (a halt
// followed it).
inline constexpr int32_t kBHIncapacitationNone = 0;
inline constexpr int32_t kBHIncapacitationOn = 1;
inline constexpr int32_t kBHIncapacitationOver = 2;

class BH_AIAgent_Human : public BH_AIAgent {
 public:
  explicit BH_AIAgent_Human(uint32_t ownerId) : BH_AIAgent(ownerId) {}

  int32_t GetAgentKind() const override { return 3; }
  const char* GetClassName() const override { return "BH_AIAgent_Human"; }
  Zell_Behaviour* MakeBehaviour(int32_t type) override;
  void Activate() override;
  void Deactivate() override;
  void Configure(const Kovan_PropertySet& set) override;
  void TakeTuning(const Kovan_PropertySet& set) override;
  void PerFrameUpdate(float dt) override;
  bool HandleMessage(const Kovan_Message* message) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  bool PlaceOnRouteGraph() override;
  void ResetBehaviours() override;
  bool RegisterWithGroups() override;
  bool UnregisterFromGroups() override;
  uint32_t GetTargetId() const override { return m_bComponents ? MemoryTargetId() : kBHNoTarget; }
  uint32_t GetValidTargetId() const override { return m_bComponents ? MemoryValidTargetId() : kBHNoTarget; }

  // Makes the order object once; whether there is one.
  bool EnsureOrder();
  // The sight's tuning and view angles from the owner's type and character (on
  // configuring, or before the first sensing of an agent never configured).
  void ApplyVisionTuning();
  const BH_AIOrderRecord* GetOrder() const { return m_pxOrder.get(); }
  // The 13-word record into the order object (none without it or without components).
  void SetOrderRecord(const BH_AIOrderDescription& record);

  // The hit-chance curve at the squared distance, scaled by the accuracy factor beyond
  // its first threshold.
  float GetHitChance(float squaredDistance) const { return m_xTuning.GetHitChance(squaredDistance, m_fAccuracy); }
  float GetRangeValue(float squaredDistance) const { return m_xTuning.GetRangeValue(squaredDistance); }
  bool HasPrimaryTarget() const;
  bool HasSecondaryTarget() const;

  // Aim helpers of the combat behaviours. The aim origin is the owner's position until the
  // actor keeps one of its own. Toward: the direction from it to the point becomes the
  // desired aim. Ahead: the owner's forward axis, the aim no longer settled. At target: the
  // primary target (else a hostile secondary one) or, with the controller's remembered-
  // position flag, where the memory last perceived it. At target actor: the primary target
  // (else the secondary when the owner is hostile to it), at the remembered position with
  // that flag.
  void SetDesiredAimToward(const Kovan_Vector3& point);
  void ResetAimAhead();
  void AimAtTarget();
  void AimAtTargetActor();

  const BH_AIHumanTuning& GetTuning() const { return m_xTuning; }
  // One value as the set would give it (squared where it is kept squared).
  void SetTuning(int32_t t, float value) { m_xTuning.Set(t, value); }
  float GetAccuracy() const { return m_fAccuracy; }
  int32_t GetCombatWord() const { return m_iCombatWord; }
  void SetCombatWord(int32_t word) { m_iCombatWord = word; }
  bool GetCombatFlag() const { return m_bCombatFlag; }
  void SetCombatFlag(bool flag) { m_bCombatFlag = flag; }
  int32_t GetIncapacitation() const { return m_iIncapacitation; }
  void SetIncapacitation(int32_t word) { m_iIncapacitation = word; }
  // Whether the senses and the controller are there: from construction (they are the
  // agent's own parts) until Deactivate, again from Activate.
  bool HasComponents() const { return m_bComponents; }

 protected:
  bool HasSenses() const override { return true; }
  void SensingUpdate(float dt) override;

 private:
  BH_AISenseState SenseState() const;
  void UpdateAccuracy(float dt);
  void Transfer(Kovan_Stream& stream, int32_t field, bool reading);
  void TransferFields(Kovan_Stream& stream, const int8_t* fields, int32_t count, bool reading);
  void TargetLocalPlayer();
  bool ChangeRegistration(bool join);
  // Registration is asked for when the owner is enabled (active) and in range.
  void RegisterIfOwnerActive();
  // The heart-rate event of the owner's shot at his target (kind 1).
  void RaiseHeartRate();
  // The mount behaviour (3018) pushed with the order's gun and flag.
  void MountSentryGun(uint32_t gun, bool leaveWhenEmpty);
  // The top behaviour's tree's answer; false without one.
  bool PassToTop(const Kovan_Message* message);

  BH_AIHumanTuning m_xTuning;
  float m_fRiseClock = 0.0f;
  float m_fDecayClock = 0.0f;
  float m_fAccuracy = 0.0f;
  float m_fHoldTimer = 0.0f;
  bool m_bAimingLatch = false;
  int32_t m_iCombatWord = 0;
  bool m_bCombatFlag = false;
  int32_t m_iIncapacitation = kBHIncapacitationNone;
  bool m_bComponents = true;
  std::unique_ptr<BH_AIOrderRecord> m_pxOrder;
  bool m_bVisionTuned = false;
};
