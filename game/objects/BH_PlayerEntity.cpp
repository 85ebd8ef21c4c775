/*
 * Keeps one player's state in step between the machine that runs the game and the machines that
 * show it. The server half owns the character, counters and value, and packs them through
 * MakeRecord into a fixed-size record: a reliable announcement once, then a plain record at each
 * Update. The client half is created from that announcement and overwrites its own copy with each
 * later record, while separate messages carry changes of character or team ahead of the next
 * record. Both halves register themselves in a guid table on construction and leave it on
 * destruction, and the lookups by guid or character go through those tables. The match clock and
 * match value are one shared global per machine, not per player.
 */
#include "game/objects/BH_PlayerEntity.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMember.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorRules.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_StreamLimits.h"

namespace {

constexpr int32_t kRecordVersion = 3;
constexpr uint16_t kMsgRecord = kBHMsgPlayerRecord;
constexpr uint16_t kMsgAnnounce = kBHMsgPlayerAnnouncement;
// Outside single player, modes up to this one make everybody an enemy; see BH_PlayerEntity_Judge.
constexpr uint16_t kLastSinglePlayerMode = 4;
constexpr int32_t kLastTeamMode = 9;
constexpr int32_t kEnemyTeam = 2;
// Must equal the size of the client's m_acName, since the copy loops bound their writes by it. One
// place goes to the terminator, so a name keeps at most 31 characters.
constexpr size_t kNameChars = 32;

BH_GuidTable<BH_PlayerEntity> g_xPlayers;
BH_GuidTable<BH_PlayerEntityClient> g_xClients;
// Stays null until BH_PlayerEntity_SetMatchClock installs a clock; MakeRecord tests it before
// calling.
uint16_t (*g_pfnSecondsLeft)() = nullptr;
// Written by ApplyRecord whichever player the record belongs to, so the last record to arrive
// wins. MakeRecord reads the match value back from here when this machine sends.
BH_ReceivedMatch g_xReceivedMatch;

int32_t Held(int32_t value, int32_t low, int32_t high) { return std::clamp(value, low, high); }

// Clamps before narrowing, so a large count sticks at the limit instead of wrapping. Signed 40000
// is held at 32767 and stored as FF 7F; unsigned -5 becomes 0; signed -2 is stored as FE FF. The
// low byte comes first whatever the machine's own byte order.
void StoreCounter(uint8_t* at, int32_t value, bool isSigned) {
  const int32_t held = isSigned ? Held(value, INT16_MIN, INT16_MAX) : Held(value, 0, UINT16_MAX);
  const auto bits = static_cast<uint16_t>(held);
  at[0] = static_cast<uint8_t>(bits);
  at[1] = static_cast<uint8_t>(bits >> 8);
}

// The signed case must pass through int16_t to get its sign back: FE FF gives 0xFFFE, which is -2
// when signed and 65534 when not. The flag has to match the one StoreCounter was given.
int32_t LoadCounter(const uint8_t* at, bool isSigned) {
  const auto bits = static_cast<uint16_t>(at[0] | (at[1] << 8));
  return isSigned ? static_cast<int16_t>(bits) : bits;
}

// The record's 16-bit counters by offset: 0 and 1 signed, then 2, 3, 6, 4, 5.
struct CounterPlace {
  int32_t m_iCounter;
  uint32_t m_uOffset;
};
// Store and Load both walk this table, so the two directions cannot drift apart. Counter 6 sits at
// offset 16, between 3 and 4. The seven entries fill bytes 8 to 21, right up to the seconds at 22;
// moving one changes the wire format for every machine.
constexpr CounterPlace kCounterPlaces[] = {{0, 8}, {1, 10}, {2, 12}, {3, 14}, {6, 16}, {4, 18}, {5, 20}};

// Must pass before any payload word is loaded: it rejects both a missing payload and one too short
// for the words the caller wants.
bool HasWords(const Kovan_Message& message, uint32_t bytes) {
  return message.m_pPayload != nullptr && message.m_uLength >= bytes;
}

// Sends a single word, the new character's guid, with the player as source so the receiver knows
// whose character changed. When no message can be allocated the change is not announced here, but
// the next record still carries the character.
void SendCharacter(uint32_t player, uint32_t character, uint32_t destination) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgPlayerCharacter, 4, kBHTypePlayerEntity, nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(character, message->m_pPayload);
  message->m_uDestination = destination;
  message->m_uSource = player;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

// Builds the announcement and the periodic record alike; only the id differs. The message comes
// back unsent so that the caller can add the reliable flag or choose another way to send it. Null
// when allocation fails, which callers must check.
Kovan_Message* RecordMessage(uint16_t id, const BH_PlayerEntity& player) {
  Kovan_Message* message = Kovan_Message_Alloc(id, kBHPlayerRecordBytes, kBHTypePlayerEntity, nullptr);
  if (message == nullptr) return nullptr;
  uint8_t record[kBHPlayerRecordBytes];
  player.MakeRecord().Store(record);
  std::memcpy(message->m_pPayload, record, sizeof(record));
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = player.GetGuid();
  return message;
}

// Counter 0 serves as the team here, the same counter that the team message sets. A character no
// player controls gives -1, which is distinct from the teams 0, 1 and 2. BH_PlayerSight calls this
// through the pointer set in Judgement.
int32_t PlayerTeamOf(uint32_t character) {
  const BH_PlayerEntityClient* player = BH_PlayerEntityClient_FindByCharacter(character);
  return player != nullptr ? player->GetCounter(0) : -1;
}

// The result lives in one static buffer, so it holds only until the next call; use or copy it
// before asking for another name. Characters outside ASCII become '?', one for each 16-bit unit.
const char* TagName(uint32_t character) {
  static char text[kNameChars];
  BH_PlayerEntityClient* player = BH_PlayerEntityClient_FindByCharacter(character);
  if (player == nullptr) {
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(character));
    return text;
  }
  const char16_t* name = player->GetName();
  size_t i = 0;
  for (; name[i] != u'\0' && i + 1 < kNameChars; ++i) text[i] = name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
  text[i] = '\0';
  return text;
}

