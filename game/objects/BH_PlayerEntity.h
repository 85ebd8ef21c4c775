#pragma once
// The entity of one player (0x8026; guids from 1000, 1000 the first local player). The
// server side, BH_PlayerEntity, knows the character the player controls, the AI zone
// it stands in, the player's team and score counters, and sends them to every machine
// in the 28-byte record of messages 122 and 123; a change of character goes to the
// clients and to the player's machine as 0x809A. The client side applies them and shows
// the player's name from the lobby ("FAILEDTOGETNAMEFROMLOBBY %d" until the member
// appears, "FAILEDTOGETLOBBY %d" without a lobby).
//
// Record 122/123: character, value, counters 0 and 1 (signed 16 bits), 2, 3, then 6,
// 4, 5 (unsigned 16 bits), the match seconds left (only a multiplayer host counts
// them), a float match value. Counters beyond the 16-bit range are held at its ends
// (an unheld score above 32767 arrived negative).
//
// Level record (written at version 3): version, then versions 0 and 3: the server
// entity record and the character; 1: those, then two counted guid lists (dropped); 2:
// those, a dropped word and one counted guid list (dropped); others nothing.

#include <cstdint>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "game/objects/BH_PlayerSight.h"

inline constexpr uint16_t kBHTypePlayerEntity = 0x8026;
inline constexpr uint32_t kBHPlayerRecordBytes = 28;
// The player entity's record to its clients, and its announcement (the first, reliable).
inline constexpr uint16_t kBHMsgPlayerRecord = 122;
inline constexpr uint16_t kBHMsgPlayerAnnouncement = 123;
inline constexpr int32_t kBHPlayerCounters = 7;
inline constexpr uint16_t kBHMsgPlayerCharacter = 0x809A;
inline constexpr uint16_t kBHMsgPlayerTeam = 0x809C;
inline constexpr uint16_t kBHMsgFollowCamera = 0x8060;
inline constexpr uint16_t kBHMsgPlayerPair = 0x806E;
inline constexpr uint32_t kBHPlayerPairBytes = 12;

struct BH_PlayerNetRecord {
  uint32_t m_uCharacter = kKovanGuidNone;
  uint32_t m_uValue = kKovanGuidNone;
  int32_t m_aiCounters[kBHPlayerCounters] = {};
  uint16_t m_uSecondsLeft = 0;
  float m_fMatchValue = 0.0f;

  void Store(uint8_t (&out)[kBHPlayerRecordBytes]) const;
  // False (nothing read) for a payload shorter than the record.
  bool Load(const uint8_t* payload, uint32_t length);
};

class BH_PlayerEntity : public Kovan_ServerEntity {
 public:
  explicit BH_PlayerEntity(uint32_t guid);
  ~BH_PlayerEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void Update() override;

  // Gives up the current character (kept as the previous one when none follows),
  // possesses the new one and tells the clients and the player's machine (0x809A).
  void SetCharacter(uint32_t character);
  uint32_t GetCharacter() const { return m_uCharacter; }
  uint32_t GetPreviousCharacter() const { return m_uPreviousCharacter; }
  // The value the records carry: in a match the player's team (1 or 2), which the
  // clients' scoreboards show; 999 when none.
  void SetValue(uint32_t value) { m_uValue = value; }
  uint32_t GetValue() const { return m_uValue; }
  uint32_t GetZone() const { return m_uZone; }
  int32_t GetCounter(int32_t index) const;
  void SetCounter(int32_t index, int32_t value);
  BH_PlayerNetRecord MakeRecord() const;
  // A new round: the counters cleared and the value back to 999.
  void ResetRound();

 private:
  uint32_t m_uCharacter = kKovanGuidNone;
  uint32_t m_uPreviousCharacter = kKovanGuidNone;
  uint32_t m_uZone = kKovanGuidNone;
  uint32_t m_uValue = kKovanGuidNone;
  int32_t m_aiCounters[kBHPlayerCounters] = {};
  uint32_t m_auPair[2] = {0, 0};
  bool m_bAnnounced = false;
};

class BH_PlayerEntityClient : public Kovan_ClientEntity {
 public:
  explicit BH_PlayerEntityClient(uint32_t guid);
  ~BH_PlayerEntityClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  void OnPlayStart() override {}
  // The local player's entity looks through the camera: what his weapon aims at and the
  // name tags of the characters in view (BH_PlayerSight). Another player's entity on
  // this machine has no camera of its own to look through.
  void FrameUpdate() override;

