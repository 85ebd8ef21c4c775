/*
 * Runs both ends of the lobby protocol. On the host, a hello becomes a member or a refusal, a
 * status edits the sender's member and marks it changed, and Kovan_Lobby_Sync later turns such
 * marks into updates, records and settings for the clients. On a client, messages are applied to
 * the local copy of the lobby, and a closed connection ends in a host change or in leaving. Both
 * ends share the lobby, the session state and its flags, and several handlers behave differently
 * in the migrating states.
 */
#include "engine/net/online/Kovan_LobbyMessages.h"

#include <cstring>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetOnline.h"
#include "engine/net/online/Kovan_Automatch.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyHostChange.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "engine/net/online/Kovan_TcpServer.h"
#include "engine/net/online/Kovan_VoiceChat.h"

namespace {

constexpr float kStatusIntervalSeconds = 1.0f;

bool (*g_canJoinTeam)(uint8_t team) = nullptr;

// The host drops statuses while the lobby changes host. A true result also proves the lobby
// pointer is not null, which Kovan_LobbyHost_Message relies on.
bool HostHandlesMessages() {
  const int32_t state = Kovan_LobbySession_State();
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  return lobby != nullptr && lobby->hosting && state != kKovanLobbyStateNone &&
         (state < kKovanLobbyStateMigratePreGame || state > kKovanLobbyStateMigrate);
}

// Tests a closed range, so the migrating states must stay next to each other in the enum between
// these two ends.
bool Migrating() {
  const int32_t state = Kovan_LobbySession_State();
  return state >= kKovanLobbyStateMigratePreGame && state <= kKovanLobbyStateMigrate;
}

// The record the host builds for an accepted join request.
void RecordFromRequest(const uint8_t* request, uint32_t connectionId, uint8_t team, uint8_t partySize,
                       uint8_t out[kKovanLobbyMemberRecordBytes]) {
  Kovan_LobbyMember member;
  member.platformId = Kovan_Online_ReadMemberId(request);
  member.slotKind = static_cast<int32_t>(Kovan_LoadLittleEndian32(request + 16));
  Kovan_Lobby_ReadName(request + 24, member.name);
  member.hostRating = static_cast<int8_t>(request[88]);
  member.guests = request[96];
  member.voiceChannels = request[100];
  member.muteMask = Kovan_LoadLittleEndian32(request + 104);
  member.microphone = Kovan_LoadLittleEndian32(request + 108);
  member.partyLeader = Kovan_Online_ReadMemberId(request + 112);
  member.team = team;
  member.partySize = partySize;
  member.memberId = connectionId;
  member.wantsPrivateSlot = Kovan_LoadLittleEndian32(request + 92) != 0 ? 1 : 0;
  Kovan_LobbyMember_WriteRecord(member, out);
}

// Decides a join by phase, then space, then team, then the member itself. With one free place, a
// request with one guest needs two places and gets 6, unless its party leader holds a reservation.
uint32_t AcceptJoin(Kovan_Lobby& lobby, uint32_t connectionId, const uint8_t* request) {
  if (lobby.phase != kKovanLobbyPhasePreGame && (!Kovan_Lobby_AllowsJoinInProgress() || Kovan_Lobby_IsRanked()))
    return kKovanLobbyInProgress;
  const Kovan_PlatformMemberId leader = Kovan_Online_ReadMemberId(request + 112);
  const int32_t players = request[96] + 1;
  // The free places are counted before a reservation is taken, so a guest arriving for
  // its reserved place is not counted twice.
  const bool roomy = players <= lobby.FreePlaces();
  // Consumed even when the lobby has room, since it also supplies the party size and tells
  // ChooseJoinTeam that the place was reserved.
  const Kovan_LobbyMember* reserving = lobby.ConsumeReservation(leader);
  if (!roomy && reserving == nullptr) return kKovanLobbyFull;
  const uint8_t team = lobby.ChooseJoinTeam(leader, players, reserving != nullptr);
  if (team == kKovanLobbyNoTeam) return kKovanLobbyFull;
  uint8_t record[kKovanLobbyMemberRecordBytes];
  const auto partySize = static_cast<uint8_t>(reserving != nullptr ? reserving->partySize : players);
  RecordFromRequest(request, connectionId, team, partySize, record);
  Kovan_LobbyMember* member = lobby.AddMember(record);
  if (member == nullptr) return kKovanLobbyFull;
  lobby.UpdatePartySizes();
  if (member->Has(kKovanLobbyMemberLocal)) lobby.hostMemberId = static_cast<int32_t>(member->memberId);
  return kKovanLobbyAccept;
}

// A member coming back to the lobby's new host, known by its platform id alone. Each
// member is taken back once: a second claim on the same id is someone else's guess.
uint32_t AcceptRejoin(Kovan_Lobby& lobby, uint32_t connectionId, const uint8_t* payload) {
  if (Kovan_LobbyHostChange_Role() != kKovanLobbyRoleBecomingHost) return kKovanLobbyRefused;
  Kovan_LobbyMember* member = lobby.FindByPlatformId(Kovan_Online_ReadMemberId(payload));
  // A member id of 0 means not yet back, so storing the connection id below is what closes the
  // entry to further claims.
  if (member == nullptr || member->memberId != 0) return kKovanLobbyRefused;
  member->memberId = connectionId;
  // The New flag makes the next Sync send this member's record out and, unless it is the local
  // one, introduce the lobby to it.
  member->Set(kKovanLobbyMemberNew, connectionId != 0);
  if (member->Has(kKovanLobbyMemberLocal)) lobby.hostMemberId = static_cast<int32_t>(connectionId);
  return kKovanLobbyAccept;
}

// The old host's member goes and the best-rated member takes the lobby over.
bool StartHostChange(Kovan_Lobby& lobby) {
  const Kovan_LobbySessionFlags& flags = Kovan_LobbySession_Flags();
  const bool automatchIdle = !Kovan_Automatch_IsEnabled() || Kovan_Automatch_State() == kKovanAutomatchIdle;
  // A host change starts only on a client in the pre-game with a metric list, no join in progress
  // and automatch off or idle. Otherwise nothing is touched and the caller leaves the lobby
  // instead.
  if (Kovan_Lobby_IsHosting() || Kovan_LobbySession_State() != kKovanLobbyStatePreGame || !flags.hasMetricList ||
      flags.joiningInProgress || !automatchIdle)
    return false;
  lobby.RemoveMemberId(static_cast<uint32_t>(lobby.hostMemberId));
  lobby.hostMemberId = 0;
  Kovan_LobbySession_SetState(kKovanLobbyStateMigratePreGame);
  return true;
}

void SendSettingsTo(Kovan_TcpServer& server, uint32_t connectionId, const Kovan_Lobby& lobby) {
  uint8_t settings[kKovanLobbySettingsBytes];
  lobby.WriteSettings(settings);
  server.SendTo(connectionId, kKovanLobbyMessageSettings, sizeof(settings), settings);
}

// Byte 1, the requested team, is left to the caller because it needs the team rule. Marking the
// member changed makes the next Sync broadcast it, even if no value differs.
void ApplyStatus(Kovan_LobbyMember* member, const uint8_t* status) {
  member->ready = status[0];
  member->loaded = status[2];
  member->optionWord = Kovan_LoadLittleEndian32(status + 3);
  member->voiceChannels = status[8];
  member->muteMask = Kovan_LoadLittleEndian32(status + 12);
  member->microphone = Kovan_LoadLittleEndian32(status + 16);
  member->hostRating = static_cast<int8_t>(status[20]);
  member->Set(kKovanLobbyMemberChanged, true);
}

void ApplyUpdate(Kovan_Lobby& lobby, const uint8_t* update) {
  Kovan_LobbyMember* member = lobby.FindByMemberId(Kovan_LobbyMember_UpdateTarget(update));
  if (member == nullptr) return;
  member->playerGuid = Kovan_LoadLittleEndian32(update);
  member->ready = update[4];
  member->loaded = update[5];
  // Anything above 2 becomes 2, no team, so a byte of 7 never reaches SetMemberTeam.
  lobby.SetMemberTeam(member, update[6] <= kKovanLobbyNoTeam ? update[6] : kKovanLobbyNoTeam);
  member->optionWord = Kovan_LoadLittleEndian32(update + 7);
  member->optionByte = update[11];
  member->voiceChannels = update[12];
  member->muteMask = Kovan_LoadLittleEndian32(update + 16);
  member->microphone = Kovan_LoadLittleEndian32(update + 20);
  member->hostRating = static_cast<int8_t>(update[28]);
  member->guests = update[29];
  member->Set(kKovanLobbyMemberChanged, false);
}

void ApplySettings(Kovan_Lobby& lobby, const uint8_t* settings) {
  // Set before the size check, so even settings that are then dropped count as the host's answer
  // and let SendStatus run.
  Kovan_LobbySession_Flags().gotHostData = true;
  const uint8_t size = settings[9];
  // A local size of 0 accepts any size up to the maximum; otherwise the sizes must match, so with
  // 8 here, settings for 10 are dropped.
  if (size != lobby.size && !(lobby.size == 0 && size <= kKovanLobbyMaxMembers)) return;
  if (settings[11] != lobby.teams) Kovan_LobbySession_TeamsChanged(settings[11]);
  lobby.ReadSettings(settings);
  lobby.settingsDirty = false;
}

// During a host change a known member is refilled from the record. Outside one, a record for a
// known platform id is ignored, so a repeated record does not add the member twice.
void ApplyRecord(Kovan_Lobby& lobby, const uint8_t* record) {
  Kovan_LobbyMember* known = lobby.FindByPlatformId(Kovan_Online_ReadMemberId(record));
  if (Migrating() && known != nullptr) return lobby.Refill(known, record);
  if (known == nullptr) lobby.AddMember(record);
}

// A new member's view of the lobby: every settled member's record (its own in its
// place), then the settings.
void Introduce(Kovan_TcpServer& server, const Kovan_Lobby& lobby, const Kovan_LobbyMember& newcomer) {
  uint8_t record[kKovanLobbyMemberRecordBytes];
  for (int32_t i = 0; i < lobby.MemberCount(); ++i) {
    const Kovan_LobbyMember* other = lobby.Member(i);
    // Other newcomers are skipped because Sync sends each of their records to everybody but
    // themselves, which already covers this one.
    if (other->Has(kKovanLobbyMemberNew) && other != &newcomer) continue;
    Kovan_LobbyMember_WriteRecord(*other, record);
    server.SendTo(newcomer.memberId, kKovanLobbyMessageRecord, sizeof(record), record);
  }
  SendSettingsTo(server, newcomer.memberId, lobby);
}

void RemoveAndTell(Kovan_Lobby& lobby, uint32_t memberId) {
  lobby.RemoveMemberId(memberId);
  uint8_t removed[4];
  Kovan_StoreLittleEndian32(memberId, removed);
  if (Kovan_TcpServer* server = Kovan_LobbySession_Server())
    server->SendToAllExcept(memberId, kKovanLobbyMessageRemoved, sizeof(removed), removed);
}

}  // namespace

