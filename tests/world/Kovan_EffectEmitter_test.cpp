// The placed particle emitter (type 33): its record at every version on both sides, the
// client's spawns, restarts and repeats through a recording particle link, and the
// server's enable and disable reaching the client.

#include <map>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_EmitterRecordWriter.h"
#include "tools/curves/Kovan_CurveWriter.h"

namespace {

constexpr uint32_t kGuid = 100500;
constexpr uint32_t kLooping = 0x100;
constexpr uint32_t kOneShot = 0x200;
constexpr uint32_t kUnknown = 0x300;
constexpr double kStep = 0.05;

// The particle system as the emitter sees it: two templates of 2 s, effects that live
// until a test kills them, every call recorded.
struct FakeParticles {
  // An effect is alive while its handle is in this map; a gentle stop only changes its state to 1.
  std::map<uint32_t, int32_t> m_xStates;  // handle -> state
  // Gets one entry for each successful spawn, in step with m_abSpawnedWithVolume, so the same
  // index in both means the same spawn.
  std::vector<uint32_t> m_auSpawnedTemplates;
  std::vector<bool> m_abSpawnedWithVolume;
  std::vector<float> m_afJumps;
  // Handles stopped without the at-once flag, in the order of the calls.
  std::vector<uint32_t> m_auGentleStops;
  // Starts at 1 because handle 0 means that no effect was spawned.
  uint32_t m_uNextHandle = 1;
  // While set, spawns are refused as if the particle system had no room left.
  bool m_bFull = false;
};
// The lambdas of the link capture nothing, so they reach their shared state through this function.
FakeParticles& Fake() {
  static FakeParticles fake;
  return fake;
}

// Filled by position, so the lambdas must stay in the order of the link's members. The entries the
// tests do not look at are empty but present, so the emitter can call them.
const Kovan_EffectEmitterLink kFakeLink{
    [](const Kovan_Vector3&, const Kovan_Matrix33&, uint32_t hash, const Kovan_EffectEmitterVolume* volume,
       uint32_t) -> uint32_t {
      // A refused spawn returns before anything is recorded, so the spawn counts in the tests are
      // counts of successes.
      if (Fake().m_bFull || hash == kUnknown) return 0;
      Fake().m_auSpawnedTemplates.push_back(hash);
      Fake().m_abSpawnedWithVolume.push_back(volume != nullptr);
      const uint32_t handle = Fake().m_uNextHandle++;
      Fake().m_xStates[handle] = 0;
      return handle;
    },
    [](uint32_t hash, Kovan_EffectEmitterTemplate* found) {
      // The two known templates differ only in whether they loop; both last 2 s, the figure behind
      // the times and fractions expected below.
      if (hash != kLooping && hash != kOneShot) return false;
      *found = {hash == kLooping, 2.0f};
      return true;
    },
    [](uint32_t handle) {
      const auto at = Fake().m_xStates.find(handle);
      // A handle that is not in the map reports -1, which is how the emitter finds out that its
      // effect has ended.
      return at == Fake().m_xStates.end() ? -1 : at->second;
    },
    [](uint32_t handle, bool atOnce) {
      // An at-once stop removes the effect here and now. A gentle one leaves it alive in state 1,
      // still holding its handle, until a test calls KillEffect.
      if (atOnce) {
        Fake().m_xStates.erase(handle);
      } else {
        Fake().m_xStates[handle] = 1;
        Fake().m_auGentleStops.push_back(handle);
      }
    },
    [](uint32_t, const Kovan_Vector3&, const Kovan_Matrix33&) {},
    [](uint32_t, uint32_t) {},
    [](uint32_t, const Kovan_Vector3&, const Kovan_Vector3&, const Kovan_Spline*) {},
    [](uint32_t, float fraction) { Fake().m_afJumps.push_back(fraction); }};

class Kovan_EffectEmitterTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    // Starts each test with no effects and with handles counting from 1 again, before the emitter
    // code can reach the link.
    Fake() = {};
    Kovan_EffectEmitter_SetLink(&kFakeLink);
  }
  void TearDown() override {
    // The base fixture goes down while the link is still installed, so emitters that stop their
    // effects during teardown still have something to call.
    Kovan_LevelLogicTest::TearDown();
    Kovan_EffectEmitter_SetLink(nullptr);
  }

  // The factory's result is not used; the client is looked up by its guid instead, so null comes
  // back when no client of this type was registered under it.
  static Kovan_EffectEmitterClient* MakeClient(const Kovan_EmitterRecordDesc& desc, uint32_t guid = kGuid) {
    const Kovan_Bytes bytes = Kovan_EmitterRecord_Write(desc);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    Kovan_EffectEmitterClient_Create(guid, stream);
    return dynamic_cast<Kovan_EffectEmitterClient*>(Kovan_Entity_FindClient(guid));
  }
  static Kovan_EffectEmitterEntity* MakeServer(const Kovan_EmitterRecordDesc& desc, uint32_t guid = kGuid) {
    return Create<Kovan_EffectEmitterEntity>(&Kovan_EffectEmitterEntity_Create, guid,
                                             Kovan_EmitterRecord_Write(desc));
  }
  // A description with the delays left at 0 has no repeat time; the tests of the repeat timer pass
  // their own range.
  static Kovan_EmitterRecordDesc Emitter(uint32_t templateHash, float minDelay = 0.0f,
                                         float maxDelay = 0.0f) {
    Kovan_EmitterRecordDesc desc;
    desc.m_uTemplate = templateHash;
    desc.m_fMinDelay = minDelay;
    desc.m_fMaxDelay = maxDelay;
    return desc;
  }
  // Makes the effect vanish as if it had run out by itself: the emitter is not told and notices at
  // its next state query.
  static void KillEffect(uint32_t handle) { Fake().m_xStates.erase(handle); }
};

