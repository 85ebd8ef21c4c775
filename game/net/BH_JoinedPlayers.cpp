/*
 * Carries a joining player from its announcement to the start of play by moving one record through
 * its states. The message handlers create and change records, BH_JoinedPlayers_Step moves them on
 * each frame, and BH_JoinedPlayers_OnAnnounced marks a player ready. A joiner's replication stays
 * suspended from its join until StartReadyPlayers sends the start and moves the guid to the
 * started list. The start is repeated from there until the player loads or leaves.
 */
#include "game/net/BH_JoinedPlayers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetJoins.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_PlayerSlots.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/player/BH_LocalPlayer.h"

namespace {

// Used as the guid when a join message carries no payload word.
constexpr uint32_t kFirstPlayerGuid = 1000;

BH_JoinedPlayers g_xJoined;
// Guids whose replication is suspended, each at most once because BH_Session_AddPendingPlayer
// checks before adding.
std::vector<uint32_t> g_auPending;

// The next team of a team game, process-wide: never reset while the program runs.
int32_t g_iNextTeam = 1;

BH_HostSeam& Host() { return *BH_Seams_Get().m_pxHost; }
bool IsMultiplayer() { return !BH_Game_IsSinglePlayer(); }
bool IsTeamGame() { return IsMultiplayer() && BH_Seams_Get().m_pxMultiplayer->IsTeamGame(); }

// The offset counts bytes, and the copy avoids an unaligned read. Nothing is checked here, so
// callers ask HasWords first.
uint32_t Word(const Kovan_Message& message, uint32_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, message.m_pPayload + offset, sizeof(word));
  return word;
}
bool HasWords(const Kovan_Message& message, uint32_t bytes) {
  return message.m_pPayload != nullptr && message.m_uLength >= bytes;
}

// A message without payload to the machine of the player (or to all machines).
void SendSignal(uint16_t id, uint32_t destination, uint32_t source) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, 0, nullptr);
  // When no message can be allocated the signal is dropped silently; of the signals sent here only
  // the start is repeated later.
  if (message == nullptr) return;
  message->m_uDestination = destination;
  message->m_uSource = source;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

void RemoveFirst(uint32_t guid) {
  auto& records = g_xJoined.m_axRecords;
  const auto found = std::find_if(records.begin(), records.end(),
                                  [guid](const BH_JoinedPlayer& r) { return r.m_uGuid == guid; });
  if (found != records.end()) records.erase(found);
}

// A player that cannot be admitted leaves the session; its removal comes back as a 129.
void Refuse(uint32_t guid) { Kovan_Net_RemovePlayer(guid, kBHReasonNotAdmitted); }

// The record handed on is a local outside the list, so its move to character-made is lost on
// return: this path neither holds the player back nor sends it the world or a start. True means a
// player record was found, not that a character was made.
bool SpawnFromAutomaticRequest(uint32_t guid, int32_t team, int32_t character,
                               BH_ServerPlayerRecord* player) {
  if (player == nullptr) return false;
  BH_JoinedPlayer temporary{guid, kBHJoinedAccepted, team, BH_Game_CharacterSetForTeam(team), character};
  BH_Host_SpawnPlayerCharacter(temporary, player);
  return true;
}

// Reached when the player already has a character id. A new record enters at character-made, past
// accepting and spawning, so the next step goes straight to requesting the world, with replication
// held back again until the start.
bool RespawnLivingPlayer(uint32_t guid, int32_t team, int32_t character,
                         const BH_ServerPlayerRecord& player) {
  if (IsMultiplayer() && Host().CharacterExists(player.m_uCharacterId)) return true;
  if (BH_JoinedPlayers_Find(guid) != nullptr) return true;
  BH_JoinedPlayers_Add({guid, kBHJoinedCharacterMade, team, BH_Game_CharacterSetForTeam(team), character});
  BH_Session_AddPendingPlayer(guid);
  return true;
}

bool SpawnNewPlayer(uint32_t guid, int32_t team, int32_t character, BH_ServerPlayerRecord* player) {
  BH_JoinedPlayer* record = BH_JoinedPlayers_Find(guid);
  if (record == nullptr) {
    record = &BH_JoinedPlayers_Add({guid, kBHJoinedAccepted, -1, 0, 0});
    BH_Session_AddPendingPlayer(guid);
  } else if (character != 0) {
    record->m_iCharacterValue = character;
  }
  record->m_iTeam = team;
  // A free-for-all game spreads its players over both start-point sets.
  if (IsMultiplayer() && !IsTeamGame()) record->m_iTeam = (Kovan_Random_IntInRange(0, 100000) & 1) + 1;
  record->m_uTeamValue = BH_Game_CharacterSetForTeam(record->m_iTeam);
  // A waiting record only keeps the chosen team here. The step function accepts it first and,
  // finding a team other than -1, makes the character on a later frame.
  if (record->m_iState == kBHJoinedWaiting) return true;
  if (player == nullptr) return false;
  BH_Host_SpawnPlayerCharacter(*record, player);
  return true;
}

