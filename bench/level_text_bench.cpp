// What a level says to the player and the console, measured against doing it by hand.
//
// FindRegion: 500 regions of 4 boxes (every second box turned) spread over a 400 m
// square, asked for the smallest region holding each of 1,024 points moving along a
// seeded walk. Tree: the set's box tree; BruteForce: every box of every region tested,
// keeping the best score, as a set without a tree would have to. Items are queries.
//
// ConsoleVarOperation: message 88 {add 1} delivered to a console variable entity's client
// object, which finds the variable and applies the operation within its range; Direct: the
// same variable's storage incremented. Items are operations.
//
// InfoLabelFrame: 200 client labels in a row before a camera, each frame's view test
// (look-at sphere, counted visible time, screen point) queuing its title and line; Bare:
// the same sphere test, projection and queue entries over plain records. Items are labels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/files/boxtree/Kovan_BoxRegion.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_ConsoleVarEntity.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

constexpr uint32_t kRegions = 500;
constexpr uint32_t kBoxesPerRegion = 4;
// A power of two, so the uint32_t query counters stay in step with the walk even when they wrap to
// zero.
constexpr uint32_t kPoints = 1024;

using SmallestSet = Kovan_SmallestBoxRegionSet<>;

std::unique_ptr<SmallestSet> MakeSet() {
  // The fixed seed gives the tree and the brute-force benchmark the same regions, so their times
  // can be compared.
  std::mt19937 random(41);
  std::uniform_real_distribution<float> place(-200.0f, 200.0f);
  std::uniform_real_distribution<float> size(1.0f, 12.0f);
  auto set = std::make_unique<SmallestSet>();
  for (uint32_t region = 0; region < kRegions; ++region) {
    auto made = std::make_unique<Kovan_SmallestBoxRegion>(false);
    for (uint32_t box = 0; box < kBoxesPerRegion; ++box) {
      // Braced values are drawn from left to right, which fixes the order x, y, z. Dividing the
      // height by 20 keeps centres within 10 m of y = 0, where the walk stays; at the full 200 m
      // most boxes would never contain a point.
      const Kovan_Vector3 centre{place(random), place(random) / 20.0f, place(random)};
      // Half sizes, so a box measures from 2 to 24 m along each side.
      const Kovan_Vector3 half{size(random), size(random), size(random)};
      Kovan_OrientedBounds oriented;
      oriented.bounds = Kovan_Bounds::FromMinMax(centre - half, centre + half);
      // A quaternion holds half the angle: 0.3 here turns boxes 1 and 3 of each region by 0.6 rad,
      // about 34 degrees, around the y axis.
      if (box % 2 == 1) oriented.orientation = {0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
      made->AddBox(oriented);
    }
    set->AddRegion(std::move(made));
  }
  // Built once all regions are in, and outside the timed loops.
  set->BuildTree();
  return set;
}

// A seeded walk: each point a small step from the one before.
std::vector<Kovan_Vector3> MakeWalk() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> step(-2.0f, 2.0f);
  std::vector<Kovan_Vector3> walk;
  Kovan_Vector3 at{0.0f, 0.0f, 0.0f};
  for (uint32_t i = 0; i < kPoints; ++i) {
    // Wraps each coordinate into the 400 m square. fmod keeps the sign of its input, so 600 is
    // added to hold it positive: the lowest value is -200 - 2 + 600 = 398. From 199.5 a step of
    // 1.5 gives 801, the remainder 1, and so -199 on the opposite side.
    at = {std::fmod(at.x + step(random) + 600.0f, 400.0f) - 200.0f, 0.0f,
          std::fmod(at.z + step(random) + 600.0f, 400.0f) - 200.0f};
    walk.push_back(at);
  }
  return walk;
}

// Returns the region owning the best-scoring box that holds the point, or null if no box holds it.
// The pointer belongs to the set, so it must not outlive it.
const Kovan_BoxRegion* ScanAll(const Kovan_BoxRegionSet& set, const Kovan_Vector3& point) {
  const Kovan_BoxRegion* best = nullptr;
  float bestScore = 0.0f;
  for (uint32_t index = 0; index < set.GetRegionCount(); ++index) {
    const Kovan_BoxRegion& region = *set.GetRegion(index);
    for (uint32_t box = 0; box < region.GetBoxCount(); ++box) {
      if (!region.GetBox(box).ContainsPoint(point)) continue;
      const float score = region.Score(box);
      // The null test lets the first match in whatever its score, even a negative one. The strict
      // comparison keeps the earlier box on a tie.
      if (best == nullptr || score > bestScore) {
        best = &region;
        bestScore = score;
      }
    }
  }
  return best;
}

