/*
 * Runs the party as one state machine held in g and stepped once a frame by Kovan_Party_Update: a
 * waiting join request is served first, then the links are pumped, then the state moves on. Link
 * events arrive through the handlers set in EnsureClient and StartServer, which edit the member
 * list or the state. The leader is also a client of its own server, so its voice status travels
 * the same way as a member's, while the messages its client receives are ignored. SetState changes
 * the state and does the work of entering it.
 */
#include "engine/net/online/Kovan_Party.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMember.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_TcpClient.h"
#include "engine/net/online/Kovan_TcpServer.h"

namespace {

// Doubles as the reason for sending a member away: OnClientClosed starts no leader change for it,
// so a removed player does not follow the party to its next leader.
constexpr uint32_t kRefused = 3;
constexpr uint32_t kLeft = 2;
constexpr float kCreateSeconds = 120.0f;
constexpr float kJoinOwnSeconds = 2.0f;
constexpr float kJoinOtherSeconds = 15.0f;
constexpr float kLeaveSeconds = 5.0f;
constexpr float kLeaderSyncSeconds = 0.25f;
constexpr float kMemberSyncSeconds = 0.75f;
constexpr float kMigrationSeconds = 5.0f;
constexpr float kTakeOverSeconds = 10.0f;
constexpr float kFollowNewLeaderSeconds = 15.0f;

// Init and Shutdown replace the whole object, so each field returns to its default there and the
// list and links are freed. A null members pointer means there is no party list, which is not the
// same as an empty one.
struct Party {
  bool on = false;
  int32_t state = kKovanPartyStateNone;
  int32_t stashedState = kKovanPartyStateNone;  // where a leader change returns to
  float timer = 0.0f;
  float migrationTimer = 0.0f;
  float syncTimer = 0.0f;
  bool joinRequested = false;
  bool statusDirty = false;
  bool leavingLobby = false;
  bool shuttingDown = false;
  bool migrationAllowed = false;
  bool takingOver = false;  // this machine leads the party once the change is done
  uint8_t voiceChannel = 0;
  bool microphone = false;
  uint16_t port = 0;
  std::unique_ptr<Kovan_TcpServer> server;
  std::unique_ptr<Kovan_TcpClient> client;
  std::unique_ptr<std::vector<Kovan_PartyMember>> members;
};

Party g;
// Kept outside g so that the resets in Init and Shutdown leave the hook in place.
void (*g_lobbyLeftHook)(int32_t code) = nullptr;

float FrameSeconds() { return Kovan_Time_GetClock().realFrameTime; }

bool RunOut() {
  // Counts down and tests in one call, so it must run at most once a frame: at 0.02 s a frame, a
  // limit of 2 s lasts about 100 calls.
  g.timer -= FrameSeconds();
  return g.timer <= 0.0f;
}

// True as soon as the server listens, which is before the leader's own client has joined and a
// record carries the leader flag.
bool Leading() { return g.server != nullptr && g.server->IsListening(); }

Kovan_PartyMember* FindMember(uint32_t memberId) {
  if (g.members == nullptr) return nullptr;
  for (Kovan_PartyMember& member : *g.members)
    if (member.memberId == memberId) return &member;
  return nullptr;
}

// The id is taken by value because EnterLeaderChange passes it from a record in the very list
// being erased from. Pointers into the list are stale afterwards.
void RemoveMember(uint32_t memberId) {
  if (g.members == nullptr) return;
  std::erase_if(*g.members, [memberId](const Kovan_PartyMember& m) { return m.memberId == memberId; });
}

// A record joins the list when its member id is new and there is room.
void AddMember(const Kovan_PartyMember& member) {
  if (g.members == nullptr || FindMember(member.memberId) != nullptr ||
      static_cast<int32_t>(g.members->size()) >= kKovanPartyCapacity)
    return;
  g.members->push_back(member);
  // The local mark is not part of the wire record, so each machine works it out from the platform
  // id.
  g.members->back().local = Kovan_Online_SameMember(member.platformId, Kovan_Online_GetMemberId());
}

// During a leader change a returning member keeps its place and takes its new record.
void TakeOrAddMember(const Kovan_PartyMember& member) {
  if (g.members != nullptr)
    for (Kovan_PartyMember& known : *g.members)
      if (Kovan_Online_SameMember(known.platformId, member.platformId)) {
        // Assigning the new record would clear the local mark, which neither a join request nor a
        // wire record carries.
        const bool local = known.local;
        known = member;
        known.local = local;
        return;
      }
  AddMember(member);
}

bool EveryMemberBack() {
  // Needs a list; an empty one counts as complete. Id 0 marks a member that has not reconnected
  // since EnterLeaderChange cleared the ids.
  return std::ranges::none_of(*g.members, [](const Kovan_PartyMember& m) { return m.memberId == 0; });
}

void SendRecordTo(uint32_t connectionId, const Kovan_PartyMember& member) {
  uint8_t record[kKovanPartyRecordBytes];
  Kovan_Party_WriteRecord(member, record);
  // Connection id 0 stands for every connection here, not for a member.
  if (connectionId == 0)
    g.server->SendToAll(kKovanPartyMessageRecord, sizeof(record), record);
  else
    g.server->SendTo(connectionId, kKovanPartyMessageRecord, sizeof(record), record);
}

Kovan_PartyMember MemberFromRequest(uint32_t connectionId, const uint8_t* request) {
  Kovan_PartyMember member;
  member.platformId = Kovan_Online_ReadMemberId(request);
  Kovan_Lobby_ReadName(request + 16, member.name);
  // The connection id doubles as the member id, which is how later closes and status messages find
  // this record.
  member.memberId = connectionId;
  member.voiceChannel = request[80];
  member.Set(kKovanPartyMemberMicrophone, request[81] != 0);
  member.Set(kKovanPartyMemberKey, request[82] != 0);
  // The server's first connection is the leader's own while the party forms; during a
  // leader change members coming back may be accepted before it, so it is known by its id.
  const bool own = g.state == kKovanPartyStateLeaderChange
                       ? Kovan_Online_SameMember(member.platformId, Kovan_Online_GetMemberId())
                       : g.server->GetCount() == 1;
  member.Set(kKovanPartyMemberLeader, own);
  return member;
}

uint32_t OnHello(uint32_t connectionId, uint16_t length, const uint8_t* request) {
  // The length is checked before MemberFromRequest reads fixed offsets up to 82.
  if (length != kKovanPartyJoinRequestBytes || g.members == nullptr || !Leading()) return kRefused;
  if (g.state == kKovanPartyStateInLobby && Kovan_Lobby_IsRanked()) return kRefused;
  const bool own = g.server->GetCount() == 1;
  // The count already includes the connection that is asking. Until the leader's own client is in,
  // a second connection is turned away, so the first record in the list is the leader's.
  if (g.state == kKovanPartyStateJoiningOwn && !own) return kRefused;
  const Kovan_PartyMember member = MemberFromRequest(connectionId, request);
  if (g.state == kKovanPartyStateLeaderChange) {
    // Nothing is broadcast here: OnConnected gives the newcomer the list as it stands, and
    // UpdateTakingOver sends everyone the final one.
    TakeOrAddMember(member);
    return 0;
  }
  AddMember(member);
  SendRecordTo(0, member);
  return 0;
}

// Whether a member arriving now can follow the leader's lobby.
bool LobbyToFollow() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  const int32_t session = Kovan_LobbySession_State();
  if (lobby == nullptr || session == kKovanLobbyStateCreating ||
      (session >= kKovanLobbyStateConnect && session <= kKovanLobbyStatePlatformJoin))
    return false;
  const bool running = lobby->phase >= kKovanLobbyPhaseStarting && lobby->phase <= kKovanLobbyPhaseInGame;
  // A running match can be followed only if it is unranked and allows joining in progress; outside
  // the phases from Starting to InGame neither matters.
  return !running || (Kovan_Lobby_AllowsJoinInProgress() && !Kovan_Lobby_IsRanked());
}

