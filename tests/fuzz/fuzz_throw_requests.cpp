// Delivers a throw's requests to a human on the host as the host reads them: the first
// byte picks the message (even the thrown object's spawn request 0x8075, odd the throw's
// line 0x80CC) and, by its second bit, the sending machine (the host itself, or a client
// that controls nothing, whose requests the sender check refuses); the rest is the
// payload. The length check comes first; what passes must be read within its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150740;
constexpr uint16_t kType = 0x8033;
constexpr int32_t kClientMachine = 2;

class FuzzHuman : public BH_Human {
 public:
  explicit FuzzHuman(uint32_t guid) : Kovan_ServerEntity(guid), BH_Human(guid, kType) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartGameOnce();
  const uint16_t id = (data[0] & 1) == 0 ? kBHMsgSpawnEntity : kBHMsgSay;
  const uint32_t length = static_cast<uint32_t>(size - 1);
  Kovan_Message* message = Kovan_Message_Alloc(id, length, kType, nullptr);
  if (message == nullptr) return 0;
  if (length > 0) std::memcpy(message->m_pPayload, data + 1, length);
  message->m_uSource = message->m_uDestination = kGuid;
  message->m_iSenderMachine = (data[0] & 2) != 0 ? kClientMachine : 0;
  message->m_fTime = 1.0f;
  FuzzHuman* human = new FuzzHuman(kGuid);
  if (BH_Hooks_AcceptEntityMessage(message)) human->HandleMessage(message);
  Kovan_Message_Free(message);
  human->FrameUpdate();
  human->Update();
  Kovan_Fuzz_EndLevel();
  return 0;
}