// In a team game a nonzero character value in the record is taken as the team itself. Otherwise a
// team the player already has is kept, so a respawn does not change sides.
void AssignTeam(const BH_JoinedPlayer& record, BH_ServerPlayerRecord& player) {
  if (!IsTeamGame()) return;
  if (record.m_iCharacterValue != 0) {
    player.m_iTeam = record.m_iCharacterValue;
    return;
  }
  if (player.m_iTeam != 0) return;
  // Players without a team alternate: the first gets 1, the second 2, the third 1 again.
  player.m_iTeam = g_iNextTeam;
  BH_Seams_Get().m_pxMultiplayer->RegisterTeam(player.m_iTeam);
  g_iNextTeam = g_iNextTeam == 2 ? 1 : g_iNextTeam + 1;
}

// Headless runs read from the host's log how the slot counters went over the players.
void ReportSlot(uint32_t guid, const BH_SlotChoice& choice) {
  if (choice.m_bFirstOfList) {
    std::printf("match: player %u first of its list\n", guid);
  } else {
    std::printf("match: player %u takes slot %d of counter %d\n", guid, choice.m_iSlot, choice.m_iCounter);
  }
  std::fflush(stdout);
}

void StartReadyPlayers() {
  auto& records = g_xJoined.m_axRecords;
  for (auto it = records.begin(); it != records.end();) {
    if (it->m_iState != kBHJoinedReady) {
      ++it;
      continue;
    }
    SendSignal(kBHMsgStart, kKovanRouteAllMachines, it->m_uGuid);
    g_xJoined.m_axStarted.push_back({it->m_uGuid});
    // The guid is read from the record for the last time here; the erase below destroys it and
    // yields the next iterator.
    BH_Session_RemovePendingPlayer(it->m_uGuid);
    it = records.erase(it);
  }
}

// The start goes again to each started player's machine that has not said it loaded.
void ResendStarts(float realSeconds) {
  for (BH_StartedPlayer& started : g_xJoined.m_axStarted) {
    started.m_fResendIn -= realSeconds;
    // The timer restarts at the full interval instead of carrying over the excess, so a long frame
    // causes one resend, not several.
    if (started.m_fResendIn > 0.0f) continue;
    SendSignal(kBHMsgStart, kKovanRoutePlayerMachine, started.m_uGuid);
    started.m_fResendIn = kBHStartResendSeconds;
  }
}

// Every machine enables its copy of the character.
void EnableEverywhere(uint32_t characterId) {
  const Kovan_Entity* character = Kovan_Entity_FindServer(characterId);
  // The message carries the character's entity type; the squad human type stands in when the
  // server entity is not found.
  const uint16_t type =
      character != nullptr ? static_cast<uint16_t>(character->GetType()) : kBHTypeSquadHuman;
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgEnable, 0, type, nullptr);
  if (message == nullptr) return;
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = characterId;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

void ForgetStarted(uint32_t guid) {
  std::erase_if(g_xJoined.m_axStarted, [guid](const BH_StartedPlayer& s) { return s.m_uGuid == guid; });
}

}  // namespace

BH_JoinedPlayers& BH_JoinedPlayers_Get() { return g_xJoined; }

// The list keeps the returned reference valid while other records come and go, until this one is
// erased. A player who joins while others wait shares their countdown: arriving 20 s after the
// first leaves 10 s, not 30.
BH_JoinedPlayer& BH_JoinedPlayers_Add(const BH_JoinedPlayer& record) {
  if (g_xJoined.m_axRecords.empty()) g_xJoined.m_fFirstCountdown = kBHJoinFirstCountdown;
  g_xJoined.m_axRecords.push_front(record);
  return g_xJoined.m_axRecords.front();
}

BH_JoinedPlayer* BH_JoinedPlayers_Find(uint32_t guid) {
  for (BH_JoinedPlayer& record : g_xJoined.m_axRecords) {
    if (record.m_uGuid == guid) return &record;
  }
  return nullptr;
}

// The state moves on even when making the player's record fails, so the step does not accept the
// same record twice. On false the caller must refuse the player.
bool BH_JoinedPlayers_Accept(BH_JoinedPlayer& record) {
  SendSignal(kBHMsgPlayerAccepted, kKovanRoutePlayerMachine, record.m_uGuid);
  record.m_iState = kBHJoinedAccepted;
  return Host().CreatePlayerRecord(record.m_uGuid);
}

