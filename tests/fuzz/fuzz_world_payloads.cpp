// Delivers arbitrary payloads to a world object: the first byte picks the message id
// among those with payloads, the rest is the payload, given to the physics server entity
// and to its client object alike. Short payloads must be refused, never read past.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "tests/fuzz/worldtypes/Kovan_FuzzWorldTypes.h"

namespace {

constexpr uint16_t kIds[] = {2, 8, 26, 27, 28, 29, 30, 38, 75, 94, 104, 116, 122, 135, 154, 155, 156, 157, 158, 159, 164};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartWorldTypesOnce();
  if (size == 0) return 0;
  auto* server = new Kovan_RigidBodyEntity(150000);
  server->SetBodyMotionType(2, false);
  auto* carrier = new Kovan_RigidBodyEntity(150001);
  carrier->SetBodyMotionType(2, false);
  Kovan_Entity_SetPendingGuid(150000);
  auto* client = new Kovan_RigidBodyClientEntity();
  Kovan_Entity_SetPendingGuid(999);
  const uint16_t id = kIds[data[0] % (sizeof(kIds) / sizeof(kIds[0]))];
  const uint32_t length = static_cast<uint32_t>(size - 1);
  for (Kovan_Entity* target : {static_cast<Kovan_Entity*>(server), static_cast<Kovan_Entity*>(client)}) {
    Kovan_Message* message = Kovan_Message_Alloc(id, length, 7, nullptr);
    if (message == nullptr) break;
    if (length > 0) std::memcpy(message->m_pPayload, data + 1, length);
    message->m_uDestination = 150000;
    message->m_uSource = 150000;
    message->m_fTime = 1.0f;
    target->HandleMessage(message);
    Kovan_Message_Free(message);
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