void BM_FindRegion_Tree(benchmark::State& state) {
  const std::unique_ptr<SmallestSet> set = MakeSet();
  const std::vector<Kovan_Vector3> walk = MakeWalk();
  uint32_t next = 0;
  // The counter moves on with each query, so successive queries use neighbouring points and start
  // the walk again after 1,024.
  for (auto _ : state) benchmark::DoNotOptimize(set->FindRegion(walk[next++ % kPoints]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRegion_Tree);

void BM_FindRegion_BruteForce(benchmark::State& state) {
  const std::unique_ptr<SmallestSet> set = MakeSet();
  const std::vector<Kovan_Vector3> walk = MakeWalk();
  uint32_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ScanAll(*set, walk[next++ % kPoints]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRegion_BruteForce);

constexpr uint32_t kVariableGuid = 200100;
constexpr char kVariable[] = "Bench.Level.Count";

// Sets up the global entity systems and one console variable entity for the length of a benchmark.
// The systems are shared by the process, so only one such world may exist at a time.
class VariableWorld {
 public:
  VariableWorld() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
    Kovan_ConsoleVarRecordDesc record;
    // The benchmarks read this variable as a 32-bit integer, one of them through a raw cast, so a
    // change of type here needs a change there too.
    record.m_iVariableType = 1;
    record.m_sName = kVariable;
    const Kovan_Bytes bytes = Kovan_ConsoleVarRecord_Write(record);
    // The stream is given the address of this cursor, so both the cursor and the bytes have to
    // stay alive while the entity reads its record.
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    Kovan_ConsoleVarClientEntity_Create(kVariableGuid, stream);
  }
  ~VariableWorld() {
    // Entities are destroyed while the event system, session, messages and pools still stand;
    // those then close in the reverse of their starting order.
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
  }
  // A copy would shut the global systems down a second time in its destructor.
  VariableWorld(const VariableWorld&) = delete;
  VariableWorld& operator=(const VariableWorld&) = delete;
};

void BM_ConsoleVarOperation(benchmark::State& state) {
  const VariableWorld world;
  Kovan_ConsoleVarClientEntity* client = Kovan_ConsoleVarClient_Find(kVariableGuid);
  // One message is encoded before the loop and delivered again in each iteration, so allocation
  // and encoding are not timed. It stays owned here and is freed after the last delivery.
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgConsoleVarOp, kKovanConsoleVarOpSize, 0, nullptr);
  Kovan_ConsoleVarOp_Encode({1, 1.0f}, message->m_pPayload);
  for (auto _ : state) client->HandleMessage(message);
  Kovan_Message_Free(message);
  benchmark::DoNotOptimize(Kovan_Console_GetVarIntA(kVariable));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsoleVarOperation);

void BM_ConsoleVarOperation_Direct(benchmark::State& state) {
  const VariableWorld world;
  // The lookup by name happens once, outside the loop, which leaves the bare increment as the
  // thing measured. The cast must agree with the variable's stored type.
  auto* storage = static_cast<int32_t*>(Kovan_Console_FindVarA(kVariable)->value);
  for (auto _ : state) {
    *storage += 1;
    // Makes the compiler treat memory as read, so it must store each increment instead of folding
    // the loop into one addition.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsoleVarOperation_Direct);

constexpr uint32_t kLabels = 200;
constexpr uint32_t kFirstLabelGuid = 200200;

bool BenchCamera(Kovan_Vector3* position, Kovan_Vector3* forward) {
  *position = {0.0f, 0.0f, 0.0f};
  *forward = {0.0f, 0.0f, 1.0f};
  return true;
}

bool BenchProject(const Kovan_Vector3& point, float* x, float* y) {
  // Refuses points level with or behind the camera, which also prevents a division by zero. A
  // point at (0.2, -0.5, 10) lands at x = 320 + 2 = 322 and y = 240 - 5 = 235.
  if (point.z <= 0.0f) return false;
  *x = 320.0f + 100.0f * point.x / point.z;
  *y = 240.0f + 100.0f * point.y / point.z;
  return true;
}

// Must outlive every world that registers its address, hence namespace scope. The last two
// callbacks give constant answers, so they add almost nothing to the measured time.
const Kovan_InfoLabelViewLink kBenchView{&BenchCamera, &BenchProject, [](const Kovan_Vector3&) { return true; },
                                         [](Kovan_Vector3*) { return false; }};

// Label i stands 10 m ahead, i / 20 m to the side: the camera's ray meets the first ones.
Kovan_InfoLabelRecord LabelRecord(uint32_t index) {
  Kovan_InfoLabelRecord record;
  // The sideways offset decides which labels pass the look-at test: label 20 is 1 m off the
  // camera's axis, and a label passes only while its offset is within its radius.
  record.m_xPosition = {static_cast<float>(index) * 0.05f, 0.0f, 10.0f};
  record.m_uDisplayFlags = kKovanLabelShowLookAtTest | kKovanLabelShowStarted;
  std::snprintf(record.m_szTitle, sizeof(record.m_szTitle), "Label %u", index);
  std::snprintf(record.m_aszLines[0], sizeof(record.m_aszLines[0]), "Line of %u", index);
  return record;
}

class LabelWorld {
 public:
  LabelWorld() {
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Bench_StartSinglePlayerSession();
    // The link is in place before the first label exists, and is cleared again before the entities
    // are destroyed.
    Kovan_InfoLabel_SetViewLink(&kBenchView);
    for (uint32_t i = 0; i < kLabels; ++i) {
      Kovan_Message* message = Kovan_Message_Alloc(123, kKovanInfoLabelRecordSize, kKovanTypeInfoLabel, nullptr);
      Kovan_InfoLabelRecord_Encode(LabelRecord(i), message->m_pPayload);
      // The source becomes the label's guid, giving 200200 to 200399 without repeats.
      message->m_uSource = kFirstLabelGuid + i;
      m_axLabels.push_back(Kovan_InfoLabelClientEntity_CreateFromMessage(message));
      Kovan_Message_Free(message);
    }
  }
  ~LabelWorld() {
    Kovan_InfoLabel_ResetQueue();
    Kovan_InfoLabel_SetViewLink(nullptr);
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
  }
  LabelWorld(const LabelWorld&) = delete;
  LabelWorld& operator=(const LabelWorld&) = delete;
  const std::vector<Kovan_Entity*>& Labels() const { return m_axLabels; }

 private:
  // Borrowed pointers: the entities are destroyed by Kovan_Entity_DestroyAll, not through this
  // list.
  std::vector<Kovan_Entity*> m_axLabels;
};

void BM_InfoLabelFrame(benchmark::State& state) {
  const LabelWorld world;
  for (auto _ : state) {
    for (Kovan_Entity* label : world.Labels()) label->FrameUpdate();
    benchmark::DoNotOptimize(Kovan_InfoLabel_Queue().GetEntries().size());
    // Empties the queue after each frame, so that entries do not pile up and every iteration does
    // the same work.
    Kovan_InfoLabel_ResetQueue();
  }
  // All 200 labels count as items, including those the view test turns away.
  state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_InfoLabelFrame)->Unit(benchmark::kMicrosecond);

void BM_InfoLabelFrame_Bare(benchmark::State& state) {
  std::vector<Kovan_InfoLabelRecord> records;
  for (uint32_t i = 0; i < kLabels; ++i) records.push_back(LabelRecord(i));
  // Per-label visible time, the plain counterpart of the time the entities count.
  std::vector<float> visible(kLabels, 0.0f);
  Kovan_LevelTextQueue queue(kKovanInfoLabelQueueSize);
  Kovan_Vector3 camera;
  Kovan_Vector3 forward;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kLabels; ++i) {
      const Kovan_InfoLabelRecord& record = records[i];
      // Asked again for each label, not once per frame, so the baseline also pays for a camera
      // query per label.
      BenchCamera(&camera, &forward);
      float distance = 0.0f;
      // The distance is compared only after a hit, since the short circuit skips it on a miss.
      if (!Kovan_Collision_RaySphere(camera, forward, record.m_xPosition, record.m_fRadius, &distance, false) ||
          distance >= kKovanInfoLabelLookDistance) {
        continue;
      }
      visible[i] += 0.016f;
      float x = 0.0f;
      float y = 0.0f;
      // The text is anchored half a metre below the label's position. A point that cannot be
      // projected queues nothing, though its visible time has already been counted.
      if (!BenchProject({record.m_xPosition.x, record.m_xPosition.y - 0.5f, record.m_xPosition.z}, &x, &y)) continue;
      queue.Add(x, y, kKovanInfoLabelTitleLine, 0xFFFFFFFFu, record.m_szTitle);
      queue.Add(x, y, 0, 0xFFFFFFFFu, record.m_aszLines[0]);
    }
    benchmark::DoNotOptimize(queue.GetEntries().size());
    queue.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_InfoLabelFrame_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
