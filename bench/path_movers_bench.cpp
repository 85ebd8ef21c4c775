// Path movers: 500 lifts going back and forth along a shaft of ten connected timed paths,
// each stepped one frame as the entities' frame steps them.
//
// BM_PathMoverFrames: one frame of every mover's FrameUpdate (the step along the paths,
// the events of the stretch travelled, the body placed at the curve's point). Baseline
// BM_EvaluatePathsDirectly: the same 500 points found straight from their paths' curves
// (EvaluateAtTime) at times that advance by the frame. An iteration is one frame of all
// 500; both report items per second (one item = one mover for one frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/Kovan_BenchWorldTypes.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world_types/Kovan_PathMover.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"

namespace {

constexpr int kMovers = 500;
constexpr int kPaths = 10;
constexpr uint32_t kFirstNode = 300000;
constexpr uint32_t kFirstPath = 300100;
constexpr uint32_t kFirstMover = 301000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPathTime = 2.0f;

void Place(void (*creator)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& record) {
  const uint8_t* cursor = record.data();
  Kovan_MemoryReadStream stream(&cursor, record.size());
  creator(guid, stream);
}

class Shaft : public Kovan_BenchWorldTypes {
 public:
  Shaft() {
    for (uint32_t i = 0; i <= kPaths; ++i) {
      Kovan_NodeRecordDesc node;
      node.m_uFlags = 0x2000;
      node.m_xPosition = {0.0f, 4.0f * static_cast<float>(i), 0.0f};
      Place(&Kovan_NodeEntity_Create, kFirstNode + i, Kovan_NodeRecord_Bytes(node));
    }
    for (uint32_t i = 0; i < kPaths; ++i) {
      Kovan_TimedPathRecordDesc path;
      path.m_xPath.m_uStartNode = kFirstNode + i;
      path.m_xPath.m_uEndNode = kFirstNode + i + 1;
      const float y = 4.0f * static_cast<float>(i);
      path.m_xPath.m_axPoints = {{0.0f, y, 0.0f}, {0.0f, y + 4.0f, 0.0f}};
      path.m_xPath.m_axMarkers = {{2.0f, 0xFFFF, 0}};
      path.m_xTiming.m_fSpeed = 4.0f / kPathTime;
      path.m_xTiming.m_fDuration = kPathTime;
      Place(&Kovan_TimedPathEntity_Create, kFirstPath + i, Kovan_TimedPathRecord_Bytes(path));
      m_apxPaths.push_back(Kovan_TimedPathTable().Find(kFirstPath + i));
    }
    for (uint32_t i = 0; i < kMovers; ++i) {
      auto* entity = new Kovan_PathMoverEntity(kFirstMover + i);
      Kovan_PathMover& mover = entity->GetMover();
      mover.SetMoverFlags(kKovanMoverMoving | kKovanMoverBounce);
      mover.SetPlace(kFirstPath + i % kPaths, static_cast<float>(i % 7) / 7.0f);
      m_apxMovers.push_back(entity);
    }
  }
  std::vector<Kovan_TimedPathEntity*> m_apxPaths;
  std::vector<Kovan_PathMoverEntity*> m_apxMovers;
};

void Report(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kMovers); }

void BM_PathMoverFrames(benchmark::State& state) {
  Shaft shaft;
  Kovan_Time_Init();
  Kovan_Time_UpdateFrame();
  for (auto _ : state) {
    for (Kovan_PathMoverEntity* mover : shaft.m_apxMovers) mover->FrameUpdate();
  }
  benchmark::DoNotOptimize(shaft.m_apxMovers.front()->GetPosition().y);
  Report(state);
}
BENCHMARK(BM_PathMoverFrames);

void BM_EvaluatePathsDirectly(benchmark::State& state) {
  Shaft shaft;
  std::vector<float> times(kMovers);
  for (int i = 0; i < kMovers; ++i)
    times[static_cast<size_t>(i)] = kPathTime * static_cast<float>(i % 7) / 7.0f;
  Kovan_Vector3 at;
  Kovan_Quaternion orientation;
  for (auto _ : state) {
    for (int i = 0; i < kMovers; ++i) {
      float& t = times[static_cast<size_t>(i)];
      t = t + kFrame > kPathTime ? 0.0f : t + kFrame;
      shaft.m_apxPaths[static_cast<size_t>(i % kPaths)]->EvaluateAtTime(t, &at, &orientation);
    }
    benchmark::DoNotOptimize(at);
  }
  Report(state);
}
BENCHMARK(BM_EvaluatePathsDirectly);

}  // namespace

BENCHMARK_MAIN();
