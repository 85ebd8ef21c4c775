// Lobby messages on both sides: the first byte chooses the host (a join request or rejoin
// first, then statuses from that connection and from strangers) or a client (settings,
// records, updates and removals from its host); the rest is a list of messages, each a
// 16-bit type, a 16-bit length and that many bytes (cut at the end of the input).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbySession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Kovan_Time_Init();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const bool host = (data[0] & 1) != 0;
  auto lobby = std::make_unique<Kovan_Lobby>(static_cast<uint8_t>(data[0] >> 1), 1, nullptr, nullptr);
  lobby->hosting = host;
  lobby->teams = data[0] >> 6;
  Kovan_Lobby_Set(std::move(lobby));
  Kovan_LobbySession_SetState(kKovanLobbyStatePreGame);
  uint32_t connection = 1;
  for (size_t at = 1; at + 4 <= size;) {
    const uint16_t type = Kovan_Net_Load16(data + at);
    const size_t length = std::min<size_t>(Kovan_Net_Load16(data + at + 2), size - at - 4);
    const uint8_t* payload = data + at + 4;
    at += 4 + length;
    if (!host) {
      Kovan_LobbyClient_Message(type, static_cast<uint16_t>(length), payload);
    } else if (type % 3 == 0) {
      Kovan_LobbyHost_Hello(connection++, static_cast<uint16_t>(length), payload);
    } else if (type % 3 == 1) {
      Kovan_LobbyHost_Message(type >> 8, kKovanLobbyMessageStatus, static_cast<uint16_t>(length), payload);
    } else {
      Kovan_LobbyHost_Closed(type >> 8);
    }
    Kovan_Lobby_Sync();
  }
  Kovan_LobbySession_SetState(kKovanLobbyStateNone);
  Kovan_Lobby_Destroy();
  return 0;
}
