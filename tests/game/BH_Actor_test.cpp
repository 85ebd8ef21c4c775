// Actors: health in segments with regeneration and the damage tally, the team rules,
// the senders a host accepts, the level record's versions, the announcement and the
// snapshot, and the agent a level record brings.
#include <cstring>
#include <utility>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/ai/BH_AISystem.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorPickups.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_ActorSenderChecks.h"
#include "game/characters/BH_HumanClient.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_Pickup.h"
#include "game/player/BH_UseTargets.h"
#include "tests/game/BH_ActorTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/chunks/Kovan_GamePropertyWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "zell/agent/Zell_Agent.h"
#include "zell/agent/Zell_Behaviour.h"
#include "zell/perception/Zell_SoundRegistry.h"

namespace {

// Tests that need more than one actor take offsets from this guid, such as kGuid + 1, because
// actors placed earlier in the same test are still there.
constexpr uint32_t kGuid = 100015;
// The object type Place gives an actor by default. It also goes out with the messages, and the
// sound test expects it back as the source's type.
constexpr uint16_t kSoldier = 0x802C;
constexpr float kQuarterTurn = 1.57079632679f;

// Regenerate takes the step in seconds, the present health and the maximum, and returns the new
// health. The object itself keeps the quiet time, the segments and the tally, so the caller must
// feed the returned value into the next call.
TEST(ActorHealth, SegmentsRegenerationAndTallyFollowOneTable) {
  struct Case {
    const char* what;
    float health;
    uint32_t segments;
  };
  // The expected counts fit whole twenties plus one, held between 1 and 5: 40 / 20 + 1 = 3 and
  // 19.9 gives 0 + 1 = 1. At 100 the sum would be 6 and is held to 5; at -5 it would be 0 and is
  // raised to 1.
  const Case segmentCases[] = {{"a hit to 40 leaves 3", 40.0f, 3}, {"100 gives 5, not 6", 100.0f, 5},
                               {"exactly 20 gives 2", 20.0f, 2},  {"19.9 gives 1", 19.9f, 1},
                               {"dead gives 1", -5.0f, 1}};
  for (const Case& c : segmentCases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so that no count left by the case before can make a row pass.
    BH_ActorHealth health;
    health.UpdateSegments(c.health);
    EXPECT_EQ(health.GetSegmentsLeft(), c.segments);
  }

  BH_ActorHealth health;
  health.AddToTally(1001, 30.0f);
  // Starts the quiet time again. With the default tuning nothing is regained until two seconds
  // have passed without another call to this.
  health.OnDamaged();
  float value = 50.0f;
  for (int i = 0; i < 19; ++i) value = health.Regenerate(0.1f, value, 100.0f);
  EXPECT_EQ(value, 50.0f);  // 1.9 s: still quiet
  // The twentieth step of 0.1 s reaches the delay and already counts in full: 0.1 s at 2 a second
  // adds 0.2.
  value = health.Regenerate(0.1f, value, 100.0f);
  EXPECT_NEAR(value, 50.2f, 1e-4f);  // 2.0 s reached: +2 a second from here
  value = health.Regenerate(1.0f, value, 100.0f);
  EXPECT_NEAR(value, 52.2f, 1e-4f);
  // The argument is a player to leave out of the search; kBHNoPlayer leaves out nobody. The tally
  // must still stand here, at 52.2 of 100.
  EXPECT_EQ(health.GetTopDamager(kBHNoPlayer), 1001u);
  // Thirty seconds at 2 a second would add 60 and reach 112.2, so this step also shows that the
  // result is held to the maximum.
  value = health.Regenerate(30.0f, value, 100.0f);
  EXPECT_EQ(value, 100.0f);
  EXPECT_EQ(health.GetTopDamager(kBHNoPlayer), kBHNoPlayer);  // the tally went at full health
  EXPECT_EQ(health.Regenerate(5.0f, 0.0f, 100.0f), 0.0f);     // the dead stay dead
}

// The largest total wins, and between equal totals the player entered first. Player 1003 is
// entered before both but has only 10, so order alone does not decide.
TEST(ActorHealth, TheTopDamagerIsTheFirstOfEqualLargestTotals) {
  BH_ActorHealth health;
  health.AddToTally(1003, 10.0f);
  health.AddToTally(1001, 25.0f);
  health.AddToTally(1002, 25.0f);
  // A negative amount must not win by its size: if its sign were dropped, 1004 would lead with 40
  // against 25.
  health.AddToTally(1004, -40.0f);
  health.AddToTally(kBHNoPlayer, 100.0f);  // no player: never counted
  EXPECT_EQ(health.GetTopDamager(kBHNoPlayer), 1001u);
  // With 1001 left out, the other total of 25 comes up, so a caller can ask who else did the most
  // damage.
  EXPECT_EQ(health.GetTopDamager(1001), 1002u);
  health.ClearTally();
  EXPECT_EQ(health.GetTopDamager(kBHNoPlayer), kBHNoPlayer);
}

// A match of teams: players 1001 and 1002 on team 1, 1003 on team 2.
bool g_bMultiplayer = true;
// The rule table takes plain functions that cannot carry state, so their answers live in globals.
// They are read at each call, which lets a test change an answer after the table has been set.
bool g_bMatchRunning = true;
bool g_bFriendlyFire = false;
bool Multiplayer() { return g_bMultiplayer; }
bool MatchRunning() { return g_bMatchRunning; }
bool FriendlyFire() { return g_bFriendlyFire; }
bool Teams() { return true; }
// Any player outside the three has no team, which includes kBHNoPlayer for an actor that nobody
// controls.
int32_t TeamOf(uint32_t player) { return player == 1001 || player == 1002 ? 1 : (player == 1003 ? 2 : kBHNoTeam); }
// The initialisers go by position. The first four functions have the same signature, so swapping
// two of them would still compile and quietly change which rule is answered.
constexpr BH_ActorRules kMatch = {Multiplayer, MatchRunning, FriendlyFire, Teams, TeamOf};

// Fixture for tests that place actors in a world. The rules, the player query and the refusal
// count are shared by the whole process, so SetUp and TearDown bring them back to a known state
// around each test.
class ActorTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // A test that changes one of these flags does not put it back, so each test starts by setting
    // all three.
    g_bMultiplayer = true;
    g_bMatchRunning = true;
    g_bFriendlyFire = false;
    BH_ActorSenderCheck_ResetCount();
  }
  void TearDown() override {
    // Some tests install a rule table that is a local variable of the test body. That variable has
    // ended by now, so the table is taken away before the base class tears down the world.
    BH_ActorRules_Set(nullptr);
    BH_ActorSenderCheck_SetPlayerQuery(nullptr);
    BH_ObjectsTest::TearDown();
  }
  // The level makes only the actor types derived from it; a plain actor reads its own record
  // and starts its agent the same way.
  static BH_Actor* Place(uint32_t guid, const Kovan_ActorRecordDesc& record, uint16_t type = kSoldier) {
    auto* actor = new BH_Actor(guid, type);
    const Kovan_Bytes bytes = Kovan_ActorRecord_Write(record);
    // The stream is given the address of this cursor, so the cursor and the bytes behind it both
    // have to outlive the call to Read.
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    actor->Read(stream);
    // The agent comes out of the record, so it can be started only after Read. A record without an
    // agent block leaves this null, as for the actors made from Soldier alone.
    if (actor->GetAgent() != nullptr) actor->StartAgent();
    return actor;
  }
  // A version of the record with 100 health at the given x. Without a player it describes an actor
  // under the AI's control.
  static Kovan_ActorRecordDesc Soldier(float x, uint32_t player = kBHNoPlayer) {
    Kovan_ActorRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(x, 100.0f);
    // The flag and the value go together. A player value without the flag does not hand the actor
    // to a player, which is why the round-trip test adds the flag to FullRecord before it expects
    // player 1005.
    if (player != kBHNoPlayer) {
      record.m_uActorFlags |= kBHActorPlayerControlled;
      record.m_uPlayerValue = player;
    }
    return record;
  }
  static BH_DamageRecord Hit(uint32_t attacker, float amount, uint32_t type = kBHDamageBullet) {
    BH_DamageRecord hit;
    hit.m_uType = type;
    // This is the guid of the attacking object, not a player. The actor finds the player behind
    // it, and that player is what the tally and GetTopDamager name.
    hit.m_uAttacker = attacker;
    hit.m_fAmount = amount;
    return hit;
  }
};

