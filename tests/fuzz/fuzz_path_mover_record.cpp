// Reads arbitrary bytes as a path mover's record (the mover's, then the physics
// entity's) in the memory form, on a line of two connected timed paths, sends it the
// node message 82 with the same bytes as its payload, steps it three frames and writes
// it again. Any input must read within its bytes, refuse a payload too short for it and
// leave a mover that can step, write and be destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world_types/Kovan_PathMover.h"
#include "tests/fuzz/worldtypes/Kovan_FuzzWorldTypes.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"

namespace {

constexpr uint32_t kMover = 150000;

void Place(void (*creator)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& record) {
  const uint8_t* cursor = record.data();
  Kovan_MemoryReadStream stream(&cursor, record.size());
  creator(guid, stream);
}

// Nodes 150010 to 150012 along x; paths 150020 and 150021 between them.
void PlaceLine() {
  for (uint32_t i = 0; i < 3; ++i) {
    Kovan_NodeRecordDesc node;
    node.m_uFlags = i == 2 ? 0x2001 : 0x2000;
    node.m_xPosition = {4.0f * static_cast<float>(i), 0.0f, 0.0f};
    Place(&Kovan_NodeEntity_Create, 150010 + i, Kovan_NodeRecord_Bytes(node));
  }
  for (uint32_t i = 0; i < 2; ++i) {
    Kovan_TimedPathRecordDesc path;
    path.m_xPath.m_uStartNode = 150010 + i;
    path.m_xPath.m_uEndNode = 150011 + i;
    path.m_xPath.m_axPoints = {{4.0f * static_cast<float>(i), 0, 0},
                               {4.0f * static_cast<float>(i + 1), 0, 0}};
    path.m_xPath.m_axMarkers = {{2.0f, 0xFFFF, i}};
    path.m_xTiming.m_fSpeed = 40.0f;
    path.m_xTiming.m_fDuration = 0.1f;
    Place(&Kovan_TimedPathEntity_Create, 150020 + i, Kovan_TimedPathRecord_Bytes(path));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartWorldTypesOnce();
  PlaceLine();
  auto* mover = new Kovan_PathMoverEntity(kMover);
  mover->ReadFromMemory(data, static_cast<uint32_t>(size));
  mover->PostLoad();
  Kovan_Message message{};
  message.m_uId = kKovanMsgMoverToNode;
  message.m_pPayload = const_cast<uint8_t*>(data);
  message.m_uLength = static_cast<uint32_t>(size);
  mover->HandleMessage(&message);
  for (int frame = 0; frame < 3; ++frame) mover->FrameUpdate();
  Kovan_CountingStream counter;
  mover->Write(counter);
  Kovan_Fuzz_EndLevel();
  return 0;
}
