// Delivers the interaction prompt's use (0x803E) from a remote machine to a door on the
// host as the host reads it: the first byte picks the name it comes in (the machine's
// player or a stranger), the rest is the payload. The sender check comes first; what it
// lets through the door reads within its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_Door.h"
#include "game/objects/BH_GameHooks.h"
#include "game/player/BH_InteractionPrompt.h"
#include "game/player/BH_PromptSenderChecks.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kDoorGuid = 150000;
constexpr uint32_t kRemotePlayer = 1001;
constexpr int32_t kRemoteMachine = 1;

bool IsRemotePlayer(int32_t machine, uint32_t guid) { return machine == kRemoteMachine && guid == kRemotePlayer; }
uint32_t NoController(uint32_t) { return 999; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  BH_PromptSenderCheck_SetQueries(IsRemotePlayer, NoController);
  if (size == 0) return 0;
  const uint32_t length = static_cast<uint32_t>(size - 1);
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgPromptUse, length, 0, nullptr);
  if (message == nullptr) return 0;
  if (length > 0) std::memcpy(message->m_pPayload, data + 1, length);
  message->m_uSource = (data[0] & 1) != 0 ? kRemotePlayer : kRemotePlayer + 1;
  message->m_uDestination = kDoorGuid;
  message->m_iSenderMachine = kRemoteMachine;
  message->m_fTime = 1.0f;
  auto* door = new BH_Door(kDoorGuid);
  if (BH_Hooks_AcceptEntityMessage(message)) door->HandleMessage(message);
  Kovan_Message_Free(message);
  door->FrameUpdate();
  Kovan_Fuzz_EndLevel();
  return 0;
}