TEST_F(Kovan_EffectEmitterTest, EveryRecordVersionReadsTheSamePlacementOnBothSides) {
  struct Case {
    uint32_t m_uVersion;
    bool m_bServerRecordEnabled;
    uint32_t m_uFlags;
    bool m_bEnabled;
  };
  // Up to version 10 description bit 0 decides; from 11 the entity record does.
  const Case cases[] = {{8, true, 0, false},   {8, true, 1, true},   {9, true, 0, false},
                        {9, false, 1, true},   {10, true, 0, false}, {10, false, 1, true},
                        {11, false, 1, false}, {11, true, 0, true}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.m_uVersion << " flags " << c.m_uFlags);
    Kovan_EmitterRecordDesc desc = Emitter(kLooping, 1.5f, 3.0f);
    desc.m_uVersion = c.m_uVersion;
    desc.m_xServer.m_bEnabled = c.m_bServerRecordEnabled;
    // The extra flag sits beside bit 0, to show that the other description bits are read whatever
    // decides the enabled state.
    desc.m_uFlags = c.m_uFlags | kKovanEmitterIgnoreVisibility;
    desc.m_afPosition[1] = 4.0f;
    desc.m_afEmissionA[0] = 2.0f;
    desc.m_xVolume = {2, 0, {0.5f}};
    desc.m_fEffectTime = 0.75f;
    // Both sides read the same record under the same guid, which works because server and client
    // entities are looked up separately.
    const Kovan_EffectEmitterEntity* server = MakeServer(desc, guid);
    const Kovan_EffectEmitterClient* client = MakeClient(desc, guid);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(server->IsRecordValid());
    // In the case {10, true, 0, false} the entity record says enabled, but bit 0 is clear and both
    // sides come up disabled. In {11, true, 0, true} the same two inputs give enabled, since the
    // entity record now decides.
    EXPECT_EQ(server->IsEnabled(), c.m_bEnabled);
    EXPECT_EQ(client->IsEnabled(), c.m_bEnabled);
    for (const Kovan_EffectEmitterDesc* read : {&server->GetDesc(), &client->GetDesc()}) {
      EXPECT_EQ(read->m_uTemplate, kLooping);
      EXPECT_FLOAT_EQ(read->m_xEmissionA.x, 2.0f);
      EXPECT_EQ(read->m_xVolume.m_uType, 2u);
      EXPECT_FLOAT_EQ(read->m_xVolume.m_afParameters[0], 0.5f);
      EXPECT_FLOAT_EQ(read->m_fMinDelay, 1.5f);
      EXPECT_FLOAT_EQ(read->m_fMaxDelay, 3.0f);
      EXPECT_NE(read->m_uFlags & kKovanEmitterIgnoreVisibility, 0u);
    }
    EXPECT_FLOAT_EQ(server->GetPosition().y, 4.0f);
    EXPECT_FLOAT_EQ(client->GetPositionRef().y, 4.0f);
    EXPECT_FLOAT_EQ(client->GetEffectTime(), 0.75f);
    // Repeating and enabled: the client waits in the update list for its next spawn.
    EXPECT_EQ(const_cast<Kovan_EffectEmitterClient*>(client)->IsUpdating(), c.m_bEnabled);
    // The entities of the earlier cases stay registered, so each case needs a guid of its own.
    ++guid;
  }
}

