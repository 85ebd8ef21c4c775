// Rotation packing, matrix products, vector transforms and the random generator.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/math/Kovan_Vector.h"

namespace {

// Each benchmark times one maths operation on inputs built before its loop, so setup stays out of
// the measurement. The quaternion and matrix cases share MakeRotations, whose fixed seed hands
// each of them the same list, and step through it one entry per iteration. The points case instead
// transforms its whole block in each iteration, and the generator case draws from one running
// object. Results go through DoNotOptimize or a memory clobber so that the work is not removed as
// unused.
constexpr size_t kSetSize = 4096;  // a power of two, so that indices wrap with a mask

// Four independent normal draws scaled to unit length spread evenly over all rotations, with no
// direction favoured.
std::vector<Kovan_Quaternion> MakeRotations() {
  std::mt19937 engine(42);
  std::normal_distribution<float> normal;
  std::vector<Kovan_Quaternion> rotations(kSetSize);
  for (Kovan_Quaternion& q : rotations) {
    q = {normal(engine), normal(engine), normal(engine), normal(engine)};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / length, q.y / length, q.z / length, q.w / length};
  }
  return rotations;
}

void BM_QuaternionCompress(benchmark::State& state) {
  const std::vector<Kovan_Quaternion> rotations = MakeRotations();
  size_t i = 0;
  // The mask wraps the index without a division: 4095 stays 4095 and 4096 becomes 0.
  for (auto _ : state) benchmark::DoNotOptimize(rotations[i++ & (kSetSize - 1)].Compress());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_QuaternionCompress);

void BM_QuaternionDecompress(benchmark::State& state) {
  std::vector<uint32_t> words;
  for (const Kovan_Quaternion& q : MakeRotations()) words.push_back(q.Compress());
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Kovan_Quaternion::Decompress(words[i++ & (kSetSize - 1)]));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_QuaternionDecompress);

void BM_Matrix33Multiply(benchmark::State& state) {
  std::vector<Kovan_Matrix33> matrices;
  for (const Kovan_Quaternion& q : MakeRotations()) matrices.push_back(q.ToMatrix33());
  Kovan_Matrix33 accumulated;
  size_t i = 0;
  for (auto _ : state) {
    // Each product is an input of the next, so the multiplications run one after another and the
    // time shows latency, not overlapped throughput.
    accumulated = accumulated.Multiply(matrices[i++ & (kSetSize - 1)]);
    benchmark::DoNotOptimize(accumulated);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Matrix33Multiply);

// A body-to-world loop: one rotation applied to a block of points.
void BM_Vector4RotateByRows(benchmark::State& state) {
  // Orthonormal rows with determinant +1, a quarter turn about z.
  const Kovan_Vector4 rows[3] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}};
  std::vector<Kovan_Vector4> points(kSetSize);
  for (size_t i = 0; i < kSetSize; ++i) points[i] = {static_cast<float>(i), 1.0f, -2.0f, 0.0f};
  std::vector<Kovan_Vector4> out(kSetSize);
  for (auto _ : state) {
    for (size_t i = 0; i < kSetSize; ++i) out[i] = points[i].RotateByRows(rows);
    benchmark::ClobberMemory();
  }
  // One iteration handles 4096 points, so the count is multiplied to give a rate per vector.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSetSize));
}
BENCHMARK(BM_Vector4RotateByRows);

void BM_QuaternionRotateVector(benchmark::State& state) {
  const std::vector<Kovan_Quaternion> rotations = MakeRotations();
  const Kovan_Vector3 v{0.3f, -0.5f, 0.8f};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rotations[i++ & (kSetSize - 1)].RotateVector(v));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_QuaternionRotateVector);

void BM_RandomNext(benchmark::State& state) {
  Kovan_Random generator;
  for (auto _ : state) benchmark::DoNotOptimize(generator.Next());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RandomNext);

}  // namespace

BENCHMARK_MAIN();
