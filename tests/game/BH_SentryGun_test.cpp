// The sentry gun (0x803C) and its client: the level record by version, taking and
// releasing its user by the resource's flag, the sounds and agent messages it hands its
// twin, the user after the actor's record, the factory rows, the client's smoothed look
// target and the turret skin's aim times.
#include <cmath>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_SentryGun.h"
#include "game/characters/BH_SentryGunClient.h"
#include "game/characters/BH_TurretSkin.h"
#include "game/objects/BH_Pickup.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/characters/Kovan_SentryRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr uint32_t kGuid = 101250;
constexpr uint32_t kHuman = 101251;
constexpr uint32_t kTakeableSet = 0x5e47a1u;
constexpr float kTan30 = 0.5773503f;

class SentryGunTest : public BH_HumanTest {
 protected:
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    BH_HumanTest::TearDown();
  }
  static Kovan_SentryRecordDesc Gun(uint32_t version = 3) {
    Kovan_SentryRecordDesc gun;
    gun.m_uVersion = version;
    gun.m_xActor.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
    gun.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uCategoryHash = kBHActorCategory;
    gun.m_fRange = 25.0f;
    gun.m_afConeTangents[0] = 0.25f;
    gun.m_afConeTangents[1] = 0.5f;
    gun.m_uGunFlags = 0x7;
    return gun;
  }
  // The actors' set of this name, with the bool that lets a human take the gun.
  static void AddTakeableSet(bool takeable) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = kTakeableSet;
    set.m_axEntries = {
        Kovan_PropertyEntry_Make(kBHSentryTakeableKey, Kovan_PropertyVariant::FromBool(takeable))};
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHActorCategory;
    category.m_axSets = {set};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  }
  // The gun from its record, bound, loaded, with its recording twin.
  BH_SentryGun* Place(Kovan_SentryRecordDesc record) {
    BH_SentryGun* gun = Make<BH_SentryGun>(kGuid, Kovan_SentryRecord_Write(record));
    gun->BindResource();
    m_pxTwin = new Kovan_RecordingClient(kGuid);
    Kovan_Entity_PostLoadAll();
    return gun;
  }
};

// Version 1 keeps the defaults, 2 reads range and cone but not the flags, 3 all; a
// version the gun does not know reads only its word; a stationary record of another
// version carries no actor record.
TEST_F(SentryGunTest, TheLevelRecordCarriesWhatItsVersionSays) {
  struct Case {
    const char* name;
    uint32_t version;
    uint32_t stationary;
    float range;
    float first;
    float second;
    uint32_t flags;
    float health;
  };
  const Case cases[] = {
      {"version 1", 1, 1, 100.0f, kTan30, kTan30, 0x1, 100.0f},
      {"version 2", 2, 1, 25.0f, 0.25f, 0.5f, 0x1, 100.0f},
      {"version 3", 3, 1, 25.0f, 0.25f, 0.5f, 0x7, 100.0f},
      {"version 4", 4, 1, 100.0f, kTan30, kTan30, 0x1, 100.0f},
      {"stationary version 2", 3, 2, 25.0f, 0.25f, 0.5f, 0x7, 100.0f},
  };
  for (const Case& c : cases) {
    Kovan_SentryRecordDesc record = Gun(c.version);
    record.m_uStationaryVersion = c.stationary;
    record.m_xActor.m_xServer.m_xPhysics.m_fHealth = 40.0f;
    BH_SentryGun* gun = Make<BH_SentryGun>(kGuid, Kovan_SentryRecord_Write(record));
    EXPECT_EQ(gun->GetRange(), c.range) << c.name;
    EXPECT_EQ(gun->GetFirstConeTangent(), c.first) << c.name;
    EXPECT_EQ(gun->GetSecondConeTangent(), c.second) << c.name;
    EXPECT_EQ(gun->GetGunFlags(), c.flags) << c.name;
    const bool actorRead = c.version <= 3 && c.stationary == 1;
    EXPECT_EQ(gun->GetHealth(), actorRead ? 40.0f : c.health) << c.name;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(SentryGunTest, AWrittenGunReadsBackTheSame) {
  BH_SentryGun* gun = Make<BH_SentryGun>(kGuid, Kovan_SentryRecord_Write(Gun()));
  Kovan_BufferStream out(kKovanBufferStreamDefaultSize);
  gun->Write(out);
  const Kovan_Bytes bytes(out.GetData(), out.GetData() + out.Tell());
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes.data()), kBHSentryRecordVersion);
  BH_SentryGun* again = Make<BH_SentryGun>(kHuman, bytes);
  EXPECT_EQ(again->GetRange(), 25.0f);
  EXPECT_EQ(again->GetSecondConeTangent(), 0.5f);
  EXPECT_EQ(again->GetGunFlags(), 0x7u);
}