// Each row has a victim of player 1001 on team 1, with 100 health, take one hit of 30. The result
// is 70 or, where the hit is dropped, still 100.
TEST_F(ActorTest, TeamRulesDecideWhatAHitDoesInAMatch) {
  BH_ActorRules_Set(&kMatch);
  struct Case {
    const char* what;
    uint32_t attackerPlayer;
    uint32_t type;
    bool friendlyFire;
    bool matchRunning;
    float healthAfter;
    uint32_t topDamager;
  };
  // Letting damage through and counting it are separate decisions. An explosive from team-mate
  // 1002 leaves 70 but no top damager. With no match running the same player is treated as a
  // stranger, so the bullet leaves 70 and 1002 is named.
  const Case cases[] = {
      {"a team-mate's hit is dropped whole", 1002, kBHDamageBullet, false, true, 100.0f, kBHNoPlayer},
      {"a team-mate's explosive passes, untallied", 1002, kBHDamageExplosive, false, true, 70.0f, kBHNoPlayer},
      {"friendly fire on lets it through", 1002, kBHDamageBullet, true, true, 70.0f, kBHNoPlayer},
      {"an enemy's hit counts in the tally", 1003, kBHDamageBullet, false, true, 70.0f, 1003},
      {"outside a match no one is a team-mate", 1002, kBHDamageBullet, false, false, 70.0f, 1002},
  };
  // Actors of earlier rows stay in the world, so each row takes two new guids: 100100 and 100101
  // for the first, 100108 and 100109 for the last.
  uint32_t guid = 100100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rules were installed before the loop; these two flags are what their functions answer
    // from now on.
    g_bFriendlyFire = c.friendlyFire;
    g_bMatchRunning = c.matchRunning;
    BH_Actor* victim = Place(guid++, Soldier(0.0f, 1001));
    BH_Actor* attacker = Place(guid++, Soldier(3.0f, c.attackerPlayer));
    ASSERT_NE(victim, nullptr);
    ASSERT_NE(attacker, nullptr);
    victim->ApplyDamage(Hit(attacker->GetGuid(), 30.0f, c.type), false);
    EXPECT_EQ(victim->GetHealth(), c.healthAfter);
    EXPECT_EQ(victim->GetTopDamager(), c.topDamager);
  }
}

TEST_F(ActorTest, AHitLeavesTheSegmentItFellIntoAndDeathTellsTheAI) {
  BH_Actor* actor = Place(kGuid, Soldier(0.0f));
  ASSERT_NE(actor, nullptr);
  // 100 - 60 leaves 40, which is two whole segments of 20 and the start of a third.
  actor->ApplyDamage(Hit(999, 60.0f), false);
  EXPECT_EQ(actor->GetHealth(), 40.0f);
  EXPECT_EQ(actor->GetSegmentsLeft(), 3u);
  // Cleared between the two hits, so that the single sound expected below can only come from the
  // second one, which takes the health from 40 to below zero.
  Zell_SoundRegistry_Clear();
  actor->ApplyDamage(Hit(999, 60.0f), false);
  // An assertion rather than an expectation, because the next lines index the first entry.
  ASSERT_EQ(Zell_SoundRegistry_GetNewestFirst().size(), 1u);
  EXPECT_EQ(Zell_SoundRegistry_GetNewestFirst()[0].m_iKindFlags, 0x10000);
  EXPECT_EQ(Zell_SoundRegistry_GetNewestFirst()[0].m_uSourceId, kGuid);
  // The registry is not part of the fixture, so a sound left here would be counted by a later
  // test.
  Zell_SoundRegistry_Clear();
}