// Collects the rules of the current match for BH_PlayerSight_Look. The own team is passed in
// because the callers take it from different places: the player's counter 0 or the actor itself.
BH_SightJudgement Judgement(int32_t ownTeam) {
  BH_SightJudgement judgement;
  judgement.m_bSinglePlayer = BH_Game_IsSinglePlayer();
  judgement.m_iGameMode = BH_ActorRules_Get().MatchTypeIndex();
  judgement.m_iOwnTeam = ownTeam;
  judgement.playerTeamOf = &PlayerTeamOf;
  return judgement;
}

// The run shows a change of aim target and of the tagged characters, not every frame.
void ReportSightChanges(uint32_t player, const BH_PlayerSight& before, const BH_PlayerSight& now) {
  // Losing a target prints nothing; only a change to a real one does.
  if (now.m_uAimTarget != before.m_uAimTarget && now.m_uAimTarget != kKovanGuidNone) {
    const char* judged = now.m_bEnemy ? "an enemy" : now.m_bFriendly ? "a friend" : "neither friend nor foe";
    std::printf("player: %u aims at %u, %s\n", player, now.m_uAimTarget, judged);
  }
  // Tags are compared by position, so the same characters in another order count as a change.
  // Equal counts are checked first, which keeps the loop inside the filled part of both lists.
  bool sameTags = now.m_iTagCount == before.m_iTagCount;
  for (int32_t i = 0; sameTags && i < now.m_iTagCount; ++i)
    sameTags = now.m_axTags[i].m_uGuid == before.m_axTags[i].m_uGuid;
  if (!sameTags) {
    std::printf("player: %u tags %d characters:", player, now.m_iTagCount);
    for (int32_t i = 0; i < now.m_iTagCount; ++i) {
      const BH_NameTag& tag = now.m_axTags[i];
      std::printf(" %u at (%.0f, %.0f)", tag.m_uGuid, tag.m_fScreenX, tag.m_fScreenY);
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

// Stand-in: the local player object holds the local player's guid on its own machine,
// so no machine yet makes an entity client of its own player; until one does, the
// local character's look is taken here, once a drawn frame, from that frame's camera.
BH_PlayerSight g_xStandInSight;

// Prefers the sight that the local player's entity took in its own FrameUpdate. Without such an
// entity each call takes a fresh look and reports changes, so calling it twice in a frame does the
// work twice. The team then comes from the actor, or is 0 when there is none.
const BH_PlayerSight& LocalSight() {
  if (const BH_PlayerEntityClient* local = g_xClients.Find(BH_Game_GetLocalPlayerId())) return local->GetSight();
  const uint32_t character = BH_Game_GetLocalPlayerCharacterId();
  const BH_ActorClient* actor = BH_ClientActor_Find(character);
  const BH_PlayerSight before = g_xStandInSight;
  g_xStandInSight = BH_PlayerSight_Look(character, Judgement(actor != nullptr ? actor->GetTeam() : 0));
  ReportSightChanges(BH_Game_GetLocalPlayerId(), before, g_xStandInSight);
  return g_xStandInSight;
}

// Steps over a count and that many guids. The count is checked against what the stream can still
// hold, at 4 bytes each, before the loop, so a damaged count cannot keep it spinning. False means
// the stream position can no longer be relied on.
bool SkipGuidList(Kovan_Stream& stream) {
  uint32_t count = 0, ignored = 0;
  stream.ReadUInt32(count);
  if (!BH_Stream_HasRoomFor(stream, count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) stream.ReadUInt32(ignored);
  return !stream.IsInError();
}

}  // namespace

// Clears the whole buffer first, then writes character at 0, value at 4, counters from 8, seconds
// at 22 and the float at 24, which ends exactly at byte 28. The float is copied as raw bytes in
// the machine's own order, unlike the integers.
void BH_PlayerNetRecord::Store(uint8_t (&out)[kBHPlayerRecordBytes]) const {
  std::memset(out, 0, sizeof(out));
  Kovan_StoreLittleEndian32(m_uCharacter, out);
  Kovan_StoreLittleEndian32(m_uValue, out + 4);
  for (const CounterPlace& place : kCounterPlaces) {
    StoreCounter(out + place.m_uOffset, m_aiCounters[place.m_iCounter], place.m_iCounter < 2);
  }
  out[22] = static_cast<uint8_t>(m_uSecondsLeft);
  out[23] = static_cast<uint8_t>(m_uSecondsLeft >> 8);
  std::memcpy(out + 24, &m_fMatchValue, sizeof(m_fMatchValue));
}

// Checks the length once, so none of the reads below needs a check of its own. A longer payload is
// accepted and its tail ignored. On false the fields keep what they held before.
bool BH_PlayerNetRecord::Load(const uint8_t* payload, uint32_t length) {
  if (payload == nullptr || length < kBHPlayerRecordBytes) return false;
  m_uCharacter = Kovan_LoadLittleEndian32(payload);
  m_uValue = Kovan_LoadLittleEndian32(payload + 4);
  for (const CounterPlace& place : kCounterPlaces) {
    m_aiCounters[place.m_iCounter] = LoadCounter(payload + place.m_uOffset, place.m_iCounter < 2);
  }
  m_uSecondsLeft = static_cast<uint16_t>(payload[22] | (payload[23] << 8));
  std::memcpy(&m_fMatchValue, payload + 24, sizeof(m_fMatchValue));
  return true;
}

// Single player looks only at the candidate's team and ignores ownTeam. Otherwise the mode
// decides: in mode 3 everyone is an enemy; in mode 6 a candidate of team 2 is an enemy to team 1
// and a friend to team 2. Above mode 9, or for a single-player team outside 0 to 2, both flags
// stay false, so callers must allow for neither.
BH_FriendOrFoe BH_PlayerEntity_Judge(bool singlePlayer, int32_t gameMode, int32_t candidateTeam,
                                     int32_t ownTeam) {
  BH_FriendOrFoe judged;
  if (singlePlayer) {
    judged.m_bEnemy = candidateTeam == kEnemyTeam;
    judged.m_bFriendly = candidateTeam == 0 || candidateTeam == 1;
  } else if (gameMode <= kLastSinglePlayerMode) {
    judged.m_bEnemy = true;
  } else if (gameMode <= kLastTeamMode) {
    judged.m_bFriendly = candidateTeam == ownTeam;
    judged.m_bEnemy = !judged.m_bFriendly;
  }
  return judged;
}

BH_PlayerEntity::BH_PlayerEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypePlayerEntity);
  g_xPlayers.Insert(this);
}

BH_PlayerEntity::~BH_PlayerEntity() { g_xPlayers.Remove(this); }

// An index out of range reads as 0, and SetCounter ignores one, so neither touches memory outside
// the array.
int32_t BH_PlayerEntity::GetCounter(int32_t index) const {
  return index >= 0 && index < kBHPlayerCounters ? m_aiCounters[index] : 0;
}

void BH_PlayerEntity::SetCounter(int32_t index, int32_t value) {
  if (index >= 0 && index < kBHPlayerCounters) m_aiCounters[index] = value;
}

// The seconds are 0 unless this machine hosts a multiplayer match and a clock is installed.
// Counters are copied at full width here; the clamping to 16 bits happens only in Store.
BH_PlayerNetRecord BH_PlayerEntity::MakeRecord() const {
  BH_PlayerNetRecord record;
  record.m_uCharacter = m_uCharacter;
  record.m_uValue = m_uValue;
  std::copy(std::begin(m_aiCounters), std::end(m_aiCounters), record.m_aiCounters);
  const bool countsMatch = Kovan_Net_IsHost() && !BH_Game_IsSinglePlayer() && g_pfnSecondsLeft != nullptr;
  record.m_uSecondsLeft = countsMatch ? g_pfnSecondsLeft() : 0;
  record.m_fMatchValue = g_xReceivedMatch.m_fMatchValue;
  return record;
}

// Every change of character on the server goes through here, because possession and both messages
// hang on it. Giving the same character again does nothing and sends nothing.
void BH_PlayerEntity::SetCharacter(uint32_t character) {
  if (character == m_uCharacter) return;
  if (m_uCharacter != kKovanGuidNone) {
    // Going from 50 to none keeps 50 as the previous character, so a search by 50 still finds this
    // player. Going straight from 50 to 51 clears it. Starting from none skips this block and
    // leaves the previous one as it was.
    m_uPreviousCharacter = character == kKovanGuidNone ? m_uCharacter : kKovanGuidNone;
    if (BH_Actor* old = BH_ServerActor_Find(m_uCharacter)) old->ReleaseFromPlayer();
  }
  m_uCharacter = character;
  if (BH_Actor* taken = BH_ServerActor_Find(character)) taken->SetControllingPlayer(GetGuid());
  SendCharacter(GetGuid(), character, kKovanRouteSourceClient);
  SendCharacter(GetGuid(), character, kKovanRouteSourcePlayer);
}

void BH_PlayerEntity::PostLoad() {
  Kovan_ServerEntity::PostLoad();
  const uint32_t character = m_uCharacter;
  // Read stores only the guid. Clearing the field first makes SetCharacter see a change; otherwise
  // its equality test would return at once and the actor would never be told who controls it. A
  // stored 999 still ends there, with nothing sent.
  m_uCharacter = kKovanGuidNone;
  SetCharacter(character);
}

void BH_PlayerEntity::FrameUpdate() {
  if (m_uCharacter == kKovanGuidNone) return;
  const BH_Actor* actor = BH_ServerActor_Find(m_uCharacter);
  // The host takes a dead character away: the player's machine then waits out its
  // respawn delay and asks for a new one.
  if (actor != nullptr && actor->GetHealth() <= 0.0f) {
    // Leaves the dead character as the previous one, so kills and the like can still be traced to
    // this player by it. The zone keeps its last value, since the update below is skipped.
    SetCharacter(kKovanGuidNone);
    return;
  }
  // The last known zone is passed along with the position. While the actor cannot be found, the
  // old zone stands.
  if (actor != nullptr) m_uZone = BH_Population_FindContainingZone(actor->GetPosition(), m_uZone);
}

void BH_PlayerEntity::Update() {
  // The clients make their object from the first announcement; records follow it.
  if (!m_bAnnounced) {
    Kovan_Message* announcement = RecordMessage(kMsgAnnounce, *this);
    // The flag is still unset at this point, so a failed allocation is tried again at the next
    // Update, and no plain record goes out ahead of the announcement.
    if (announcement == nullptr) return;
    announcement->m_uFlags |= kKovanMessageReliable;
    Kovan_Message_Send(announcement, true, true);
    m_bAnnounced = true;
  }
  // Also runs in the Update that announced. These records are not flagged reliable: each carries
  // the full state, so the next one makes up for a lost one.
  if (Kovan_Message* message = RecordMessage(kMsgRecord, *this)) Kovan_Message_Send(message, true, true);
}

// Uses the announcement id rather than the record id, because
// BH_PlayerEntityClient_CreateFromMessage builds a client from nothing else. A machine that lacks
// the entity can therefore create it from this message alone.
void BH_PlayerEntity::SendToMachine(uint32_t playerGuid, bool reliable) {
  Kovan_Message* message = RecordMessage(kMsgAnnounce, *this);
  if (message == nullptr) return;
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_SendToPlayerMachine(message, playerGuid);
}

bool BH_PlayerEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(message);
  // Looked up before the switch, so the delete case already holds the character when the base
  // class has dealt with the message.
  Kovan_Entity* character = Kovan_Entity_FindServer(m_uCharacter);
  switch (message->m_uId) {
    case kKovanMsgDelete: {
      const bool handled = Kovan_ServerEntity::HandleMessage(message);
      // The player's deletion is passed on to its character; the result reported is the player's
      // own.
      if (character != nullptr) character->HandleMessage(message);
      return handled;
    }
    case kKovanMsgResendRequest:
      SendToMachine(message->m_uSource, false);
      return true;
    case kBHMsgPlayerPair:
      // A short pair is consumed without being stored or passed on. The words used start at byte
      // 4; the first word is not read here.
      if (!HasWords(*message, kBHPlayerPairBytes)) return true;
      m_auPair[0] = Kovan_LoadLittleEndian32(message->m_pPayload + 4);
      m_auPair[1] = Kovan_LoadLittleEndian32(message->m_pPayload + 8);
      [[fallthrough]];
    case kBHMsgFollowCamera:
      // Both kinds are relayed to the clients under this player's guid, where the client entity
      // stores the pair or shakes the camera.
      Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), false, true);
      return true;
    default:
      // The character gets the first chance at everything else, and only what it declines reaches
      // the base class. A message sent to the player thus acts on whatever he controls at the
      // moment.
      if (character != nullptr && character->HandleMessage(message)) return true;
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

