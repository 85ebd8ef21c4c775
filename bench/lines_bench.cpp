// Nearest-cover queries on the level's line registry: n cover segments (1,000 and 10,000)
// of 1 to 4 m laid at seeded random places and headings over a square level holding 1 per
// 9 m², each query asking for the segment nearest a random point within 1.5 m (the cover
// entry's radius); beside it the same answers from a scan of every segment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

// LevelOf builds a level the first time a size is asked for and keeps it, so both benchmarks put
// the same queries to the same segments. Each timed step takes the next stored query, wrapping
// round at the end of the list, and folds candidate segments into a fresh Nearest. BM_NearestCover
// receives its candidates from the registry through the OfferSegment callback, while
// BM_NearestCoverScan walks the vector and applies the radius itself. Both publish the part of the
// queries that ended with a segment.
constexpr uint64_t kSeed = 0x434f564552ull;  // "COVER"
constexpr int kQueryCount = 1024;
constexpr float kRadius = 1.5f;

struct Level {
  Kovan_LineRegistry m_xRegistry;
  std::vector<Kovan_LineSegment> m_axSegments;
  std::vector<Kovan_Vector3> m_axQueries;
};

// Slot 0 serves counts up to 1000 and slot 1 larger ones. A filled slot is returned without
// comparing counts, so each slot can stand for one size only.
const Level& LevelOf(int count) {
  static Level levels[2];
  Level& level = levels[count > 1000 ? 1 : 0];
  if (!level.m_axSegments.empty()) return level;
  Kovan_Xoshiro256 random(kSeed + static_cast<uint64_t>(count));
  // The side grows with the root of the count to hold the density: about 95 m for 1,000 segments
  // and 300 m for 10,000.
  const float side = std::sqrt(9.0f * static_cast<float>(count));
  for (int i = 0; i < count; ++i) {
    Kovan_LineSegment segment;
    // Ids start at 1 because Nearest uses 0 for nothing found.
    segment.m_uId = static_cast<uint32_t>(i + 1);
    segment.m_uKind = 0x9b32f5d4;
    const float heading = random.NextUnit() * 6.2831853f, length = 1.0f + 3.0f * random.NextUnit();
    segment.m_xStart = {random.NextUnit() * side, 0.0f, random.NextUnit() * side};
    segment.m_xEnd =
        segment.m_xStart + Kovan_Vector3{std::cos(heading) * length, 0.0f, std::sin(heading) * length};
    // The heading turned a quarter: heading 0 runs along +x and gets the normal (0, 0, 1).
    segment.m_xNormal = {-std::sin(heading), 0.0f, std::cos(heading)};
    level.m_axSegments.push_back(segment);
    level.m_xRegistry.Add(segment);
  }
  for (int i = 0; i < kQueryCount; ++i) {
    level.m_axQueries.push_back({random.NextUnit() * side, 0.0f, random.NextUnit() * side});
  }
  return level;
}

struct Nearest {
  Kovan_Vector3 m_xPoint;
  float m_fBest = 1e30f;
  uint32_t m_uBest = 0;
  void Offer(const Kovan_LineSegment& segment) {
    const float distance = (Kovan_LineSegment_ClosestPoint(segment, m_xPoint) - m_xPoint).LengthSquared();
    // Strict, so of two equally near segments the one offered first stays.
    if (distance < m_fBest) {
      m_fBest = distance;
      m_uBest = segment.m_uId;
    }
  }
};

bool OfferSegment(void* context, const Kovan_LineSegment& segment) {
  static_cast<Nearest*>(context)->Offer(segment);
  return true;
}

void BM_NearestCover(benchmark::State& state) {
  const Level& level = LevelOf(static_cast<int>(state.range(0)));
  size_t next = 0;
  uint64_t found = 0;
  for (auto _ : state) {
    Nearest nearest{level.m_axQueries[next++ % level.m_axQueries.size()]};
    level.m_xRegistry.VisitWithin(nearest.m_xPoint, kRadius, OfferSegment, &nearest);
    found += nearest.m_uBest != 0;
    benchmark::DoNotOptimize(nearest.m_uBest);
  }
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_NearestCoverScan(benchmark::State& state) {
  const Level& level = LevelOf(static_cast<int>(state.range(0)));
  size_t next = 0;
  uint64_t found = 0;
  for (auto _ : state) {
    Nearest nearest{level.m_axQueries[next++ % level.m_axQueries.size()]};
    for (const Kovan_LineSegment& segment : level.m_axSegments) {
      const float distance =
          (Kovan_LineSegment_ClosestPoint(segment, nearest.m_xPoint) - nearest.m_xPoint).LengthSquared();
      // Both sides are squared, so the limit is 2.25 and no root is taken.
      if (distance <= kRadius * kRadius) nearest.Offer(segment);
    }
    found += nearest.m_uBest != 0;
    benchmark::DoNotOptimize(nearest.m_uBest);
  }
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_NearestCover)->Arg(1000)->Arg(10000);
BENCHMARK(BM_NearestCoverScan)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