  void ApplyRecord(const BH_PlayerNetRecord& record);
  void SetCharacter(uint32_t character);
  uint32_t GetCharacter() const { return m_uCharacter; }
  // How many characters this player has been given since the entity came: one more with
  // each respawn.
  int32_t GetCharactersTaken() const { return m_iCharactersTaken; }
  uint32_t GetValue() const { return m_uValue; }
  int32_t GetCounter(int32_t index) const;
  // Takes the lobby member's name once it is known.
  void ResolveName();
  const char16_t* GetName();
  bool IsNameResolved() const { return m_bNameResolved; }
  const BH_PlayerSight& GetSight() const { return m_xSight; }

 private:
  void SetFallbackName(const char* format);
  // 0x8060: the follow camera starts the shake named by the hash, as a global shake.
  void ShakeCamera(uint32_t shake) const;

  uint32_t m_uCharacter = kKovanGuidNone;
  uint32_t m_uLastTaken = kKovanGuidNone;
  int32_t m_iCharactersTaken = 0;
  uint32_t m_uValue = kKovanGuidNone;
  int32_t m_aiCounters[kBHPlayerCounters] = {};
  uint32_t m_auPair[2] = {0, 0};
  char16_t m_acName[32] = {};
  bool m_bNameResolved = false;
  BH_PlayerSight m_xSight;
};

void BH_PlayerEntity_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_PlayerEntity* BH_PlayerEntity_Find(uint32_t guid);
// The player entity of the character (current or previous), in table order; null none.
BH_PlayerEntity* BH_PlayerEntity_FindByCharacter(uint32_t character);
// That player entity's guid; 999 none.
uint32_t BH_PlayerEntity_GetGuidByCharacter(uint32_t character);
// Every player entity starts a new round (the multiplayer rules' round start).
void BH_PlayerEntity_ResetRound();
// The mean position of the players' characters that are active with health above 0;
// false when there is none.
bool BH_PlayerEntity_AveragePosition(Kovan_Vector3* position);
// The host's record step gave the player a character: its entity takes it.
void BH_PlayerEntity_GiveCharacter(uint32_t player, uint32_t character);
// The client of message 123 from a player entity (null for any other).
Kovan_Entity* BH_PlayerEntityClient_CreateFromMessage(Kovan_Message* message);
BH_PlayerEntityClient* BH_PlayerEntityClient_Find(uint32_t guid);
// The player entity client of the character, in table order; null none.
BH_PlayerEntityClient* BH_PlayerEntityClient_FindByCharacter(uint32_t character);
// That client's guid; 999 none.
uint32_t BH_PlayerEntityClient_GetGuidByCharacter(uint32_t character);
// The local player's look, drawn when switched on (tags show the name of the player
// controlling the character, else its guid): his entity's last look, or until his
// machine holds an entity of his own, the local character's look from the frame's camera.
void BH_PlayerEntityClient_DrawLocalSight();
// The seconds left of the match a multiplayer host counts down (the multiplayer rules
// install it; none: 0).
void BH_PlayerEntity_SetMatchClock(uint16_t (*secondsLeft)());

// The match as the last player record told this machine: the seconds left and when they
// came (the frame clock's milliseconds), so the time shown can run on between records,
// and the match value (taken only on a machine that shows the game). A host sends its
// own match value.
struct BH_ReceivedMatch {
  uint16_t m_uSecondsLeft = 0;
  uint32_t m_uStampMilliseconds = 0;
  float m_fMatchValue = 0.0f;
};
BH_ReceivedMatch& BH_PlayerEntity_ReceivedMatch();

// Friend or foe of an aimed-at character with its team word, for a player of `ownTeam`:
// single player: an enemy on team 2, a friend on 0 or 1; game modes up to 4 are every
// one for themselves; 5 to 9 compare the two players' teams.
struct BH_FriendOrFoe {
  bool m_bFriendly = false;
  bool m_bEnemy = false;
};
BH_FriendOrFoe BH_PlayerEntity_Judge(bool singlePlayer, int32_t gameMode, int32_t candidateTeam,
                                     int32_t ownTeam);
