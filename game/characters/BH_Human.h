#pragma once
// BH_Human: the server half of every human (the player's character and the soldiers),
// never made on its own: the human types derive from it and set their entity type over
// its 0x8005. On the character it adds a voice (lines by category, while speech is on,
// not silenced and alive), the alert and crouch posture the client animates, the chance
// to fall incapacitated instead of dying (health held at 1, the body's physics off), a
// heart-rate model for the player type, the equipment set the client dresses the model
// with, ladders and fast ropes (BH_HumanLadder), the 284-byte record of messages 122 and
// 123 (BH_HumanState), and its level record (versions 1 to 13).
//
// Messages from other machines pass the human's sender checks first
// (BH_HumanSenderChecks); every handler checks its payload's length before reading it.

#include <cstdint>
#include <vector>
#include <memory>

#include "game/characters/BH_Character.h"
#include "game/characters/BH_HumanLadders.h"
#include "game/characters/BH_HumanState.h"

class BH_HeartRate;
struct BH_SquadOrder;
class BH_HumanStanceOwner;
class BH_HumanWeaponStanceOwner;
class BH_StanceGraph;
class Kovan_Random;

inline constexpr uint16_t kBHTypeHuman = 0x8005;
inline constexpr uint32_t kBHHumanRecordVersion = 13;
// A level record's first word from which on it is a human type's own version.
inline constexpr uint32_t kBHDerivedHumanVersionBase = 1000;

// Posture flags.
inline constexpr uint32_t kBHPostureCrouched = 0x1;
inline constexpr uint32_t kBHPostureAlert = 0x2;
inline constexpr uint32_t kBHPostureModeMask = 0xC;
inline constexpr uint32_t kBHPostureModeShift = 2;
inline constexpr uint32_t kBHPostureIncapacitated = 0x10;
inline constexpr uint32_t kBHPostureClient5 = 0x20;
inline constexpr uint32_t kBHPostureClient6 = 0x40;
inline constexpr uint32_t kBHPostureAwaitingFinish = 0x80;
inline constexpr uint32_t kBHPostureSilenced = 0x100;
inline constexpr uint32_t kBHPostureSpeechEnabled = 0x200;
inline constexpr uint32_t kBHPostureClient10 = 0x400;
inline constexpr uint32_t kBHPostureClient11 = 0x800;

// Messages the human takes.
// An area to sweep {ignored, area guid, mode}: a leading human first hands its squad's lead on.
inline constexpr uint16_t kBHMsgSweepArea = 0x8009;
// Item requests for the human's agent.
inline constexpr uint16_t kBHMsgAgentUseItem = 0x8013;
inline constexpr uint16_t kBHMsgAgentItemAction = 0x8014;
// The human becomes its squad's leader.
inline constexpr uint16_t kBHMsgLeadSquad = 0x8043;
inline constexpr uint16_t kBHMsgSpeechOn = 0x8061;
inline constexpr uint16_t kBHMsgSpeechOff = 0x8062;
inline constexpr uint16_t kBHMsgControllerState = 0x8074;
// The holder of a prepared grenade asks for it to be thrown: {16-bit type (0x8043), 16-bit,
// 32-bit object, position, rotation (x y z w), velocity, 32-bit, 32-bit flags}.
inline constexpr uint16_t kBHMsgSpawnEntity = 0x8075;
inline constexpr uint32_t kBHSpawnEntityBytes = 56;
inline constexpr uint16_t kBHMsgFinishOff = 0x80B2;
inline constexpr uint16_t kBHMsgDieNow = 0x80B5;
inline constexpr uint16_t kBHMsgGrabLadder = 0x80BA;
inline constexpr uint16_t kBHMsgLadderGrabbed = 0x80BB;
inline constexpr uint16_t kBHMsgClimb = 0x80BC;
inline constexpr uint16_t kBHMsgResurrect = 0x80CA;
inline constexpr uint16_t kBHMsgAwaitFinish = 0x80CB;
inline constexpr uint16_t kBHMsgSay = 0x80CC;
// Messages the client twin plays: a speech line, and the client's own message.
inline constexpr uint16_t kBHMsgSpeechLine = 0x8085;
inline constexpr uint16_t kBHMsgForClient = 0x80D1;
inline constexpr uint32_t kBHControllerStateBytes = 96;
inline constexpr uint32_t kBHControllerFlagsByte = 92;
// The damage of a finishing move.
inline constexpr uint32_t kBHDamageFinish = 0xa3966db2;

