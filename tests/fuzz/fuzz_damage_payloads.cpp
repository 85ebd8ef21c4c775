// Delivers arbitrary payloads of the damage messages (the first byte picks 0x8087, 0x808B,
// 0x805D, the physics object's 0x803F and push 0x8040, or the shot, blast and passive
// records 0x8088 to 0x808A; the rest is the payload) to a game physics object and to its
// client object alike, and to a glass pane and its client. Short payloads must be refused, never read past; a passive
// record's attached-object word is never followed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_PenetrableGlass.h"
#include "game/objects/BH_PhysicsObject.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint16_t kIds[] = {kBHMsgDamageRequest, kBHMsgDamageEvent,   kBHMsgSetHealth,
                             kBHMsgDamageAmount,  kBHMsgPush,          kBHMsgShotRequest,
                             kBHMsgBlastRequest,  kBHMsgPassiveRequest};
constexpr uint32_t kGuid = 150000;
constexpr uint32_t kPaneGuid = 150001;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  auto* server = new BH_PhysicsObject(kGuid);
  server->SetBodyMotionType(2, false);
  server->SetObjectFlags(kKovanObjDestructible);
  server->SetHealth(10.0f);
  Kovan_Entity_SetPendingGuid(kGuid);
  auto* client = new BH_PhysicsObjectClient();
  auto* pane = new BH_PenetrableGlass(kPaneGuid);
  Kovan_Entity_SetPendingGuid(kPaneGuid);
  auto* paneClient = new BH_PenetrableGlassClient();
  Kovan_Entity_SetPendingGuid(999);
  const uint16_t id = kIds[data[0] % (sizeof(kIds) / sizeof(kIds[0]))];
  const uint32_t length = static_cast<uint32_t>(size - 1);
  for (Kovan_Entity* target : {static_cast<Kovan_Entity*>(server), static_cast<Kovan_Entity*>(client),
                               static_cast<Kovan_Entity*>(pane), static_cast<Kovan_Entity*>(paneClient)}) {
    Kovan_Message* message = Kovan_Message_Alloc(id, length, 7, nullptr);
    if (message == nullptr) break;
    if (length > 0) std::memcpy(message->m_pPayload, data + 1, length);
    message->m_uDestination = target->GetGuid();
    message->m_uSource = target->GetGuid();
    message->m_fTime = 1.0f;
    target->HandleMessage(message);
    Kovan_Message_Free(message);
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
