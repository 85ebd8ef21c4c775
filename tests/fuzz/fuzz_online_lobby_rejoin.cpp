// Rejoins while this machine becomes a lobby's new host: the first byte counts the other
// members' 152-byte records that follow (at most 7), added to a lobby this machine joined
// and now rates best in (its own record first); the change of host is entered, its
// server listening on 127.0.0.1, and the rest is a list of entries as in the lobby
// target (a 16-bit type choosing a hello, a status or a close, a 16-bit length, the
// bytes), the change's frame running after each. A rejoin must name a member not yet
// back; anything else is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/Kovan_NetOnline.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyHostChange.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbySession.h"

namespace {

constexpr size_t kMostOthers = 7;

void AddLocalMember(Kovan_Lobby& lobby) {
  Kovan_LobbyMember self;
  self.platformId = Kovan_Online_GetMemberId();
  self.partyLeader = self.platformId;
  self.memberId = 1;
  self.hostRating = 127;
  self.wantsPrivateSlot = 1;
  uint8_t record[kKovanLobbyMemberRecordBytes];
  Kovan_LobbyMember_WriteRecord(self, record);
  lobby.AddMember(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Kovan_Time_Init();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  auto lobby = std::make_unique<Kovan_Lobby>(8, 1, nullptr, nullptr);
  lobby->teams = 2;
  AddLocalMember(*lobby);
  size_t at = 1;
  for (size_t i = 0; i < std::min<size_t>(data[0], kMostOthers) && at + kKovanLobbyMemberRecordBytes <= size;
       ++i) {
    lobby->AddMember(data + at);
    at += kKovanLobbyMemberRecordBytes;
  }
  Kovan_Lobby_Set(std::move(lobby));
  Kovan_LobbySession_SetState(kKovanLobbyStateMigratePreGame);
  Kovan_LobbyHostChange_Enter(kKovanLobbyStateMigratePreGame);
  uint32_t connection = 2;
  while (at + 4 <= size && Kovan_Lobby_Get() != nullptr) {
    const uint16_t type = Kovan_Net_Load16(data + at);
    const size_t length = std::min<size_t>(Kovan_Net_Load16(data + at + 2), size - at - 4);
    const uint8_t* payload = data + at + 4;
    at += 4 + length;
    if (type % 3 == 0)
      Kovan_LobbyHost_Hello(connection++, static_cast<uint16_t>(length), payload);
    else if (type % 3 == 1)
      Kovan_LobbyHost_Message(type >> 8, kKovanLobbyMessageStatus, static_cast<uint16_t>(length), payload);
    else
      Kovan_LobbyHost_Closed(type >> 8);
    if (Kovan_LobbySession_State() == kKovanLobbyStateMigratePreGame)
      Kovan_LobbyHostChange_Update(kKovanLobbyStateMigratePreGame);
  }
  Kovan_LobbyHostChange_Reset();
  Kovan_LobbySession_StopServer();
  Kovan_LobbySession_SetState(kKovanLobbyStateNone);
  Kovan_Lobby_Destroy();
  return 0;
}