TEST_F(SentryGunTest, AShortRecordKeepsTheGunFields) {
  Kovan_Bytes cut = Kovan_SentryRecord_Write(Gun());
  cut.resize(cut.size() - 6);
  BH_SentryGun* gun = Make<BH_SentryGun>(kGuid, cut);
  EXPECT_EQ(gun->GetRange(), 100.0f);
  EXPECT_EQ(gun->GetGunFlags(), 0x1u);
}

// Only the resource's flag lets a human take the gun; taking and releasing fire their
// links and switch the gun's collisions.
TEST_F(SentryGunTest, AHumanTakesOnlyAGunItsResourceAllows) {
  for (bool takeable : {true, false}) {
    AddTakeableSet(takeable);
    Kovan_SentryRecordDesc record = Gun();
    record.m_uGunFlags = 0x1;
    record.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = kTakeableSet;
    BH_SentryGun* gun = Place(record);
    EXPECT_EQ((gun->GetGunFlags() & kBHSentryFlagTakeable) != 0, takeable);
    LinkToMessage77(*gun, kBHConditionSentryTaken);
    gun->TakeUser(kHuman);
    EXPECT_EQ(gun->GetUser(), takeable ? kHuman : kBHSentryNoUser) << takeable;
    EXPECT_EQ(Messages77(), takeable ? 1u : 0u) << takeable;
    EXPECT_EQ((gun->GetPhysicsFlags() & kKovanPhysNoCollisions) != 0, takeable) << takeable;
    gun->ReleaseUser();
    EXPECT_EQ(gun->GetUser(), kBHSentryNoUser);
    EXPECT_EQ(gun->GetPhysicsFlags() & kKovanPhysNoCollisions, 0u);
    Kovan_Entity_DestroyAll();
    Kovan_PropertyDatabase_Clear();
  }
}

TEST_F(SentryGunTest, ReleasingFiresItsOwnLink) {
  BH_SentryGun* gun = Place(Gun());
  LinkToMessage77(*gun, kBHConditionSentryReleased);
  gun->ReleaseUser();
  EXPECT_EQ(Messages77(), 1u);
}

// Indices 0..3 reach the twin as the 4-byte 0x80AE; any other sends nothing.
TEST_F(SentryGunTest, ASoundIndexReachesTheTwinOnlyWithinItsFour) {
  BH_SentryGun* gun = Place(Gun());
  gun->PlaySound(2);
  gun->PlaySound(4);
  const auto sounds = TwinGot(kBHMsgSentrySound);
  ASSERT_EQ(sounds.size(), 1u);
  ASSERT_EQ(sounds[0].size(), kBHSentrySoundBytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(sounds[0].data()), 2u);
}