void BH_PlayerEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  // An unknown version stops before the base record is read, so the entity keeps its defaults and
  // has no character.
  if (version < 0 || version > kRecordVersion) return;
  Kovan_ServerEntity::Read(stream);
  stream.ReadUInt32(m_uCharacter);
  uint32_t dropped = 0;
  if (version == 1) {
    // The second list is tried only if the first was skipped whole, since its start depends on
    // where the first one ended.
    if (SkipGuidList(stream)) SkipGuidList(stream);
  } else if (version == 2) {
    stream.ReadUInt32(dropped);
    SkipGuidList(stream);
  }
}

void BH_PlayerEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_uCharacter);
}

// Kovan_Entity is a virtual base, so this most derived class must give it the guid itself. That
// has to come before SetFallbackName, which prints the guid: player 1000 starts as "Player1000".
BH_PlayerEntityClient::BH_PlayerEntityClient(uint32_t guid) : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
  SetType(kBHTypePlayerEntity);
  g_xClients.Insert(this);
  SetFallbackName("Player%d");
  StartUpdating();
}

BH_PlayerEntityClient::~BH_PlayerEntityClient() { g_xClients.Remove(this); }

int32_t BH_PlayerEntityClient::GetCounter(int32_t index) const {
  return index >= 0 && index < kBHPlayerCounters ? m_aiCounters[index] : 0;
}