void SendLobbyTo(const Kovan_PartyMember& member) {
  // The lobby is dereferenced without a test, so callers make sure there is one: OnConnected
  // through LobbyToFollow, Kovan_Party_NotifyLobby by its own check.
  const Kovan_Lobby& lobby = *Kovan_Lobby_Get();
  Kovan_LobbySearchResult result;
  uint16_t port = 0;
  // Members connect to the lobby's host, which need not be the party leader: a leader who is a
  // guest there passes on the address of its own lobby client.
  if (Kovan_Lobby_IsHosting()) {
    result.address = Kovan_Net_GetHostAddress(0);
    result.port = Kovan_Lobby_GetServerPort();
  } else if (Kovan_TcpClient* client = Kovan_LobbySession_Client()) {
    client->GetAddress(&result.address, &port);
    result.port = port;
  }
  result.memberCount = static_cast<uint32_t>(lobby.MemberCount());
  result.size = lobby.size;
  result.privateSlots = lobby.privateSlots;
  result.ranked = Kovan_Lobby_IsRanked() ? 1 : 0;
  std::memcpy(result.settings, lobby.settings, sizeof(result.settings));
  uint8_t record[kKovanLobbySearchResultBytes];
  Kovan_LobbySearch_WriteResult(result, record);
  g.server->SendTo(member.memberId, kKovanPartyMessageLobby, sizeof(record), record);
}