TEST_F(SentryGunTest, TheAgentsTwoMessagesGoOnToTheTwin) {
  Place(Gun());
  const Kovan_Bytes payload = {1, 2, 3, 4};
  Send(kBHMsgSentryAgentFirst, kGuid, kHuman, 0x8033, payload);
  Send(kBHMsgSentryAgentSecond, kGuid, kHuman, 0x8033, {});
  EXPECT_EQ(TwinGot(kBHMsgSentryAgentFirst), std::vector<std::vector<uint8_t>>{payload});
  EXPECT_EQ(TwinGot(kBHMsgSentryAgentSecond).size(), 1u);
}

// The level's record makes the gun, which sweeps and blocks routes once loaded, and its
// announcement the client.
TEST_F(SentryGunTest, TheFactoryMakesTheGunAndItsAnnouncementTheClient) {
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kGuid, kBHTypeSentryGun, Kovan_SentryRecord_Write(Gun()));
  Load(chunks.Finish());
  BH_SentryGun* gun = BH_SentryGun_Find(kGuid);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(BH_StationaryActor_Find(kGuid), gun);
  EXPECT_EQ(BH_ServerActor_Find(kGuid), gun);
  EXPECT_NE(dynamic_cast<BH_SweepStanceGraph*>(gun->GetStanceGraph()), nullptr);
  EXPECT_NE(gun->GetPhysicsFlags() & kKovanPhysBlocksRoutes, 0u);

  Kovan_BufferStream state(kKovanBufferStreamDefaultSize);
  gun->WriteNetState(state);
  Send(kBHMsgAnnounce, kKovanRouteSourceClient, kGuid, kBHTypeSentryGun,
       Kovan_Bytes(state.GetData(), state.GetData() + state.Tell()));
  BH_SentryGunClient* client = BH_SentryGunClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(BH_StationaryActorClient_Find(kGuid), client);
  EXPECT_NE(client->GetTurretSkin(), nullptr);
  Kovan_Entity_DestroyAll();
  EXPECT_EQ(BH_SentryGun_Count() + BH_SentryGunClient_Count() + BH_StationaryActor_Count(), 0);
}

// Each network record carries the user after the actor's 216 bytes; the client takes it
// from a whole record only, and from the host only.
// A player's human takes a gun by 0x8046 {gun} and names it in its snapshot, which is what
// mounts it on every machine; 0x8047 or its death lets the gun go. An AI human's 0x8046 is
// its agent's to act on, and a gun that may not be taken leaves the human off it.
TEST_F(SentryGunTest, APlayersHumanTakesTheGunByMessageAndLetsItGoByMessageOrByDying) {
  // The gun's guid cut to the length given, from the human to itself.
  const auto send = [](BH_Human& human, uint16_t id, uint32_t gun, uint32_t length) {
    uint8_t word[4];
    Kovan_StoreLittleEndian32(gun, word);
    Send(id, human.GetGuid(), human.GetGuid(), human.GetType(), Kovan_Bytes(word, word + length));
  };
  const auto snapshotLink = [](const BH_Human& human) {
    uint8_t record[kBHActorSnapshotBytes];
    human.FillActorNetworkRecord(record);
    return Kovan_LoadLittleEndian32(record + 172);
  };
  Kovan_SentryRecordDesc takeable = Gun();
  takeable.m_uGunFlags = 0x1 | kBHSentryFlagTakeable;
  BH_SentryGun* gun = Place(takeable);
  Kovan_HumanRecordDesc player = Record();
  player.m_xCharacter.m_xActor.m_uActorFlags |= kBHActorPlayerControlled;
  player.m_xCharacter.m_xActor.m_uPlayerValue = 1001;
  BH_Human* human = BH_HumanTest::Place(kHuman, player);
  BH_Human* soldier = BH_HumanTest::Place(kHuman + 1, Record());
  ASSERT_TRUE(human->IsPlayerControlled());

  send(*human, kBHMsgUseSentryGun, kGuid, 3);
  EXPECT_EQ(gun->GetUser(), kBHSentryNoUser) << "a payload short of its guid";
  send(*soldier, kBHMsgUseSentryGun, kGuid, 4);
  EXPECT_EQ(gun->GetUser(), kBHSentryNoUser) << "an AI human's";
  EXPECT_EQ(soldier->GetLinkedActor(), kBHSentryNoUser);
  send(*human, kBHMsgUseSentryGun, kGuid, 4);
  EXPECT_EQ(gun->GetUser(), kHuman);
  EXPECT_EQ(snapshotLink(*human), kGuid);
  send(*human, kBHMsgLeaveSentryGun, 0, 0);
  EXPECT_EQ(gun->GetUser(), kBHSentryNoUser);
  EXPECT_EQ(snapshotLink(*human), kBHSentryNoUser);
  send(*human, kBHMsgUseSentryGun, kGuid, 4);
  human->OnKilled(BH_DamageEvent{});
  EXPECT_EQ(gun->GetUser(), kBHSentryNoUser) << "death lets the gun go";
  EXPECT_EQ(human->GetLinkedActor(), kBHSentryNoUser);

  Kovan_Entity_DestroyAll();
  Kovan_SentryRecordDesc fixed = Gun();
  fixed.m_uGunFlags = 0x1;
  gun = Place(fixed);
  human = BH_HumanTest::Place(kHuman, player);
  send(*human, kBHMsgUseSentryGun, kGuid, 4);
  EXPECT_EQ(gun->GetUser(), kBHSentryNoUser);
  EXPECT_EQ(human->GetLinkedActor(), kBHSentryNoUser) << "a gun that may not be taken";
}