// The format must take exactly one int. The result is cut to 31 characters and widened one by one,
// which suits only ASCII text. It does not mark the name as resolved, so a later call can replace
// it.
void BH_PlayerEntityClient::SetFallbackName(const char* format) {
  char text[kNameChars];
  std::snprintf(text, sizeof(text), format, static_cast<int>(GetGuid()));
  size_t i = 0;
  for (; text[i] != '\0' && i + 1 < kNameChars; ++i) m_acName[i] = static_cast<char16_t>(text[i]);
  m_acName[i] = u'\0';
}

// GetName calls this each time, so a fallback lasts only until the lobby can supply the name. Once
// resolved the name is fixed, and a later change in the lobby is not picked up.
void BH_PlayerEntityClient::ResolveName() {
  if (m_bNameResolved) return;
  const Kovan_Lobby* lobby = Kovan_Lobby_GetActive();
  if (lobby == nullptr) {
    SetFallbackName("FAILEDTOGETLOBBY %d");
    return;
  }
  const Kovan_LobbyMember* member = lobby->FindPlayerByGuid(GetGuid());
  // A member whose name has not come yet (a client's own, until the host's record of it
  // arrives) is asked again later rather than kept nameless.
  if (member == nullptr || member->name[0] == u'\0') {
    SetFallbackName("FAILEDTOGETNAMEFROMLOBBY %d");
    return;
  }
  size_t i = 0;
  // Bounded by the lobby's field as well as by this buffer, so a lobby name that fills its field
  // without a terminator is still read within bounds.
  for (; i + 1 < kNameChars && i < kKovanLobbyNameChars && member->name[i] != u'\0'; ++i)
    m_acName[i] = member->name[i];
  m_acName[i] = u'\0';
  m_bNameResolved = true;
}

