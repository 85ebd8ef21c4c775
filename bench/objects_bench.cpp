// The game's object layer on one machine.
//
// Level records: 10,000 generated "ENTI" records (a third the game's physics objects,
// pickups and state-model objects, the rest an engine type nobody makes) through the
// entity dispatcher with the game's level entity factory and then PostLoadAll, the
// objects destroyed between passes. `records_per_second` counts the records of the
// factory's pass, and `vs_skipping` is its time over the time of the dispatcher walking
// the same records with a filter that takes every record and makes nothing.
//
// Damage: a game physics object with plenty of health; one request delivered as game
// message 0x8087 (allocated, sent to its guid, read back into a request, applied, freed)
// against the same request given to ApplyDamage directly: `vs_direct` is the one over
// the other, `requests_per_second` counts the messages.
//
// Blasts: 64 game physics objects (not destructible, so nothing changes between passes)
// on a ring about a blast's centre, in an empty level and without client objects (the
// line-of-sight casts meet nothing, so this is the cost of the casts themselves); one blast record applied
// (gathering the bodies of its box, a multi-hit line-of-sight cast to each, the damage request to each)
// against the distance falloff alone over the same objects (the request built and applied without gathering
// or rays): `vs_falloff` is the one over the other, `blasts_per_second` counts blasts.
//
// Shots: 1,000 shots a pass through the shot record's trace (the multi-hit entity pass,
// then the level's cast, the damage request) at one of the ring's objects, against as
// many plain entity-and-level ray casts along the same line: `vs_plain_ray` and
// `shots_per_second`.
//
// Grenades: 500 grenades in flight (a template that sweeps its path), each frame moved one
// step along its velocity and given its frame (the fuse and the multi-hit cast of its
// step), against the same steps of straight integration alone: `vs_integration` and
// `grenade_frames_per_second`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/BH_BenchGameWorld.h"
#include "bench/support/Kovan_BenchWorld.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_WorldTypes.h"
#include "game/objects/BH_AttackRecords.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "game/objects/BH_PhysicsObject.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 10000;
constexpr uint16_t kUnmadeEngineType = 40;

using World = BH_BenchGameWorld;

struct Record {
  Kovan_ChunkHeader m_xHeader;
  Kovan_Bytes m_xBody;
};

std::vector<Record> MakeRecords() {
  Kovan_ServerObjectRecordDesc server;
  server.m_xPhysics.m_fHealth = 10.0f;
  Kovan_PickupRecordDesc pickup;
  Kovan_StateModelRecordDesc stateModel;
  const Kovan_Bytes bodies[] = {Kovan_PhysicsObjectRecord_Write({}, server), Kovan_PickupRecord_Write(pickup),
                                Kovan_StateModelRecord_Write(stateModel), {}};
  const uint16_t types[] = {7, kBHTypePickup, kBHTypeStateModel, kUnmadeEngineType};
  std::vector<Record> records(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    const int kind = i % 6 < 3 ? i % 6 : 3;
    records[i].m_xHeader.m_auWords[4] = 100000 + static_cast<uint32_t>(i);
    records[i].m_xHeader.m_auWords[5] = types[kind];
    records[i].m_xBody = bodies[kind];
  }
  return records;
}