void OnConnected(uint32_t connectionId) {
  if (g.members == nullptr) return;
  // The newcomer gets the whole list, its own record included, before any lobby news. Outside a
  // leader change AddMember drops a record whose id is already known, so a second copy does no
  // harm.
  for (const Kovan_PartyMember& member : *g.members) SendRecordTo(connectionId, member);
  const Kovan_PartyMember* newcomer = FindMember(connectionId);
  if (newcomer != nullptr && LobbyToFollow()) return SendLobbyTo(*newcomer);
  // The empty payload makes the newcomer leave its lobby and report code 0 to its hook.
  g.server->SendTo(connectionId, kKovanPartyMessageLobbyLeft, 0, nullptr);
}

void OnServerClosed(uint32_t connectionId) {
  // A connection that never became a member closes without a message to the others.
  if (FindMember(connectionId) == nullptr) return;
  RemoveMember(connectionId);
  uint8_t removed[4];
  Kovan_StoreLittleEndian32(connectionId, removed);
  g.server->SendToAllExcept(connectionId, kKovanPartyMessageRemoved, sizeof(removed), removed);
}

// A status changes only the member of the sending connection.
void OnServerMessage(uint32_t connectionId, uint16_t type, uint16_t length, const uint8_t* data) {
  if (g.state == kKovanPartyStateNone || type != kKovanPartyMessageStatus || length != 2) return;
  Kovan_PartyMember* member = FindMember(connectionId);
  if (member == nullptr) return;
  const bool microphone = data[1] != 0;
  // An unchanged status ends here and costs no broadcast; a changed one marks the record for
  // SendFlagsUpdates.
  if (member->voiceChannel == data[0] && member->Has(kKovanPartyMemberMicrophone) == microphone) return;
  member->voiceChannel = data[0];
  member->Set(kKovanPartyMemberMicrophone, microphone);
  member->dirty = true;
}

void FollowLobby(const uint8_t* record) {
  Kovan_LobbySearch_AcceptInvite(Kovan_LobbySearch_ReadResult(record));
}

void LeaderLeftLobby(uint16_t length, const uint8_t* data) {
  // While this is set Kovan_Party_Leave does nothing, so a call made in the course of leaving the
  // lobby cannot take the member out of the party.
  g.leavingLobby = true;
  Kovan_Lobby_Leave(Kovan_Lobby_GetError());
  g.leavingLobby = false;
  if (g_lobbyLeftHook != nullptr)
    g_lobbyLeftHook(length == 4 ? static_cast<int32_t>(Kovan_LoadLittleEndian32(data)) : 0);
}

void ApplyFlags(const uint8_t* update) {
  Kovan_PartyMember* member = FindMember(Kovan_LoadLittleEndian32(update));
  if (member == nullptr) return;
  // The wire bits differ from the member flags: bit 0 is the deputy and bit 1 the microphone, so a
  // value of 3 sets both. The leader and key flags are left alone.
  member->Set(kKovanPartyMemberDeputy, (update[4] & 1) != 0);
  member->Set(kKovanPartyMemberMicrophone, (update[4] & 2) != 0);
  member->voiceChannel = update[5];
  member->optionByte = update[6];
  member->dirty = false;
}

// What a member takes from its leader; the leader's own client applies nothing.
void OnClientMessage(uint16_t type, uint16_t length, const uint8_t* data) {
  // On the leader both ends share the one list in g, and the server handlers have already edited
  // it.
  if (g.members == nullptr || Leading()) return;
  if (type == kKovanPartyMessageLobby && length == kKovanLobbySearchResultBytes) return FollowLobby(data);
  if (type == kKovanPartyMessageLobbyLeft && (length == 0 || length == 4))
    return LeaderLeftLobby(length, data);
  if (type == kKovanPartyMessageRecord && length == kKovanPartyRecordBytes) {
    const Kovan_PartyMember record = Kovan_Party_ReadRecord(data);
    // During a leader change the known members hold id 0, so they are matched by platform id;
    // AddMember would list them a second time under the new id.
    return g.state == kKovanPartyStateLeaderChange ? TakeOrAddMember(record) : AddMember(record);
  }
  if (type == kKovanPartyMessageRemoved && length == 4) return RemoveMember(Kovan_LoadLittleEndian32(data));
  if (type == kKovanPartyMessageFlags && length == kKovanPartyFlagsBytes) ApplyFlags(data);
}