// The offsets must match the ones RecordFromRequest and AcceptJoin read: the 64 name bytes run
// from 24 to 87, and the rating follows at 88.
void Kovan_Lobby_BuildJoinRequest(uint32_t inviteKey, uint8_t out[kKovanLobbyJoinRequestBytes]) {
  std::memset(out, 0, kKovanLobbyJoinRequestBytes);
  Kovan_Online_WriteMemberId(Kovan_Online_GetMemberId(), out);
  Kovan_StoreLittleEndian32(0xFFFFFFFFu, out + 16);
  char16_t name[33];
  Kovan_Online_GetLocalPlayerName(name);
  char16_t cut[kKovanLobbyNameChars];
  Kovan_Lobby_CopyName(name, cut);
  Kovan_Lobby_WriteName(cut, out + 24);
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  out[88] = lobby != nullptr ? lobby->rating.rating : 0;
  Kovan_StoreLittleEndian32(inviteKey, out + 92);
  const Kovan_VoiceState& voice = Kovan_Voice_State();
  out[100] = voice.channelMask;
  Kovan_StoreLittleEndian32(voice.muteMask, out + 104);
  Kovan_StoreLittleEndian32(voice.microphone ? 1 : 0, out + 108);
}

void Kovan_Lobby_BuildStatus(uint8_t out[kKovanLobbyStatusBytes]) {
  const Kovan_LobbySessionFlags& flags = Kovan_LobbySession_Flags();
  std::memset(out, 0, kKovanLobbyStatusBytes);
  out[0] = flags.localReady ? 1 : 0;
  out[1] = flags.requestedTeam;
  out[2] = flags.localLoaded ? 1 : 0;
  Kovan_StoreLittleEndian32(flags.optionWord, out + 3);
  const Kovan_VoiceState& voice = Kovan_Voice_State();
  out[8] = voice.channelMask;
  Kovan_StoreLittleEndian32(voice.muteMask, out + 12);
  Kovan_StoreLittleEndian32(voice.microphone ? 1 : 0, out + 16);
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  out[20] = lobby != nullptr ? lobby->rating.rating : 0;
}