const char16_t* BH_PlayerEntityClient::GetName() {
  ResolveName();
  return m_acName;
}

// Reached from both the records and the character message, in whichever order they arrive; the
// equality test makes the second of the two harmless.
void BH_PlayerEntityClient::SetCharacter(uint32_t character) {
  if (character == m_uCharacter) return;
  m_uCharacter = character;
  // A late record naming the character just given up is no new one.
  if (character != kKovanGuidNone && character != m_uLastTaken) {
    // Counts a character only when it differs from the last one taken. For 50, none, a late 50,
    // none, 51 the count goes 1, 1, 1, 1, 2, so the late record is not mistaken for a respawn.
    m_uLastTaken = character;
    ++m_iCharactersTaken;
  }
  // The player at this machine plays on his character's side.
  const BH_ActorClient* shown = BH_ClientActor_Find(character);
  // Happens only at the change itself: if the client actor does not exist yet at that moment, the
  // faction is not set here later.
  if (shown != nullptr && GetGuid() == BH_Game_GetLocalPlayerId()) BH_Game_SetPlayerFaction(shown->GetTeam());
  std::printf("player: %u controls character %u\n", GetGuid(), character);
  std::fflush(stdout);
}

// Only the local player's entity looks; for other players m_xSight stays at its defaults.
void BH_PlayerEntityClient::FrameUpdate() {
  if (GetGuid() != BH_Game_GetLocalPlayerId()) return;
  const BH_PlayerSight before = m_xSight;
  m_xSight = BH_PlayerSight_Look(m_uCharacter, Judgement(m_aiCounters[0]));
  ReportSightChanges(GetGuid(), before, m_xSight);
}