TEST_F(Kovan_EffectEmitterTest, MalformedRecordsBuildNothingTheyCannotRead) {
  struct Case {
    const char* m_pszName;
    Kovan_Bytes m_xBytes;
  };
  Kovan_EmitterRecordDesc badVolume = Emitter(kLooping);
  // Not a volume type the reader knows, so it cannot tell how many parameter bytes would follow.
  badVolume.m_xVolume.m_uType = 9;
  Kovan_EmitterRecordDesc pathMissing = Emitter(kLooping);
  // The flag promises a path after the description, but m_xPath stays empty and the bytes are not
  // there.
  pathMissing.m_uFlags |= kKovanEmitterFollowsPath;
  Kovan_EmitterRecordDesc old = Emitter(kLooping);
  // Versions 8 to 11 are the readable ones; 7 and 12 lie just outside at either end.
  old.m_uVersion = 7;
  Kovan_EmitterRecordDesc future = Emitter(kLooping);
  future.m_uVersion = 12;
  Kovan_Bytes cut = Kovan_EmitterRecord_Write(Emitter(kLooping));
  // Takes the last ten bytes away, so the record ends before the reader has everything it needs.
  cut.resize(cut.size() - 10);
  const Case cases[] = {{"unknown volume", Kovan_EmitterRecord_Write(badVolume)},
                        {"path flag without a path", Kovan_EmitterRecord_Write(pathMissing)},
                        {"version 7", Kovan_EmitterRecord_Write(old)},
                        {"version 12", Kovan_EmitterRecord_Write(future)},
                        {"cut short", cut}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    const auto* server =
        Create<Kovan_EffectEmitterEntity>(&Kovan_EffectEmitterEntity_Create, guid, c.m_xBytes);
    // A bad record still yields an entity; it is only marked as invalid.
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->IsRecordValid());
    const uint8_t* cursor = c.m_xBytes.data();
    Kovan_MemoryReadStream stream(&cursor, c.m_xBytes.size());
    Kovan_EffectEmitterClient_Create(guid, stream);
    auto* client = dynamic_cast<Kovan_EffectEmitterClient*>(Kovan_Entity_FindClient(guid));
    ASSERT_NE(client, nullptr);
    // The client falls back to disabled, which keeps OnPlayStart below from spawning on half-read
    // data.
    EXPECT_FALSE(client->IsEnabled());
    client->OnPlayStart();
    EXPECT_EQ(client->GetHandle(), 0u);
    ++guid;
  }
  // Checked once after the loop, as the list would hold a spawn from any of the five cases.
  EXPECT_TRUE(Fake().m_auSpawnedTemplates.empty());
}

TEST_F(Kovan_EffectEmitterTest, APathRecordIsReadAndWrittenBack) {
  Kovan_Spline path;
  ASSERT_TRUE(Kovan_SplineWriter_FromPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 0}, &path));
  Kovan_EmitterRecordDesc desc = Emitter(kLooping);
  desc.m_uFlags |= kKovanEmitterFollowsPath;
  desc.m_xPath = Kovan_SplineWriter_Bytes(path);
  const Kovan_EffectEmitterEntity* server = MakeServer(desc);
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(server->IsRecordValid());
  ASSERT_NE(server->GetDesc().m_pxPath, nullptr);
  EXPECT_EQ(server->GetDesc().m_pxPath->GetPointCount(), path.GetPointCount());
  // The written record reads back with the same path on the other side.
  Kovan_Bytes written(server->GetWriteSize() + 256);
  Kovan_BufferStream out(written.data(), written.size());
  server->Write(out);
  written.resize(static_cast<size_t>(out.Tell()));
  const uint8_t* cursor = written.data();
  Kovan_MemoryReadStream in(&cursor, written.size());
  Kovan_EffectEmitterClient_Create(kGuid, in);
  const auto* client = dynamic_cast<Kovan_EffectEmitterClient*>(Kovan_Entity_FindClient(kGuid));
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetDesc().m_pxPath, nullptr);
  EXPECT_EQ(client->GetDesc().m_pxPath->GetPointCount(), path.GetPointCount());
}