// The payload length alone tells the two kinds of hello apart: 40 bytes is a rejoin, 128 a join
// request, and anything else is refused with 3.
uint32_t Kovan_LobbyHost_Hello(uint32_t connectionId, uint16_t length, const uint8_t* data) {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (Kovan_LobbySession_State() == kKovanLobbyStateNone || lobby == nullptr || !lobby->hosting)
    return kKovanLobbyRefused;
  // The host's own client ignores the settings message that sets this flag on other machines, so
  // it is set here to let the host's status go out.
  Kovan_LobbySession_Flags().gotHostData = true;
  if (length == kKovanLobbyRejoinBytes) return AcceptRejoin(*lobby, connectionId, data);
  if (length != kKovanLobbyJoinRequestBytes) return kKovanLobbyRefused;
  return AcceptJoin(*lobby, connectionId, data);
}

void Kovan_LobbyHost_Message(uint32_t connectionId, uint16_t type, uint16_t length, const uint8_t* data) {
  if (!HostHandlesMessages() || type != kKovanLobbyMessageStatus || length != kKovanLobbyStatusBytes) return;
  Kovan_Lobby& lobby = *Kovan_Lobby_Get();
  // The sending connection's own member, never another.
  Kovan_LobbyMember* member = lobby.FindByMemberId(connectionId);
  if (member == nullptr) return;
  ApplyStatus(member, data);
  const uint8_t team = data[1];
  // The rest of the status is already applied, so a refused team move loses nothing else. A
  // requested team of 2 means no request.
  if (team != kKovanLobbyNoTeam && !Kovan_Lobby_IsRanked() && Kovan_Lobby_TeamChangeAllowed(team))
    lobby.SetMemberTeam(member, team);
}