void SetState(int32_t state);

// A member whose leader is gone changes leader when migration is allowed; without it the
// member fails, or leaves when the leader sent it away.
void OnClientClosed(uint32_t ownerReason) {
  // A failed attempt at another party or a new leader is tried again on the next frame.
  if (g.state == kKovanPartyStateJoiningOther || g.state == kKovanPartyStateLeaderChange) return;
  // Relies on the numbering of the states: InParty, InLobbySession and InLobby are the highest
  // values, so a party still forming or already leaving starts no leader change.
  if (g.migrationAllowed && !Leading() && g.state >= kKovanPartyStateInParty && !g.shuttingDown &&
      ownerReason != kRefused)
    return SetState(kKovanPartyStateLeaderChange);
  if (g.members != nullptr && ownerReason == kLeft) return SetState(kKovanPartyStateLeaving);
  if (g.state != kKovanPartyStateLeaving) SetState(kKovanPartyStateFailed);
}

void EnsureClient() {
  // An existing client is reused with its handlers. StopLinks ends it, so a party formed after a
  // leave gets a new one.
  if (g.client != nullptr) return;
  g.client = std::make_unique<Kovan_TcpClient>();
  Kovan_TcpClientEvents events;
  events.closed = [](void*, uint32_t reason) { OnClientClosed(reason); };
  events.message = [](void*, uint16_t type, uint16_t length, const uint8_t* data) {
    OnClientMessage(type, length, data);
  };
  g.client->SetEvents(events);
}

bool StartServer() {
  // Replaces any earlier server. The handlers are set before listening starts, and they ignore
  // their context argument since the party is the single g.
  g.server = std::make_unique<Kovan_TcpServer>();
  Kovan_TcpServerEvents events;
  events.hello = [](void*, uint32_t id, uint16_t length, const uint8_t* data) {
    return OnHello(id, length, data);
  };
  events.connected = [](void*, uint32_t id) { OnConnected(id); };
  events.closed = [](void*, uint32_t id, uint32_t) { OnServerClosed(id); };
  events.message = [](void*, uint32_t id, uint16_t type, uint16_t length, const uint8_t* data) {
    OnServerMessage(id, type, length, data);
  };
  g.server->SetEvents(events);
  return g.server->ListenAny(g.port);
}

void StopLinks() {
  // With the server gone first, Leading() is already false when the client says goodbye with
  // kLeft. A client that is not yet connected is dropped without that reason.
  g.server.reset();
  if (g.client != nullptr && g.client->GetState() == kKovanTcpClientConnected) g.client->Disconnect(kLeft);
  g.client.reset();
}

void EnterCreating() {
  EnsureClient();
  g.timer = kCreateSeconds;
  // The list is made only once the server listens, so a failed start leaves Failed without a list.
  if (!StartServer()) return SetState(kKovanPartyStateFailed);
  g.members = std::make_unique<std::vector<Kovan_PartyMember>>();
}

void SendJoinRequest(uint32_t address, uint16_t port) {
  uint8_t request[kKovanPartyJoinRequestBytes];
  Kovan_Party_BuildJoinRequest(request);
  g.client->Connect(address, port, request, sizeof(request));
}

// The leader the player was invited by, as far as the platform knows it.
void JoinInvitingLeader() {
  uint32_t address = 0;
  uint16_t port = 0;
  Kovan_Online_GetPartyLeaderAddress(&address, &port);
  SendJoinRequest(address, port);
}

