// Dynamic rings: a lock, a 256-byte write and an unlock per item on a 64 KiB vertex ring
// (no-overwrite locks, one discard each time it wraps), beside a plain memcpy of the
// same bytes. Items are locks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_DynamicBuffer.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "platform/gfx/Kovan_D3D9Control.h"

namespace {

constexpr uint32_t kRingBytes = 64 * 1024, kBlockBytes = 256;

void StartOnce() {
  static bool started = [] {
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = false;
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 64;
    return Kovan_PC_CreateDevice();
  }();
  (void)started;
}

void BM_Ring_Lock256Bytes(benchmark::State& state) {
  StartOnce();
  Kovan_PC_DynamicVertexBuffer ring;
  ring.Create(kRingBytes);
  std::vector<uint8_t> block(kBlockBytes, 7);
  for (auto _ : state) {
    void* data = nullptr;
    uint32_t offset = 0;
    if (ring.Lock(kBlockBytes, &data, &offset)) {
      std::memcpy(data, block.data(), kBlockBytes);
      ring.Unlock(kBlockBytes);
    }
    benchmark::DoNotOptimize(offset);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockBytes);
}

void BM_Ring_MemcpyOf256Bytes(benchmark::State& state) {
  std::vector<uint8_t> ring(kRingBytes), block(kBlockBytes, 7);
  uint32_t offset = 0;
  for (auto _ : state) {
    if (offset + kBlockBytes > kRingBytes) offset = 0;
    std::memcpy(ring.data() + offset, block.data(), kBlockBytes);
    offset += kBlockBytes;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockBytes);
}

}  // namespace

BENCHMARK(BM_Ring_Lock256Bytes);
BENCHMARK(BM_Ring_MemcpyOf256Bytes);
BENCHMARK_MAIN();