// Speech categories (rows of the speech bank).
inline constexpr int32_t kBHSpeechConfirmKill = 2;
inline constexpr int32_t kBHSpeechDeath = 3;
inline constexpr int32_t kBHSpeechInjured = 10;
inline constexpr int32_t kBHSpeechEnemySpotted = 14;
inline constexpr int32_t kBHSpeechCategories = 31;
// The category's name in the speech bank ("" outside 0..30).
const char* BH_Human_SpeechCategoryName(int32_t category);
// The category of that name, -1 for none.
int32_t BH_Human_SpeechCategoryOf(const char* name);

// The console variables the human reads.
inline constexpr const char* kBHResurrectOnDeathVar = "BH.Player.ResurrectOnDeath";
inline constexpr const char* kBHAlwaysIncapacitateVar = "BH.Debug.KillMove.AlwaysIncapacitate";

class BH_Human : public BH_Character {
 public:
  ~BH_Human() override;

  // Damage: the heavy-hit rule, the heart-rate event, "INJURED" and the killer's line.
  void ApplyDamage(const BH_DamageRecord& request, bool forceKill) override;
  // The health loss: "DEATH" once, the awaited finish of an ally in single player, or
  // incapacitation instead of death.
  void ReduceHealth(float amount) override;
  // The actor's report, then a sound the AI hears, naming the actor that caused it.
  void OnDamaged(const BH_DamageEvent& event) override;
  void OnKilled(const BH_DamageEvent& event) override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Update() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  // The actor's weapons and explosives, then the torch, detonator and goggles the resource
  // names, each weapon with a full clip and its reserve; the run prints what each human
  // starts with.
  bool CreateStartingItems() override;
  // The torch the resource's "Torch" value names, null without one.
  const BH_EquipmentItem* GetTorchItem() const;
  // The selected weapon's item set; null without one.
  const Kovan_PropertySet* GetWeaponProperties() const;
  // The actor's release, then the AI form's stance graph when the human has none.
  void ReleaseFromPlayer() override;
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  int32_t GetRegionIndex(int32_t hitPart) const override;
  // One hit part of each region, -1 for a region without one.
  static int32_t GetRegionHitPart(int32_t region);

  void Say(int32_t category);
  void SetAlert(bool alert);
  void SetCrouched(bool crouched);
  void SetIncapacitatedFlag(bool on);
  void SetSilenced(bool on);
  // Posture bit 7: the human waits for its finishing move.
  void SetAwaitingFinish(bool on);
  void SetPostureMode(uint32_t mode);
  void SetIncapacitationBarred(bool on) { m_bIncapacitationBarred = on; }
  bool CanBeIncapacitated();
  bool CheckIncapacitatedSpace(const Kovan_Vector3& position, const Kovan_Vector3& direction,
                               float distance) const;