// The old leader's record goes; its deputy (or the member of the smallest id) leads. Every
// member id is cleared: each member is back once it holds the id of its new connection.
void EnterLeaderChange(int32_t previous) {
  // SetState hands in the state being left, and EndLeaderChange restores it: a party that was
  // InLobby (9) goes through LeaderChange (6) back to InLobby.
  g.stashedState = previous;
  const Kovan_PartyMember* leader = Kovan_Party_FindLeader();
  if (leader == nullptr) return SetState(kKovanPartyStateFailed);
  RemoveMember(leader->memberId);
  // The choice has to come before the ids are cleared: without a deputy the smallest id decides,
  // and each machine must reach the same answer from its own list.
  const Kovan_PartyMember* next = Kovan_Party_FindDeputy(true);
  if (next == nullptr) return SetState(kKovanPartyStateFailed);
  g.takingOver = next->local;
  g.migrationTimer = kMigrationSeconds;
  for (Kovan_PartyMember& member : *g.members) member.memberId = 0;
  if (!g.takingOver) {
    g.timer = kFollowNewLeaderSeconds;
    return;
  }
  g.timer = kTakeOverSeconds;
  if (!StartServer()) return SetState(kKovanPartyStateFailed);
  // The new leader joins its own server like any member, so its record also gets a new id, and the
  // leader flag, in OnHello.
  SendJoinRequest(Kovan_Net_LoopbackAddress(), g.server->GetPort());
}

void SetState(int32_t state) {
  const int32_t previous = g.state;
  // Stored before the entry work, so an entry step that fails can call SetState itself and its
  // Failed is the state that remains.
  g.state = state;
  switch (state) {
    case kKovanPartyStateCreating:
      return EnterCreating();
    case kKovanPartyStateLeaderChange:
      return EnterLeaderChange(previous);
    case kKovanPartyStateJoiningOther:
      g.timer = kJoinOtherSeconds;
      EnsureClient();
      // Starts empty, since the other leader's server sends its whole list once the connection is
      // accepted.
      g.members = std::make_unique<std::vector<Kovan_PartyMember>>();
      return;
    case kKovanPartyStateLeaving:
      // The member list goes at once, while the links stay until UpdateState reaches StopLinks.
      g.members.reset();
      g.timer = kLeaveSeconds;
      return;
    case kKovanPartyStateInParty:
      g.syncTimer = 0.0f;
      return;
    default:
      return;
  }
}

void SendFlagsUpdates() {
  bool sent = false;
  for (Kovan_PartyMember& member : *g.members) {
    if (!member.dirty) continue;
    uint8_t update[kKovanPartyFlagsBytes] = {};
    Kovan_StoreLittleEndian32(member.memberId, update);
    update[4] = static_cast<uint8_t>((member.Has(kKovanPartyMemberDeputy) ? 1 : 0) |
                                     (member.Has(kKovanPartyMemberMicrophone) ? 2 : 0));
    update[5] = member.voiceChannel;
    update[6] = member.optionByte;
    g.server->SendToAll(kKovanPartyMessageFlags, sizeof(update), update);
    member.dirty = false;
    sent = true;
  }
  // The timer restarts only after something went out. The first change after a quiet spell is
  // therefore sent on the next frame, and changes right behind it wait for the 0.25 s to pass.
  if (sent) g.syncTimer = 0.0f;
}

void Sync() {
  g.syncTimer += FrameSeconds();
  if (g.members == nullptr || g.syncTimer < (Leading() ? kLeaderSyncSeconds : kMemberSyncSeconds)) return;
  if (g.statusDirty && g.client != nullptr && g.client->GetState() == kKovanTcpClientConnected) {
    // The leader's own status takes this path too: its server receives it, marks the record dirty,
    // and a later sync relays it to all.
    const uint8_t status[2] = {g.voiceChannel, static_cast<uint8_t>(g.microphone ? 1 : 0)};
    g.client->Send(kKovanPartyMessageStatus, sizeof(status), status);
    g.syncTimer = 0.0f;
    g.statusDirty = false;
  }
  if (Leading()) SendFlagsUpdates();
}

void PumpLinks() {
  // LeaderChange is 6, below InParty's 7, so no flags updates go out while the member ids are
  // cleared.
  if (g.state >= kKovanPartyStateInParty) Sync();
  if (Leading()) g.server->Update();
  if (g.client != nullptr && g.client->Connection().HasSocket()) g.client->Update();
}

void ServeJoinRequest() {
  if (!g.joinRequested || g.state == kKovanPartyStateFailed || g.state == kKovanPartyStateLeaving) return;
  // The present party is left first and the request kept: this frame ends in None with the links
  // closed, and the next one finds no list and starts joining. That works because this runs ahead
  // of UpdateState, which would turn None into Creating.
  if (g.members != nullptr) return SetState(kKovanPartyStateLeaving);
  g.joinRequested = false;
  if (g.state != kKovanPartyStateJoiningOther) SetState(kKovanPartyStateJoiningOther);
}

