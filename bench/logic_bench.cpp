// Level logic's message chain on one machine.
//
// Chain: message 5 to a relay (type 52) whose member is a counter (type 13) with eight
// armed thresholds; the relay forwards a copy, the counter counts up and checks its
// thresholds. Every 64 messages a message 14 resets the counter so the thresholds are
// crossed again. Baseline: the same counter's Trigger called directly, with the same
// resets. Both report items per second (one item = one count); `vs_direct` is the time of
// one chained count over one direct call (the routing, the pool and the relay's copy).
//
// View triggers: one refresh of 200 triggers' settings over 4 views (the test every
// client object runs five times a second) beside the same distance and cone tests
// written inline. Box triggers: a frame of 1,000 box triggers, each asking whether any
// of 100 subjects stands in its box (a trigger not entering asks again to leave, so two
// scans where none is inside), beside the plain point-in-box loop over the same boxes
// and points.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_CounterEntity.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world/types/Kovan_RelayGroupEntity.h"
#include "engine/world/types/Kovan_ViewTriggerEntity.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

constexpr uint32_t kCounter = 200000;
constexpr uint32_t kRelay = 200001;
constexpr uint32_t kResetEvery = 64;

class World {
 public:
  World() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_CounterRecordDesc counter;
    for (uint32_t i = 0; i < 8; ++i)
      counter.m_axThresholds.push_back({i, static_cast<int32_t>(4 * i + 2), 0xFFFF, 1});
    Make(&Kovan_CounterEntity_Create, kCounter, Kovan_CounterRecord_Write(counter));
    Kovan_RelayRecordDesc relay;
    relay.m_uMemberType = kKovanTypeCounter;
    relay.m_auMembers = {kCounter};
    Make(&Kovan_RelayGroupEntity_Create, kRelay, Kovan_RelayRecord_Write(relay));
  }
  ~World() {
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Kovan_CounterEntity* Counter() const {
    return dynamic_cast<Kovan_CounterEntity*>(Kovan_Entity_FindServer(kCounter));
  }

 private:
  static void Make(void (*create)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& record) {
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    create(guid, stream);
  }
};

void SendTo(uint32_t guid, uint16_t id) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, 0, nullptr);
  message->m_uDestination = guid;
  Kovan_Message_Send(message, true, true);
}

double DirectSecondsPerCall(Kovan_CounterEntity& counter) {
  constexpr uint32_t kCalls = 1u << 20;
  const auto start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kCalls; ++i) {
    if (i % kResetEvery == 0) SendTo(kCounter, 14);
    counter.Trigger();
  }
  benchmark::DoNotOptimize(counter.GetValue());
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kCalls;
}

void BM_RelayCounterChain(benchmark::State& state) {
  World world;
  const double direct = DirectSecondsPerCall(*world.Counter());
  uint32_t sent = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (sent++ % kResetEvery == 0) SendTo(kCounter, 14);
    SendTo(kRelay, 5);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations());
  if (state.iterations() > 0 && direct > 0.0) {
    state.counters["vs_direct"] = elapsed.count() / static_cast<double>(state.iterations()) / direct;
  }
}
BENCHMARK(BM_RelayCounterChain);

void BM_DirectTrigger(benchmark::State& state) {
  World world;
  Kovan_CounterEntity& counter = *world.Counter();
  uint32_t calls = 0;
  for (auto _ : state) {
    if (calls++ % kResetEvery == 0) SendTo(kCounter, 14);
    counter.Trigger();
  }
  benchmark::DoNotOptimize(counter.GetValue());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectTrigger);

constexpr int kViewTriggers = 200;
constexpr int kViews = 4;

// Four views turned a quarter apart, the triggers' points scattered around them.
struct ViewScene {
  ViewScene() {
    for (int v = 0; v < kViews; ++v) {
      const float angle = 1.5707964f * static_cast<float>(v);
      m_axViews[v].m_xPosition = {static_cast<float>(v), 1.5f, 0.0f};
      m_axViews[v].m_xForward = {std::sin(angle), 0.0f, std::cos(angle)};
      m_axViews[v].m_fFieldOfView = 0.7853982f;
    }
    for (int t = 0; t < kViewTriggers; ++t) {
      Kovan_ViewTriggerSettings settings;
      settings.m_fFar = 30.0f;
      settings.m_xPoint = {static_cast<float>(t % 20) - 10.0f, 1.0f, static_cast<float>(t / 20) * 2.0f - 10.0f};
      m_axSettings.push_back(settings);
    }
  }
  Kovan_LocalView m_axViews[kViews];
  std::vector<Kovan_ViewTriggerSettings> m_axSettings;
};