TEST_F(Kovan_EffectEmitterTest, TheMemoryRecordRestoresOnlyTheEntityPartAndKeepsTheDescription) {
  Kovan_EmitterRecordDesc desc = Emitter(kOneShot, 0.0f, 0.0f);
  // A box, with a lower and an upper bound for each axis.
  desc.m_xVolume = {1, 0, {-1, 1, -2, 2, -3, 3}};
  Kovan_EffectEmitterEntity* server = MakeServer(desc);
  ASSERT_NE(server, nullptr);
  std::vector<uint8_t> memory(server->GetWriteSize());
  // Version, entity part, the 60-byte block and a box volume of 32 bytes.
  Kovan_CountingStream entityPart;
  // The qualified call skips the emitter's own Write, so the stream counts the bytes of the base
  // entity alone.
  server->Kovan_ServerEntity::Write(entityPart);
  // The six bounds are floats and make 24 of the volume's 32 bytes.
  EXPECT_EQ(memory.size(), 4 + static_cast<size_t>(entityPart.GetTotal()) + 60 + 32);
  server->WriteToMemory(memory.data(), static_cast<uint32_t>(memory.size()));
  // Changes the state after the snapshot, so the enabled flag seen below must have come from the
  // memory record.
  server->SetEnabled(false);
  server->ReadFromMemory(memory.data(), static_cast<uint32_t>(memory.size()));
  EXPECT_TRUE(server->IsEnabled());
  EXPECT_EQ(server->GetDesc().m_uTemplate, kOneShot);
  EXPECT_EQ(server->GetDesc().m_xVolume.m_uType, 1u);
}

TEST_F(Kovan_EffectEmitterTest, AFinishedOneShotIsNotSpawnedAgainWhenReEnabled) {
  // The client's first steps do not need the server; it is made for the messages at the end, which
  // go through it.
  ASSERT_NE(MakeServer(Emitter(kOneShot)), nullptr);
  Kovan_EffectEmitterClient* client = MakeClient(Emitter(kOneShot));
  ASSERT_NE(client, nullptr);
  client->OnPlayStart();
  ASSERT_EQ(Fake().m_auSpawnedTemplates.size(), 1u);
  // As soon as it is spawned, the one-shot's time stands at the full 2 s of its template, so it
  // counts as played even before the effect dies.
  EXPECT_FLOAT_EQ(client->GetEffectTime(), 2.0f);
  KillEffect(client->GetHandle());
  client->SetActive(false);
  // Enabled again without message 3 (which starts it over), as a cutscene actor does.
  client->SetActive(true);
  EXPECT_EQ(Fake().m_auSpawnedTemplates.size(), 1u);
  // The level's enable (message 3 through the server) starts it from the beginning.
  Send(kGuid, kKovanMsgDisable);
  Send(kGuid, kKovanMsgEnable);
  EXPECT_EQ(Fake().m_auSpawnedTemplates.size(), 2u);
}

TEST_F(Kovan_EffectEmitterTest, ALoopingRestartResumesAtTheTimeModuloItsDuration) {
  Kovan_EmitterRecordDesc desc = Emitter(kLooping);
  desc.m_fEffectTime = 5.0f;
  Kovan_EffectEmitterClient* client = MakeClient(desc);
  ASSERT_NE(client, nullptr);
  client->OnPlayStart();
  // 5 s into a loop of 2 s is two whole turns plus 1 s.
  EXPECT_FLOAT_EQ(client->GetEffectTime(), 1.0f);
  ASSERT_EQ(Fake().m_afJumps.size(), 1u);
  // The link takes the place to jump to as a fraction of the duration: 1 s of 2 s is 0.5.
  EXPECT_FLOAT_EQ(Fake().m_afJumps[0], 0.5f);
}