bool ClientConnected() { return g.client != nullptr && g.client->GetState() == kKovanTcpClientConnected; }

void UpdateJoiningOther() {
  if (ClientConnected()) return SetState(kKovanPartyStateInParty);
  if (g.client->GetState() == kKovanTcpClientDisconnected) {
    // Without an invitation service the address is 0.0.0.0: the attempt goes nowhere.
    JoinInvitingLeader();
    // The join request has just carried the current voice status, so no separate status message is
    // due.
    g.statusDirty = false;
    return;
  }
  if (RunOut()) SetState(kKovanPartyStateFailed);
}

void EndLeaderChange() {
  g.takingOver = false;
  SetState(g.stashedState);
}

// The new leader waits for the members to come back, drops whoever has not, and tells
// everyone the list as it stands.
void UpdateTakingOver() {
  // The limit is counted only while somebody is missing; with everyone back the change ends at
  // once.
  if (!EveryMemberBack() && !RunOut()) return;
  const size_t before = g.members->size();
  // Whoever has not returned still has id 0, so one removal of id 0 drops all of them, here and,
  // through the message below, in the members' lists.
  RemoveMember(0);
  if (g.members->size() != before) {
    uint8_t removed[4] = {};
    g.server->SendToAll(kKovanPartyMessageRemoved, sizeof(removed), removed);
  }
  // A member stays in the change until its list holds no id 0, so each one needs the final record
  // of everybody.
  for (const Kovan_PartyMember& member : *g.members) SendRecordTo(0, member);
  EndLeaderChange();
}

// A member connects to the new leader within the migration time, then waits for every
// member's new id.
void UpdateFollowingNewLeader() {
  if (ClientConnected()) {
    if (EveryMemberBack()) return EndLeaderChange();
    if (RunOut()) SetState(kKovanPartyStateFailed);
    return;
  }
  // Two limits apply in turn: up to 5 s to get connected, with another attempt whenever the client
  // is found disconnected, then up to 15 s, counted from the connection on, until every id is
  // known.
  g.migrationTimer -= FrameSeconds();
  if (g.migrationTimer < 0.0f) return SetState(kKovanPartyStateFailed);
  if (g.client->GetState() == kKovanTcpClientDisconnected) JoinInvitingLeader();
}

void UpdateState() {
  switch (g.state) {
    case kKovanPartyStateNone:
      return SetState(kKovanPartyStateCreating);
    case kKovanPartyStateCreating:
      // The port is asked of the server because g.port may be 0, which leaves the choice to the
      // system.
      SendJoinRequest(Kovan_Net_LoopbackAddress(), g.server->GetPort());
      g.timer = kJoinOwnSeconds;
      return SetState(kKovanPartyStateJoiningOwn);
    case kKovanPartyStateJoiningOwn:
      if (ClientConnected()) return SetState(kKovanPartyStateInParty);
      if (RunOut()) SetState(kKovanPartyStateFailed);
      return;
    case kKovanPartyStateJoiningOther:
      return UpdateJoiningOther();
    case kKovanPartyStateLeaving:
      // Leaving can be entered from the client's own closed event. Freeing the links on entry
      // would destroy the client in the middle of that call, so it waits for this step.
      StopLinks();
      return SetState(kKovanPartyStateNone);
    case kKovanPartyStateFailed:
      // With a list, a failure passes through Leaving to None and a new party of the player's own
      // follows, which is how a failed join ends. Without a list Failed stays until Init or
      // Shutdown.
      if (g.members != nullptr) SetState(kKovanPartyStateLeaving);
      return;
    case kKovanPartyStateLeaderChange:
      return g.takingOver ? UpdateTakingOver() : UpdateFollowingNewLeader();
    case kKovanPartyStateInParty:
      // From here on the state mirrors the lobby, one step a frame: a session begun, a lobby
      // present, the lobby gone.
      if (Kovan_LobbySession_State() != kKovanLobbyStateNone) SetState(kKovanPartyStateInLobbySession);
      return;
    case kKovanPartyStateInLobbySession:
      if (Kovan_Lobby_Get() != nullptr) SetState(kKovanPartyStateInLobby);
      return;
    case kKovanPartyStateInLobby:
      if (Kovan_Lobby_Get() == nullptr) SetState(kKovanPartyStateInParty);
      return;
    default:
      return;
  }
}

}  // namespace