void Kovan_LobbyHost_Closed(uint32_t connectionId) {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  // While the host changes, members lose their connections but must stay listed, as AcceptRejoin
  // finds them by platform id.
  if (lobby == nullptr || !lobby->hosting || Migrating()) return;
  if (lobby->FindByMemberId(connectionId) != nullptr) RemoveAndTell(*lobby, connectionId);
  lobby->UpdatePartySizes();
}

void Kovan_LobbyClient_Message(uint16_t type, uint16_t length, const uint8_t* data) {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  // The host's own client hears every broadcast and applies none.
  if (Kovan_LobbySession_State() == kKovanLobbyStateNone || lobby == nullptr || lobby->hosting) return;
  if (type == kKovanLobbyMessageSettings && length == kKovanLobbySettingsBytes) return ApplySettings(*lobby, data);
  if (type == kKovanLobbyMessageRecord && length == kKovanLobbyMemberRecordBytes) return ApplyRecord(*lobby, data);
  // Settings and records are still taken during a host change, when records refill the known
  // members; updates and removals, which name members by id, are dropped.
  if (Migrating()) return;
  if (type == kKovanLobbyMessageUpdate && length == kKovanLobbyMemberUpdateBytes) return ApplyUpdate(*lobby, data);
  if (type == kKovanLobbyMessageRemoved && length == 4) lobby->RemoveMemberId(Kovan_LoadLittleEndian32(data));
}