void BH_JoinedPlayers_OnAnnounced(uint32_t guid) {
  BH_JoinedPlayer* record = BH_JoinedPlayers_Find(guid);
  if (record == nullptr) return;
  record->m_iState = kBHJoinedReady;
  // Zero in single player lets the start go out in the very step that made the player ready. In
  // multiplayer each newly ready player sets the wait back to 1 s.
  g_xJoined.m_fSecondCountdown = IsMultiplayer() ? kBHJoinSecondCountdown : 0.0f;
}

void BH_JoinedPlayers_Clear() {
  // Releases each guid before its record is lost, since resuming replication needs the guid.
  for (const BH_JoinedPlayer& record : g_xJoined.m_axRecords) BH_Session_RemovePendingPlayer(record.m_uGuid);
  g_xJoined.m_axRecords.clear();
  g_xJoined.m_axStarted.clear();
}

void BH_JoinedPlayers_Step(float realSeconds) {
  if (!BH_Connection_GetFlags().m_bJoinedPlayerProcessing) return;
  // Runs before the empty check because started players have already left the record list; after
  // it, their resends would stop once nobody else was joining.
  ResendStarts(realSeconds);
  if (g_xJoined.m_axRecords.empty()) return;
  bool allReady = true;
  for (BH_JoinedPlayer& record : g_xJoined.m_axRecords) {
    switch (record.m_iState) {
      case kBHJoinedWaiting:
        if (!BH_JoinedPlayers_Accept(record)) Refuse(record.m_uGuid);
        break;
      case kBHJoinedAccepted:
        // A team of -1 means no spawn request has come yet. If making the character fails, the
        // state stays accepted and this is tried again next frame.
        if (record.m_iTeam != -1) {
          if (BH_ServerPlayerRecord* player = Host().FindPlayerRecord(record.m_uGuid))
            BH_Host_SpawnPlayerCharacter(record, player);
        }
        break;
      case kBHJoinedCharacterMade:
        // Set before the request because the ready callback can run inside it; setting it
        // afterwards would overwrite ready and the player would never start.
        record.m_iState = kBHJoinedAnnounced;
        // A player of this machine has the world at once and is ready within this call.
        Kovan_Net_RequestWorld(record.m_uGuid);
        break;
      default:
        break;
    }
    // Read after the switch, so a player who became ready in this pass counts at once.
    if (record.m_iState != kBHJoinedReady) allReady = false;
  }
  g_xJoined.m_fFirstCountdown -= realSeconds;
  if (allReady) g_xJoined.m_fSecondCountdown -= realSeconds;
  // The first countdown limits how long ready players wait for slow ones. If A is ready at 5 s and
  // B is not, A starts alone at 30 s. The countdown then stays below zero until the list has been
  // empty, so B starts in the first step that finds it ready.
  if (g_xJoined.m_fFirstCountdown <= 0.0f || (allReady && g_xJoined.m_fSecondCountdown <= 0.0f))
    StartReadyPlayers();
}

void BH_Session_AddPendingPlayer(uint32_t guid) {
  // Keeps suspend and resume paired: a second add does not suspend again, and the removal below
  // resumes only a guid that was held.
  if (BH_Session_IsPendingPlayer(guid)) return;
  g_auPending.push_back(guid);
  Kovan_Net_SuspendReplication(guid);
}

void BH_Session_RemovePendingPlayer(uint32_t guid) {
  if (!BH_Session_IsPendingPlayer(guid)) return;
  std::erase(g_auPending, guid);
  Kovan_Net_ResumeReplication(guid);
}

bool BH_Session_IsPendingPlayer(uint32_t guid) {
  return std::find(g_auPending.begin(), g_auPending.end(), guid) != g_auPending.end();
}

// Empties the list without resuming anyone's replication, unlike BH_JoinedPlayers_Clear, which
// releases the players who still have records.
void BH_Session_ClearPendingPlayers() { g_auPending.clear(); }

bool BH_Host_OnJoin(const Kovan_Message& message) {
  const uint32_t guid = HasWords(message, 4) ? Word(message, 0) : kFirstPlayerGuid;
  BH_JoinedPlayer& record = BH_JoinedPlayers_Add({guid, kBHJoinedWaiting, -1, 0, 0});
  // With joined-player processing off, the record stays waiting and the step accepts it once
  // processing is on. The registered signal then goes out before the accepted one.
  if (BH_Connection_GetFlags().m_bJoinedPlayerProcessing && !BH_JoinedPlayers_Accept(record)) {
    // The record stays until the removal's 129 comes back.
    Refuse(guid);
    return false;
  }
  BH_Session_AddPendingPlayer(guid);
  SendSignal(kBHMsgPlayerRegistered, kKovanRoutePlayerMachine, guid);
  return true;
}

