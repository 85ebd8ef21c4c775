// The human's replicated record, beside a baseline doing the same work.
//
// BM_HumanRecordCaptureAndEncode: the 284-byte record of a loaded human captured (the
// character's snapshot, then the human fields and the nine state bits) and encoded, as
// every update's message 122 does, against BM_HumanRecord_Memcpy, a copy of 284 bytes
// already laid out.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/support/Kovan_BenchWorldTypes.h"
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

}  // namespace

BENCHMARK_MAIN();