TEST_F(ActorTest, TheAIHearsSoundsPlayedByGameObjectsWithANoiseKind) {
  ASSERT_NE(Place(kGuid, Soldier(0.0f)), nullptr);
  Zell_SoundRegistry_Clear();
  const Kovan_Vector3 at{1.0f, 2.0f, 3.0f};
  struct Case {
    const char* what;
    uint32_t source;
    uint32_t kind;
    bool heard;
  };
  // The registry is not cleared between rows. The three silent rows must therefore come first:
  // each expects a total of 0, and the last expects exactly 1.
  const Case cases[] = {{"no source", 999, 4, false},
                        {"a source that is no game object", 4242, 4, false},
                        {"no kind", kGuid, 0, false},
                        {"a game object's noise", kGuid, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_AISystem_OnSoundPlayed(c.source, &at, c.kind, 12.0f);
    EXPECT_EQ(Zell_SoundRegistry_GetNewestFirst().size(), c.heard ? 1u : 0u);
  }
  const Zell_SoundRecord& heard = Zell_SoundRegistry_GetNewestFirst()[0];
  // The call passes no source type and no lifetime. The type is looked up from the object with
  // that guid, and the two seconds are given to the sound when it is stored.
  EXPECT_EQ(heard.m_uSourceType, kSoldier);
  EXPECT_EQ(heard.m_fRadius, 12.0f);
  EXPECT_EQ(heard.m_xPosition.y, 2.0f);
  EXPECT_EQ(heard.m_fTimeLeft, 2.0f);
  Zell_SoundRegistry_Clear();
}

TEST_F(ActorTest, AReleaseWithoutAHeldGrenadeOnlyMarksItReleased) {
  BH_Actor* actor = Place(kGuid, Soldier(0.0f));
  ASSERT_NE(actor, nullptr);
  // Held and released exclude each other: each message sets its own mark and clears the other. The
  // release comes first here, so there is no grenade to set off and the detonation count stays 0.
  Send(kBHMsgGrenadeReleased, kGuid, kGuid, kSoldier, {});
  EXPECT_TRUE(actor->IsGrenadeReleased());
  EXPECT_FALSE(actor->IsGrenadeHeld());
  EXPECT_EQ(actor->GetDetonationCount(), 0);
  Send(kBHMsgGrenadeHeld, kGuid, kGuid, kSoldier, {});
  EXPECT_TRUE(actor->IsGrenadeHeld());
  EXPECT_FALSE(actor->IsGrenadeReleased());
}

// A character throws what its launch messages describe, in its own name: a grenade
// (0x8079, a template without its set flying on the defaults) whose body ignores the
// character's body and which the character remembers, and a projectile (0x8076) of
// a known template under a new guid; an unknown projectile template or a payload a byte
// short throws nothing and leaves the remembered grenade as it was.
TEST_F(ActorTest, ThrowMessagesLaunchInTheCharactersNameAndTheLastGrenadeIsKept) {
  constexpr uint32_t kLaunchSpeedKey = 0xDA28923E;
  Kovan_PropertyCategoryDesc templates;
  templates.m_uHash = kBHThrownObjectCategory;
  templates.m_sName = "ThrownObjects";
  Kovan_PropertySetDesc knife;
  // The launch message names its template by this hash, which ignores case. The set holds just one
  // value, so anything else about the knife's flight comes from defaults.
  knife.m_uSetHash = Kovan_Hash_NameNoCase("Knife");
  knife.m_sName = "Knife";
  knife.m_axEntries = {Kovan_PropertyEntry_Make(kLaunchSpeedKey, Kovan_PropertyVariant::FromFloat(6.0f))};
  templates.m_axSets = {knife};
  BH_Test_LoadProperties({templates});
  BH_Actor* actor = Place(kGuid, Soldier(0.0f));
  ASSERT_NE(actor, nullptr);
  ASSERT_NE(actor->GetBody(), nullptr);
  // Before the first throw the remembered grenade is kBHNoPlayer, the same value that stands for
  // no player elsewhere.
  EXPECT_EQ(actor->GetLastGrenade(), kBHNoPlayer);

  const auto launch = [](const char* templateName) {
    Kovan_LaunchPayloadDesc desc;
    // Without a name the template hash is 0, for which no set was loaded. A grenade accepts that
    // and uses defaults, while a projectile with an unknown template is not made.
    desc.m_uTemplate = templateName != nullptr ? Kovan_Hash_NameNoCase(templateName) : 0;
    return Kovan_LaunchPayload_Write(desc);
  };
  Send(kBHMsgThrowGrenade, kGuid, kGuid, kSoldier, launch(nullptr));
  // The thrown object has a guid of its own, which the test can learn only from what the character
  // remembers.
  const BH_ThrownObject* grenade = BH_ThrownObject_Find(actor->GetLastGrenade());
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->GetType(), kBHTypeGrenade);
  EXPECT_EQ(grenade->GetOwner(), kGuid);
  ASSERT_NE(grenade->GetBody(), nullptr);
  EXPECT_EQ(grenade->GetBody()->GetIgnoredBody(), actor->GetBody()->GetBody()->m_iIndex);
  // Needed beside the comparison above: if neither object had a physics body index, both sides
  // would be -1 and would compare equal.
  EXPECT_NE(grenade->GetBody()->GetIgnoredBody(), -1);
  const uint32_t thrown = actor->GetLastGrenade();

  struct Case {
    const char* what;
    uint16_t id;
    Kovan_Bytes payload;
    int32_t made;
  };
  Kovan_Bytes shortLaunch = launch(nullptr);
  shortLaunch.pop_back();
  // Among these rows only the knife makes an object. The missing template has a complete payload,
  // and the short payloads lack their last byte, so the two reasons for refusing are tested apart.
  const Case cases[] = {{"a known projectile", kBHMsgThrowProjectile, launch("Knife"), 1},
                        {"an unknown projectile", kBHMsgThrowProjectile, launch("Missing"), 0},
                        {"a short grenade launch", kBHMsgThrowGrenade, shortLaunch, 0},
                        {"a short projectile launch", kBHMsgThrowProjectile, shortLaunch, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The grenade from above may still be flying, so the count is compared with the value just
    // before the message and not with zero.
    const int32_t before = BH_ThrownObject_Count();
    Send(c.id, kGuid, kGuid, kSoldier, c.payload);
    EXPECT_EQ(BH_ThrownObject_Count() - before, c.made);
    // Holds for the successful row too: a thrown projectile does not take the place of the
    // remembered grenade.
    EXPECT_EQ(actor->GetLastGrenade(), thrown);
  }
  EXPECT_EQ(BH_ThrownObject_Find(kGuid), nullptr);  // the projectile has a guid of its own
  // The templates are kept outside the fixture and would still be found by later tests.
  BH_ThrownObjectTemplate_Clear();
}

// A character that takes a new weapon lets its old one go: the drop request it sends
// itself leaves a pickup of that item, with its amount, 1.4 below the request's point and
// turned as the hand was.
TEST_F(ActorTest, ADropRequestLeavesTheDroppedWeaponAsAPickup) {
  constexpr uint32_t kItem = 0x17E40002, kWeapon = 0x3EA90002;
  // The pickup's definition points to the weapon's by hash, so both have to be loaded for the
  // dropped item to have a definition.
  BH_Test_LoadProperties({Kovan_GameProperties_Pickup(kItem, 0, kWeapon), Kovan_GameProperties_Weapon(kWeapon, 0, 90)});
  ASSERT_NE(Place(kGuid, Soldier(0.0f, 1001)), nullptr);
  // The request carries a point at height 2, a quarter turn in the third angle and an amount of
  // 12.4. The pickup should show them as height 2 - 1.4 = 0.6, a rotated matrix and a whole amount
  // of 12.
  const BH_DropRequest request =
      BH_DropRequest_Make({1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, BH_DropPose{}, {0.0f, 0.0f, kQuarterTurn}, kItem, 12.4f);
  uint8_t payload[kBHDropRequestBytes];
  BH_DropRequest_Write(request, payload);
  Send(kBHMsgSpawnPickup, kGuid, kGuid, kSoldier, Kovan_Bytes(payload, payload + sizeof(payload)));
  // Static, so that the lambda below can write to it without a capture. A static is initialised
  // just once, so it is set to null separately before each use.
  static const BH_Pickup* dropped;
  dropped = nullptr;
  BH_Pickup_ForEach([](BH_Pickup& pickup) { dropped = &pickup; });
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->GetItemHash(), kItem);
  EXPECT_TRUE(dropped->HasDefinition());
  EXPECT_EQ(dropped->GetAmount(), 12);
  EXPECT_NE(dropped->GetPickupFlags() & kBHPickupDropped, 0u);
  EXPECT_FLOAT_EQ(dropped->GetLifetime(), -1.0f);
  EXPECT_FLOAT_EQ(dropped->GetPosition().y, 0.6f);
  // A quarter turn about the third axis has cosine 0 and sine 1, which puts -1 and 1 in these two
  // places and leaves the third axis alone. The tolerance covers the rounding of the angle.
  EXPECT_NEAR(dropped->GetOrientation().m[0][1], -1.0f, 1e-6f);
  EXPECT_NEAR(dropped->GetOrientation().m[1][0], 1.0f, 1e-6f);
  EXPECT_NEAR(dropped->GetOrientation().m[2][2], 1.0f, 1e-6f);
}

// Stands in for the session's knowledge of who plays where. Machine 2 has player 1001, machine 3
// has nobody, and the host is machine 0.
bool MachineTwoHasPlayer1001(int32_t machine, uint32_t player) { return machine == 2 && player == 1001; }

// The checks look at the kind of message, its length, the machine that sent it, and for a
// finishing move also the target. The rows change one of these at a time where they can.
TEST_F(ActorTest, AClientMachineMayAskOnlyWhatItsOwnActorMay) {
  BH_ActorRules_Set(&kMatch);
  BH_ActorSenderCheck_SetPlayerQuery(MachineTwoHasPlayer1001);
  Kovan_ActorRecordDesc ownRecord = Soldier(0.0f, 1001), enemyRecord = Soldier(3.0f, 1003);
  ownRecord.m_iAllegiance = 1;
  enemyRecord.m_iAllegiance = 2;
  BH_Actor* own = Place(kGuid, ownRecord);
  BH_Actor* enemy = Place(kGuid + 1, enemyRecord);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(enemy, nullptr);
  // A finishing move request is 40 bytes and starts with the target's guid. The rest may be zero,
  // since this payload is accepted from machine 2.
  Kovan_Bytes killMove(40, 0);
  const uint32_t enemyGuid = kGuid + 1;
  std::memcpy(killMove.data(), &enemyGuid, 4);
  // Same length and sender as the accepted move, but the target is the actor itself and so shares
  // its allegiance.
  Kovan_Bytes friendMove(40, 0);
  std::memcpy(friendMove.data(), &kGuid, 4);
  // The rows hold pointers to their payloads, so these have to be named variables that last until
  // the check has run.
  const Kovan_Bytes allegiance = Kovan_ByteWriter().I32(7).Bytes();
  const Kovan_Bytes damage = Kovan_ByteWriter().F32(50.0f).Bytes();
  const Kovan_Bytes shortMove(39, 0);
  Kovan_Bytes longMove = killMove;
  longMove.push_back(0);
  const Kovan_Bytes drop(44, 0), shortDrop(43, 0);
  // The same allegiance payload is refused from machine 2 and accepted from machine 0, so there
  // the sender decides. For the short move it is the other way round: even the host is refused at
  // 39 bytes. A longer payload is refused as well, so the length must match exactly.
  BH_Test_CheckSenders({
      {"allegiance from a client", kBHMsgAllegiance, kGuid, &allegiance, 2, false},
      {"allegiance from the host", kBHMsgAllegiance, kGuid, &allegiance, 0, true},
      {"a generic hit from a client", kBHMsgGenericDamage, kGuid, &damage, 2, false},
      {"a move from the controlling machine", kBHMsgKillMoveRequest, kGuid, &killMove, 2, true},
      {"a move against a friend", kBHMsgKillMoveRequest, kGuid, &friendMove, 2, false},
      {"a move for someone else's actor", kBHMsgKillMoveRequest, kGuid + 1, &killMove, 2, false},
      {"a move one byte short, even locally", kBHMsgKillMoveRequest, kGuid, &shortMove, 0, false},
      {"a move one byte long, even from the controlling machine", kBHMsgKillMoveRequest, kGuid, &longMove, 2,
       false},
      {"a pickup from another machine", kBHMsgCollectPickup, kGuid, &allegiance, 3, false},
      {"a weapon drop from the controlling machine", kBHMsgSpawnPickup, kGuid, &drop, 2, true},
      {"a weapon drop from another machine", kBHMsgSpawnPickup, kGuid, &drop, 3, false},
      {"a weapon drop one byte short", kBHMsgSpawnPickup, kGuid, &shortDrop, 2, false},
  });
  Send(kBHMsgGenericDamage, kGuid, 1001, kSoldier, damage, 2);  // through delivery: refused
  // Had the hit been delivered, 50 of the 100 would be left.
  EXPECT_EQ(own->GetHealth(), 100.0f);
}

// Records ---------------------------------------------------------------------------------

Kovan_ActorRecordDesc FullRecord(uint32_t version) {
  Kovan_ActorRecordDesc record;
  // The writer lays the record out for this version. Fields that the version does not have are set
  // below all the same, so that the tests can see them fall back to defaults.
  record.m_uVersion = version;
  record.m_xServer = BH_Test_ServerRecord(1.0f, 100.0f);
  record.m_iAllegiance = 3;
  record.m_fFraction = 0.25f;
  // The player-controlled flag is left out, so player value 1005 has no effect until a test adds
  // it.
  record.m_uActorFlags = 1 | kBHActorFractionLocked | kBHActorAllegianceLocked;
  record.m_uThirdGuid = 100200;
  record.m_uMountObject = 100201;
  record.m_uDeathWatcher = 100202;
  record.m_uPlayerValue = 1005;
  record.m_auInventory = {0x11, 0x22};
  // One element in each of the three arrays differs from its default, for example 90 where the
  // default is 178. A missing or shifted array then shows at once.
  record.m_afVision[0] = 90.0f;
  record.m_afVisionRange[1] = 55.0f;
  record.m_afAltVision[2] = 12.0f;
  return record;
}

// The same contents are written in seven versions, and each later version lets more of them
// through. What a version lacks must come out as the default or as the value derived for it.
TEST_F(ActorTest, EachRecordVersionGivesItsFields) {
  struct Case {
    uint32_t version;
    int32_t allegiance;
    float fraction;
    bool fractionLocked;
    uint32_t watcher;
    float vision0;
    float altVision0;
    float altVision2;
  };
  // The death watcher first appears in version 4, the allegiance in 5, the fraction in 6 and the
  // vision angles in 8. Version 10 has alternative angles of its own: the first returns to 178,
  // because the record never changed it, and the third becomes 12.
  const Case cases[] = {
      {3, 0, 0.5f, true, 999, 178.0f, 178.0f, 60.0f},
      {4, 0, 0.5f, true, 100202, 178.0f, 178.0f, 60.0f},
      {5, 3, 0.5f, false, 100202, 178.0f, 178.0f, 60.0f},  // fraction 0.5, lock cleared
      {6, 3, 0.25f, true, 100202, 178.0f, 178.0f, 60.0f},
      {8, 3, 0.25f, true, 100202, 90.0f, 178.0f, 60.0f},
      {9, 3, 0.25f, true, 100202, 90.0f, 90.0f, 60.0f},  // the vision angles copied
      {10, 3, 0.25f, true, 100202, 90.0f, 178.0f, 12.0f},
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    BH_Actor* actor = Place(guid++, FullRecord(c.version));
    ASSERT_NE(actor, nullptr);
    const BH_ActorLevelFields& f = actor->GetLevelFields();
    EXPECT_EQ(f.m_iAllegiance, c.allegiance);
    EXPECT_EQ(f.m_fFraction, c.fraction);
    EXPECT_EQ((actor->GetActorFlags() & kBHActorFractionLocked) != 0, c.fractionLocked);
    EXPECT_EQ(f.m_uDeathWatcher, c.watcher);
    EXPECT_EQ(f.m_afVision[0], c.vision0);
    EXPECT_EQ(f.m_afAltVision[0], c.altVision0);
    EXPECT_EQ(f.m_afAltVision[2], c.altVision2);
    // The same in all rows: the inventory is read whatever the version.
    EXPECT_EQ(f.m_auInventory, (std::vector<uint32_t>{0x11, 0x22}));
  }
}

TEST_F(ActorTest, AVersionTenRecordWrittenReadsBackWhole) {
  Kovan_ActorRecordDesc record = FullRecord(10);
  // Without this flag the player value would be ignored and the comparison of controlling players
  // would prove nothing.
  record.m_uActorFlags |= kBHActorPlayerControlled;
  BH_Actor* first = Place(kGuid, record);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetControllingPlayer(), 1005u);
  Kovan_BufferStream written(4096);
  first->Write(written);
  // Just the bytes written so far, not the whole 4096 of the buffer, because the reader takes the
  // length as the end of the record.
  const Kovan_Bytes bytes(written.GetData(), written.GetData() + written.Tell());
  // Read under a different guid, since the first actor still exists and is compared with this one.
  BH_Actor* second = Make<BH_Actor>(kGuid + 1, bytes);
  const BH_ActorLevelFields& a = first->GetLevelFields();
  const BH_ActorLevelFields& b = second->GetLevelFields();
  EXPECT_EQ(b.m_iAllegiance, a.m_iAllegiance);
  EXPECT_EQ(b.m_fFraction, a.m_fFraction);
  EXPECT_EQ(second->GetActorFlags(), first->GetActorFlags());
  EXPECT_EQ(b.m_uThirdGuid, a.m_uThirdGuid);
  EXPECT_EQ(b.m_uMountObject, a.m_uMountObject);
  EXPECT_EQ(b.m_uDeathWatcher, a.m_uDeathWatcher);
  EXPECT_EQ(second->GetControllingPlayer(), 1005u);
  EXPECT_EQ(b.m_auInventory, a.m_auInventory);
  // Compares the floats bit by bit: writing and reading back must not round them.
  EXPECT_EQ(std::memcmp(b.m_afVision, a.m_afVision, sizeof(a.m_afVision)), 0);
  EXPECT_EQ(std::memcmp(b.m_afVisionRange, a.m_afVisionRange, sizeof(a.m_afVisionRange)), 0);
  EXPECT_EQ(std::memcmp(b.m_afAltVision, a.m_afAltVision, sizeof(a.m_afAltVision)), 0);
  EXPECT_EQ(second->GetPosition().x, first->GetPosition().x);
}

