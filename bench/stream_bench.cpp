// Typed stream reads and writes against a plain memcpy of the same bytes, in bytes per
// second. Every value costs one virtual call, so the gap to memcpy is the price of the
// field-by-field encoding.
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FileOutputStream.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// 1,048,576 bytes: a whole number of 1-, 4- and 8-byte values, but not of 12-byte vectors, which
// leave 4 bytes over.
constexpr size_t kBytes = 1 << 20;

std::vector<uint8_t> MakeBytes() {
  std::vector<uint8_t> bytes(kBytes);
  // The multiplier is odd, so the bytes run through all 256 values before repeating: 7, 138, then
  // 269 cut to 13.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  return bytes;
}

// Call it after the timing loop, when the iteration count is final; the count is widened to 64
// bits before the multiplication.
void ReportBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void BM_Memcpy(benchmark::State& state) {
  const auto source = MakeBytes();
  std::vector<uint8_t> target(kBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kBytes);
    // A compiler barrier, so that the copy's stores are not treated as dead and dropped.
    benchmark::ClobberMemory();
  }
  ReportBytes(state);
}
BENCHMARK(BM_Memcpy);

// Reads the whole block as values of one type through a read-only buffer stream.
template <typename Value, Kovan_Stream& (Kovan_Stream::*ReadValue)(Value&)>
void ReadAll(benchmark::State& state, size_t valueBytes) {
  const auto source = MakeBytes();
  for (auto _ : state) {
    // A new stream for each pass starts over on the same block; its construction is timed, but
    // spread over the whole pass.
    Kovan_BufferStream stream(source.data(), source.size());
    Value value{};
    // valueBytes must match what ReadValue consumes, since it alone sets the number of calls. The
    // bound stops before a partial value: at 12 bytes, 87,381 reads cover 1,048,572 bytes.
    for (size_t done = 0; done + valueBytes <= kBytes; done += valueBytes) {
      (stream.*ReadValue)(value);
      benchmark::DoNotOptimize(value);
    }
  }
  ReportBytes(state);
}

void BM_ReadUInt8(benchmark::State& state) { ReadAll<uint8_t, &Kovan_Stream::ReadUInt8>(state, 1); }
void BM_ReadUInt32(benchmark::State& state) { ReadAll<uint32_t, &Kovan_Stream::ReadUInt32>(state, 4); }
void BM_ReadUInt64(benchmark::State& state) { ReadAll<uint64_t, &Kovan_Stream::ReadUInt64>(state, 8); }
void BM_ReadFloat(benchmark::State& state) { ReadAll<float, &Kovan_Stream::ReadFloat>(state, 4); }
void BM_ReadVector3(benchmark::State& state) {
  // The size is that of three encoded 4-byte floats, given by hand and not taken from sizeof.
  ReadAll<Kovan_Vector3, &Kovan_Stream::ReadVector3>(state, 12);
}
BENCHMARK(BM_ReadUInt8);
BENCHMARK(BM_ReadUInt32);
BENCHMARK(BM_ReadUInt64);
BENCHMARK(BM_ReadFloat);
BENCHMARK(BM_ReadVector3);

void BM_ReadArray32(benchmark::State& state) {
  const auto source = MakeBytes();
  std::vector<uint32_t> words(kBytes / 4);
  for (auto _ : state) {
    Kovan_BufferStream stream(source.data(), source.size());
    // The count is in words, 262,144 of them, so one call covers the bytes that BM_ReadUInt32
    // takes one value at a time.
    stream.ReadArray32(words.data(), words.size());
    benchmark::ClobberMemory();
  }
  ReportBytes(state);
}
BENCHMARK(BM_ReadArray32);

void BM_WriteUInt32(benchmark::State& state) {
  std::vector<uint8_t> target(kBytes);
  for (auto _ : state) {
    Kovan_BufferStream stream(static_cast<void*>(target.data()), target.size());
    // Writing the counter varies the value; 262,144 writes of 4 bytes fill the target exactly.
    for (uint32_t i = 0; i < kBytes / 4; ++i) stream.WriteUInt32(i);
    benchmark::ClobberMemory();
  }
  ReportBytes(state);
}
BENCHMARK(BM_WriteUInt32);

void BM_WriteVector3(benchmark::State& state) {
  std::vector<uint8_t> target(kBytes);
  const Kovan_Vector3 value{1.0f, 2.0f, 3.0f};
  for (auto _ : state) {
    Kovan_BufferStream stream(static_cast<void*>(target.data()), target.size());
    for (size_t done = 0; done + 12 <= kBytes; done += 12) stream.WriteVector3(value);
    benchmark::ClobberMemory();
  }
  ReportBytes(state);
}
BENCHMARK(BM_WriteVector3);

// The snapshot path: values through the output stream into a fixed memory buffer.
void BM_WriteUInt32ToMemoryBuffer(benchmark::State& state) {
  Kovan_FixedMemoryBuffer buffer(kBytes);
  for (auto _ : state) {
    // The buffer is allocated once and reused, so each pass begins a new write before a stream is
    // attached. A pass writes exactly the kBytes the buffer was made with.
    buffer.BeginWrite(false);
    Kovan_FileOutputStream stream(&buffer);
    for (uint32_t i = 0; i < kBytes / 4; ++i) stream.WriteUInt32(i);
    benchmark::ClobberMemory();
  }
  ReportBytes(state);
}
BENCHMARK(BM_WriteUInt32ToMemoryBuffer);

}  // namespace

BENCHMARK_MAIN();
