// Reads arbitrary bytes as the record of a navigation type (the first byte picks the
// type), sends the node message 102 with the same bytes as its payload, and writes the
// entity again. Any input must read within its record, refuse counts and payloads it
// cannot hold and leave the entity able to answer, write and be destroyed.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"
#include "zell/params/Zell_ParamsEngineLink.h"

namespace {

using Creator = void (*)(uint32_t, Kovan_Stream&);
// The order the seeds' first bytes name.
constexpr Creator kCreators[] = {
    &Kovan_NodeEntity_Create,          &Kovan_OrientedNodeEntity_Create, &Kovan_SelectorNodeEntity_Create,
    &Kovan_SwitchNodeEntity_Create,    &Kovan_PathEntity_Create,         &Kovan_TimedPathEntity_Create,
    &Kovan_GamesceneLinkEntity_Create, &Kovan_FacingPointEntity_Create,  &Kovan_GamesceneNodeEntity_Create};
constexpr uint32_t kGuid = 150000;

void Exercise(Kovan_NodeEntity& node, const uint8_t* data, size_t size) {
  Kovan_Message message{};
  message.m_uId = kKovanMsgSetLinkWeights;
  message.m_pPayload = const_cast<uint8_t*>(data);
  message.m_uLength = static_cast<uint32_t>(size);
  node.HandleMessage(&message);
  Kovan_Vector3 position;
  if (auto* path = dynamic_cast<Kovan_TimedPathEntity*>(&node))
    path->EvaluateAtTime(1.0f, &position, nullptr);
  if (auto* link = dynamic_cast<Kovan_GamesceneLinkEntity*>(&node))
    link->EvaluateAtTime(1.0f, &position, nullptr);
  if (auto* point = dynamic_cast<Kovan_FacingPointEntity*>(&node)) point->IsInFacingCone(position);
  Kovan_CountingStream counter;
  node.Write(counter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartWorldOnce();
  Zell_Params_InstallEngineLink();
  const uint8_t* cursor = data + 1;
  Kovan_MemoryReadStream stream(&cursor, size - 1);
  kCreators[data[0] % std::size(kCreators)](kGuid, stream);
  if (Kovan_NodeEntity* node = Kovan_NodeTable().Find(kGuid)) Exercise(*node, data + 1, size - 1);
  Kovan_Fuzz_EndLevel();
  return 0;
}