TEST_F(ActorTest, ARecordEndingEarlyIsRefusedNotReadAsZeros) {
  // The two cuts end the record at different depths, one value and five values of four bytes
  // before its end.
  for (size_t cut : {size_t{4}, size_t{20}}) {
    SCOPED_TRACE(cut);
    Kovan_Bytes bytes = Kovan_ActorRecord_Write(FullRecord(10));
    bytes.resize(bytes.size() - cut);
    BH_Actor* actor = Make<BH_Actor>(static_cast<uint32_t>(kGuid + cut), bytes);
    // Allegiance would be 3 if the fields read before the cut had been kept. A record that ends
    // early has to leave all of these at their defaults.
    EXPECT_EQ(actor->GetLevelFields().m_iAllegiance, 0);
    EXPECT_EQ(actor->GetLevelFields().m_afVision[0], 178.0f);
    EXPECT_TRUE(actor->GetLevelFields().m_auInventory.empty());
  }
  Kovan_ActorRecordDesc many = FullRecord(10);
  Kovan_Bytes bytes = Kovan_ActorRecord_Write(many);
  // The inventory count claims far more items than the record holds.
  const size_t countAt = bytes.size() - (4 * 8 + 4 * 2 + 4);
  // That is 268,435,456 items, a gibibyte at four bytes each. The reader has to compare the count
  // with what is left of the record before it makes room for the items.
  const uint32_t huge = 0x10000000;
  // The count lies 44 bytes before the end: eight values of four bytes follow the inventory, the
  // two items take 8 bytes, and the count itself takes 4.
  std::memcpy(bytes.data() + countAt, &huge, 4);
  BH_Actor* actor = Make<BH_Actor>(kGuid + 50, bytes);
  EXPECT_TRUE(actor->GetLevelFields().m_auInventory.empty());
  EXPECT_EQ(actor->GetLevelFields().m_iAllegiance, 0);
}

