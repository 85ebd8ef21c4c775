/*
 * Assembles inputs for the online targets from small builders: records come from the lobby, party
 * and search writers, get wrapped as list messages or TCP frames, and are joined behind a leading
 * selector or count byte where the target takes one. The order of the messages in a seed matters,
 * since later ones refer to members that earlier ones introduced. Join requests are built by the
 * real code and then have their identity overwritten, which keeps the output repeatable.
 */
#include "tools/netseeds/Kovan_OnlineSeeds.h"

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetOnline.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_Party.h"
#include "engine/net/online/Kovan_TcpConnection.h"

namespace {

// The header is derived from the payload, so the two agree. The size is passed as 16 bits, which
// limits a payload to 65535 bytes.
Kovan_Bytes Frame(uint16_t id, const Kovan_Bytes& payload) {
  Kovan_Bytes bytes(kKovanTcpHeaderBytes);
  Kovan_Tcp_WriteHeader(Kovan_Tcp_HeaderFor(id, static_cast<uint16_t>(payload.size()), payload.data()), bytes.data());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

Kovan_Bytes Word(uint32_t value) {
  Kovan_Bytes bytes(4);
  Kovan_StoreLittleEndian32(value, bytes.data());
  return bytes;
}

// The parts are joined with no lengths or separators, so a reader must know each size. A braced
// number such as {split} becomes a one-byte part.
Kovan_Bytes Concat(std::initializer_list<Kovan_Bytes> parts) {
  Kovan_Bytes all;
  for (const Kovan_Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The split selector, then the stream.
Kovan_Bytes Stream(uint8_t split, const Kovan_Bytes& stream) { return Concat({{split}, stream}); }

// One entry of a lobby message list.
Kovan_Bytes Message(uint16_t type, const Kovan_Bytes& payload) {
  // Four bytes of type and payload size, then the payload: type 4 with the word 6 gives 4, 0, 4,
  // 0, 6, 0, 0, 0.
  Kovan_Bytes bytes(4);
  Kovan_Net_Store16(type, bytes.data());
  Kovan_Net_Store16(static_cast<uint16_t>(payload.size()), bytes.data() + 2);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

Kovan_Bytes MemberRecord(uint32_t memberId, uint8_t team) {
  Kovan_LobbyMember member;
  // The member id is also put in word 2 of the platform id. Rejoin fills the same word, so
  // Rejoin(5) carries the platform id of MemberRecord(5, 0).
  member.platformId.words[2] = memberId;
  member.memberId = memberId;
  member.team = team;
  member.wantsPrivateSlot = 1;
  Kovan_Bytes bytes(kKovanLobbyMemberRecordBytes);
  Kovan_LobbyMember_WriteRecord(member, bytes.data());
  return bytes;
}

// This process's member id (random words, its process id) and the user's name are
// replaced by fixed ones, so the corpus comes out the same on every machine and run.
void WriteFixedIdentity(uint8_t* id, uint8_t* name) {
  Kovan_PlatformMemberId fixed;
  fixed.words[0] = 0x5EED0001u;
  fixed.words[1] = 0x5EED0002u;
  fixed.words[2] = 4242u;
  fixed.words[3] = 0x5EED0004u;
  Kovan_Online_WriteMemberId(fixed, id);
  const char16_t seedName[kKovanLobbyNameChars] = u"seed";
  Kovan_Lobby_WriteName(seedName, name);
}

Kovan_Bytes JoinRequest() {
  Kovan_Bytes bytes(kKovanLobbyJoinRequestBytes);
  Kovan_Lobby_BuildJoinRequest(0, bytes.data());
  // Has to follow the builder, which would otherwise write over the fixed values. In this request
  // the id is at 0 and the name at 24.
  WriteFixedIdentity(bytes.data(), bytes.data() + 24);
  return bytes;
}

Kovan_Bytes PartyJoinRequest() {
  Kovan_Bytes bytes(kKovanPartyJoinRequestBytes);
  Kovan_Party_BuildJoinRequest(bytes.data());
  // The party's request holds the name at 16, not at 24 as in the lobby's.
  WriteFixedIdentity(bytes.data(), bytes.data() + 16);
  return bytes;
}

Kovan_Bytes PartyRecord(uint32_t memberId, uint8_t flags) {
  Kovan_PartyMember member;
  member.platformId.words[2] = memberId;
  member.memberId = memberId;
  member.flags = flags;
  Kovan_Bytes bytes(kKovanPartyRecordBytes);
  Kovan_Party_WriteRecord(member, bytes.data());
  return bytes;
}

Kovan_Bytes Rejoin(uint32_t memberId) {
  Kovan_PlatformMemberId id;
  id.words[2] = memberId;
  // Bytes of the rejoin record that the member id does not cover stay zero.
  Kovan_Bytes bytes(kKovanLobbyRejoinBytes);
  Kovan_Online_WriteMemberId(id, bytes.data());
  return bytes;
}

}  // namespace

Kovan_SeedFiles Kovan_OnlineSeeds_TcpFrames() {
  // The hello payload is six bytes here, the version word and two more. The "odd_hello" seed sends
  // only one after the word, five in all.
  const Kovan_Bytes hello = Frame(kKovanTcpHello, Concat({Word(kKovanNetDefaultVersion), {1, 2}}));
  const Kovan_Bytes message = Frame(7, {9, 8, 7, 6, 5});
  return {
      {"hello_message", Stream(5, Concat({hello, message}))},
      {"odd_hello", Stream(12, Frame(kKovanTcpHello, Concat({Word(kKovanNetDefaultVersion), {1}})))},
      {"keep_alive_close", Stream(3, Concat({hello, Frame(kKovanTcpKeepAlive, {}), Frame(kKovanTcpClose, Word(3))}))},
      {"accept", Stream(1, Frame(kKovanTcpAccept, {}))},
  };
}

Kovan_SeedFiles Kovan_OnlineSeeds_LobbyMessages() {
  Kovan_Lobby settingsSource(4, 1, nullptr, nullptr);
  settingsSource.teams = 2;
  Kovan_Bytes settings(kKovanLobbySettingsBytes);
  settingsSource.WriteSettings(settings.data());
  Kovan_LobbyMember member;
  member.memberId = 5;
  Kovan_Bytes update(kKovanLobbyMemberUpdateBytes);
  Kovan_LobbyMember_WriteUpdate(member, update.data());
  // Nine bytes that are padded with 15 zeros where they are used, making a status payload of 24.
  const Kovan_Bytes status = {1, 0, 1, 0, 0, 0, 0, 0, 1};
  const uint8_t clientSize4 = 4 << 1;
  // Shifts bind tighter than the or, so this is 1 + 8 + 128 = 137: bit 0 marks the host, the size
  // starts at bit 1 and the teams at bit 6. The client's byte has just the size, 8.
  const uint8_t hostSize4Teams = 1 | 4 << 1 | 2 << 6;
  return {
      {"client", Concat({{clientSize4}, Message(0, settings), Message(2, MemberRecord(5, 0)),
                         Message(2, MemberRecord(6, 1)), Message(3, update), Message(4, Word(6))})},
      {"host", Concat({{hostSize4Teams}, Message(0, JoinRequest()), Message(0x0101, Concat({status, Kovan_Bytes(15)})),
                       Message(0x0102, {})})},
  };
}

Kovan_SeedFiles Kovan_OnlineSeeds_SearchRecords() {
  Kovan_LobbySearchResult result;
  result.address = 0x0100007F;
  result.port = 27010;
  result.memberCount = 2;
  result.size = 8;
  result.settings[0] = 3;
  Kovan_Bytes record(kKovanLobbySearchResultBytes);
  Kovan_LobbySearch_WriteResult(result, record.data());
  // A filter is three words, 12 bytes. The last word of this one, 3, equals the record's first
  // setting; the second seed adds another filter directly after it.
  const Kovan_Bytes filter = Concat({Word(0), Word(1), Word(3)});
  return {{"record", record}, {"record_filters", Concat({record, filter, Concat({Word(23), Word(7), Word(0)})})}};
}

Kovan_SeedFiles Kovan_OnlineSeeds_PartyMessages() {
  constexpr uint16_t kHello = 0;
  // The low byte is the message kind and the high byte the member it comes from: 1 | 2 << 8 is
  // 0x0201, a status from member 2.
  constexpr uint16_t kStatusFrom2 = 1 | 2 << 8;
  constexpr uint16_t kClose2 = 3 | 2 << 8;
  constexpr uint16_t kLobby = 0, kLobbyLeft = 1, kRecord = 2, kRemoved = 3, kFlags = 4, kClosed = 6;
  Kovan_LobbySearchResult lobby;
  lobby.address = 0x0100007F;
  lobby.port = 27010;
  lobby.size = 8;
  Kovan_Bytes lobbyRecord(kKovanLobbySearchResultBytes);
  Kovan_LobbySearch_WriteResult(lobby, lobbyRecord.data());
  // The first four bytes are the member id, 2, low byte first, the member whose record comes just
  // before in the "member" seed.
  const Kovan_Bytes flags = {2, 0, 0, 0, 3, 1, 0, 0};
  const uint8_t member = 0;
  const uint8_t memberAllowingChange = 2;
  // Both join requests in the "leader" seed carry the same fixed identity, so the second is a
  // repeat of the first. In the other two seeds the member records come first, and the close comes
  // last.
  return {
      {"leader", Concat({{1},
                         Message(kHello, PartyJoinRequest()),
                         Message(kHello, PartyJoinRequest()),
                         Message(kStatusFrom2, {1, 1}),
                         Message(kClose2, {})})},
      {"member", Concat({{member},
                         Message(kRecord, PartyRecord(1, kKovanPartyMemberLeader)),
                         Message(kRecord, PartyRecord(2, 0)),
                         Message(kFlags, flags),
                         Message(kLobby, lobbyRecord),
                         Message(kLobbyLeft, Word(8)),
                         Message(kRemoved, Word(2)),
                         Message(kClosed, {2})})},
      {"leader_change", Concat({{memberAllowingChange},
                                Message(kRecord, PartyRecord(1, kKovanPartyMemberLeader)),
                                Message(kRecord, PartyRecord(3, kKovanPartyMemberDeputy)),
                                Message(kClosed, {7})})},
  };
}

Kovan_SeedFiles Kovan_OnlineSeeds_LobbyRejoins() {
  constexpr uint16_t kHello = 0;
  constexpr uint16_t kStatusFrom2 = 1 | 2 << 8;
  // The lobby's close is kind 2, where the party's is kind 3, so these constants cannot be shared
  // between the two functions.
  constexpr uint16_t kClose3 = 2 | 3 << 8;
  const Kovan_Bytes status = {1, 0, 1, 0, 0, 0, 0, 0, 1};
  // The leading byte equals the number of member records after it, two and then one. Those records
  // are raw, without the type and size that the messages behind them have, so the count must
  // change with them. Rejoin(77) matches neither record, and member 5 asks twice.
  return {
      {"rejoins", Concat({{2},
                          MemberRecord(5, 0),
                          MemberRecord(6, 1),
                          Message(kHello, Rejoin(5)),
                          Message(kHello, Rejoin(5)),
                          Message(kHello, Rejoin(77)),
                          Message(kHello, Rejoin(6)),
                          Message(kStatusFrom2, Concat({status, Kovan_Bytes(15)})),
                          Message(kClose3, {})})},
      {"join_during_change", Concat({{1}, MemberRecord(5, 0), Message(kHello, JoinRequest())})},
  };
}
