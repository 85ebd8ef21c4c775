// The human's replicated record, beside a baseline doing the same work.
//
// BM_HumanRecordCaptureAndEncode: the 284-byte record of a loaded human captured (the
// character's snapshot, then the human fields and the nine state bits) and encoded, as
// every update's message 122 does, against BM_HumanRecord_Memcpy, a copy of 284 bytes
// already laid out.
// BM_ClimbAndAimMinute: a minute at 60 Hz of a player's human on a ladder, its client
// sending a controller state that turns the aim sideways every frame and flipping the
// climbing stick between up and neutral every half second; the human's frame sends its
// twin the climbing record each frame and the replies to the stick. The counter is the
// reliable bytes a second that reach the twin. Against BM_ClimbAndAim_RecordsOnly, the
// same records encoded into a buffer without the entities.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/Kovan_BenchWorldTypes.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Human.h"

namespace {

constexpr uint32_t kGuid = 190740;

class BenchHuman : public BH_Human {
 public:
  explicit BenchHuman(uint32_t guid) : Kovan_ServerEntity(guid), BH_Human(guid, 0x8033) {}
};

void BM_HumanRecordCaptureAndEncode(benchmark::State& state) {
  const Kovan_BenchWorldTypes world;
  BenchHuman* human = new BenchHuman(kGuid);
  human->SetCrouched(true);
  BH_HumanState record;
  uint8_t bytes[kBHHumanStateBytes];
  for (auto _ : state) {
    record.Capture(*human);
    record.Encode(bytes);
    benchmark::DoNotOptimize(bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBHHumanStateBytes);
}
BENCHMARK(BM_HumanRecordCaptureAndEncode);

void BM_HumanRecord_Memcpy(benchmark::State& state) {
  uint8_t source[kBHHumanStateBytes];
  for (uint32_t i = 0; i < kBHHumanStateBytes; ++i) source[i] = static_cast<uint8_t>(i);
  uint8_t bytes[kBHHumanStateBytes];
  for (auto _ : state) {
    benchmark::DoNotOptimize(source);
    std::memcpy(bytes, source, sizeof(bytes));
    benchmark::DoNotOptimize(bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBHHumanStateBytes);
}
BENCHMARK(BM_HumanRecord_Memcpy);

constexpr int32_t kFrames = 60 * 60;
constexpr int32_t kStickEvery = 30;

// The twin: the bytes of what the human sends it reliably.
class CountingTwin : public Kovan_ClientEntity {
 public:
  explicit CountingTwin(uint32_t guid) : Kovan_Entity(guid) { SetType(41); }
  bool HandleMessage(Kovan_Message* message) override {
    if ((message->m_uFlags & kKovanMessageReliable) != 0) m_uBytes += message->m_uLength;
    return true;
  }
  uint64_t m_uBytes = 0;
};

void PutF32(uint8_t* at, float value) { Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(value), at); }

void Deliver(BH_Human& human, uint16_t id, uint8_t* payload, uint32_t length) {
  Kovan_Message message{};
  message.m_uId = id;
  message.m_uDestination = message.m_uSource = human.GetGuid();
  message.m_pPayload = payload;
  message.m_uLength = length;
  human.HandleMessage(&message);
}

void BM_ClimbAndAimMinute(benchmark::State& state) {
  const Kovan_BenchWorldTypes world;
  BenchHuman* human = new BenchHuman(kGuid);
  CountingTwin* twin = new CountingTwin(kGuid);
  human->SetControllingPlayer(999);
  human->SetPosition({0.0f, -20.0f, 0.0f});
  uint8_t pose[kBHControllerStateBytes] = {};
  uint8_t stick[kBHClimbRecordBytes] = {};
  uint64_t bytes = 0;
  for (auto _ : state) {
    human->GetLadder().Restore(kBHLadderClimbUp, {0.0f, -40.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.5f);
    twin->m_uBytes = 0;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
      const float yaw = 0.01f * static_cast<float>(frame);
      PutF32(pose, std::sin(yaw));
      PutF32(pose + 8, std::cos(yaw));
      PutF32(pose + 40, -20.0f);
      PutF32(pose + 60, 1.0f);
      Deliver(*human, kBHMsgControllerState, pose, sizeof(pose));
      if (frame % kStickEvery == 0) {
        BH_ClimbRecord{kBHLadderClimbUp, 0.5f, (frame / kStickEvery) % 2 == 0 ? 0.8f : 0.0f}.Encode(stick);
        Deliver(*human, kBHMsgClimb, stick, sizeof(stick));
      }
      human->FrameUpdate();
    }
    bytes = twin->m_uBytes;
  }
  state.counters["reliable_bytes_per_s"] = static_cast<double>(bytes) / 60.0;
}
BENCHMARK(BM_ClimbAndAimMinute)->Unit(benchmark::kMillisecond);

void BM_ClimbAndAim_RecordsOnly(benchmark::State& state) {
  std::vector<uint8_t> buffer;
  buffer.reserve(static_cast<size_t>(kFrames) * (kBHClimbFrameBytes + kBHClimbRecordBytes));
  for (auto _ : state) {
    buffer.clear();
    for (int32_t frame = 0; frame < kFrames; ++frame) {
      uint8_t record[kBHClimbFrameBytes] = {};
      BH_ClimbRecord{kBHLadderClimbUp, 0.5f, 0.8f}.Encode(record);
      buffer.insert(buffer.end(), record, record + sizeof(record));
      if (frame % kStickEvery == 0) buffer.insert(buffer.end(), record, record + kBHClimbRecordBytes);
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["reliable_bytes_per_s"] = static_cast<double>(buffer.size()) / 60.0;
}
BENCHMARK(BM_ClimbAndAim_RecordsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
