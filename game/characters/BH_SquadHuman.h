#pragma once
// BH_SquadHuman: the general human of the levels, the soldiers of squads and the players'
// humans of a match (type 0x8033; level records and announcements of the plain human's
// 0x8005 make one too). On the human it keeps the spotting state, a facing point held
// from old level records, the four finishing-move definition sets it offers as a target
// (sent after the human's record in its 300-byte state record) and whether finishing
// moves against it use their category's general list. Its level record is a derived
// one (versions 1001 to 1007) around the human's; a record that starts with the human's
// own version (999 or less) leaves the derived fields at their defaults. A squad human
// that is not hostile to it takes no damage from it, but in a match with friendly fire.

#include <cstdint>

#include "game/characters/BH_Human.h"

class Kovan_Stream;

inline constexpr uint16_t kBHTypeSquadHuman = 0x8033;
inline constexpr uint32_t kBHSquadHumanStateBytes = 300;
inline constexpr uint32_t kBHSquadHumanKillMoveSetsOffset = kBHHumanStateBytes;  // 284
inline constexpr int32_t kBHKillMoveSetCount = 4;
inline constexpr uint32_t kBHSquadHumanRecordVersion = 1007;
inline constexpr uint32_t kBHNoHeldPoint = 999;
inline constexpr uint32_t kBHAwaitFinishBytes = 4;
// The actor's behaviour bit the awaited finish mirrors.
inline constexpr uint32_t kBHBehaviourAwaitingFinish = 1u << 6;
inline constexpr uint16_t kBHMsgSquadHumanNoEffect = 0x80CF;
// The game behaviours show the selected weapon in the twin's hand, and take it out.
inline constexpr uint16_t kBHMsgShowWeapon = 0x8069;
inline constexpr uint16_t kBHMsgHideWeapon = 0x806A;
// The event-link condition a squad human fires once when it becomes a finishing move's victim.
inline constexpr uint16_t kBHConditionFinishingMoveVictim = 10409;
// The links a squad human fires when it announces the target it spotted.
inline constexpr uint16_t kBHConditionEnemySpotted = 10405;
// How long a squad human watches a live target before it announces it.
inline constexpr float kBHSpotDelay = 1.0f;
// Damage of this type hurts whoever deals it.
inline constexpr uint32_t kBHDamageAlwaysAllowed = 0x3d9e94b6;

class BH_SquadHuman : public BH_Human {
 public:
  explicit BH_SquadHuman(uint32_t guid);
  ~BH_SquadHuman() override;

  // Forced damage and damage the friendly-fire rule allows go to the human.
  void ApplyDamage(const BH_DamageRecord& request, bool forceKill) override;
  bool HandleMessage(Kovan_Message* message) override;
  // The agent's movement gives up its target before the human's death runs.
  void OnKilled(const BH_DamageEvent& event) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  // In a match the first state this human sends starts its respawn invulnerability.
  void SendToMachine(uint32_t playerGuid, bool reliable) override;

  bool IsSpotted() const { return m_bSpotted; }
  float GetSpotCountdown() const { return m_fSpotCountdown; }
  bool IsSecondTargetSeen() const { return m_bSecondTargetSeen; }
  uint32_t GetHeldPoint() const { return m_uHeldPoint; }
  float GetReservedValue(int32_t index) const { return m_afReserved[index]; }
  uint32_t GetKillMoveSet(int32_t moveType) const { return m_auKillMoveSets[moveType - 1]; }
  bool UsesGeneralKillMoveList() const { return m_bGeneralKillMoveList; }
  bool IsKillMoveEventSent() const { return m_bKillMoveEventSent; }
  // Hands every living, active squad-mate of this human's allegiance (this human too) the
  // stimulus of the target: its source and position.
  void AlertSquad(uint32_t target);

 protected:
  std::unique_ptr<BH_StanceGraph> NewStanceGraph(BH_HumanStanceOwner* owner) const override;
  uint32_t GetStateRecordBytes() const override { return kBHSquadHumanStateBytes; }
  void CaptureStateExtras(uint8_t* record) const override;

 private:
  bool IsDamageAllowed(const BH_DamageRecord& request) const;
  void ReadDerivedFields(Kovan_Stream& stream, uint32_t version);
  void HandleAwaitFinish(const Kovan_Message& message);
  // Watches the agent's target and announces it once, after the spotting delay of this
  // human's own unhindered time; losing the target rearms it.
  void UpdateSpotting(float dt);
  bool IsSpotUnhindered() const;

  bool m_bSpotted = false;
  float m_fSpotCountdown = -1.0f;
  bool m_bSecondTargetSeen = false;
  uint32_t m_uHeldPoint = kBHNoHeldPoint;
  float m_afReserved[2] = {45.0f, 20.0f};
  uint32_t m_auKillMoveSets[kBHKillMoveSetCount] = {0, 0, 0, 0};
  bool m_bGeneralKillMoveList = true;
  bool m_bKillMoveEventSent = false;
  bool m_bRespawnStateSent = false;
};

BH_SquadHuman* BH_ServerSquadHuman_Find(uint32_t guid);
int32_t BH_ServerSquadHuman_Count();

// Made and registered; null when it could not be made.
BH_SquadHuman* BH_SquadHuman_Create(uint32_t guid);
// The multiplayer respawn's creator: made and registered under the guid, found there.
void BH_SquadHuman_Spawn(uint32_t guid);
// The level factory's creator for the records of types 0x8005 and 0x8033.
void BH_SquadHuman_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