// Reasons 3, 6 and 8 are the codes a host answers with, so no host change may follow them. For
// example, 6 gives the full error and sets hostChangeAllowed to false.
int32_t Kovan_Lobby_ErrorForClosed(uint32_t ownerReason, bool* hostChangeAllowed) {
  const bool hosting = Kovan_Lobby_IsHosting();
  *hostChangeAllowed = true;
  switch (ownerReason) {
    case 2: return hosting ? kKovanLobbyErrorHostLeft : kKovanLobbyErrorLostHost;
    case 3: *hostChangeAllowed = false; return kKovanLobbyErrorKicked;
    case 4: return Kovan_NetLink_IsConnected() ? kKovanLobbyErrorLinkTimedOut : kKovanLobbyErrorTimedOut;
    case 6: *hostChangeAllowed = false; return kKovanLobbyErrorFull;
    case 8: *hostChangeAllowed = false; return kKovanLobbyErrorInProgress;
    default: return hosting ? kKovanLobbyErrorServer : kKovanLobbyErrorLostHost;
  }
}

void Kovan_LobbyClient_Closed(uint32_t ownerReason) {
  Kovan_LobbySessionFlags& flags = Kovan_LobbySession_Flags();
  // Cleared even on the early returns below, so no status goes out until a host has answered
  // again.
  flags.gotHostData = false;
  if (!flags.online || Kovan_LobbySession_State() == kKovanLobbyStateTerminating) return;
  if (Migrating() && Kovan_LobbyHostChange_Stage() == kKovanLobbyReconnectDisconnecting) return;
  bool hostChange = false;
  const int32_t code = Kovan_Lobby_ErrorForClosed(ownerReason, &hostChange);
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (hostChange && lobby != nullptr && StartHostChange(*lobby)) return;
  Kovan_Lobby_Leave(code);
}

// Handles each member's update first and its record second. New members get no updates, since the
// records sent to them in the same pass already carry the current values.
void Kovan_Lobby_Sync() {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  Kovan_TcpServer* server = Kovan_LobbySession_Server();
  if (lobby == nullptr || !lobby->hosting || server == nullptr) return;
  bool anyNew = false;
  for (int32_t i = 0; i < lobby->MemberCount(); ++i) {
    Kovan_LobbyMember& member = *lobby->Member(i);
    if (member.Has(kKovanLobbyMemberChanged)) {
      uint8_t update[kKovanLobbyMemberUpdateBytes];
      Kovan_LobbyMember_WriteUpdate(member, update);
      for (int32_t j = 0; j < lobby->MemberCount(); ++j)
        if (!lobby->Member(j)->Has(kKovanLobbyMemberNew))
          server->SendTo(lobby->Member(j)->memberId, kKovanLobbyMessageUpdate, sizeof(update), update);
      member.Set(kKovanLobbyMemberChanged, false);
    }
    if (!member.Has(kKovanLobbyMemberNew)) continue;
    anyNew = true;
    uint8_t record[kKovanLobbyMemberRecordBytes];
    Kovan_LobbyMember_WriteRecord(member, record);
    server->SendToAllExcept(member.memberId, kKovanLobbyMessageRecord, sizeof(record), record);
    // The local member needs no introduction, because its client on the host applies no lobby
    // messages.
    if (!member.Has(kKovanLobbyMemberLocal)) Introduce(*server, *lobby, member);
  }
  // The New flags are cleared only after the whole pass, since the update loop and Introduce test
  // them on other members. Clearing them inside the loop would change who receives what for the
  // members still to come.
  if (anyNew)
    for (int32_t i = 0; i < lobby->MemberCount(); ++i) lobby->Member(i)->Set(kKovanLobbyMemberNew, false);
  if (lobby->settingsDirty) {
    uint8_t settings[kKovanLobbySettingsBytes];
    lobby->WriteSettings(settings);
    server->SendToAll(kKovanLobbyMessageSettings, sizeof(settings), settings);
    lobby->settingsDirty = false;
  }
}