// In single player a dead character's view does not shake; in multiplayer it always does.
void BH_PlayerEntityClient::ShakeCamera(uint32_t shake) const {
  const BH_ActorClient* character = BH_ClientActor_Find(m_uCharacter);
  if (BH_Game_IsSinglePlayer() && (character == nullptr || !character->IsAliveQuery())) return;
  BH_Seams_Get().m_pxCamera->StartShake(shake, kKovanGuidNone);
  std::printf("player: %u shakes the camera with 0x%08X\n", GetGuid(), shake);
  std::fflush(stdout);
}

// The record replaces the whole copy, including a team set by an earlier team message. The arrival
// time is stamped with the seconds so that readers can work out how much has passed since.
void BH_PlayerEntityClient::ApplyRecord(const BH_PlayerNetRecord& record) {
  SetCharacter(record.m_uCharacter);
  m_uValue = record.m_uValue;
  std::copy(std::begin(record.m_aiCounters), std::end(record.m_aiCounters), m_aiCounters);
  g_xReceivedMatch.m_uSecondsLeft = record.m_uSecondsLeft;
  g_xReceivedMatch.m_uStampMilliseconds = Kovan_Time_GetClock().milliseconds;
  if (Kovan_Net_HasClientSide()) g_xReceivedMatch.m_fMatchValue = record.m_fMatchValue;
}