void Kovan_Party_WriteRecord(const Kovan_PartyMember& member, uint8_t out[kKovanPartyRecordBytes]) {
  // The platform id is at 0, the name at 16 (32 characters of 2 bytes, up to 79), the member id at
  // 80, then three single bytes. Clearing first keeps byte 87 zero; dirty and local are not sent.
  std::memset(out, 0, kKovanPartyRecordBytes);
  Kovan_Online_WriteMemberId(member.platformId, out);
  Kovan_Lobby_WriteName(member.name, out + 16);
  Kovan_StoreLittleEndian32(member.memberId, out + 80);
  out[84] = member.flags;
  out[85] = member.voiceChannel;
  out[86] = member.optionByte;
}

Kovan_PartyMember Kovan_Party_ReadRecord(const uint8_t in[kKovanPartyRecordBytes]) {
  Kovan_PartyMember member;
  member.platformId = Kovan_Online_ReadMemberId(in);
  Kovan_Lobby_ReadName(in + 16, member.name);
  member.memberId = Kovan_LoadLittleEndian32(in + 80);
  // Bits outside the four flags are dropped: the mask is 15, so 0xF3 is read as 3, leader and
  // deputy.
  member.flags = in[84] & (kKovanPartyMemberLeader | kKovanPartyMemberDeputy | kKovanPartyMemberMicrophone |
                           kKovanPartyMemberKey);
  member.voiceChannel = in[85];
  member.optionByte = in[86];
  return member;
}

void Kovan_Party_BuildJoinRequest(uint8_t out[kKovanPartyJoinRequestBytes]) {
  // The first 80 bytes match a member record. The rest differs, as the member id is given by the
  // server and the flags are sent as separate bytes.
  std::memset(out, 0, kKovanPartyJoinRequestBytes);
  Kovan_Online_WriteMemberId(Kovan_Online_GetMemberId(), out);
  char16_t name[33];
  Kovan_Online_GetLocalPlayerName(name);
  char16_t cut[kKovanPartyNameChars];
  Kovan_Lobby_CopyName(name, cut);
  Kovan_Lobby_WriteName(cut, out + 16);
  out[80] = g.voiceChannel;
  out[81] = g.microphone ? 1 : 0;
  out[82] = 1;  // the option flag for join requests
}

uint32_t Kovan_PartyServer_Hello(uint32_t connectionId, uint16_t length, const uint8_t* request) {
  return OnHello(connectionId, length, request);
}
void Kovan_PartyServer_Connected(uint32_t connectionId) { OnConnected(connectionId); }
void Kovan_PartyServer_Closed(uint32_t connectionId) { OnServerClosed(connectionId); }
void Kovan_PartyServer_Message(uint32_t connectionId, uint16_t type, uint16_t length, const uint8_t* data) {
  OnServerMessage(connectionId, type, length, data);
}
void Kovan_PartyClient_Message(uint16_t type, uint16_t length, const uint8_t* data) {
  OnClientMessage(type, length, data);
}
void Kovan_PartyClient_Closed(uint32_t ownerReason) { OnClientClosed(ownerReason); }

void Kovan_Party_Init(uint16_t port) {
  // This also clears the migration setting, the voice status and a pending join request, so they
  // have to be set after this call.
  g = Party();
  g.port = port;
  g.on = true;
}

void Kovan_Party_Update() {
  if (!g.on) return;
  ServeJoinRequest();
  PumpLinks();
  UpdateState();
}

void Kovan_Party_Shutdown() {
  // The mark is set and the list freed before the links stop, so a close reported meanwhile can
  // start neither a leader change nor a leave.
  g.shuttingDown = true;
  g.members.reset();
  StopLinks();
  g = Party();
}

void Kovan_Party_SetMigrationAllowed(bool allowed) { g.migrationAllowed = allowed; }

bool Kovan_Party_IsOn() { return g.on; }
int32_t Kovan_Party_State() { return g.state; }
bool Kovan_Party_IsLeader() { return Leading(); }
uint16_t Kovan_Party_GetServerPort() { return Leading() ? g.server->GetPort() : 0; }
int32_t Kovan_Party_GetMemberCount() {
  return g.members != nullptr ? static_cast<int32_t>(g.members->size()) : 0;
}

bool Kovan_Party_HasMemberList() { return g.members != nullptr; }

const Kovan_PartyMember* Kovan_Party_GetMember(int32_t index) {
  if (index < 0 || index >= Kovan_Party_GetMemberCount()) return nullptr;
  // The pointer is into the vector and goes stale once a member is added or removed or the list is
  // dropped.
  return &(*g.members)[static_cast<size_t>(index)];
}