// The announcement and the snapshot --------------------------------------------------------

TEST_F(ActorTest, TheStateRecordWithoutAStanceGraphCarriesItsMarkerThenZeros) {
  BH_Actor* actor = Place(kGuid, Soldier(0.0f));
  ASSERT_NE(actor, nullptr);
  Kovan_BufferStream stream(1024);
  actor->WriteNetState(stream);
  // The sizes of the fields before the marker add up to 182 bytes, so a change to any of them in
  // the record must be made here too.
  constexpr size_t kStanceBlock = 4 + 92 + 36 + 36 + 8 + 1 + 4 + 1;
  // Makes sure that all 182 + 17 = 199 bytes were written before the comparison reads them.
  ASSERT_GE(static_cast<size_t>(stream.Tell()), kStanceBlock + 17);
  const uint8_t* block = stream.GetData() + kStanceBlock;
  const uint8_t expected[17] = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block, expected, sizeof(expected)), 0);
}

TEST_F(ActorTest, APoseRecordMovesTheActorAndAShortOneChangesNothing) {
  BH_Actor* actor = Place(kGuid, Soldier(0.0f));
  ASSERT_NE(actor, nullptr);
  Kovan_ActorPoseDesc pose;
  pose.m_afAim[0] = 1.0f;
  pose.m_afAim[2] = 0.0f;
  pose.m_afPosition[0] = 7.0f;
  pose.m_auFlags[0] = 0;
  pose.m_auFlags[2] = 1;
  pose.m_fMotionSpeed = 1.5f;
  pose.m_fMotionHeading = -0.5f;
  Kovan_Bytes record = Kovan_ActorPose_Write(pose);
  // The short record comes first, while the actor still has its initial aim. A refusal must return
  // false before it changes anything.
  EXPECT_FALSE(actor->SetPose(record.data(), static_cast<uint32_t>(record.size() - 1)));
  EXPECT_EQ(actor->GetAimDirection().z, 1.0f);
  ASSERT_TRUE(actor->SetPose(record.data(), static_cast<uint32_t>(record.size())));
  EXPECT_EQ(actor->GetAimDirection().x, 1.0f);
  EXPECT_EQ(actor->GetPosition().x, 7.0f);
  // The mask covers bits 1 to 3, which the three flag bytes control. The first byte is 0 and the
  // third is 1, so 0x8 alone is left.
  EXPECT_EQ(actor->GetBehaviourFlags() & 0xE, 0x8u);  // bit 1 cleared, bit 3 set
  EXPECT_EQ(actor->GetMotionSpeed(), 1.5f);
  EXPECT_EQ(actor->GetMotionHeading(), -0.5f);
}