TEST_F(Kovan_EffectEmitterTest, ARepeatingEmitterRespawnsWithinItsDelaysAfterItsEffectDied) {
  // A fixed seed makes the twenty drawn delays the same on every run.
  Kovan_Random_Global().Seed(2718);
  Kovan_EffectEmitterClient* client = MakeClient(Emitter(kOneShot, 1.0f, 2.0f));
  ASSERT_NE(client, nullptr);
  client->OnPlayStart();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NE(client->GetHandle(), 0u);
    KillEffect(client->GetHandle());
    Frame(kStep);  // sees the effect gone and draws the delay
    const float delay = client->GetRepeatTimer();
    EXPECT_GE(delay, 1.0f);
    EXPECT_LE(delay, 2.0f);
    // Remembers the count before waiting, so the loop below ends at the very frame that spawns
    // again.
    const size_t spawned = Fake().m_auSpawnedTemplates.size();
    double waited = 0.0;
    // The longest delay is 2 s, so the 3 s limit matters only if no spawn comes; it keeps the loop
    // from running for ever.
    while (Fake().m_auSpawnedTemplates.size() == spawned && waited < 3.0) {
      Frame(kStep);
      waited += kStep;
    }
    // The spawn comes in the first frame that reaches the delay, so the wait overshoots by less
    // than one step: a delay of 1.23 s ends at 1.25 s. The small margin absorbs rounding in the
    // summed steps.
    EXPECT_GE(waited + 1e-4, delay);
    EXPECT_LT(waited, delay + kStep + 1e-4);
  }
}

TEST_F(Kovan_EffectEmitterTest, ASpawnThatFindsNoRoomIsRetriedAfterTheNextDelay) {
  // Equal bounds leave nothing to chance: the delay is exactly 1 s.
  Kovan_EffectEmitterClient* client = MakeClient(Emitter(kLooping, 1.0f, 1.0f));
  ASSERT_NE(client, nullptr);
  Fake().m_bFull = true;
  client->OnPlayStart();
  EXPECT_EQ(client->GetHandle(), 0u);
  Frame(0.5);
  Fake().m_bFull = false;
  // Brings the time to 1.1 s, just past the delay, and by now the fake has room again.
  Frame(0.6);
  EXPECT_NE(client->GetHandle(), 0u);
  // The refused attempt was not recorded, so only the retry is counted.
  EXPECT_EQ(Fake().m_auSpawnedTemplates.size(), 1u);
}

TEST_F(Kovan_EffectEmitterTest, TheServersEnableAndDisableReachTheClientAndDeletionTakesBoth) {
  Kovan_EmitterRecordDesc desc = Emitter(kLooping);
  desc.m_xVolume = {2, 0, {1.0f}};
  Kovan_EffectEmitterEntity* server = MakeServer(desc);
  Kovan_EffectEmitterClient* client = MakeClient(desc);
  ASSERT_NE(server, nullptr);
  ASSERT_NE(client, nullptr);
  client->OnPlayStart();
  // A volume in the record must reach the spawn call as a pointer that is not null.
  ASSERT_EQ(Fake().m_abSpawnedWithVolume, std::vector<bool>{true});
  const uint32_t first = client->GetHandle();
  Send(kGuid, kKovanMsgDisable);
  EXPECT_FALSE(server->IsEnabled());
  // Disabling lets the running effect fade out instead of cutting it off.
  EXPECT_EQ(Fake().m_auGentleStops, std::vector<uint32_t>{first});
  // The gentle stop left the effect alive in the fake, so it is removed by hand before the next
  // spawn.
  KillEffect(first);
  Send(kGuid, kKovanMsgEnable);
  EXPECT_TRUE(server->IsEnabled());
  EXPECT_EQ(Fake().m_auSpawnedTemplates.size(), 2u);
  EXPECT_NE(client->GetHandle(), first);
  const uint32_t second = client->GetHandle();
  Send(kGuid, kKovanMsgDelete);
  // A frame of no length carries out the pending deletion without moving the timers.
  Frame(0.0);
  EXPECT_EQ(Kovan_Entity_FindServer(kGuid), nullptr);
  EXPECT_EQ(Kovan_Entity_FindClient(kGuid), nullptr);
  // The handle is gone from the map, which the fake does only for an at-once stop; a gentle one
  // would have left it in state 1.
  EXPECT_EQ(Fake().m_xStates.count(second), 0u);
}

TEST_F(Kovan_EffectEmitterTest, WithoutTheParticleLinkNothingSpawns) {
  Kovan_EffectEmitter_SetLink(nullptr);
  Kovan_EffectEmitterClient* client = MakeClient(Emitter(kLooping, 1.0f, 1.0f));
  ASSERT_NE(client, nullptr);
  client->OnPlayStart();
  // Twice the repeat delay, so the timed spawn gets its chance as well as the one at play start.
  Frame(2.0);
  EXPECT_EQ(client->GetHandle(), 0u);
}

}  // namespace