bool Kovan_Party_AllowsLobby() {
  // A listening server is not enough: while the player's own party is still forming the answer is
  // false, as it is once the party is InLobby.
  return !g.on ||
         (Leading() && (g.state == kKovanPartyStateInParty || g.state == kKovanPartyStateInLobbySession));
}

void Kovan_Party_Leave() {
  if (g.leavingLobby || g.members == nullptr) return;
  if (Leading() && g.members->size() < 2) return;
  SetState(kKovanPartyStateLeaving);
}

bool Kovan_Party_CanRemoveMember(int32_t index) {
  const Kovan_PartyMember* member = Kovan_Party_GetMember(index);
  return Leading() && member != nullptr && !member->Has(kKovanPartyMemberLeader);
}

bool Kovan_Party_RemoveMember(int32_t index) {
  if (!Kovan_Party_CanRemoveMember(index)) return false;
  // Only the connection is closed here; OnServerClosed takes the record out and tells the others.
  g.server->Disconnect(Kovan_Party_GetMember(index)->memberId, kRefused);
  return true;
}

bool Kovan_Party_Deputise(int32_t index) {
  const Kovan_PartyMember* chosen = Kovan_Party_GetMember(index);
  if (!Leading() || chosen == nullptr || chosen->Has(kKovanPartyMemberLeader) ||
      chosen->Has(kKovanPartyMemberDeputy))
    return false;
  bool changed = false;
  for (Kovan_PartyMember& member : *g.members) {
    // Touches just the present deputy and the chosen member, so moving the role from one to the
    // other makes two flags updates on a later sync.
    if (!member.Has(kKovanPartyMemberDeputy) && &member != chosen) continue;
    member.Set(kKovanPartyMemberDeputy, &member == chosen);
    member.dirty = true;
    changed = true;
  }
  return changed;
}

const Kovan_PartyMember* Kovan_Party_FindLeader() {
  for (int32_t i = 0; i < Kovan_Party_GetMemberCount(); ++i)
    if (Kovan_Party_GetMember(i)->Has(kKovanPartyMemberLeader)) return Kovan_Party_GetMember(i);
  return nullptr;
}

const Kovan_PartyMember* Kovan_Party_FindDeputy(bool includeLeaders) {
  const Kovan_PartyMember* deputy = nullptr;
  const Kovan_PartyMember* smallest = nullptr;
  for (int32_t i = 0; i < Kovan_Party_GetMemberCount(); ++i) {
    const Kovan_PartyMember* member = Kovan_Party_GetMember(i);
    if (member->Has(kKovanPartyMemberLeader) && !includeLeaders) continue;
    if (member->Has(kKovanPartyMemberDeputy)) deputy = member;
    if (smallest == nullptr || member->memberId < smallest->memberId) smallest = member;
  }
  // A flagged deputy wins whatever its id. Without one, ids 5, 2 and 7 give the member with 2;
  // with no member to consider the result is null.
  return deputy != nullptr ? deputy : smallest;
}

void Kovan_Party_RequestJoin() { g.joinRequested = true; }

void Kovan_Party_SetLobbyLeftHook(void (*hook)(int32_t code)) { g_lobbyLeftHook = hook; }

void Kovan_Party_SetLocalStatus(uint8_t voiceChannel, bool microphone) {
  // Setting the same status again sends nothing, so calling this every frame is cheap.
  if (g.voiceChannel == voiceChannel && g.microphone == microphone) return;
  g.voiceChannel = voiceChannel;
  g.microphone = microphone;
  g.statusDirty = true;
}

void Kovan_Party_NotifyLobby() {
  if (!Leading() || g.members == nullptr || Kovan_Lobby_Get() == nullptr) return;
  for (const Kovan_PartyMember& member : *g.members)
    if (!member.local) SendLobbyTo(member);
}

void Kovan_Party_NotifyLobbyLeft(int32_t code) {
  if (!Leading() || g.members == nullptr || g.members->size() < 2) return;
  uint8_t payload[4];
  // The cast keeps the bits of a negative code: -1 travels as four 0xFF bytes and LeaderLeftLobby
  // turns it back into -1.
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(code), payload);
  for (const Kovan_PartyMember& member : *g.members)
    if (!member.local)
      g.server->SendTo(member.memberId, kKovanPartyMessageLobbyLeft, sizeof(payload), payload);
}