// The server actor's starting items come from its resource's numbered keys once the level
// is loaded; the snapshot names the selected weapon and explosive, and the controlling
// machine's pose changes them only to items the actor carries.
TEST_F(ActorTest, StartingItemsFollowTheResourceAndThePoseChangesTheWeaponTheSnapshotNames) {
  const auto hash = [](const char* key, uint32_t value) {
    // The key is hashed from its name, while the value is already an item's hash and is stored as
    // it is.
    return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), Kovan_PropertyVariant::FromHash(value));
  };
  Kovan_PropertySetDesc set;
  set.m_uSetHash = Kovan_Hash_NameNoCase("Rifleman");
  set.m_axEntries = {hash("Weapon01", 0x11), hash("Weapon02", 0x22), hash("Explosive01", 0x33)};
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kBHActorCategory;
  category.m_axSets = {set};
  BH_Test_LoadProperties({category});
  // Reads what a client would be told: the weapon key is at byte 184 of the snapshot and the
  // explosive key at 188. They are copied out because a byte array need not be aligned for 32-bit
  // reads.
  const auto snapshotKeys = [](const BH_Actor& actor) {
    uint8_t record[kBHActorSnapshotBytes];
    actor.FillActorNetworkRecord(record);
    uint32_t keys[2];
    std::memcpy(keys, record + 184, sizeof(keys));
    return std::pair{keys[0], keys[1]};
  };
  // Without a resource there is nothing to read keys from: creating the items reports false and
  // the snapshot names 0 for both.
  BH_Actor* bare = Place(kGuid + 1, Soldier(0.0f));
  ASSERT_NE(bare, nullptr);
  bare->PostLoad();
  EXPECT_FALSE(bare->CreateStartingItems()) << "no resource";
  EXPECT_EQ(snapshotKeys(*bare), std::pair(0u, 0u));

  BH_Actor* actor = Place(kGuid, Soldier(0.0f));
  ASSERT_NE(actor, nullptr);
  // This names the resource but creates nothing yet; the items come with PostLoad.
  actor->SetPropertyHashes(set.m_uSetHash, kBHActorCategory);
  EXPECT_EQ(snapshotKeys(*actor), std::pair(0u, 0u)) << "nothing before the level is loaded";
  actor->PostLoad();
  EXPECT_EQ(snapshotKeys(*actor), std::pair(0x11u, 0x33u)) << "the first of each is carried";
  actor->PostLoad();
  // The second PostLoad must find the items already there, otherwise the list would hold four
  // weapons.
  EXPECT_EQ(actor->GetInventory()->Weapons().GetItems().size(), 2u) << "loading again adds nothing";
  // The steps run on one actor, so each starts from the last result. 0x22 is carried and becomes
  // selected, while 0 leaves the explosive at 0x33. 0x99 and 0x98 are not carried and change
  // nothing, nor does a pair of zeros. The last step goes back to 0x11.
  struct Step {
    uint32_t weapon, explosive;
    std::pair<uint32_t, uint32_t> named;
  } steps[] = {{0x22, 0, {0x22, 0x33}}, {0x99, 0x98, {0x22, 0x33}}, {0, 0, {0x22, 0x33}}, {0x11, 0x33, {0x11, 0x33}}};
  for (const Step& step : steps) {
    Kovan_ActorPoseDesc pose;
    pose.m_uWeaponKey = step.weapon;
    pose.m_uExplosiveKey = step.explosive;
    const Kovan_Bytes record = Kovan_ActorPose_Write(pose);
    ASSERT_TRUE(actor->SetPose(record.data(), static_cast<uint32_t>(record.size())));
    EXPECT_EQ(snapshotKeys(*actor), step.named) << std::hex << step.weapon;
  }
}

// The function depends on its four arguments alone, so no world or actor is needed.
TEST(ActorSnapshot, TheFlagWordPacksItsFieldsAsTheFieldListSays) {
  struct Case {
    const char* what;
    uint32_t actorFlags;
    uint32_t behaviourFlags;
    bool damageable;
    int32_t allegiance;
    uint32_t word;
  };
  // Behaviour bits 1 to 3 move up by six places, so 0x2 becomes 0x80 and all three give 0x380. Bit
  // 0x20 of the word is set unless behaviour bit 0x10 is, which is why the second row lacks it and
  // the last row consists of nothing else. Being damageable adds 0x400.
  const Case cases[] = {
      {"a fresh AI actor", 1, 2, true, 0, 0x1 | 0x20 | 0x80 | 0x400},
      {"stance changed, not damageable", 1, 0x10, false, 0, 0x1},
      {"behaviour bits 1-3, 5 and 6", 0, 0x2 | 0x4 | 0x8 | 0x20 | 0x40, false, 0, 0x20 | 0x380 | 0x800 | 0x4000},
      {"a player on allegiance 2 holding a grenade", 0x10 | 0x80 | 3, 0, false, 2, 0x3 | 0x10 | 0x20 | 0x1000 | 0x2000},
      {"allegiance 2 counts only for players", 0, 0, false, 2, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BH_Actor_PackSnapshotFlags(c.actorFlags, c.behaviourFlags, c.damageable, c.allegiance), c.word);
  }
}

// Presentation messages can arrive before the client's actor exists. The server actor holds them
// back and passes them on once the client has been made.
TEST_F(ActorTest, TheClientActorIsMadeFromTheAnnouncementAndHeldBackMessagesFollowInOrder) {
  BH_Actor* actor = Place(kGuid, Soldier(0.0f));
  ASSERT_NE(actor, nullptr);
  Kovan_Bytes skin(kBHActorSkinRecordBytes, 7);
  Send(kBHMsgSkinAnimation, kGuid, kGuid, kSoldier, skin);
  Send(kBHMsgClientEffect, kGuid, kGuid, kSoldier, {});
  // The first id again, after a different one: a store that kept one entry for each id, or sorted
  // them, would lose this order.
  Send(kBHMsgSkinAnimation, kGuid, kGuid, kSoldier, skin);
  EXPECT_EQ(actor->GetHeldBackCount(), 3);
  Frames(2);
  BH_ActorClient* client = BH_ClientActor_Find(kGuid);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetGuid(), kGuid);
  // The queue must be empty after the handover, or the same messages would be delivered again.
  EXPECT_EQ(actor->GetHeldBackCount(), 0);
  EXPECT_GE(client->GetSnapshotCount(), 1);
  EXPECT_EQ(client->GetPresentationMessages(),
            (std::vector<uint16_t>{kBHMsgSkinAnimation, kBHMsgClientEffect, kBHMsgSkinAnimation}));
  EXPECT_EQ(client->GetAimDirection().z, 1.0f);
  Send(kBHMsgClientEffect, kGuid, kGuid, kSoldier, {});  // after creation: straight on
  EXPECT_EQ(client->GetPresentationMessages().size(), 4u);
}