TEST_F(SentryGunTest, TheNetworkRecordCarriesTheUserToTheClient) {
  AddTakeableSet(true);
  Kovan_SentryRecordDesc record = Gun();
  record.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = kTakeableSet;
  BH_SentryGun* gun = Place(record);
  gun->TakeUser(kHuman);
  gun->Update();
  const auto records = TwinGot(kKovanMsgNetRecord);
  ASSERT_FALSE(records.empty());
  const std::vector<uint8_t> snapshot = records.back();
  ASSERT_EQ(snapshot.size(), kBHSentryCreationBytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(snapshot.data() + kBHSentryUserOffset), kHuman);
  Kovan_Entity_DestroyAll();

  Kovan_BufferStream state(kKovanBufferStreamDefaultSize);
  Make<BH_SentryGun>(kGuid, Kovan_SentryRecord_Write(Gun()))->WriteNetState(state);
  Send(kBHMsgAnnounce, kKovanRouteSourceClient, kGuid, kBHTypeSentryGun,
       Kovan_Bytes(state.GetData(), state.GetData() + state.Tell()));
  BH_SentryGunClient* client = BH_SentryGunClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  struct Case {
    const char* name;
    size_t length;
    int32_t machine;
    uint32_t user;
  };
  const Case cases[] = {{"short record", kBHSentryCreationBytes - 4, 0, kBHSentryNoUser},
                        {"another machine's", kBHSentryCreationBytes, 3, kBHSentryNoUser},
                        {"the host's", kBHSentryCreationBytes, 0, kHuman}};
  for (const Case& c : cases) {
    const Kovan_Bytes bytes(snapshot.begin(), snapshot.begin() + static_cast<std::ptrdiff_t>(c.length));
    Send(kKovanMsgNetRecord, kKovanRouteSourceClient, kGuid, kBHTypeSentryGun, bytes, c.machine);
    EXPECT_EQ(client->GetUser(), c.user) << c.name;
  }
}