const Kovan_LocalViewsLink kBenchViews{[] { return kViews; }, nullptr, nullptr, nullptr};

void BM_ViewTriggerRefresh(benchmark::State& state) {
  const ViewScene scene;
  Kovan_LocalViews_SetLink(&kBenchViews);
  int seen = 0;
  for (auto _ : state) {
    for (const Kovan_ViewTriggerSettings& settings : scene.m_axSettings) {
      for (int v = 0; v < kViews; ++v) seen += Kovan_ViewTrigger_ViewSees(settings, v, scene.m_axViews[v]) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(seen);
  Kovan_LocalViews_SetLink(nullptr);
  state.SetItemsProcessed(state.iterations() * kViewTriggers * kViews);
}
BENCHMARK(BM_ViewTriggerRefresh);

void BM_DirectConeTest(benchmark::State& state) {
  const ViewScene scene;
  int seen = 0;
  for (auto _ : state) {
    for (const Kovan_ViewTriggerSettings& s : scene.m_axSettings) {
      for (const Kovan_LocalView& view : scene.m_axViews) {
        Kovan_Vector3 d = s.m_xPoint - view.m_xPosition;
        const float distance = d.Normalise();
        const float cosine = d.x * view.m_xForward.x + d.y * view.m_xForward.y + d.z * view.m_xForward.z;
        seen += distance >= s.m_fNear && distance <= s.m_fFar && cosine >= s.m_fLimitLow && cosine <= s.m_fLimitHigh;
      }
    }
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations() * kViewTriggers * kViews);
}
BENCHMARK(BM_DirectConeTest);

constexpr uint32_t kBoxTriggers = 1000;
constexpr int kSubjects = 100;

std::vector<Kovan_Vector3>& Subjects() {
  static std::vector<Kovan_Vector3> subjects = [] {
    std::vector<Kovan_Vector3> points;
    for (int i = 0; i < kSubjects; ++i) points.push_back({static_cast<float>(i % 10) * 10.0f, 0.5f, i * 1.0f});
    return points;
  }();
  return subjects;
}

// A box trigger whose subjects are the scene's points.
class SubjectsTrigger : public Kovan_BoxTriggerEntity {
 public:
  SubjectsTrigger(uint32_t guid, Kovan_Stream& memory) : Kovan_BoxTriggerEntity(guid, memory) {}
  bool Condition() override {
    for (const Kovan_Vector3& subject : Subjects()) {
      if (ContainsPoint(subject)) return true;
    }
    return false;
  }
};

Kovan_BoxTriggerRecordDesc BoxAt(uint32_t index) {
  const float x = static_cast<float>(index % 40) * 2.5f;
  const float z = static_cast<float>(index / 40) * 4.0f;
  Kovan_BoxTriggerRecordDesc desc;
  desc.m_axBoxes = {{{x, x + 1.0f, 0.0f, 2.0f, z, z + 1.0f}, {0, 0, 0, 1}}};
  return desc;
}

void BM_BoxTriggersWithSubjects(benchmark::State& state) {
  World world;
  std::vector<SubjectsTrigger*> triggers;
  for (uint32_t i = 0; i < kBoxTriggers; ++i) {
    const Kovan_Bytes record = Kovan_BoxTriggerRecord_Write(BoxAt(i));
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    triggers.push_back(new SubjectsTrigger(kRelay + 1 + i, stream));
    triggers.back()->Start();
  }
  for (auto _ : state) {
    for (SubjectsTrigger* trigger : triggers) trigger->FrameUpdate();
  }
  state.SetItemsProcessed(state.iterations() * kBoxTriggers * kSubjects);
}
BENCHMARK(BM_BoxTriggersWithSubjects);

void BM_PlainPointInBoxLoop(benchmark::State& state) {
  std::vector<Kovan_Bounds> boxes;
  for (uint32_t i = 0; i < kBoxTriggers; ++i) {
    const float* b = BoxAt(i).m_axBoxes[0].m_afBounds;
    boxes.push_back({b[0], b[1], b[2], b[3], b[4], b[5]});
  }
  int inside = 0;
  for (auto _ : state) {
    for (const Kovan_Bounds& box : boxes) {
      for (const Kovan_Vector3& p : Subjects()) {
        if (box.ContainsPoint(p)) {
          ++inside;
          break;
        }
      }
    }
  }
  benchmark::DoNotOptimize(inside);
  state.SetItemsProcessed(state.iterations() * kBoxTriggers * kSubjects);
}
BENCHMARK(BM_PlainPointInBoxLoop);

}  // namespace

BENCHMARK_MAIN();