// The pose message (0x807C) gives the client's skin its three state bytes; a short one
// changes nothing. However many skin and pose messages arrive, the client keeps only the
// ids of the last kBHPresentationKept.
TEST_F(ActorTest, TheClientAppliesThePoseMessageAndKeepsOnlyTheLatestIds) {
  ASSERT_NE(Place(kGuid, Soldier(0.0f)), nullptr);
  Frames(2);
  BH_ActorClient* client = BH_ClientActor_Find(kGuid);
  ASSERT_NE(client, nullptr);
  Send(kBHMsgClientEffect, kGuid, kGuid, kSoldier, {4, 5, 1});
  EXPECT_EQ(client->GetSkinState()[0], 4u);
  EXPECT_EQ(client->GetSkinState()[1], 5u);
  EXPECT_EQ(client->GetSkinState()[2], 1u);
  // One byte where three are needed. The first state byte must stay 4 and not take the 9, so the
  // length is checked before anything is copied.
  Send(kBHMsgClientEffect, kGuid, kGuid, kSoldier, {9});
  EXPECT_EQ(client->GetSkinState()[0], 4u) << "a short pose message was applied";
  // Twice as many as are kept, so the ids of the two messages above are certainly pushed out.
  for (size_t i = 0; i < kBHPresentationKept * 2; ++i)
    Send(kBHMsgSkinAnimation, kGuid, kGuid, kSoldier, Kovan_Bytes(kBHActorSkinRecordBytes, 0));
  Send(kBHMsgClientEffect, kGuid, kGuid, kSoldier, {4, 5, 1});
  ASSERT_EQ(client->GetPresentationMessages().size(), kBHPresentationKept);
  EXPECT_EQ(client->GetPresentationMessages().back(), kBHMsgClientEffect);
  // The oldest ids are dropped first: the list ends with the message just sent and begins with one
  // from the loop.
  EXPECT_EQ(client->GetPresentationMessages().front(), kBHMsgSkinAnimation);
}

TEST_F(ActorTest, ALevelRecordWithAnAgentBlockBringsARunningAgent) {
  Kovan_ActorRecordDesc record = Soldier(0.0f);
  // The flag tells the reader that an agent block follows, so flag and block have to be set
  // together.
  record.m_xServer.m_xPhysics.m_uObjectFlags |= kKovanObjHasAgent;
  record.m_xServer.m_xPhysics.m_xAgentBlock = Kovan_AgentRecord_Write({6, 0, {}});
  BH_Actor* actor = Place(kGuid, record, kSoldier);
  ASSERT_NE(actor, nullptr);
  // GetAgent returns a more general type. The cast gives null if the agent is of another class,
  // which the next line catches.
  auto* agent = dynamic_cast<Zell_Agent*>(actor->GetAgent());
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->IsActive());
  // A plain actor's agent makes none of the characters' behaviours: its record holds none.
  EXPECT_EQ(agent->GetTopBehaviour(), nullptr);
  // -1 is the handle of an agent that has no timed update, so an active agent without one would
  // not be run.
  EXPECT_NE(agent->GetTimedUpdateHandle(), -1);
  // The rest of the object record after the block is read in place.
  EXPECT_EQ(actor->GetAcceptedDamageMask(), kBHAllDamageTypes);
  Kovan_BufferStream written(4096);
  actor->Write(written);
  const Kovan_Bytes bytes(written.GetData(), written.GetData() + written.Tell());
  // The agent has to survive being saved: the copy is made purely from the written bytes and must
  // come up with an active agent again.
  BH_Actor* copy = Make<BH_Actor>(kGuid + 1, bytes);
  auto* copied = dynamic_cast<Zell_Agent*>(copy->GetAgent());
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->IsActive());
}

// A definition set of category kBHActorCategory, with raw keys (the name hashes).
uint32_t LoadDefinition(const char* name, const std::vector<Kovan_PropertyEntryDesc>& entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = Kovan_Hash_NameNoCase(name);
  set.m_axEntries = entries;
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kBHActorCategory;
  category.m_axSets = {set};
  BH_Test_LoadProperties({category});
  // The caller passes this hash to SetPropertyHashes to tie an actor to the set just loaded.
  return set.m_uSetHash;
}
// The key is given already hashed, unlike in the starting items test, where it is hashed from a
// name.
Kovan_PropertyEntryDesc Float(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value));
}
Kovan_PropertyEntryDesc Int(uint32_t key, int32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromInt(value));
}

// The difficulty rule is a plain function too, so the test changes its answer through this global.
int32_t g_iDifficulty = 0;
bool Never() { return false; }
int32_t Difficulty() { return g_iDifficulty; }

// Each case binds one definition: which health keys count depends on who controls the
// actor and on the difficulty; the tunings, the tag and the angles are read alike, and
// what the level record locked stays.
TEST_F(ActorTest, AnActorsDefinitionTunesItsHealthAndWhatTheAIReadsOfIt) {
  // Functions not named here keep their defaults. This table has to last for the whole test, and
  // TearDown takes it away.
  const BH_ActorRules singlePlayer{.IsMultiplayer = Never, .Difficulty = Difficulty};
  BH_ActorRules_Set(&singlePlayer);
  // The set holds two groups of health values: 150 health with delay 4 and rate 8, and 300 health
  // with delay 1 and rate 3. Both share the 3 segments.
  const uint32_t set = LoadDefinition(
      "Grunt", {Float(0x60975A8F, 4.0f), Float(0xCCC27863, 8.0f), Float(0xB735025C, 150.0f),
                Float(0xA9460325, 1.0f), Float(0xCF496ED1, 3.0f), Float(0x2B9F6AB8, 300.0f), Int(0x8C764F7A, 3),
                Float(0x8EDB1D56, 1.5f), Float(0x53F5EBF6, 2.5f), Float(0x86E211B0, 60.0f), Int(0xCDFBAAF5, 50),
                Int(0x843F8D15, 2), Float(0x197DC45B, 1.5f), Int(0xE20D5188, 77), Float(0xBF16E6C1, 45.0f)});
  struct Case {
    const char* what;
    uint32_t player;
    uint32_t locks;
    int32_t difficulty;
    float health, delay, rate, segmentSize, difficultyScale;
    int32_t allegiance;
    float fraction, secondAngle;
  };
  // Segment size is health over three segments: 150 / 3 = 50 and 300 / 3 = 100. The player's
  // character at difficulty 0 takes the 150 but keeps the default delay and rate of 2. In the
  // locked row allegiance, fraction and the second angle stay at the level's 0, 0.5 and 60.
  const Case cases[] = {
      {"an AI soldier at difficulty 1", kBHNoPlayer, 0, 1, 150.0f, 4.0f, 8.0f, 50.0f, 1.5f, 2, 1.0f, 45.0f},
      {"an AI soldier at difficulty 2 has no scale", kBHNoPlayer, 0, 2, 150.0f, 4.0f, 8.0f, 50.0f, 1.0f, 2, 1.0f,
       45.0f},
      {"the player's character at difficulty 1", 1001, 0, 1, 300.0f, 1.0f, 3.0f, 100.0f, 1.0f, 2, 1.0f, 45.0f},
      {"the player's character at difficulty 0 has the object's health", 1001, 0, 0, 150.0f, 2.0f, 2.0f, 50.0f,
       1.0f, 2, 1.0f, 45.0f},
      {"locked by the level record", kBHNoPlayer,
       kBHActorAllegianceLocked | kBHActorFractionLocked | (kBHActorConeLockedFirst << 1), 1, 150.0f, 4.0f, 8.0f,
       50.0f, 1.5f, 0, 0.5f, 60.0f},
  };
  uint32_t guid = 100200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the resource is bound, because binding picks the health keys and the scale by
    // difficulty.
    g_iDifficulty = c.difficulty;
    Kovan_ActorRecordDesc record = Soldier(0.0f, c.player);
    record.m_uActorFlags |= c.locks;
    BH_Actor* actor = Place(guid++, record);
    ASSERT_NE(actor, nullptr);
    // BindResource looks the definition up through these hashes, so they have to be set before it.
    actor->SetPropertyHashes(set, kBHActorCategory);
    actor->BindResource();
    // Binding changes the current health along with the maximum: the actor was placed with 100 and
    // starts full on the new value.
    EXPECT_EQ(actor->GetHealth(), c.health);
    EXPECT_EQ(actor->GetMaxHealth(), c.health);
    const BH_ActorHealthTuning& health = actor->GetHealthModel().GetTuning();
    EXPECT_EQ(health.m_fRegenerationDelay, c.delay);
    EXPECT_EQ(health.m_fRegenerationRate, c.rate);
    EXPECT_EQ(health.m_uSegments, 3u);
    EXPECT_FLOAT_EQ(health.m_fSegmentSize, c.segmentSize);
    EXPECT_EQ(actor->GetSegmentsLeft(), 3u);
    EXPECT_EQ(actor->GetTuning().m_fDifficultyScale, c.difficultyScale);
    EXPECT_EQ(actor->GetTuningC(), 2.5f);
    EXPECT_EQ(actor->GetTuning().m_afValues[kBHTuningFarLimit], 60.0f);
    EXPECT_EQ(actor->GetTuning().m_afValues[kBHTuningNearLimit], 20.0f) << "an absent key keeps its default";
    EXPECT_EQ(actor->GetAllegiance(), c.allegiance);
    EXPECT_EQ(actor->GetLevelFields().m_fFraction, c.fraction);
    // The definition has no entry for the first angle, so it keeps its default in all rows, locked
    // or not.
    EXPECT_EQ(actor->GetLevelFields().m_afVision[0], 178.0f);
    EXPECT_EQ(actor->GetLevelFields().m_afVision[1], c.secondAngle);
    EXPECT_EQ(actor->GetWeaponRange(), 75.0f) << "a bare hand's 50 and half again";
    // All five actors carry tag 77, and the search keeps giving the one placed first, guid 100200,
    // as more are added.
    EXPECT_EQ(BH_Actor::FindByTag(77), 100200u) << "the first tagged actor";
  }
  EXPECT_EQ(BH_Actor::FindByTag(78), kBHNoPlayer);
}