// Also ends a refused join, which may have got no further than its record. The helpers called here
// do nothing for a guid they do not know.
bool BH_Host_OnLeave(const Kovan_Message& message) {
  if (!HasWords(message, 4)) return false;
  const uint32_t guid = Word(message, 0);
  Host().DeletePlayerRecord(guid);
  RemoveFirst(guid);
  ForgetStarted(guid);
  // A player that is gone is held back no more.
  BH_Session_RemovePendingPlayer(guid);
  return true;
}

bool BH_Host_OnSpawnRequest(const Kovan_Message& message) {
  if (!HasWords(message, kBHPlayerSpawnRequestBytes)) return false;
  // The player is the message's source, not a payload field. The payload holds the team at byte 0,
  // the character value at byte 4 and the automatic flag at byte 8.
  const uint32_t guid = message.m_uSource;
  const int32_t team = static_cast<int32_t>(Word(message, 0));
  const int32_t character = static_cast<int32_t>(Word(message, 4));
  const bool automatic = message.m_pPayload[8] != 0;
  BH_ServerPlayerRecord* player = Host().FindPlayerRecord(guid);
  if (automatic) return SpawnFromAutomaticRequest(guid, team, character, player);
  if (player != nullptr && player->m_uCharacterId != kBHNoneId)
    return RespawnLivingPlayer(guid, team, character, *player);
  return SpawnNewPlayer(guid, team, character, player);
}

void BH_Host_SpawnPlayerCharacter(BH_JoinedPlayer& record, BH_ServerPlayerRecord* player) {
  if (player == nullptr) return;
  // A living character is never replaced; a dead one is, under a new guid.
  if (player->m_uCharacterId != kBHNoneId && Host().CharacterExists(player->m_uCharacterId)) return;
  // Must come before the team is worked out below, which reads the player's team.
  AssignTeam(record, *player);
  const uint32_t characterId = Kovan_Entity_NextGuid();
  int32_t team = BH_Multiplayer_TeamForPlayer(record.m_iTeam, player->m_iTeam);
  int32_t slot = 0;
  if (IsMultiplayer()) {
    const BH_SlotChoice choice = BH_PlayerSlots_Choose(player->m_uGuid, IsTeamGame(), team, player->m_iSlot);
    slot = choice.m_iSlot;
    ReportSlot(player->m_uGuid, choice);
    // A free-for-all game puts the first of each list on team 1.
    if (choice.m_bFirstOfList && !IsTeamGame()) {
      team = 1;
      record.m_uTeamValue = BH_Game_CharacterSetForTeam(1);
    }
  }
  // On failure the player keeps its old character id and the record its state, so a listed record
  // is tried again by the step.
  if (!Host().CreatePlayerCharacter(characterId, team, BH_Game_StartPointKeyForTeam(team), slot)) return;
  if (!Host().CharacterExists(characterId)) return;
  // Taken from the final team, which the slot choice above may have changed to 1.
  const uint32_t teamValue = IsMultiplayer() ? BH_Game_CharacterSetForTeam(team) : record.m_uTeamValue;
  player->m_uCharacterId = characterId;
  BH_PlayerEntity_GiveCharacter(player->m_uGuid, characterId);
  // The player's records tell every machine's scoreboard his team.
  if (BH_PlayerEntity* entity = IsMultiplayer() ? BH_PlayerEntity_Find(player->m_uGuid) : nullptr)
    entity->SetValue(static_cast<uint32_t>(team));
  player->m_uTeamValue = teamValue;
  // Remembered so that the next slot choice can start from the slot used last.
  player->m_iSlot = slot;
  record.m_iState = kBHJoinedCharacterMade;
}

void BH_Host_ResetSpawnCounters() { g_iNextTeam = 1; }

bool BH_Host_OnPlayerLoaded(const Kovan_Message& message) {
  if (!HasWords(message, 4)) return false;
  const uint32_t guid = Word(message, 0);
  // Whatever else happens, a player that has loaded needs its start no more.
  ForgetStarted(guid);
  if (!IsMultiplayer()) return false;
  const BH_ServerPlayerRecord* player = Host().FindPlayerRecord(guid);
  if (player == nullptr) return false;
  // The match hears that the player is ready even when the check below returns false for want of a
  // living character.
  BH_Multiplayer_OnPlayerReady(guid);
  if (player->m_uCharacterId == kBHNoneId || !Host().CharacterExists(player->m_uCharacterId)) return false;
  EnableEverywhere(player->m_uCharacterId);
  return true;
}
