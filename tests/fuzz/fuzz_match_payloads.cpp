// Delivers arbitrary payloads of the match's game messages to the host's and a client's
// handler on a host session with one client machine: the first byte picks the message
// (0x8092 loaded, 0x8093 ready, 0x809B spawn request, 0x80D3 match state, 0x80D4 kill
// record, 0x805E scripted vibration), the second the sending machine (this one or the
// client's) and whether the source is the client's player; the rest is the payload. A
// payload of any length is refused or read within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameSetup.h"
#include "game/net/BH_GameMessageChecks.h"
#include "game/net/BH_GameMessages.h"
#include "game/options/BH_VibrationEffects.h"
#include "game/player/BH_LocalPlayer.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint16_t kIds[] = {kBHMessagePlayerLoaded, kBHMsgPlayerReady, kBHMsgPlayerSpawnRequest,
                             kBHMsgMatchState,       kBHMsgKillRecord,  kBHMsgScriptedVibration};
constexpr uint32_t kClientPlayer = 1001;

int32_t StartHostSessionOnce() {
  static int32_t clientMachine = -1;
  if (clientMachine >= 0) return clientMachine;
  static Kovan_NetMessagingFunctions net = {};
  net.AddToSendQueue = [](int32_t, Kovan_Message*) {};
  Kovan_Net_SetMessagingFunctions(&net);
  BH_Game_GetSetup().m_bNetworked = true;
  BH_Game_GetSetup().m_bServer = true;
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_pfnServerHandler = BH_Game_HostMessageHandler;
  settings.m_pfnClientCallback = BH_Game_ClientMessageHandler;
  settings.m_uCapacity = 4;
  settings.m_uMachineCount = 2;
  Kovan_Net_SessionStart(settings);
  clientMachine = Kovan_Net_AddMachine(1);
  Kovan_Net_AddPlayerToMachine(kClientPlayer, clientMachine);
  return clientMachine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  const int32_t clientMachine = StartHostSessionOnce();
  if (size < 2) return 0;
  const uint16_t id = kIds[data[0] % (sizeof(kIds) / sizeof(kIds[0]))];
  const uint32_t length = static_cast<uint32_t>(size - 2);
  for (bool (*handler)(Kovan_Message*) : {BH_Game_HostMessageHandler, BH_Game_ClientMessageHandler}) {
    Kovan_Message* message = Kovan_Message_Alloc(id, length, 0, nullptr);
    if (message == nullptr) break;
    if (length > 0) std::memcpy(message->m_pPayload, data + 2, length);
    message->m_iSenderMachine = (data[1] & 1) != 0 ? clientMachine : 0;
    message->m_uSource = (data[1] & 2) != 0 ? kClientPlayer : 1000;
    handler(message);
    Kovan_Message_Free(message);
  }
  return 0;
}