// Payloads that are too short are dropped but still reported as handled, so they do not reach the
// base class. An announcement that arrives when the client already exists is applied like a plain
// record.
bool BH_PlayerEntityClient::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ClientEntity::HandleMessage(message);
  BH_PlayerNetRecord record;
  switch (message->m_uId) {
    case kMsgRecord:
    case kMsgAnnounce:
      if (record.Load(message->m_pPayload, message->m_uLength)) ApplyRecord(record);
      return true;
    case kBHMsgPlayerCharacter:
      if (HasWords(*message, 4)) SetCharacter(Kovan_LoadLittleEndian32(message->m_pPayload));
      return true;
    case kBHMsgPlayerTeam:
      if (HasWords(*message, 4))
        m_aiCounters[0] = static_cast<int32_t>(Kovan_LoadLittleEndian32(message->m_pPayload));
      return true;
    case kBHMsgPlayerPair:
      if (HasWords(*message, kBHPlayerPairBytes)) {
        m_auPair[0] = Kovan_LoadLittleEndian32(message->m_pPayload + 4);
        m_auPair[1] = Kovan_LoadLittleEndian32(message->m_pPayload + 8);
      }
      return true;
    case kBHMsgFollowCamera:
      if (HasWords(*message, 4)) ShakeCamera(Kovan_LoadLittleEndian32(message->m_pPayload));
      return true;
    default:
      return Kovan_ClientEntity::HandleMessage(message);
  }
}

// The constructor registers the entity in the table, which is how it is found afterwards, as no
// pointer is returned. PostLoad must still run before the character is possessed.
void BH_PlayerEntity_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* player = new (std::nothrow) BH_PlayerEntity(guid);
  if (player != nullptr) player->Read(record);
}

BH_PlayerEntity* BH_PlayerEntity_Find(uint32_t guid) { return g_xPlayers.Find(guid); }

BH_PlayerEntity* BH_PlayerEntity_FindByCharacter(uint32_t character) {
  BH_PlayerEntity* found = nullptr;
  g_xPlayers.Walk([&](BH_PlayerEntity& player) {
    if (player.GetCharacter() != character && player.GetPreviousCharacter() != character) return false;
    found = &player;
    return true;
  });
  return found;
}

