// Feeds a human what reaches it from files and other machines. The first byte picks:
// 0 a human's level record (the human then loads, updates and is written again); 1 the
// 284-byte record of 122 and 123, decoded and given to a human's field list; 2 the
// controller state 0x8074; 3 the ladder grab record 0x80BB; 4 the climbing record 0x80BC
// to a human holding a ladder. Any input must read within its bytes.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanLadders.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150740;
constexpr uint16_t kType = 0x8033;

class FuzzHuman : public BH_Human {
 public:
  explicit FuzzHuman(uint32_t guid) : Kovan_ServerEntity(guid), BH_Human(guid, kType) {}
};

void Deliver(BH_Human& human, uint16_t id, const uint8_t* data, size_t size) {
  Kovan_Message message{};
  message.m_uId = id;
  message.m_uDestination = human.GetGuid();
  message.m_uSource = human.GetGuid();
  message.m_pPayload = const_cast<uint8_t*>(data);
  message.m_uLength = static_cast<uint32_t>(size);
  human.HandleMessage(&message);
}

void LevelRecord(const uint8_t* data, size_t size) {
  FuzzHuman* human = new FuzzHuman(kGuid);
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  human->Read(stream);
  human->PostLoad();
  human->FrameUpdate();
  human->Update();
  Kovan_CountingStream counter;
  human->Write(counter);
}

// The bytes as a whole record, and as the compact form of one.
void StateRecord(const uint8_t* data, size_t size) {
  BH_HumanState state;
  if (state.Decode(data, static_cast<uint32_t>(size))) {
    uint8_t record[kBHHumanStateBytes];
    state.Encode(record);
  }
  BH_HumanState::RegisterFieldLists(kType);
  uint8_t expanded[kBHHumanStateBytes];
  Kovan_NetReplication_ExpandCompact(123, kType, expanded, sizeof(expanded), data,
                                     static_cast<uint32_t>(size));
}

void OnALadder(const uint8_t* data, size_t size, uint16_t id) {
  FuzzHuman* human = new FuzzHuman(kGuid);
  human->GetLadder().Restore(kBHLadderHold, {0.0f, -4.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.5f);
  Deliver(*human, id, data, size);
  human->FrameUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartGameOnce();
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 5) {
    case 0:
      LevelRecord(body, length);
      break;
    case 1:
      StateRecord(body, length);
      break;
    case 2:
      OnALadder(body, length, kBHMsgControllerState);
      break;
    case 3: {
      BH_LadderGrab grab;
      BH_LadderGrab::Decode(body, static_cast<uint32_t>(length), &grab);
      break;
    }
    default:
      OnALadder(body, length, kBHMsgClimb);
      break;
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