void Kovan_Lobby_SendStatus(float frameSeconds) {
  Kovan_LobbySessionFlags& flags = Kovan_LobbySession_Flags();
  // Time adds up even while nothing is waiting, so a status made dirty after five quiet seconds
  // goes out at once; one made dirty 0.4 seconds after the last send waits for the other 0.6.
  flags.statusAccumulator += frameSeconds;
  Kovan_TcpClient* client = Kovan_LobbySession_Client();
  if (!flags.statusDirty || flags.statusAccumulator < kStatusIntervalSeconds || !flags.gotHostData) return;
  if (client == nullptr || client->GetState() != kKovanTcpClientConnected) return;
  uint8_t status[kKovanLobbyStatusBytes];
  Kovan_Lobby_BuildStatus(status);
  client->Send(kKovanLobbyMessageStatus, sizeof(status), status);
  flags.statusAccumulator = 0.0f;
  flags.statusDirty = false;
  // Reset so that one team request is sent once; the next status asks for no move.
  flags.requestedTeam = kKovanLobbyNoTeam;
}

void Kovan_Lobby_SelfJoin() {
  Kovan_TcpClient* client = Kovan_LobbySession_Client();
  Kovan_TcpServer* server = Kovan_LobbySession_Server();
  if (client == nullptr || server == nullptr) return;
  // During a host change the member is already in the list, so the short rejoin claims that entry
  // instead of asking for a new place.
  if (Migrating()) return Kovan_Lobby_Rejoin(Kovan_Net_LoopbackAddress(), server->GetPort());
  uint8_t request[kKovanLobbyJoinRequestBytes];
  Kovan_Lobby_BuildJoinRequest(0, request);
  client->Connect(Kovan_Net_LoopbackAddress(), server->GetPort(), request, sizeof(request));
}

void Kovan_Lobby_BuildRejoin(uint8_t out[kKovanLobbyRejoinBytes]) {
  std::memset(out, 0, kKovanLobbyRejoinBytes);
  Kovan_Online_WriteMemberId(Kovan_Online_GetMemberId(), out);
}

void Kovan_Lobby_Rejoin(uint32_t address, uint16_t port) {
  Kovan_TcpClient* client = Kovan_LobbySession_Client();
  if (client == nullptr) return;
  uint8_t rejoin[kKovanLobbyRejoinBytes];
  Kovan_Lobby_BuildRejoin(rejoin);
  client->Connect(address, port, rejoin, sizeof(rejoin));
}

// The member is removed before the disconnect, so Kovan_LobbyHost_Closed no longer finds it and
// sends no second removal.
void Kovan_Lobby_Kick(uint32_t memberId) {
  Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr || Kovan_LobbySession_Server() == nullptr) return;
  RemoveAndTell(*lobby, memberId);
  Kovan_LobbySession_Server()->Disconnect(memberId, kKovanLobbyRefused);
}

void Kovan_Lobby_SetTeamCheck(bool (*canJoinTeam)(uint8_t team)) { g_canJoinTeam = canJoinTeam; }

// Only teams 0 and 1 reach the game's rule; 2 and above are refused first.
bool Kovan_Lobby_TeamChangeAllowed(uint8_t team) {
  return team < kKovanLobbyNoTeam && g_canJoinTeam != nullptr && g_canJoinTeam(team);
}