uint32_t BH_PlayerEntity_GetGuidByCharacter(uint32_t character) {
  const BH_PlayerEntity* player = BH_PlayerEntity_FindByCharacter(character);
  return player != nullptr ? player->GetGuid() : kKovanGuidNone;
}

// The character, the zone and the announced flag are kept, so the player stays in control and
// clients learn of the reset from the next record.
void BH_PlayerEntity::ResetRound() {
  std::fill(std::begin(m_aiCounters), std::end(m_aiCounters), 0);
  m_uValue = kKovanGuidNone;
}

void BH_PlayerEntity_ResetRound() {
  g_xPlayers.Walk([](BH_PlayerEntity& player) {
    player.ResetRound();
    // Returning false keeps the walk going, so every player is reset; the searches return true to
    // stop at a match.
    return false;
  });
}

bool BH_PlayerEntity_AveragePosition(Kovan_Vector3* position) {
  Kovan_Vector3 sum;
  int32_t count = 0;
  g_xPlayers.Walk([&](BH_PlayerEntity& player) {
    const BH_Actor* actor = BH_ServerActor_Find(player.GetCharacter());
    // Players without a living, active character are left out of both the sum and the count, so
    // they do not pull the average.
    if (actor == nullptr || !actor->IsActive() || actor->GetHealth() <= 0.0f) return false;
    sum = sum + actor->GetPosition();
    ++count;
    return false;
  });
  // Avoids dividing by zero and leaves the caller's position untouched.
  if (count == 0) return false;
  *position = sum * (1.0f / static_cast<float>(count));
  return true;
}

// An unknown player guid is ignored without notice.
void BH_PlayerEntity_GiveCharacter(uint32_t player, uint32_t character) {
  if (BH_PlayerEntity* entity = g_xPlayers.Find(player)) entity->SetCharacter(character);
}

Kovan_Entity* BH_PlayerEntityClient_CreateFromMessage(Kovan_Message* message) {
  // Checks the source type as well as the id, so an announcement from another kind of entity
  // yields null.
  if (message == nullptr || message->m_uId != kMsgAnnounce || message->m_uSourceType != kBHTypePlayerEntity)
    return nullptr;
  auto* client = new (std::nothrow) BH_PlayerEntityClient(message->m_uSource);
  if (client == nullptr) return nullptr;
  client->ResolveName();
  // Applies the record in the same message, so the new client has its character and counters
  // before the caller sees it.
  client->HandleMessage(message);
  return client;
}

BH_PlayerEntityClient* BH_PlayerEntityClient_Find(uint32_t guid) { return g_xClients.Find(guid); }

BH_PlayerEntityClient* BH_PlayerEntityClient_FindByCharacter(uint32_t character) {
  BH_PlayerEntityClient* found = nullptr;
  // Players without a character all hold 999, so searching for it would return one of them by
  // chance.
  if (character == kKovanGuidNone) return nullptr;
  g_xClients.Walk([&](BH_PlayerEntityClient& player) {
    if (player.GetCharacter() != character) return false;
    found = &player;
    return true;
  });
  return found;
}

uint32_t BH_PlayerEntityClient_GetGuidByCharacter(uint32_t character) {
  const BH_PlayerEntityClient* player = BH_PlayerEntityClient_FindByCharacter(character);
  return player != nullptr ? player->GetGuid() : kKovanGuidNone;
}

void BH_PlayerEntityClient_DrawLocalSight() { BH_PlayerSight_DrawDebug(LocalSight(), &TagName); }

void BH_PlayerEntity_SetMatchClock(uint16_t (*secondsLeft)()) { g_pfnSecondsLeft = secondsLeft; }

// Hands out the shared global by reference, so a caller can also write it; a match value set this
// way on a host goes out with the next records.
BH_ReceivedMatch& BH_PlayerEntity_ReceivedMatch() { return g_xReceivedMatch; }