  uint32_t GetPostureFlags() const { return m_uPosture; }
  bool IsCrouched() const { return (m_uPosture & kBHPostureCrouched) != 0; }
  bool IsAlert() const { return (m_uPosture & kBHPostureAlert) != 0; }
  bool IsIncapacitated() const { return (m_uPosture & kBHPostureIncapacitated) != 0; }
  bool IsSpeechEnabled() const { return (m_uPosture & kBHPostureSpeechEnabled) != 0; }
  bool IsSilenced() const { return (m_uPosture & kBHPostureSilenced) != 0; }
  bool IsAwaitingFinish() const { return (m_uPosture & kBHPostureAwaitingFinish) != 0; }
  bool IsAlwaysIncapacitated() const { return m_bAlwaysIncapacitate; }
  bool IsDeathAnnounced() const { return m_bDeathAnnounced; }
  bool NeedsStateRefresh() const { return m_bStateRefresh; }
  int32_t GetHumanTypeCode() const { return m_iHumanType; }
  uint32_t GetVoiceSet() const { return m_uVoiceSet; }
  uint32_t GetUseTarget() const { return m_uUseTarget; }
  uint32_t GetEquipmentSet() const { return m_uEquipmentSet; }
  int32_t GetEquipmentMode() const { return m_iEquipmentMode; }
  const int32_t* GetEquipmentSlots() const { return m_aiEquipmentSlots; }
  // A spawner's draw: the "Equipment" set the client dresses the model with (mode 0),
  // which the resource's own "Equipment" no longer replaces.
  void TakeSpawnedEquipment(uint32_t equipmentSet) {
    m_uEquipmentSet = equipmentSet;
    m_iEquipmentMode = 0;
  }
  float GetDamageWhileControlled() const { return m_fDamageWhileControlled; }
  float GetLastStateTime() const { return m_fLastStateTime; }
  BH_HeartRate* GetHeartRate() const { return m_pxHeartRate.get(); }
  BH_HumanLadder& GetLadder() { return m_xLadder; }
  const BH_HumanLadder& GetLadder() const { return m_xLadder; }
  uint32_t GetLadderState() const { return m_xLadder.GetState(); }
  // The squad that took the human as a member (999: none).
  uint32_t GetSquad() const { return m_uSquad; }
  // The order zone he was sent to sweep by 0x8009 (null none): its guid, mode, the
  // flags of the mode and a state the AI's behaviours and his frame move on.
  const BH_SquadOrder* GetSweepTask() const { return m_pxSweep.get(); }
  BH_SquadOrder* GetSweepTask() { return m_pxSweep.get(); }
  // The sweep's event points of each kind (1002, then 1003), only active ones when asked;
  // none without a sweep. Collecting takes the active ones.
  void CountAreaMembers(int32_t* first, int32_t* second, bool onlyActive) const;
  void CollectAreaMembers(std::vector<uint32_t>* first, std::vector<uint32_t>* second) const;
  // 0x801C {0, point} to himself, for his agent, when the event point exists.
  void RequestCheck(uint32_t point);
  // Every first-kind point and one second-kind point drawn at random, none of them the
  // excluded one, are asked to be checked; nothing of the second kind when the draw fails.
  void PickNextCheck(uint32_t excluded);
  // The row of a per-type stance table this human plays (0 unless its type has rows).
  virtual uint32_t GetStanceVariant() const { return 0; }
  void SetSquad(uint32_t squad) { m_uSquad = squad; }

  // Message 161 to the client twin: start the move.
  void SendMove(uint32_t move);
  // A reliable message to the client twin (route 2, this human's guid as source).
  void SendToTwin(uint16_t id, const uint8_t* payload, uint32_t length);
  // The draws of the incapacitation chance (the global generator when none is set).
  void SetRandom(Kovan_Random* random) { m_pxRandom = random; }

 protected:
  Kovan_EntityAgent* CreateAgent() override;
  BH_Human(uint32_t guid, uint16_t typeWord = kBHTypeHuman);

  uint32_t GetSnapshotBytes() const override { return kBHHumanStateBytes; }
  void CaptureSnapshotRecord(uint8_t* record) const override;
  // A player's human regains no health by itself.
  void UpdateRegeneration(float dt) override;
  // The state record of message 123: the 284-byte record, then what a human type adds.
  virtual uint32_t GetStateRecordBytes() const { return kBHHumanStateBytes; }
  virtual void CaptureStateExtras(uint8_t* record) const { (void)record; }
  // A human type's level record starts with its own version (1000 and up), which this
  // consumes; a record that starts with the plain human's (999 or less) answers 0 and is
  // left whole.
  static uint32_t ReadDerivedVersion(Kovan_Stream& stream);
  // Undamageable for the seconds given; the frame update counts them down and restores it.
  void GiveInvulnerability(float seconds);
  // The stance graph of this type's AI form (none for a type without one).
  virtual std::unique_ptr<BH_StanceGraph> NewStanceGraph(BH_HumanStanceOwner* owner) const;
  // Post-load's step for a living AI human: the graph made when missing, then reset.
  void PrepareStanceGraph();