// A count of zero cannot divide the health, so the earlier count of 5 stays. The health of 80 is
// still taken, which gives segments of 80 / 5 = 16.
TEST_F(ActorTest, ADefinitionWithNoHealthSegmentsKeepsTheCountItHad) {
  const uint32_t set = LoadDefinition("Broken", {Int(0x8C764F7A, 0), Float(0xB735025C, 80.0f)});
  BH_Actor* actor = Place(kGuid, Soldier(0.0f));
  ASSERT_NE(actor, nullptr);
  actor->SetPropertyHashes(set, kBHActorCategory);
  actor->BindResource();
  EXPECT_EQ(actor->GetHealthModel().GetTuning().m_uSegments, 5u);
  EXPECT_EQ(actor->GetHealthModel().GetTuning().m_fSegmentSize, 16.0f);
}

// Without a client model the eyes and the aim are half a unit along the actor's up axis
// (its second column, which the level's gravity points along).
TEST_F(ActorTest, WithoutAModelTheEyesAndAimAreRaisedFromThePlace) {
  BH_Actor* actor = Place(kGuid, Soldier(3.0f));
  ASSERT_NE(actor, nullptr);
  Kovan_Vector3 eyes, aim, chest;
  // False says that no model gave the point. The point is filled in all the same, so a caller can
  // use it without checking the result.
  EXPECT_FALSE(actor->GetEyePosition(&eyes));
  EXPECT_FALSE(actor->GetAimOrigin(&aim));
  EXPECT_FALSE(actor->GetChestPosition(&chest));
  // The second column points the way gravity does, so the factor has to be negative to raise the
  // point.
  const Kovan_Vector3 expected = actor->GetPosition() + actor->GetOrientation().GetColumn(1) * -0.5f;
  for (const Kovan_Vector3& point : {eyes, aim, chest}) {
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
    EXPECT_EQ(point.z, expected.z);
  }
}

// A single player's character performing a finishing move regains nothing; once it has
// finished, the quiet spell counts again.
TEST_F(ActorTest, APlayersCharacterInAFinishingMoveDoesNotRegenerate) {
  const BH_ActorRules singlePlayer{.IsMultiplayer = Never};
  BH_ActorRules_Set(&singlePlayer);
  BH_Actor* actor = Place(kGuid, Soldier(0.0f, 1001));
  ASSERT_NE(actor, nullptr);
  // The state of the finishing move is kept on the client's actor, which exists only after some
  // frames have run.
  Frames(2);
  BH_ActorClient* twin = BH_ClientActor_Find(kGuid);
  ASSERT_NE(twin, nullptr);
  actor->ApplyDamage(Hit(999, 50.0f), false);
  // Adds one flag and keeps the others, since the client has other state in the same word.
  twin->SetStateFlags(twin->GetStateFlags() | kBHClientKillMoveAttacker);
  Frames(150);
  EXPECT_EQ(actor->GetHealth(), 50.0f);
  twin->SetStateFlags(twin->GetStateFlags() & ~kBHClientKillMoveAttacker);
  // The same number of frames as before. Health rises this time, which shows that the first wait
  // was long enough and that the flag alone held it back.
  Frames(150);
  EXPECT_GT(actor->GetHealth(), 50.0f);
}

// Taking and releasing control make the body again, the player's and then the AI
// form's (a body the level record made kinematic moves as a character again), where the
// actor stands.
TEST_F(ActorTest, TakingAndReleasingControlMakeTheBodyAgainWhereTheActorStood) {
  for (const bool take : {true, false}) {
    SCOPED_TRACE(take ? "taken by a player" : "released");
    Kovan_ActorRecordDesc record = Soldier(4.0f, take ? kBHNoPlayer : 1001);
    // The body starts out kinematic in both rows, so the character motion expected below can come
    // only from a body that was made again.
    record.m_bKinematic = true;
    BH_Actor* actor = Place(take ? kGuid : kGuid + 1, record);
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->GetBody(), nullptr);
    ASSERT_EQ(actor->GetBody()->GetMotionType(), kKovanMotionKinematic);
    if (take) {
      actor->SetControllingPlayer(1002);
    } else {
      actor->ReleaseFromPlayer();
    }
    EXPECT_EQ(actor->IsPlayerControlled(), take);
    ASSERT_NE(actor->GetActorBody(), nullptr);
    // Both ways to reach the body must lead to the new one; a pointer kept to the old body would
    // differ here.
    EXPECT_EQ(actor->GetBody(), actor->GetActorBody()->GetObject());
    EXPECT_EQ(actor->GetBody()->GetMotionType(), kKovanMotionCharacter);
    EXPECT_FALSE(actor->GetBody()->IsDisabled());
    // The new body takes the actor's place from before the change and does not start at the
    // origin.
    EXPECT_EQ(actor->GetPosition().x, 4.0f);
  }
}

}  // namespace