// The twin takes a sound only from the host, of exactly 4 bytes and an index 0 to 3; the
// rest are refused and counted.
TEST_F(SentryGunTest, TheTwinRefusesAndCountsEverySoundButTheHostsFour) {
  Kovan_BufferStream state(kKovanBufferStreamDefaultSize);
  Make<BH_SentryGun>(kGuid, Kovan_SentryRecord_Write(Gun()))->WriteNetState(state);
  Send(kBHMsgAnnounce, kKovanRouteSourceClient, kGuid, kBHTypeSentryGun,
       Kovan_Bytes(state.GetData(), state.GetData() + state.Tell()));
  ASSERT_NE(BH_SentryGunClient_Find(kGuid), nullptr);
  struct Case {
    const char* name;
    Kovan_Bytes payload;
    int32_t machine;
    bool taken;
  };
  const Case cases[] = {{"the host's index 3", {3, 0, 0, 0}, 0, true},
                        {"index 4", {4, 0, 0, 0}, 0, false},
                        {"another machine's", {1, 0, 0, 0}, 3, false},
                        {"3 bytes", {1, 0, 0}, 0, false},
                        {"5 bytes", {1, 0, 0, 0, 0}, 0, false}};
  for (const Case& c : cases) {
    const uint32_t refused = BH_SentryGunClient::GetRefusedSounds();
    Send(kBHMsgSentrySound, kKovanRouteSourceClient, kGuid, kBHTypeSentryGun, c.payload, c.machine);
    EXPECT_EQ(BH_SentryGunClient::GetRefusedSounds() - refused, c.taken ? 0u : 1u) << c.name;
  }
}

// The look target plays the samples back one interval late; a sample no later than the
// newest is ignored.
TEST(LookHistoryTest, TheTargetMovesFromTheOlderSampleToTheNewerOverOneInterval) {
  BH_LookHistory history;
  history.Reset({0.0f, 0.0f, 1.0f}, 0.0f);
  ASSERT_TRUE(history.Add({0.0f, 0.0f, 0.0f}, 1.0f));
  ASSERT_TRUE(history.Add({2.0f, 0.0f, 0.0f}, 2.0f));
  EXPECT_FALSE(history.Add({9.0f, 0.0f, 0.0f}, 1.5f));
  EXPECT_FALSE(history.Add({9.0f, 0.0f, 0.0f}, 2.0f));
  struct Case {
    float now;
    float x;
  };
  for (const Case& c : {Case{2.0f, 0.0f}, Case{2.5f, 1.0f}, Case{3.0f, 2.0f}, Case{9.0f, 2.0f}}) {
    EXPECT_FLOAT_EQ(history.Get(c.now).x, c.x) << c.now;
  }
}

// Tilt covers 30 degrees either way (toward +y, down, is time 0), turn 60; beyond the
// range the time holds at its end, and a range of 0 at the centre.
TEST(TurretAimTest, TheLookDirectionGivesTheAimAnimationsTimes) {
  const float tilt = 0.5235988f, turn = 1.0471976f;
  struct Case {
    const char* name;
    Kovan_Vector3 direction;
    float tiltRange;
    float tilt;
    float turn;
  };
  const Case cases[] = {
      {"ahead", {0.0f, 0.0f, 1.0f}, tilt, 0.5f, 0.5f},
      {"30 degrees down", {0.0f, 0.5f, 0.8660254f}, tilt, 0.0f, 0.5f},
      {"30 degrees up", {0.0f, -0.5f, 0.8660254f}, tilt, 1.0f, 0.5f},
      {"90 degrees to +x", {1.0f, 0.0f, 0.0f}, tilt, 0.5f, 0.0f},
      {"90 degrees to -x", {-1.0f, 0.0f, 0.0f}, tilt, 0.5f, 1.0f},
      {"30 degrees to +x", {0.5f, 0.0f, 0.8660254f}, tilt, 0.5f, 0.25f},
      {"no tilt range", {0.0f, 0.5f, 0.8660254f}, 0.0f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    const BH_TurretAimTimes times = BH_TurretSkin_AimTimes(c.direction, c.tiltRange, turn);
    EXPECT_NEAR(times.m_fTilt, c.tilt, 1e-5f) << c.name;
    EXPECT_NEAR(times.m_fTurn, c.turn, 1e-5f) << c.name;
  }
}

}  // namespace