 private:
  friend struct BH_HumanState;

  void ApplyControllerState(const uint8_t* payload, uint32_t length);
  void TakeRoundCount(const uint8_t* payload, uint32_t length);
  void FireAgain();
  void ThrowRequestedGrenade(const uint8_t* payload, uint32_t length);
  // A thrown explosive's request for its object in hand (attached, not thrown): the
  // template the next spawn request throws. Other throw messages are not in-hand requests.
  bool TakeInHandRequest(const Kovan_Message& message);
  void DropWeaponAtDeath(const BH_DamageEvent& event);
  void ChangePosture(uint32_t bit, bool on, bool stanceChange);
  bool IsHeavyHit(const BH_DamageRecord& request, bool forced) const;
  void SayKillerLine(const BH_DamageRecord& request) const;
  void ReportDamageToPerception(const BH_DamageRecord& request);
  void Incapacitate();
  void DiscardHeartRateUnlessPlayerType();
  void UpdateHeartRate(float healthBefore);
  void UpdateSweepTask();
  void SendFullStateInMatch();
  // Makes the type's graph when the human has none; a failed allocation leaves it without.
  void MakeStanceGraph();
  bool ReadVersionFields(Kovan_Stream& stream, uint32_t version);

  int32_t m_iHumanType = 0;
  uint32_t m_uUseTarget = kBHNoUseTarget;
  uint32_t m_uInHandTemplate = 0;
  bool m_bAlwaysIncapacitate = false;
  uint32_t m_uVoiceSet = 0;
  float m_fDamageWhileControlled = 0.0f;
  uint32_t m_uPosture = kBHPostureSpeechEnabled;
  std::unique_ptr<BH_HeartRate> m_pxHeartRate;
  float m_fInvulnerability = 0.0f;
  float m_fLastStateTime = 0.0f;
  bool m_bHeavyHit = false;
  bool m_bStartingItemsReported = false;
  bool m_bRoundCountReported = false;
  uint32_t m_uEquipmentSet = kBHDefaultEquipmentSet;
  int32_t m_iEquipmentMode = 3;
  int32_t m_aiEquipmentSlots[kBHEquipmentSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  BH_HumanLadder m_xLadder;
  bool m_bDeathAnnounced = false;
  bool m_bIncapacitationBarred = false;
  bool m_bStateRefresh = false;
  Kovan_Random* m_pxRandom = nullptr;
  uint32_t m_uSquad = 999;
  std::unique_ptr<BH_HumanWeaponStanceOwner> m_pxGraphOwner;
  std::unique_ptr<BH_SquadOrder> m_pxSweep;
};

// The guids in a random order (the first `count` of `out`): each position draws source
// indices until one not yet placed comes up, with 4 x count draws in all; a list of one is
// copied without a draw. False when the draws ran out (the positions not reached hold
// 999).
bool BH_Human_ShuffleGuids(const uint32_t* guids, int32_t count, uint32_t* out, Kovan_Random& random);

// A human type's level creator: the new human (none when it could not be made) reads its
// record, starts its agent and prints its first state under `kind`.
void BH_Human_ReadFromLevel(BH_Human* human, Kovan_Stream& record, const char* kind);

// The server humans by guid.
BH_Human* BH_ServerHuman_Find(uint32_t guid);
int32_t BH_ServerHuman_Count();
// The live server humans, in table order.
std::vector<BH_Human*> BH_ServerHuman_All();