double WalkSeconds(const std::vector<Record>& records) {
  const Clock::time_point start = Clock::now();
  for (const Record& record : records) {
    Kovan_Entity_CreateFromRecord(record.m_xHeader, record.m_xBody.data(), record.m_xBody.size());
  }
  Kovan_Entity_PostLoadAll();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool TakeAndSkip(const Kovan_ChunkHeader&, const uint8_t*, size_t) { return true; }

void BM_LevelRecordsThroughTheFactory(benchmark::State& state) {
  World world;
  const std::vector<Record> records = MakeRecords();
  double factory = 0.0, skipping = 0.0;
  for (auto _ : state) {
    Kovan_Entity_SetRecordFilter(BH_LevelEntityFactory_Create);
    const double seconds = WalkSeconds(records);
    factory += seconds;
    state.SetIterationTime(seconds);
    state.PauseTiming();
    Kovan_Entity_DestroyAll();
    Kovan_Entity_SetRecordFilter(TakeAndSkip);
    skipping += WalkSeconds(records);
    state.ResumeTiming();
  }
  Kovan_Entity_SetRecordFilter(BH_LevelEntityFactory_Create);
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["vs_skipping"] = skipping > 0.0 ? factory / skipping : 0.0;
}
BENCHMARK(BM_LevelRecordsThroughTheFactory)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr uint32_t kTarget = 300000;
constexpr int kRequestsPerPass = 1000;

BH_PhysicsObject* MakeTarget() {
  auto* object = new BH_PhysicsObject(kTarget);
  object->SetBodyMotionType(2, false);
  object->SetObjectFlags(kKovanObjDestructible);
  return object;
}

BH_DamageRecord Request() {
  BH_DamageRecord request;
  request.m_uTarget = kTarget;
  request.m_fAmount = 1.0f;
  request.m_xDirection = {1.0f, 0.0f, 0.0f};
  return request;
}

void BM_DamageRequestsAsMessages(benchmark::State& state) {
  World world;
  BH_PhysicsObject* object = MakeTarget();
  const BH_DamageRecord request = Request();
  uint8_t payload[kBHDamagePayloadBytes];
  request.ToPayload(payload);
  double messages = 0.0, direct = 0.0;
  for (auto _ : state) {
    object->SetHealth(1e9f);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kRequestsPerPass; ++i) {
      Kovan_Message* message = Kovan_Message_Alloc(kBHMsgDamageRequest, sizeof(payload), 0, nullptr);
      std::memcpy(message->m_pPayload, payload, sizeof(payload));
      message->m_uDestination = kTarget;
      message->m_uSource = kKovanRouteServer;
      Kovan_Message_Send(message, true, true);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    messages += seconds;
    state.SetIterationTime(seconds);
    state.PauseTiming();
    start = Clock::now();
    for (int i = 0; i < kRequestsPerPass; ++i) object->ApplyDamage(request, false);
    direct += std::chrono::duration<double>(Clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(kRequestsPerPass) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["vs_direct"] = direct > 0.0 ? messages / direct : 0.0;
}
BENCHMARK(BM_DamageRequestsAsMessages)->UseManualTime()->Unit(benchmark::kMicrosecond);

constexpr int kRingObjects = 64;
constexpr float kRingRadius = 3.0f;
constexpr int kShotsPerPass = 1000;

std::vector<BH_PhysicsObject*> MakeRing() {
  std::vector<BH_PhysicsObject*> ring;
  for (int i = 0; i < kRingObjects; ++i) {
    auto* object = new BH_PhysicsObject(kTarget + 1 + static_cast<uint32_t>(i));
    object->SetBodyMotionType(2, false);
    const float angle = 6.2831853f * static_cast<float>(i) / kRingObjects;
    object->SetPosition({kRingRadius * std::cos(angle), 0.0f, kRingRadius * std::sin(angle)});
    ring.push_back(object);
  }
  return ring;
}

BH_BlastRecord Blast() {
  BH_BlastRecord blast;
  blast.m_xHeader.m_uType = kBHDamageExplosive;
  blast.m_fDamage = 10.0f;
  blast.m_fInnerRadius = 1.0f;
  blast.m_fOuterRadius = 6.0f;
  return blast;
}

void FalloffAlone(const BH_BlastRecord& blast, const std::vector<BH_PhysicsObject*>& ring) {
  for (BH_PhysicsObject* object : ring) {
    BH_DamageRecord request;
    request.m_uType = blast.m_xHeader.m_uType;
    request.m_uTarget = object->GetGuid();
    Kovan_Vector3 along = object->GetPosition();
    const float factor = blast.Falloff(along.Normalise());
    request.m_fAmount = blast.m_fDamage * factor;
    request.m_xDirection = along;
    object->ApplyDamage(request, false);
  }
}

void BM_BlastOver64Bodies(benchmark::State& state) {
  World world;
  const std::vector<BH_PhysicsObject*> ring = MakeRing();
  const BH_BlastRecord blast = Blast();
  double los = 0.0, falloff = 0.0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(blast.ApplyAt(nullptr, {}));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    los += seconds;
    state.SetIterationTime(seconds);
    state.PauseTiming();
    start = Clock::now();
    FalloffAlone(blast, ring);
    falloff += std::chrono::duration<double>(Clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["blasts_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["vs_falloff"] = falloff > 0.0 ? los / falloff : 0.0;
}
BENCHMARK(BM_BlastOver64Bodies)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShotsThroughTheMultiHitCast(benchmark::State& state) {
  World world;
  MakeRing();
  BH_ShotRecord shot;
  shot.m_xHeader.m_uType = kBHDamageBullet;
  shot.m_fAmount = 1.0f;
  shot.m_fRange = 20.0f;
  const Kovan_Vector3 start{-10.0f, 0.0f, 0.0f};
  const Kovan_Vector3 direction{1.0f, 0.0f, 0.0f};
  const Kovan_Collision_Ray ray(start, direction, kKovanRayIgnoreNone, shot.m_fRange);
  double traced = 0.0, plain = 0.0;
  for (auto _ : state) {
    Clock::time_point begin = Clock::now();
    for (int i = 0; i < kShotsPerPass; ++i)
      benchmark::DoNotOptimize(shot.Trace(start, direction, shot.m_fRange, 1.0f, nullptr, nullptr));
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    traced += seconds;
    state.SetIterationTime(seconds);
    state.PauseTiming();
    begin = Clock::now();
    for (int i = 0; i < kShotsPerPass; ++i)
      benchmark::DoNotOptimize(Kovan_Collision_RayCast(ray)->m_fDistance);
    plain += std::chrono::duration<double>(Clock::now() - begin).count();
    state.ResumeTiming();
  }
  state.counters["shots_per_second"] = benchmark::Counter(
      static_cast<double>(kShotsPerPass) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["vs_plain_ray"] = plain > 0.0 ? traced / plain : 0.0;
}
BENCHMARK(BM_ShotsThroughTheMultiHitCast)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kGrenades = 500;
constexpr float kStep = 1.0f / 60.0f;
constexpr uint32_t kSweepingTemplate = 0x5EE9;

void LoadSweepingTemplate() {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kSweepingTemplate;
  set.m_sName = "Sweeping";
  constexpr uint32_t kSweepFlagKey = 0x80CF4C26;
  set.m_axEntries = {Kovan_PropertyEntry_Make(kSweepFlagKey, Kovan_PropertyVariant::FromInt(1))};
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kBHThrownObjectCategory;
  category.m_sName = "ThrownObjects";
  category.m_axSets = {set};
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
  Kovan_BufferStream in(body.data(), body.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
}

std::vector<BH_Grenade*> LaunchGrenades() {
  std::vector<BH_Grenade*> grenades;
  for (int i = 0; i < kGrenades; ++i) {
    Kovan_LaunchPayloadDesc launch;
    launch.m_xPosition = {static_cast<float>(i % 25), -5.0f, static_cast<float>(i / 25)};
    launch.m_xLaunchVector = {1.0f, 0.0f, 2.0f};
    launch.m_bUseLaunchVector = true;
    launch.m_fFuse = 1.0e9f;
    launch.m_bUseFuse = true;
    launch.m_uTemplate = kSweepingTemplate;
    const Kovan_Bytes payload = Kovan_LaunchPayload_Write(launch);
    Kovan_Message* message = Kovan_Message_Alloc(kBHMsgThrowGrenade, kBHLaunchPayloadBytes, 0, nullptr);
    std::memcpy(message->m_pPayload, payload.data(), payload.size());
    if (BH_Grenade* grenade = BH_SpawnGrenade(*message)) grenades.push_back(grenade);
    Kovan_Message_Free(message);
  }
  return grenades;
}

void StepAlong(const std::vector<BH_Grenade*>& grenades) {
  for (BH_Grenade* grenade : grenades) grenade->SetPosition(grenade->GetPosition() + grenade->GetVelocity() * kStep);
}

void BM_GrenadesSweptPerFrame(benchmark::State& state) {
  World world;
  LoadSweepingTemplate();
  const std::vector<BH_Grenade*> grenades = LaunchGrenades();
  double swept = 0.0, integrated = 0.0;
  for (auto _ : state) {
    Clock::time_point begin = Clock::now();
    StepAlong(grenades);
    for (BH_Grenade* grenade : grenades) grenade->FrameUpdate();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    swept += seconds;
    state.SetIterationTime(seconds);
    state.PauseTiming();
    begin = Clock::now();
    StepAlong(grenades);
    integrated += std::chrono::duration<double>(Clock::now() - begin).count();
    state.ResumeTiming();
  }
  state.counters["grenade_frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["vs_integration"] = integrated > 0.0 ? swept / integrated : 0.0;
  BH_ThrownObjectTemplate_Clear();
  Kovan_PropertyDatabase_Clear();
}
BENCHMARK(BM_GrenadesSweptPerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
