// Feeds arbitrary bytes to the capsule set: the first byte picks the "ATRT" version,
// the rest is the chunk body; whatever is accepted is then walked by segment and box
// queries and hit by messages 165 and 177 cut from the same bytes. No input may read
// outside the data, follow a link list out of its pool or leak a replaced list.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"

namespace {

void CountCapsule(void* user, const Kovan_Capsule* capsule) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < capsule->m_uLinkCount; ++i) sum += capsule->GetLinks()[i];
  *static_cast<uint32_t*>(user) += sum + 1;
}

void Query(Kovan_CapsuleSet& set) {
  uint32_t reached = 0;
  set.QuerySegment({-50, 0, 0}, {1, 0, 0}, 0, 100, CountCapsule, &reached, true);
  set.QuerySegment({0, -50, 0}, {0, 1, 0}, 5, 2, CountCapsule, &reached, false);
  set.QueryBox({-1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f}, CountCapsule, &reached);
}

// Messages of both ids over every tail of the input that starts on a word.
void SendMessages(Kovan_CapsuleSet& set, const uint8_t* data, size_t size) {
  for (size_t offset = 0; offset + 4 <= size && offset < 64; offset += 4) {
    for (uint32_t id : {KOVAN_MSG_CAPSULE_FLAGS, KOVAN_MSG_CAPSULE_LINKS}) {
      Kovan_CapsuleMessage message;
      message.m_uMessageId = id;
      message.m_puPayload = data + offset;
      message.m_uPayloadBytes = static_cast<uint32_t>(size - offset);
      set.HandleMessage(message);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Kovan_Physics_SetLoadLogQuiet(true);
  const int32_t version = data[0] % 8;
  Kovan_BufferStream stream(data + 1, size - 1);
  Kovan_CapsuleSet set;
  set.Read(stream, version, static_cast<int64_t>(size - 1));
  Query(set);
  SendMessages(set, data + 1, size - 1);
  Query(set);
  return 0;
}
