// The party's messages on both sides, as its links hand them on. The first byte chooses
// the leader (its server listening on 127.0.0.1, taking join requests, accepted
// connections, members' statuses and closes) or a member joining another party (taking
// the leader's lobby, lobby-left, records, removals, flags and the leader's close), and
// whether a leader change is allowed; the rest is a list of entries, each a 16-bit kind,
// a 16-bit length and that many bytes (cut at the end of the input). The party's frame
// runs after every entry, on the fake clock.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_Party.h"

namespace {

constexpr uint16_t kMemberMessages = 6;  // lobby, lobby left, record, removed, flags, status

void Leader(uint16_t kind, uint16_t length, const uint8_t* payload, uint32_t* nextConnection) {
  const uint32_t connection = kind >> 8;
  switch (kind % 4) {
    case 0:
      if (Kovan_PartyServer_Hello(*nextConnection, length, payload) == 0)
        Kovan_PartyServer_Connected(*nextConnection);
      ++*nextConnection;
      return;
    case 1:
      return Kovan_PartyServer_Message(connection, kKovanPartyMessageStatus, length, payload);
    case 2:
      return Kovan_PartyServer_Message(
          connection, static_cast<uint16_t>(kKovanPartyMessageLobby + (kind >> 12)), length, payload);
    default:
      return Kovan_PartyServer_Closed(connection);
  }
}

void Member(uint16_t kind, uint16_t length, const uint8_t* payload) {
  const uint16_t message = kind % (kMemberMessages + 1);
  if (message == kMemberMessages) return Kovan_PartyClient_Closed(length > 0 ? payload[0] : 0);
  Kovan_PartyClient_Message(static_cast<uint16_t>(kKovanPartyMessageLobby + message), length, payload);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Kovan_Time_Init();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const bool leader = (data[0] & 1) != 0;
  Kovan_Party_Init(0);
  Kovan_Party_SetMigrationAllowed((data[0] & 2) != 0);
  if (!leader) Kovan_Party_RequestJoin();
  Kovan_Party_Update();
  uint32_t nextConnection = 1;
  for (size_t at = 1; at + 4 <= size;) {
    const uint16_t kind = Kovan_Net_Load16(data + at);
    const size_t length = std::min<size_t>(Kovan_Net_Load16(data + at + 2), size - at - 4);
    const uint8_t* payload = data + at + 4;
    at += 4 + length;
    if (leader)
      Leader(kind, static_cast<uint16_t>(length), payload, &nextConnection);
    else
      Member(kind, static_cast<uint16_t>(length), payload);
    Kovan_Party_Update();
  }
  Kovan_Party_Shutdown();
  Kovan_LobbySearch_Reset();
  return 0;
}
