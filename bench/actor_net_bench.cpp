// Actors on every machine.
//
// Records: 64 server actors, each given a new pose every pass (aim, aim point, velocity,
// position, orientation, flags and the motion values all change), fill their 220-byte
// network records; every field of the actor's replicated field list is written into a
// bit stream and read back into a receiving record, which the actor's client applies.
// Against the same 64 records copied as 220 bytes each: `vs_copy` is the one over the
// other, `records_per_second` counts the records filled, replicated and applied.
//
// Aim: 1,000 aim directions and aim points limited in one frame (mode 2, turning in yaw
// and pitch towards the cone's reference, then held inside a 0.5 rad cone, and the aim
// point blended towards the default), in microseconds, against as many aim directions
// turned by one fixed quaternion: `vs_one_rotation`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/BH_BenchGameWorld.h"
#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_WorldTypes.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorAimLimits.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorNetState.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_Pickup.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kActors = 64;
constexpr uint32_t kFirstGuid = 100000;
constexpr uint16_t kSoldier = 0x802C;
constexpr int kAims = 1000;

using World = BH_BenchGameWorld;

BH_ActorClient* MakeClient(uint32_t guid) {
  Kovan_Bytes state = Kovan_ActorNetState_Write({});
  Kovan_Message message{};
  message.m_uId = kBHMsgAnnounce;
  message.m_uSource = message.m_uDestination = guid;
  message.m_uSourceType = kSoldier;
  message.m_pPayload = state.data();
  message.m_uLength = static_cast<uint32_t>(state.size());
  Kovan_Entity_SetPendingGuid(guid);
  BH_ActorClient_Create(&message);
  return BH_ClientActor_Find(guid);
}

// A pose whose every value differs from the last pass's.
Kovan_Bytes PoseFor(int pass, int actor) {
  const float t = static_cast<float>(pass) * 0.01f + static_cast<float>(actor);
  Kovan_ActorPoseDesc pose;
  pose.m_afAim[0] = std::sin(t);
  pose.m_afAim[2] = std::cos(t);
  pose.m_afLook[0] = 10.0f * std::sin(t);
  pose.m_afVelocity[0] = t;
  pose.m_afPosition[0] = t;
  pose.m_afOrientation[1] = std::sin(t * 0.5f);
  pose.m_afOrientation[3] = std::cos(t * 0.5f);
  pose.m_auFlags[pass % 3] = 1;
  pose.m_fMotionSpeed = t;
  pose.m_fMotionHeading = -t;
  return Kovan_ActorPose_Write(pose);
}

// Every field of the list written and read back: the record as a machine receives it.
void Replicate(const Kovan_NetReplication_FieldList& list, const uint8_t* record, uint8_t* received,
               Kovan_BitWriter& writer) {
  writer.Clear();
  Kovan_BitWriter* writers[] = {&writer};
  for (int32_t i = 0; i < list.FieldCount(); ++i) {
    const Kovan_NetReplication_Field& field = list.Field(i);
    Kovan_NetReplication_WriteField(field, record + field.offset, writers, 1);
  }
  size_t used = 0;
  const uint8_t* bytes = writer.GetData(&used);
  Kovan_BitReader reader;
  reader.Init(bytes, used);
  for (int32_t i = 0; i < list.FieldCount(); ++i)
    Kovan_NetReplication_ReadField(list.Field(i), received, reader);
}

void BM_ActorRecordsFilledReplicatedApplied(benchmark::State& state) {
  World world;
  std::vector<BH_Actor*> actors;
  std::vector<BH_ActorClient*> clients;
  for (int i = 0; i < kActors; ++i) {
    actors.push_back(new BH_Actor(kFirstGuid + static_cast<uint32_t>(i), kSoldier));
    clients.push_back(MakeClient(kFirstGuid + static_cast<uint32_t>(i)));
  }
  if (!BH_Hooks_RegisterNetFields(kKovanMsgNetRecord, kSoldier)) {
    state.SkipWithError("the actor's field list was not registered");
    return;
  }
  const Kovan_NetReplication_FieldList& list = *Kovan_NetReplication_FindList(kKovanMsgNetRecord, kSoldier);
  Kovan_BitWriter writer;
  writer.Create(4096);
  uint8_t records[kActors][kBHActorSnapshotBytes];
  uint8_t received[kActors][kBHActorSnapshotBytes] = {};
  uint8_t copies[kActors][kBHActorSnapshotBytes];
  double measured = 0.0, copying = 0.0;
  int pass = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Kovan_Bytes> poses;
    for (int i = 0; i < kActors; ++i) poses.push_back(PoseFor(pass, i));
    ++pass;
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kActors; ++i) {
      actors[i]->SetPose(poses[i].data(), static_cast<uint32_t>(poses[i].size()));
      actors[i]->FillActorNetworkRecord(records[i]);
      Replicate(list, records[i], received[i], writer);
      clients[i]->ApplyActorSnapshot(received[i], kBHActorSnapshotBytes, static_cast<float>(pass) * 0.02f);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    measured += seconds;
    state.SetIterationTime(seconds);
    const Clock::time_point copyStart = Clock::now();
    for (int i = 0; i < kActors; ++i) std::memcpy(copies[i], records[i], kBHActorSnapshotBytes);
    benchmark::DoNotOptimize(copies);
    copying += std::chrono::duration<double>(Clock::now() - copyStart).count();
  }
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(kActors) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["vs_copy"] = copying > 0.0 ? measured / copying : 0.0;
}
BENCHMARK(BM_ActorRecordsFilledReplicatedApplied)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AimLimitsOfAFrame(benchmark::State& state) {
  BH_AimLimits limits;
  limits.m_fDirectionCone = 0.5f;
  limits.m_fTurnRate = 2.0f;
  limits.m_xDefaultAimPoint = {2.0f, 0.0f, 5.0f};
  std::vector<Kovan_Vector3> aims(kAims), points(kAims);
  for (int i = 0; i < kAims; ++i) {
    const float yaw = static_cast<float>(i) * 0.006f;
    aims[i] = {std::sin(yaw), 0.1f, std::cos(yaw)};
    points[i] = aims[i] * 10.0f;
  }
  Kovan_Quaternion turn;
  turn.SetAxisAngle(0.2f, {0.0f, 1.0f, 0.0f});
  const BH_AimBody body;
  double limiting = 0.0, rotating = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kAims; ++i) {
      benchmark::DoNotOptimize(BH_Aim_LimitDirection(2, limits, body, 1.0f / 60.0f, aims[i]));
      benchmark::DoNotOptimize(BH_Aim_LimitPoint(2, limits, body, 1.0f / 60.0f, points[i]));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    limiting += seconds;
    state.SetIterationTime(seconds);
    const Clock::time_point rotateStart = Clock::now();
    for (int i = 0; i < kAims; ++i) benchmark::DoNotOptimize(turn.RotateVector(aims[i]));
    rotating += std::chrono::duration<double>(Clock::now() - rotateStart).count();
  }
  state.counters["vs_one_rotation"] = rotating > 0.0 ? limiting / rotating : 0.0;
}
BENCHMARK(BM_AimLimitsOfAFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
