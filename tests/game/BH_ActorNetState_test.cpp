// Actors on every machine: the network record a client applies (weapon changes at most
// every 0.1 s, the team from the controlled bits, control taken once), local control
// with its history and body, hostility between client actors, the zeroed record the
// server fills and the replicated field lists, the timed request reaching the skin, the
// local player's place on screen; the aim limits; pickups, the weapon drop and mounting.
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/anim/moves/Kovan_Move.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_TransformHistory.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorAimLimits.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorHitEffects.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorNetState.h"
#include "game/characters/BH_ActorPickups.h"
#include "game/characters/BH_ActorProbes.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_HumanState.h"
#include "game/characters/BH_TimedRequest.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_ServerObject.h"
#include "game/player/BH_CollisionBoxDefs.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "tools/chunks/Kovan_GamePropertyWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"

namespace {

// The tests that make one client per table row pre-increment a copy of this guid, so their first
// actor is 100811 and no two rows share a client. The healing test spells 100810 out in the
// printed line it expects, so a new value here must be matched there.
constexpr uint32_t kGuid = 100810;
constexpr uint16_t kSoldier = 0x802C;
constexpr uint32_t kControlled = BH_ActorRecord::kFlagControlled;
constexpr uint32_t kTeamTwo = BH_ActorRecord::kFlagTeamTwo;

// The rules are plain function pointers and can capture nothing, so what they answer is kept in
// these globals. A test changes the answer by assigning to them, and SetUp puts all three back
// before the next test.
bool g_bMultiplayer = false;
int32_t g_iMatchType = 0;
uint32_t g_uLocalActor = 0;
bool Multiplayer() { return g_bMultiplayer; }
int32_t MatchType() { return g_iMatchType; }
bool NoServer() { return false; }
// A g_uLocalActor of 0 stands for no local actor, because no actor in these tests has guid 0.
bool IsLocal(uint32_t guid) { return guid == g_uLocalActor; }
// The entries are positional and several share a signature: Multiplayer and NoServer are both
// bool(), so swapping them would still compile and quietly give wrong answers. The table has
// static storage because BH_ActorRules_Set is handed its address and not a copy made here.
constexpr BH_ActorRules kRules = {Multiplayer, nullptr,   nullptr,  nullptr,
                                  nullptr,     MatchType, NoServer, IsLocal};

// Fixture for actors on top of the object tests' world. Its helpers build a client actor from an
// announcement, or a server actor from a level chunk, and feed a client one record at a chosen
// time, so the tests can drive the record's rules without a running session.
class ActorNetTest : public BH_ObjectsTest {
 protected:
  // The globals are cleared before the rules are installed, so a multiplayer flag or local guid
  // left by the previous test can't reach an actor made in this one.
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    g_bMultiplayer = false;
    g_iMatchType = 0;
    g_uLocalActor = 0;
    BH_ActorRules_Set(&kRules);
  }
  // Undoes what single tests install, whether or not this one did. The two console variables are
  // registered with addresses of variables belonging to the tests, so their registrations must not
  // outlive the test that made them.
  void TearDown() override {
    BH_ActorRules_Set(nullptr);
    BH_ActorPickups_SetSoundPlayer(nullptr);
    Kovan_Console_UnregisterVar(u"BH.Player.Weapon.AllowAllCollected", false);
    Kovan_Console_UnregisterVar(u"BH.Player.ShowPosition", false);
    BH_ObjectsTest::TearDown();
    BH_CollisionBoxDefs_Clear();  // after the bodies built from them
  }
  // A client actor made from its announcement, with no server actor on this machine.
  // The set hash, when given, names the actor's tuning set in its object record.
  static BH_ActorClient* MakeClient(uint32_t guid = kGuid, uint32_t setHash = 0, uint16_t type = kSoldier) {
    // A state written from an empty description already has the right layout, so only the set hash
    // is patched in: 4 leading bytes, then 64 bytes into the object record, which is byte 68. With
    // a hash of 0 the actor names no tuning set.
    Kovan_Bytes state = Kovan_ActorNetState_Write({});
    Kovan_StoreLittleEndian32(setHash, state.data() + 4 + 64);
    // Empty braces zero the fields not assigned below, among them the sender machine, and machine
    // 0 is the host. The payload is only pointed at, so the state buffer has to live until the
    // creation call returns.
    Kovan_Message message{};
    message.m_uId = kBHMsgAnnounce;
    message.m_uSource = message.m_uDestination = guid;
    message.m_uSourceType = type;
    message.m_pPayload = state.data();
    message.m_uLength = static_cast<uint32_t>(state.size());
    // The guid has to be pending before the creation call that follows. The actor is then looked
    // up by that guid, so a creation that registered nothing shows up as null in the caller's
    // ASSERT_NE.
    Kovan_Entity_SetPendingGuid(guid);
    BH_ActorClient_Create(&message);
    return BH_ClientActor_Find(guid);
  }
  // A soldier of the level, on the machine that serves it.
  static BH_Actor* LoadSoldier() {
    // The server actor comes in through the level's entity chunk, the way a level supplies it, and
    // not through a constructor, so its record is parsed and its guid registered before the
    // lookup.
    Kovan_ChunkWriter chunks;
    Kovan_ActorRecordDesc level;
    level.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
    Kovan_EntityChunk_Add(chunks, 0, kGuid, kSoldier,
                          Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(level)));
    Load(chunks.Finish());
    return BH_ServerActor_Find(kGuid);
  }
  // Hands the record straight to the actor, past HandleMessage and its check of the sender, so
  // only the record's own rules act. The time is the caller's, which lets a test send records
  // early, late or out of order. A false result means the record was refused.
  static bool Apply(BH_ActorClient& client, const Kovan_ActorNetDesc& desc, float time) {
    const Kovan_Bytes record = Kovan_ActorSnapshot_Write(desc);
    return client.ApplyActorSnapshot(record.data(), static_cast<uint32_t>(record.size()), time);
  }
  // The flag word is replaced, not added to, so apart from the controlled bit just the extra flags
  // are set. The controller's guid travels in a separate field, and a test that wants a refused
  // takeover changes that field alone.
  static Kovan_ActorNetDesc Controlled(uint32_t controller, uint32_t extraFlags = 0) {
    Kovan_ActorNetDesc desc;
    desc.m_uFlagWord = kControlled | extraFlags;
    desc.m_uPlayer = controller;
    return desc;
  }
};

TEST_F(ActorNetTest, RecordsApplyTheirWeaponChangesAtMostEveryTenthOfASecond) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetInventory(), nullptr);
  BH_ActorItemGroup& weapons = client->GetInventory()->Weapons();
  // All three weapons must be in the group beforehand, so that a refused change below can only
  // come from the time limit and not from a missing item.
  for (uint32_t id : {1u, 2u, 3u}) weapons.Add(id);
  struct Step {
    float time;
    uint32_t weapon;
    uint32_t current;
  };
  // Traced: at 1.0 weapon 2 is taken. At 1.05 only 0.05 s have passed, so the wish for 3 is
  // refused and 2 stays. At 1.12 the gap from 1.0 is 0.12 s and 3 is taken. At 1.13 the record
  // repeats 3, which is no change.
  const Step steps[] = {{1.0f, 2, 2}, {1.05f, 3, 2}, {1.12f, 3, 3}, {1.13f, 3, 3}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.time);
    Kovan_ActorNetDesc desc;
    desc.m_uWeaponKey = s.weapon;
    ASSERT_TRUE(Apply(*client, desc, s.time));
    EXPECT_EQ(weapons.GetCurrentId(), s.current);
  }
  // The first change found no current item; the second had one.
  EXPECT_EQ(weapons.GetSelects(), (std::vector<BH_ItemSelect>{{2, true, 0}, {3, false, 0}}));
}

TEST_F(ActorNetTest, AControlledRecordGivesTheTeamAndTakesControlOnce) {
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t team;
  };
  // Bit 4 marks the record as controlled and bit 13 picks the team: set gives team 2, clear gives
  // team 1. Without control there would be no team to read.
  const Case cases[] = {{"bits 4 and 13", kTeamTwo, 2}, {"bit 4 alone", 0, 1}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_ActorClient* client = MakeClient(++guid);
    ASSERT_NE(client, nullptr);
    Kovan_ActorNetDesc first = Controlled(1001, c.flags);
    first.m_uTeamExtra = 7;
    ASSERT_TRUE(Apply(*client, first, 1.0f));
    EXPECT_EQ(client->GetTeam(), c.team);
    EXPECT_EQ(client->GetTeamExtra(), 7);
    EXPECT_TRUE(client->IsControlled());
    // A second controlled record naming another controller does not take control again.
    ASSERT_TRUE(Apply(*client, Controlled(1002, c.flags), 1.1f));
    EXPECT_EQ(client->GetControllerGuid(), 1001u);
  }
}

// The health a record shows, against the one shown until then, is a healing only when it
// rises and the record is not older than the last; the local player's controlled actor
// tells the run how much it gained.
TEST_F(ActorNetTest, ARecordRaisingTheShownHealthHealsTheActorByTheDifference) {
  struct Case {
    const char* what;
    uint32_t guid;
    float time;
    float health;
    const char* line;  // null: no healing told
  };
  // The first five rows share one client and run in order, each judged against the health and time
  // the earlier ones left. Traced: 40 to 55 is a rise of 15. The record of 1.15 comes after that
  // of 1.2, so its 90 is no healing although it lies above 30.
  constexpr uint32_t kOther = kGuid + 1;
  const Case cases[] = {{"a rise", kGuid, 1.0f, 55.0f, "characters: 100810 heals by 15.00 to 55.00\n"},
                        {"a fall", kGuid, 1.1f, 30.0f, nullptr},
                        {"the same health", kGuid, 1.2f, 30.0f, nullptr},
                        {"an older record's rise", kGuid, 1.15f, 90.0f, nullptr},
                        {"the last of its health", kGuid, 1.3f, 0.0f, nullptr},
                        {"another player's actor", kOther, 1.0f, 55.0f, nullptr}};
  g_uLocalActor = kGuid;
  for (const uint32_t guid : {kGuid, kOther}) {
    BH_ActorClient* client = MakeClient(guid);
    ASSERT_NE(client, nullptr);
    // Control is taken first and the health set after it, because a record brings a health of its
    // own that would replace the 40 the first row is measured from.
    ASSERT_TRUE(Apply(*client, Controlled(1001), 0.5f));
    client->SetHealthValue(40.0f);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_ActorClient& client = *BH_ClientActor_Find(c.guid);
    Kovan_Bytes record = Kovan_ActorSnapshot_Write(Controlled(1001));
    // The health sits at byte 28 of the record and is written there as the float's bit pattern.
    // Converting the value to an integer instead would store 55 and be read back as a tiny float.
    Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(c.health), record.data() + 28);
    // The healing is told on standard output, so the capture encloses the single call that may
    // print it. The text is searched for and not compared whole, which leaves room for other
    // lines.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(client.ApplyActorSnapshot(record.data(), static_cast<uint32_t>(record.size()), c.time));
    const std::string printed = testing::internal::GetCapturedStdout();
    if (c.line != nullptr) {
      EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
    } else {
      EXPECT_EQ(printed.find("heals by"), std::string::npos) << printed;
    }
  }
}

TEST_F(ActorNetTest, AControlledStreamStateTakesControlOnceAndAnUncontrolledOneGivesItBack) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  // Goes through the stream form of the state, not the snapshot, since a client reads both and
  // each must follow the same rule about control. The controller 999 stands for no player.
  const auto read = [&](uint32_t controller) {
    Kovan_ActorNetDesc desc;
    desc.m_uPlayer = controller;  // a controller other than 999 marks the state controlled
    Kovan_Bytes state = Kovan_ActorNetState_Write(desc);
    Kovan_BufferStream stream(state.data(), state.size());
    return client->ReadState(stream);
  };
  ASSERT_TRUE(read(1001));
  EXPECT_TRUE(client->IsControlled());
  ASSERT_TRUE(read(1002));
  EXPECT_EQ(client->GetControllerGuid(), 1001u);
  // Released in any game, not only a single-player one.
  g_bMultiplayer = true;
  ASSERT_TRUE(read(999));
  EXPECT_FALSE(client->IsControlled());
  // The mask 0x30 covers bits 4 and 5. The result 0x20 means that bit 4, controlled, has gone and
  // bit 5, uncontrolled, is set: giving control back has to swap the two, not just clear one.
  EXPECT_EQ(client->GetStateFlags() & 0x30, 0x20u);
}

TEST_F(ActorNetTest, ControlSwitchesHistoryAndBodyAndNeverLeavesBothStateBits) {
  struct Case {
    const char* what;
    bool local;
    int32_t capacity;
    bool sweepSolid;
  };
  // The local player's actor keeps a history of 5 samples, sweeps as a solid and has a controlled
  // inventory. An actor controlled from another machine gets a body as well, but keeps 3 samples
  // and neither of the other two.
  const Case cases[] = {{"the local player's actor", true, 5, true}, {"another machine's", false, 3, false}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_ActorClient* client = MakeClient(++guid);
    ASSERT_NE(client, nullptr);
    // The local guid has to be set before TakeControl, which asks the rules whose actor this is
    // when it chooses the history, the body's flag and the inventory's state.
    g_uLocalActor = c.local ? guid : 0;
    // Bits 4 and 5 exclude each other, so a value of 0x30 under this mask would be an actor both
    // controlled and not. It is looked at after each change of control, including the second
    // takeover, where a bit left from the first round would show.
    const auto bothBits = [&] { return (client->GetStateFlags() & 0x30) == 0x30; };
    client->TakeControl(1001);
    EXPECT_FALSE(bothBits());
    ASSERT_NE(client->GetHistory(), nullptr);
    EXPECT_EQ(client->GetHistory()->GetCapacity(), c.capacity);
    ASSERT_NE(client->GetClientBody(), nullptr);
    ASSERT_NE(client->GetClientBody()->GetObject(), nullptr);
    EXPECT_EQ(client->GetClientBody()->GetObject()->GetFlag(Kovan_Physics_BodyFlag::kSweepSolid),
              c.sweepSolid);
    EXPECT_EQ(client->GetInventory()->IsControlled(), c.local);
    client->ReleaseControl();
    EXPECT_FALSE(bothBits());
    EXPECT_FALSE(client->IsControlled());
    // Release brings the capacity back to 3 in both rows: the local actor shrinks from 5, the
    // other stays as it was.
    EXPECT_EQ(client->GetHistory()->GetCapacity(), 3);
    EXPECT_EQ(client->GetControlValues(), nullptr);
    client->TakeControl(1001);
    EXPECT_FALSE(bothBits());
  }
}

// The client body is built from the collision box the actor's properties name (the
// physics layer's default box when they name none); a posture's box then reshapes it.
TEST_F(ActorNetTest, TheClientBodyTakesTheCollisionBoxTheActorsPropertiesName) {
  const uint32_t standing = Kovan_Hash_NameNoCase("Box.Stand"), crouching = Kovan_Hash_NameNoCase("Box.Crouch");
  const uint32_t named = Kovan_Hash_NameNoCase("Boxed"), unnamed = Kovan_Hash_NameNoCase("Unboxed");
  Kovan_PropertyCategoryDesc actors;
  actors.m_uHash = kBHActorCategory;
  actors.m_axSets.resize(2);
  actors.m_axSets[0].m_uSetHash = named;
  // Just the first set holds an entry naming a box. The second exists but has no entry, which
  // tests a set without a box and not a set that can't be found.
  actors.m_axSets[0].m_axEntries = {Kovan_PropertyEntry_Make(0xFCEAB767, Kovan_PropertyVariant::FromHash(standing))};
  actors.m_axSets[1].m_uSetHash = unnamed;
  // The y axis grows downwards, so a box's top is its least y: -1.9 is a box reaching 1.9 above
  // the origin and -1.0 a lower one. The two differ in that value so that the test can tell which
  // box a body has.
  Kovan_CollisionBoxDesc tall, low;
  tall.m_afMin[1] = -1.9f;
  low.m_afMin[1] = -1.0f;
  low.m_iCollisionProxy = 0;
  Kovan_PropertyCategoryDesc boxes = Kovan_CharacterProperties_CollisionBox(standing, tall);
  // The writer returns a category holding one set, so the crouching box's set is moved into the
  // standing one's category. Both boxes then load as one category and each can be found by its
  // hash.
  boxes.m_axSets.push_back(Kovan_CharacterProperties_CollisionBox(crouching, low).m_axSets.front());
  BH_Test_LoadProperties({actors, boxes});
  const struct {
    uint32_t set;
    float top;  // the body's box's least y
  } cases[] = {{named, -1.9f}, {unnamed, Kovan_Physics_GetDefaultBox().GetBounds().minY}};
  uint32_t guid = kGuid;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    BH_ActorClient* client = MakeClient(++guid, c.set);
    ASSERT_NE(client, nullptr);
    client->TakeControl(1001);
    ASSERT_NE(client->GetClientBody(), nullptr);
    const Kovan_Physics_Object* object = client->GetClientBody()->GetObject();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetShapeDescription(), nullptr);
    EXPECT_FLOAT_EQ(object->GetShapeDescription()->GetBounds().minY, c.top);
    // The actor holds a shape of its own only when its set names a box. Otherwise this is null and
    // the body stands on the physics layer's default, so code using the actor's shape has to allow
    // for null.
    EXPECT_EQ(client->GetCollisionBoxShape() != nullptr, c.set == named);
  }
  // The guid after kGuid belongs to the loop's first row, the actor whose set names the standing
  // box.
  BH_ActorClient* client = BH_ClientActor_Find(kGuid + 1);
  // The object is fetched once and read after both changes, so a posture is expected to reshape
  // the body in place and not to build another. The crouching box, with proxy 0, gives shape mode
  // 0; going back to the standing box restores the default mode.
  Kovan_Physics_Object* object = client->GetClientBody()->GetObject();
  client->SetCollisionBox(crouching);
  EXPECT_EQ(object->GetShapeMode(), 0);
  ASSERT_NE(object->GetShapeDescription(), nullptr);
  EXPECT_FLOAT_EQ(object->GetShapeDescription()->GetBounds().minY, -1.0f);
  client->SetCollisionBox(standing);
  EXPECT_EQ(object->GetShapeMode(), kBHDefaultShapeMode);
  // Compares pointers, not sizes: standing up again gives the body the very shape the actor holds,
  // so that shape must live as long as the body may use it.
  EXPECT_EQ(object->GetShapeDescription(), client->GetCollisionBoxShape());
}

// SetUp does not reset these two; the one test that uses them assigns both in every row before it
// asks.
bool g_bDemoLevel = false, g_bDamageSuspended = false;
bool NobodyIsLocal(uint32_t) { return false; }
bool DemoLevel() { return g_bDemoLevel; }
bool DamageSuspended() { return g_bDamageSuspended; }
// Nobody is local under these rules, so the answers below can't come from an actor being the local
// player's. The entries are positional, and the last two have the same signature, so their order
// matters.
constexpr BH_DamageRules kDamageRules = {NobodyIsLocal, DemoLevel, DamageSuspended};

// Replicated flag bit 11 (the record's bit 10) leaves only a controlled actor damageable,
// and that one only while the demonstration level plays or a cutscene suspends damage.
TEST_F(ActorNetTest, TheActorFlagQueryFollowsTheReplicatedBitControlAndTheGamesFlags) {
  // These rules are separate from the actor rules the fixture installs and its TearDown does not
  // clear them, which is why the test takes them out itself at the end.
  BH_ServerObject_SetDamageRules(&kDamageRules);
  const struct {
    bool bit, controlled, demo, suspended, answer;
  } cases[] = {{false, false, false, false, true}, {true, false, true, true, false},
               {true, true, false, false, false}, {true, true, true, false, true},
               {true, true, false, true, true}};
  uint32_t guid = kGuid;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bit << c.controlled << c.demo << c.suspended);
    BH_ActorClient* client = MakeClient(++guid);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(Apply(*client, c.controlled ? Controlled(1001, c.bit ? 1u << 10 : 0)
                                            : Kovan_ActorNetDesc{.m_uFlagWord = c.bit ? 1u << 10 : 0u},
                      1.0f));
    g_bDemoLevel = c.demo;
    g_bDamageSuspended = c.suspended;
    EXPECT_EQ(client->ActorFlagQuery(), c.answer);
  }
  BH_ServerObject_SetDamageRules(nullptr);
}

// An actor is placed, dead or alive, except while its moves play the placing move.
TEST_F(ActorNetTest, AnActorIsNotPlacedOnlyWhileThePlacingMovePlays) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->IsPlaced()) << "dead (no health shown yet) but placed";
  BH_MotionController& controller = client->GetMoves()->GetController();
  // The two ids differ by one and the moves are otherwise alike, so it must be the id that makes
  // an actor count as not placed. The check has to compare the whole id.
  auto* placing = new Kovan_Move(&controller, 0x686B8AFE);
  auto* other = new Kovan_Move(&controller, 0x686B8AFF);
  ASSERT_TRUE(controller.StartMove(placing, nullptr));
  EXPECT_FALSE(client->IsPlaced());
  // Nothing ends the placing move by hand. Starting another one is enough for the actor to be
  // placed again, so the answer follows the move now playing and is not a flag that someone must
  // clear.
  ASSERT_TRUE(controller.StartMove(other, nullptr));
  EXPECT_TRUE(client->IsPlaced());
}

// Every machine shows an actor where its records put it, the local player's own actor
// included: the records' positions join the client's history in order.
TEST_F(ActorNetTest, RecordsMoveTheClientThroughItsHistory) {
  for (const bool local : {false, true}) {
    SCOPED_TRACE(local ? "the local player's actor" : "another machine's");
    BH_ActorClient* client = MakeClient(local ? kGuid + 20 : kGuid + 21);
    ASSERT_NE(client, nullptr);
    // The guid is made local before control is taken, as TakeControl builds the history according
    // to it. Both kinds of actor must then follow the same records.
    g_uLocalActor = local ? client->GetGuid() : 0;
    client->TakeControl(1001);
    ASSERT_NE(client->GetHistory(), nullptr);
    // Each row is time, x, y, z. The times rise by 0.1 s, so each record is the newest when it
    // arrives and must become the history's latest sample. The values are compared exactly,
    // because a position is stored as sent and not blended on the way in.
    const float steps[][4] = {{1.0f, 0.0f, 0.0f, 8.0f}, {1.1f, 0.0f, 0.0f, 8.5f}, {1.2f, 0.5f, 0.0f, 9.0f}};
    for (const auto& step : steps) {
      Kovan_ActorNetDesc desc = Controlled(1001);
      desc.m_afPosition[0] = step[1];
      desc.m_afPosition[1] = step[2];
      desc.m_afPosition[2] = step[3];
      ASSERT_TRUE(Apply(*client, desc, step[0]));
      const Kovan_Entity_TransformHistory::Sample* latest = client->GetHistory()->GetLatest();
      ASSERT_NE(latest, nullptr);
      EXPECT_EQ(latest->m_xPosition.x, step[1]);
      EXPECT_EQ(latest->m_xPosition.z, step[3]);
    }
    EXPECT_EQ(client->GetLatestPosition().z, 9.0f);
  }
}

TEST_F(ActorNetTest, HostilityBetweenClientActorsFollowsTheMatchTypeAndTeams) {
  BH_ActorClient* a = MakeClient(kGuid + 1);
  BH_ActorClient* b = MakeClient(kGuid + 2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  struct Case {
    const char* what;
    bool multiplayer;
    int32_t matchType;
    uint32_t teamFlagsA;
    uint32_t teamFlagsB;
    bool hostile;
  };
  // In match type 3 even team mates are enemies; in type 5 the teams decide. Outside multiplayer
  // different teams are enemies too. Clear flags mean team 1, not no team.
  const Case cases[] = {
      {"team 1 against 1 in match type 3", true, 3, 0, 0, true},
      {"team 1 against 1 in match type 5", true, 5, 0, 0, false},
      {"team 1 against 2 in match type 5", true, 5, 0, kTeamTwo, true},
      {"team 1 against 2 in a single-player game", false, 0, 0, kTeamTwo, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_bMultiplayer = c.multiplayer;
    g_iMatchType = c.matchType;
    ASSERT_TRUE(Apply(*a, Controlled(1001, c.teamFlagsA), 1.0f));
    // The same two actors serve every row, with control taken in the first. Actor b goes from team
    // 1 to team 2 in the third row, so a later record must still update the team although it no
    // longer takes control.
    ASSERT_TRUE(Apply(*b, Controlled(1002, c.teamFlagsB), 1.0f));
    EXPECT_EQ(BH_ActorClient_IsHostileClient(a, b), c.hostile);
  }
  EXPECT_FALSE(BH_ActorClient_IsHostileClient(a, nullptr));
  // A client actor whose team no controlled record gave (0) is nobody's enemy outside a match.
  g_bMultiplayer = false;
  // Teams 1 and 0 differ and yet are not hostile, so a plain comparison for inequality would be
  // wrong: an actor has to have a team first.
  BH_ActorClient* untouched = MakeClient(kGuid + 3);
  EXPECT_FALSE(BH_ActorClient_IsHostileClient(a, untouched));
}

TEST_F(ActorNetTest, AShortRecordIsRefusedAndChangesNothing) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  Kovan_Bytes record = Kovan_ActorSnapshot_Write(Controlled(1001));
  // The buffer is complete and only the stated length is one byte short, so the refusal comes from
  // the length check. The record carries the controlled bit, so a record applied in part would
  // show as control taken.
  EXPECT_FALSE(client->ApplyActorSnapshot(record.data(), kBHActorRecordBytes - 1, 1.0f));
  EXPECT_FALSE(client->IsControlled());
}

TEST_F(ActorNetTest, TheServerFillsAZeroedRecordAndTheFieldListsCoverTheRecordsSent) {
  const BH_Actor* actor = LoadSoldier();
  ASSERT_NE(actor, nullptr);
  uint8_t record[kBHActorSnapshotBytes];
  // The pattern fills the buffer so that a byte the server leaves unwritten shows up as 0xAB.
  // Starting from zeros would hide a missing field.
  std::memset(record, 0xAB, sizeof(record));
  actor->FillActorNetworkRecord(record);
  // Shifting by 15 looks at the upper bits alone. The lower ones may be set by the actor's own
  // state and are not judged here.
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + BH_ActorRecord::kFlags) >> 15, 0u);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + BH_ActorRecord::kRunningAnimation), 0u);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + BH_ActorRecord::kSpeed), 0u);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + BH_ActorRecord::kTypeWord), 0u);
  // Before any sequence the request is the empty one: zeros would ask for sequence 0.
  const BH_SequenceRef request = BH_TimedRequest_Decode(record + BH_ActorRecord::kTimedRequest);
  EXPECT_TRUE(request.IsEmpty());
  EXPECT_EQ(request.m_iId, kBHSequenceNone);
  // A list whose length is not the record's would swallow every record sent.
  struct Case {
    uint16_t type;
    uint16_t length;
  };
  for (const Case& c : {Case{kSoldier, kBHHumanStateBytes}, Case{0x8032, kBHHumanStateBytes},
                        Case{kBHTypeCharacter, kBHCharacterSnapshotBytes}}) {
    SCOPED_TRACE(c.type);
    // A list is registered for a pair of message and type and can be looked up only after that.
    // The three types need lists of their own, since a character's record has another length than
    // a human's.
    ASSERT_TRUE(BH_Hooks_RegisterNetFields(kKovanMsgNetRecord, c.type));
    const Kovan_NetReplication_FieldList* list = Kovan_NetReplication_FindList(kKovanMsgNetRecord, c.type);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->UnpackedLength(), c.length);
  }
  // Built by hand with the control record's length, as the function under test adds its fields to
  // a list it is given and does not register one.
  Kovan_NetReplication_FieldList control(0x80AB, 0, kKovanNetMaxFields, kBHControlStateBytes);
  EXPECT_TRUE(BH_ActorNetState_AddControlStateFields(control));
  // Registered lists are kept outside the fixture, so they are removed here and the next test
  // starts with none.
  Kovan_NetReplication_DestroyLists();
}

// The skin's sequence request travels in every record and stream state: the last one the
// server actor took, handed to the skin of a client that no player controls.
TEST_F(ActorNetTest, TheServersTimedRequestReachesTheSkinOfAnActorNoPlayerControls) {
  BH_Actor* actor = LoadSoldier();
  ASSERT_NE(actor, nullptr);
  Kovan_ActorNetDesc asked;
  asked.m_fRequestStart = 3.0f;
  asked.m_iRequestIndex = 7;
  const Kovan_Bytes snapshot = Kovan_ActorSnapshot_Write(asked);
  // The request's bytes are cut out of a written snapshot, so the message carries the same
  // encoding a record does and the test needs no second description of the layout.
  const Kovan_Bytes payload(snapshot.begin() + BH_ActorRecord::kTimedRequest,
                            snapshot.begin() + BH_ActorRecord::kTimedRequest + kBHTimedRequestBytes);
  ASSERT_TRUE(Send(kBHMsgSkinAnimation, kGuid, kGuid, kSoldier, payload));
  uint8_t record[kBHActorSnapshotBytes];
  actor->FillActorNetworkRecord(record);
  Kovan_BufferStream stream(1024);
  actor->WriteNetState(stream);
  // In the stream the request lies 36 bytes past the net record, which itself follows 4 leading
  // bytes. The snapshot has it at another offset, so both copies are decoded and must agree.
  constexpr uint32_t kStreamRequest = 4 + kBHNetRecordBytes + 36;
  const uint8_t* sentBytes[] = {record + BH_ActorRecord::kTimedRequest, stream.GetData() + kStreamRequest};
  for (const uint8_t* bytes : sentBytes) {
    const BH_SequenceRef sent = BH_TimedRequest_Decode(bytes);
    EXPECT_EQ(sent.m_iId, 7);
    EXPECT_EQ(sent.m_fStartTime, 3.0f);
  }

  constexpr uint32_t kCharacterGuid = kGuid + 1;
  auto* character = dynamic_cast<BH_CharacterClient*>(MakeClient(kCharacterGuid, 0, kBHTypeCharacter));
  ASSERT_NE(character, nullptr);
  // The character takes ownership of the skin, and the reference below is borrowed from it. It
  // holds only while the character lives and keeps this skin.
  character->SetSkin(std::make_unique<BH_CharacterSkin>(kCharacterGuid));
  const BH_CharacterSkin& skin = *character->GetSkin();
  struct Step {
    const char* what;
    uint32_t flags;
    float start;
    int32_t index;
    int32_t active;
    int32_t pending;
  };
  // The steps build on each other. Index 4 starts in the far future and waits; index 9 started in
  // the past and plays at once without pushing 4 out of the queue; index 5 arrives with control
  // set and changes neither. The flag word 0x21 has bit 4 clear, so those records are
  // uncontrolled.
  const Step steps[] = {
      {"the empty request asks for nothing", 0x21, -1e30f, -1, kBHSequenceNone, kBHSequenceNone},
      {"a start still to come waits", 0x21, 1e6f, 4, kBHSequenceNone, 4},
      {"a start gone by plays at once", 0x21, -2.0f, 9, 9, 4},
      {"a controlled record keeps its request", kControlled, -1.5f, 5, 9, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Kovan_ActorNetDesc desc;
    desc.m_uFlagWord = step.flags;
    desc.m_uPlayer = step.flags == kControlled ? 1001 : 999;
    desc.m_fRequestStart = step.start;
    desc.m_iRequestIndex = step.index;
    ASSERT_TRUE(Apply(*character, desc, 1.0f));
    EXPECT_EQ(skin.GetActiveSequence().m_iId, step.active);
    EXPECT_EQ(skin.GetPendingSequence().m_iId, step.pending);
  }
  // The stream state that gives control back hands its request over too.
  Kovan_ActorNetDesc released;
  released.m_fRequestStart = -1.0f;
  released.m_iRequestIndex = 11;
  Kovan_Bytes state = Kovan_ActorNetState_Write(released);
  Kovan_BufferStream in(state.data(), state.size());
  ASSERT_TRUE(character->ReadState(in));
  EXPECT_FALSE(character->IsControlled());
  // Index 11 started in the past, so it plays at once. The last step left the character
  // controlled, and a controlled actor ignores requests, so the state's loss of control has to
  // count before its request is looked at.
  EXPECT_EQ(skin.GetActiveSequence().m_iId, 11);
}

TEST_F(ActorNetTest, OnlyTheLocalPlayersControlledActorShowsItsPlaceAndTurnWhileTheSwitchIsOn) {
  bool show = false;
  // The variable is bound to the address of the local flag, so assigning to it in the loop is the
  // same as turning the switch in the console.
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"BH.Player.ShowPosition", &show, 0, 0));
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  struct Step {
    const char* what;
    bool controlled;
    uint32_t local;
    bool on;
    bool shows;
  };
  // Each of the first three rows misses exactly one condition: the switch, the local player or
  // control. The last has all three, so dropping any one of the checks makes a row fail.
  const Step steps[] = {{"switch off", true, kGuid, false, false},
                        {"another machine's player", true, kGuid + 1, true, false},
                        {"no player controls it", false, kGuid, true, false},
                        {"the local player's", true, kGuid, true, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    g_uLocalActor = step.local;
    show = step.on;
    ASSERT_TRUE(Apply(*client, step.controlled ? Controlled(1001) : Kovan_ActorNetDesc{}, 1.0f));
    EXPECT_EQ(client->ShowsDebugTransform(), step.shows);
  }
  constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
  // The angles are set in radians and printed in degrees. They pass through a matrix on the way,
  // so the expected text also checks that the conversion back uses the same axis order.
  const float angles[3] = {10.0f * kRadians, -20.0f * kRadians, 30.0f * kRadians};
  client->SetTransform({1.0f, 2.5f, -3.0f}, Kovan_Matrix33::FromEuler(angles));
  const std::vector<BH_DebugTextLine> lines = client->GetDebugTransformLines(800.0f, 20.0f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].m_sText, "Position: 1.000, 2.500, -3.000");
  EXPECT_EQ(lines[1].m_sText, "Orientation: 10.000, -20.000, 30.000");
  for (int32_t i = 0; i < 2; ++i) {
    // With a width of 800 and a line height of 20, x is 800 - 20 = 780 and the lines lie at y = 20
    // * 2 = 40 and 20 * 3 = 60.
    EXPECT_FLOAT_EQ(lines[i].m_fX, 780.0f);
    EXPECT_FLOAT_EQ(lines[i].m_fY, 20.0f * static_cast<float>(2 + i));
    EXPECT_EQ(lines[i].m_uColour, 0xFFFFFFFFu);
  }
}

TEST_F(ActorNetTest, TheControlStateRecordCarriesAimFlagsAndSelectedItems) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  client->SetAimDirection({1.0f, 0.0f, 0.0f});
  // The mask 0x700 clears bits 8 to 10, then bit 9 alone is set. Bytes 64, 65 and 66 of the record
  // show these three bits in order, so 0, 1, 0 is expected; setting just the middle one would
  // reveal a swapped order.
  client->SetStateFlags((client->GetStateFlags() & ~0x700u) | (1u << 9));
  BH_ActorItemGroup& weapons = client->GetInventory()->Weapons();
  // The item's id is 5 and its pickup key 0x1234. The record must carry the key, so the two are
  // chosen to differ.
  weapons.Add(5).m_uPickupKey = 0x1234;
  weapons.Select(5, true, 0);
  uint8_t record[kBHControlStateBytes];
  client->FillControlStateRecord(record);
  // 0x3F800000 is the bit pattern of 1.0f, so the record opens with the aim's x as a raw float.
  EXPECT_EQ(Kovan_LoadLittleEndian32(record), 0x3F800000u);
  EXPECT_EQ(record[64], 0);
  EXPECT_EQ(record[65], 1);
  EXPECT_EQ(record[66], 0);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + 68), 0x1234u);
  // Nothing but the weapon was selected, so the item word after it stays 0.
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + 72), 0u);
}

TEST_F(ActorNetTest, OnTheHostAClientActorTakesRecordsOnlyFromTheHostItself) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(Kovan_Net_IsHost());
  Kovan_Bytes record = Kovan_ActorSnapshot_Write(Controlled(1001));
  Kovan_Message message{};
  message.m_uId = kKovanMsgNetRecord;
  message.m_uSource = message.m_uDestination = kGuid;
  message.m_uSourceType = kSoldier;
  message.m_pPayload = record.data();
  message.m_uLength = static_cast<uint32_t>(record.size());
  message.m_iSenderMachine = 2;
  // A record from machine 2 is reported as handled and yet not applied: the snapshot count stays
  // 0. The return value therefore says nothing about whether the actor changed.
  EXPECT_TRUE(client->HandleMessage(&message));
  EXPECT_EQ(client->GetSnapshotCount(), 0);
  EXPECT_FALSE(client->IsControlled());
  // The sender is the only field altered between the two calls, so it alone decides that the
  // second record is taken.
  message.m_iSenderMachine = 0;
  client->HandleMessage(&message);
  EXPECT_EQ(client->GetSnapshotCount(), 1);
  EXPECT_TRUE(client->IsControlled());
}

TEST_F(ActorNetTest, TheFirstStateMakesTheInventoryFromTheActorsNumberedItemKeys) {
  const auto hash = [](const char* key, uint32_t value) {
    return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), Kovan_PropertyVariant::FromHash(value));
  };
  Kovan_PropertySetDesc set;
  set.m_uSetHash = Kovan_Hash_NameNoCase("Rifleman");
  // Weapon03 is left out on purpose. Explosives are counted in a run of their own, so the gap
  // among the weapons must not keep Explosive01 out.
  set.m_axEntries = {hash("Weapon01", 0x11), hash("Weapon02", 0x22), hash("Weapon04", 0x44),
                     hash("Explosive01", 0x33)};
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kBHActorCategory;
  category.m_axSets = {set};
  BH_Test_LoadProperties({category});
  BH_ActorClient* client = MakeClient(kGuid, set.m_uSetHash);
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetInventory(), nullptr);
  BH_ActorItemGroup& weapons = client->GetInventory()->Weapons();
  EXPECT_NE(weapons.FindItem(0x11), nullptr);
  EXPECT_NE(weapons.FindItem(0x22), nullptr);
  EXPECT_EQ(weapons.FindItem(0x44), nullptr);  // the run ends at the first missing number
  EXPECT_NE(client->GetInventory()->Explosives().FindItem(0x33), nullptr);
}

// The weapon counts: the selected weapon's rounds loaded and the rounds of its kind in the
// store, to the nearest whole round; with no weapon selected, none.
TEST_F(ActorNetTest, TheWeaponCountsAreTheSelectedWeaponsRoundsLoadedAndInTheStore) {
  constexpr uint32_t kRifle = 7, kRounds = 0x55;
  struct Case {
    const char* what;
    bool selected;
    float stored;
    int32_t loaded;
    int32_t carried;
  };
  // 4.4 rounds count as 4 and 4.6 as 5, so the store is rounded and not cut off. In the first row
  // the rifle is in the group with 3 loaded rounds, but unselected, so both counts must be 0.
  const Case cases[] = {{"nothing selected", false, 4.0f, 0, 0},
                        {"a store a little over a round", true, 4.4f, 3, 4},
                        {"a store nearer the next round", true, 4.6f, 3, 5}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_ActorClient* client = MakeClient(++guid);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetInventory(), nullptr);
    BH_ActorInventory& inventory = *client->GetInventory();
    BH_ActorItem& rifle = inventory.Weapons().Add(kRifle);
    rifle.SetClip(3);
    // The ammunition kind ties the rifle to the store: the carried count is what the inventory
    // holds under this key, not anything kept in the item.
    rifle.SetAmmoKind(kRounds);
    inventory.AddAmmo(kRounds, c.stored);
    if (c.selected) inventory.Weapons().Select(kRifle, true, 0);
    // Starting from -1 shows that both counts are written even when they are 0; a function that
    // returned early would leave the -1.
    int32_t loaded = -1, carried = -1;
    client->GetWeaponCounts(&loaded, &carried);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(carried, c.carried);
  }
}

TEST_F(ActorNetTest, AnActorWithoutAnEyesMarkerSeesFromOneAndAHalfAboveItsPlace) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  Kovan_Vector3 eyes;
  ASSERT_TRUE(client->GetPosition(&eyes));
  EXPECT_EQ(eyes.x, client->GetPositionRef().x);
  // Since y grows downwards, 1.5 is subtracted to look from above the actor's place.
  EXPECT_EQ(eyes.y, client->GetPositionRef().y - 1.5f);
}

// Aim ---------------------------------------------------------------------------------------

Kovan_Vector3 AtYaw(float yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }

TEST(ActorAim, EachModeLimitsTheAimDirectionAsItsRuleSays) {
  struct Case {
    const char* what;
    int32_t mode;
    float cone;
    Kovan_Vector3 reference;
    Kovan_Vector3 aim;
    Kovan_Vector3 expected;
  };
  // The turn rate of 2 rad/s over 0.1 s allows 0.2 rad a step. In mode 2 the difference 3.5
  // becomes 3.5 - 6.283 = -2.783, so the aim turns to -0.2 and not to +0.2. In mode 4 an aim at
  // 1.0 is 0.5 outside the cone and gets only as far as 0.8 in one step.
  const Case cases[] = {
      {"mode 1 turns 0.2 rad towards the forward axis", 1, 3.0f, {0, 0, 1}, AtYaw(1.0f), AtYaw(0.8f)},
      {"mode 2 takes a yaw difference of 3.5 as 3.5 - 2 pi", 2, 3.2f, AtYaw(3.5f), AtYaw(0.0f), AtYaw(-0.2f)},
      {"mode 4 leaves an aim 0.4 rad inside a 0.5 cone", 4, 0.5f, {0, 0, 1}, AtYaw(0.4f), AtYaw(0.4f)},
      {"mode 4 turns an aim 1.0 rad out 0.2 rad towards the edge",
       4,
       0.5f,
       {0, 0, 1},
       AtYaw(1.0f),
       AtYaw(0.8f)},
      {"mode 3 leaves the aim alone", 3, 0.5f, {0, 0, 1}, AtYaw(1.0f), AtYaw(1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_AimLimits limits;
    limits.m_fTurnRate = 2.0f;
    limits.m_fDirectionCone = c.cone;
    limits.m_xConeReference = c.reference;
    const Kovan_Vector3 got = BH_Aim_LimitDirection(c.mode, limits, BH_AimBody{}, 0.1f, c.aim);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
  }
}

TEST(ActorAim, TheAimPointBlendsByFrameTimeAndNeverOvershoots) {
  struct Case {
    const char* what;
    int32_t mode;
    float dt;
    Kovan_Vector3 expected;
  };
  // The aim point starts at the origin. A step of 0.1 s gives h = 0.5, so it covers half the way
  // to x = 2. A step of 0.5 s would give 2.5 and overshoot to x = 5, hence the limit of 1. In mode
  // 1 half of 10 m ahead is z = 5.
  const Case cases[] = {
      {"mode 2, h = 0.5", 2, 0.1f, {1.0f, 0.0f, 0.0f}},
      {"mode 2, h above 1 held to 1", 2, 0.5f, {2.0f, 0.0f, 0.0f}},
      {"mode 1 draws it to 10 m ahead", 1, 0.1f, {0.0f, 0.0f, 5.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_AimLimits limits;
    limits.m_xDefaultAimPoint = {2.0f, 0.0f, 0.0f};
    const Kovan_Vector3 got = BH_Aim_LimitPoint(c.mode, limits, BH_AimBody{}, c.dt, Kovan_Vector3{});
    EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
  }
}

// Hits -----------------------------------------------------------------------------------------

TEST(ActorHits, TheSurfaceAndTheKillSoundFollowTheEvent) {
  constexpr uint32_t kBody = 0xB0D7;
  struct Case {
    const char* what;
    int32_t surface;
    float amount;
    uint32_t type;
    int32_t part;
    bool localKiller;
    uint32_t expectedSurface;
    uint32_t expectedSound;
  };
  // A surface of -1 falls back to the body's own, but only if the hit did damage. A surface index
  // with an unknown material gives 0 instead of that fallback. The sound needs the local player as
  // killer, and the own kill event silences it even then.
  const Case cases[] = {
      {"through no surface with damage: the body's", -1, 10.0f, 1, 3, true, kBody, kBHKillSound},
      {"through no surface without damage: none", -1, 0.0f, 1, 3, false, 0, 0},
      {"a material nobody knows: none", 2, 10.0f, 1, 3, false, 0, 0},
      {"hit part 27 gives the special kill sound", -1, 10.0f, 1, kBHKillSoundSpecialPart, true, kBody,
       kBHKillSoundSpecial},
      {"the client's own kill event plays none", -1, 10.0f, kBHOwnKillEvent, 3, true, kBody, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_DamageEvent event;
    event.m_iSurface = c.surface;
    event.m_fAmount = c.amount;
    event.m_uType = c.type;
    event.m_iPassThrough = c.part;
    event.m_uMaterial = 0x12345;
    EXPECT_EQ(BH_ActorHit_SurfaceOf(event, kBody), c.expectedSurface);
    EXPECT_EQ(BH_ActorHit_KillSound(event, c.localKiller), c.expectedSound);
  }
  BH_DamageEvent byAttacker;
  // The first id is the killer as long as the third is 0. Once the third is set it wins, so 1002
  // replaces 1001 although both are present.
  byAttacker.m_auIds[0] = 1001;
  EXPECT_EQ(BH_ActorHit_KillerOf(byAttacker), 1001u);
  byAttacker.m_auIds[2] = 1002;
  EXPECT_EQ(BH_ActorHit_KillerOf(byAttacker), 1002u);
}

// Probes ---------------------------------------------------------------------------------------

struct ProbeLog {
  int32_t fitsAt;  // the call that fits, -1 none
  std::vector<Kovan_Vector3> points;
  std::vector<float> turns;  // the orientation's m[0][2] (sin of the turn about y)
};

bool FitsAtCall(const Kovan_Vector3& point, const Kovan_Matrix33& orientation, void* context) {
  ProbeLog& log = *static_cast<ProbeLog*>(context);
  log.points.push_back(point);
  log.turns.push_back(orientation.m[0][2]);
  // The call was just added, so its number is the size less one. That is 0 or more, so a fitsAt of
  // -1 matches no call and the search runs to its end.
  return static_cast<int32_t>(log.points.size()) - 1 == log.fitsAt;
}

TEST(ActorProbes, TheShapeIsTriedPointByPointAndTheFirstFitEndsTheSearch) {
  const float sin5 = std::sin(5.0f * std::numbers::pi_v<float> / 180.0f);
  struct Case {
    const char* what;
    int32_t shapeMode;
    int32_t fitsAt;
    bool fits;
    size_t calls;
  };
  // Modes 1 and 2 try each point once, and 7 calls mean 7 points. Modes 0 and 3 try each point
  // straight, turned 5 degrees and turned -5 degrees, so 7 * 3 = 21. Mode 4 would fit at its first
  // call, which shows that none is made.
  const Case cases[] = {
      {"mode 0: the place fits at once", 0, 0, true, 1},
      {"mode 3: turned -5 degrees at the place", 3, 2, true, 3},
      {"mode 0: nothing fits", 0, -1, false, 21},
      {"mode 1: once a point, the second fits", 1, 1, true, 2},
      {"mode 2: nothing fits", 2, -1, false, 7},
      {"mode 4 is never tried", 4, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbeLog log{c.fitsAt, {}, {}};
    EXPECT_EQ(BH_ActorProbes_TestShape({1.0f, 2.0f, 3.0f}, Kovan_Matrix33::Identity(), c.shapeMode,
                                       FitsAtCall, &log),
              c.fits);
    ASSERT_EQ(log.points.size(), c.calls);
    // With fewer than two calls there is no second entry to read. The modes that turn the shape
    // have at least three calls in the rows that get past this point.
    if (c.calls < 2) continue;
    if (c.shapeMode == 0 || c.shapeMode == 3) {
      EXPECT_NEAR(log.turns[1], sin5, 1e-6f);
      EXPECT_NEAR(log.turns[2], -sin5, 1e-6f);
      // The third call is still at the starting x: all turns are tried at one point before the
      // search moves to the next. In the other modes the second call is already 0.1 further along
      // x.
      EXPECT_FLOAT_EQ(log.points[2].x, 1.0f);
    } else {
      EXPECT_FLOAT_EQ(log.points[1].x, 1.1f);
    }
  }
}

// Pickups and mounting ------------------------------------------------------------------------

TEST(ActorPickups, TheDropRequestIsWrittenByteForByte) {
  struct Case {
    const char* what;
    BH_DropPose pose;
    float raise;
    Kovan_Vector3 direction;
    Kovan_Vector3 angles;
  };
  const Kovan_Vector3 aim{0.0f, 0.0f, 1.0f}, hand{0.1f, 0.2f, 0.3f};
  // The first pose replaces the aim by a direction along +y and zeroes the angles; the other two
  // rows keep the aim and the hand's angles. The raise is added to the y of 2, which makes 3.2,
  // 2.75 and 2.
  const Case cases[] = {
      {"first drop pose", {true, false}, 1.2f, {0.0f, 1.0f, 0.0f}, {}},
      {"second drop pose", {false, true}, 0.75f, aim, hand},
      {"neither", {false, false}, 0.0f, aim, hand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The amount 2.5 goes out as the whole number 3, so a half is rounded up and not to the
    // nearest even number, which would be 2.
    const BH_DropRequest request = BH_DropRequest_Make({1.0f, 2.0f, 3.0f}, aim, c.pose, hand, 0xCAFE, 2.5f);
    uint8_t bytes[kBHDropRequestBytes];
    BH_DropRequest_Write(request, bytes);
    const Kovan_ActorDropDesc expected{{1.0f, 2.0f + c.raise, 3.0f},
                                       {c.direction.x, c.direction.y, c.direction.z},
                                       {c.angles.x, c.angles.y, c.angles.z},
                                       0xCAFE,
                                       3};
    EXPECT_EQ(Kovan_Bytes(bytes, bytes + sizeof(bytes)), Kovan_ActorDropRequest_Write(expected));
  }
}

std::vector<int32_t> g_aiSounds;
// The sound player is a plain function pointer without a context, so the played numbers are
// collected in a global that the test clears before use.
void RecordSound(int32_t sound, Kovan_SoundEvent*, const Kovan_Vector3&, uint32_t) {
  g_aiSounds.push_back(sound);
}

TEST_F(ActorNetTest, PickupsFillTheStoreDropTheReplacedWeaponAndPlayTheirSounds) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  g_aiSounds.clear();
  BH_ActorPickups_SetSoundPlayer(RecordSound);
  BH_ActorInventory& inventory = *client->GetInventory();
  struct Ammo {
    uint32_t kind;
    const char* sound;
  };
  // Both grenade kinds share one sound and any other kind gets the general ammunition sound. The
  // kinds differ, so each store starts empty and must hold exactly 4 afterwards.
  for (const Ammo& a : {Ammo{kBHAmmoGrenade, "Pick_Up_Grenade"}, Ammo{kBHAmmoGrenadeOther, "Pick_Up_Grenade"},
                        Ammo{0x1111, "Pick_Up_Ammo"}}) {
    SCOPED_TRACE(a.kind);
    g_aiSounds.clear();
    const BH_ActorPickup pickup{kBHPickupKindAmmo, a.kind};
    client->OnPickedUp(&pickup, 4.0f, false);
    ASSERT_EQ(g_aiSounds.size(), 1u);
    EXPECT_STREQ(BH_ActorPickups_SoundName(g_aiSounds[0]), a.sound);
    EXPECT_EQ(inventory.GetAmmo(a.kind), 4.0f);
  }
  BH_ActorItemGroup& weapons = inventory.Weapons();
  BH_ActorItem& rifle = weapons.Add(10);
  rifle.SetAmmoKind(0x2222);
  weapons.SetSlot(0, 10);
  weapons.Select(10, true, 0);
  // Picking up a weapon the actor already has gives its 6 rounds to the store of that weapon's
  // ammunition kind. There is no second item and nothing is dropped.
  const BH_ActorPickup sameRifle{kBHPickupKindWeapon, 10};
  client->OnPickedUp(&sameRifle, 6.0f, false);
  EXPECT_EQ(inventory.GetAmmo(0x2222), 6.0f);
  EXPECT_FALSE(weapons.FindItem(10)->m_bDropped);
  // A new weapon takes the place of the one in use. The replaced item is only marked as dropped
  // and can still be found in the group, so finding an item does not mean that the actor may use
  // it.
  const BH_ActorPickup shotgun{kBHPickupKindWeapon, 20};
  client->OnPickedUp(&shotgun, 2.5f, false);
  EXPECT_TRUE(weapons.FindItem(10)->m_bDropped);
  EXPECT_EQ(weapons.GetCurrentId(), 20u);
  EXPECT_EQ(weapons.FindItem(20)->m_fAmount, 2.5f);
  EXPECT_STREQ(BH_ActorPickups_SoundName(g_aiSounds.back()), "Pick_Up_Weapon");
  // Keeping every collected weapon drops none; an unknown kind changes nothing.
  static bool allowAll = true;
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"BH.Player.Weapon.AllowAllCollected", &allowAll, 0, 0));
  const BH_ActorPickup pistol{kBHPickupKindWeapon, 30};
  client->OnPickedUp(&pistol, 1.0f, false);
  EXPECT_FALSE(weapons.FindItem(20)->m_bDropped);
  const BH_ActorPickup other{0x5555, 40};
  client->OnPickedUp(&other, 1.0f, false);
  client->OnPickedUp(nullptr, 1.0f, false);
  EXPECT_EQ(weapons.FindItem(40), nullptr);
}

// A client actor lives while its shown health is above 0; the queries of the object
// base answer alive, and no, whatever the object shows.
TEST_F(ActorNetTest, AClientActorIsAliveWhileItsShownHealthIsAboveZero) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  // Asked through the base type, so the actor's overrides answer as they do for callers that know
  // only client objects.
  BH_ClientObject& object = *client;
  client->SetHealthValue(25.0f);
  EXPECT_TRUE(object.IsAliveQuery());
  client->SetHealthValue(0.0f);
  EXPECT_FALSE(object.IsAliveQuery());
  // The qualified name bypasses the override. The shown health is 0 here and the base still says
  // alive, so the difference comes from the actor's own version.
  EXPECT_TRUE(object.BH_ClientObject::IsAliveQuery());
  EXPECT_FALSE(object.ClientQuery(1));
  EXPECT_FALSE(object.ClientFlagQuery());
}

// The server twin's collected record gives the client the item of a pickup it knows,
// and only when the host sent it.
TEST_F(ActorNetTest, ACollectedRecordFromTheHostAppliesTheKnownPickupsItem) {
  constexpr uint32_t kPickup = 104923, kItem = 0x5A0E0011, kKind = 0x5A0E0012;
  BH_Test_LoadProperties({Kovan_GameProperties_ReachablePickup(kItem, 2, kKind, 1.0f)});
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(Kovan_Net_IsHost());
  uint8_t record[kBHPickupCollectedBytes];
  // One encoded record serves every attempt; what changes between them is whether the pickup is
  // known, the sender and the length. The store must read 0 after each refusal, and exactly 12 at
  // the end shows that none of them counted in part.
  BH_PickupCollected{kPickup, kItem, 12, false}.Encode(record);
  Kovan_Message message{};
  message.m_uId = kBHMsgPickupCollected;
  message.m_uSource = message.m_uDestination = kGuid;
  message.m_pPayload = record;
  message.m_uLength = kBHPickupCollectedBytes;
  client->HandleMessage(&message);
  EXPECT_EQ(client->GetInventory()->GetAmmo(kKind), 0.0f) << "a pickup this machine does not know";
  uint8_t announcement[kBHPickupAnnounceBytes] = {};
  // The announcement is zero except for the item's key, 4 bytes past the net record. This key is
  // how the client's pickup knows what it holds.
  Kovan_StoreLittleEndian32(kItem, announcement + kBHNetRecordBytes + 4);
  Kovan_Message made{};
  made.m_uId = kBHMsgAnnounce;
  made.m_uSourceType = kBHTypePickup;
  made.m_uSource = made.m_uDestination = kPickup;
  made.m_pPayload = announcement;
  made.m_uLength = kBHPickupAnnounceBytes;
  Kovan_Entity_SetPendingGuid(kPickup);
  ASSERT_NE(BH_PickupClient_Create(&made), nullptr);
  message.m_iSenderMachine = 2;
  client->HandleMessage(&message);
  EXPECT_EQ(client->GetInventory()->GetAmmo(kKind), 0.0f) << "another machine than the host";
  message.m_iSenderMachine = 0;
  // Just the stated length is short, and the sender is the host again, so the length check alone
  // must refuse this one.
  message.m_uLength = kBHPickupCollectedBytes - 1;
  client->HandleMessage(&message);
  EXPECT_EQ(client->GetInventory()->GetAmmo(kKind), 0.0f) << "a short record";
  message.m_uLength = kBHPickupCollectedBytes;
  client->HandleMessage(&message);
  EXPECT_EQ(client->GetInventory()->GetAmmo(kKind), 12.0f);
}

TEST_F(ActorNetTest, EachChangeOfMountedObjectStartsItsMoveOnce) {
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  // A new actor is already not mounted, so this is no change and must start no move. Otherwise
  // every fresh actor would begin by dismounting.
  client->SetMountedObject(kBHNotMounted);
  EXPECT_EQ(client->GetLastMountMove(), 0u);
  Kovan_ActorNetDesc mounted;
  mounted.m_uMounted = 100500;
  ASSERT_TRUE(Apply(*client, mounted, 1.0f));
  EXPECT_EQ(client->GetMountedObject(), 100500u);
  EXPECT_EQ(client->GetLastMountMove(), BH_ActorPickups_MountMove());
  client->SetMountedObject(kBHNotMounted);
  EXPECT_EQ(client->GetLastMountMove(), BH_ActorPickups_DismountMove());
}

}  // namespace

namespace {

// Each frame the client actor finds the nearest pickup in its reach, from the pickups its
// machine shows (a joined client has no server ones): the one its pick-up key asks for; a
// taken pickup or one out of reach is not touched.
TEST_F(ActorNetTest, TheNearestPickupInReachIsTheTouchedOne) {
  constexpr uint32_t kItem = 0x17E40002, kWeapon = 0x3EA90002;
  constexpr uint32_t kNear = 105100, kFar = 105101, kOutOfReach = 105102;
  // A weapon: no server human takes it unasked.
  BH_Test_LoadProperties({Kovan_GameProperties_ReachablePickup(kItem, 0, kWeapon, 1.0f)});
  // A pickup made in play lies 1.4 from the point it is made at, on the floor here.
  const struct {
    uint32_t guid;
    // The farther pickup is made first, so an actor that simply took the first one in reach would
    // fail. The distances along x are 0.8, 0.5 and 1.2, of which the last is beyond reach.
    float x;
  } pickups[] = {{kFar, 0.8f}, {kNear, 0.5f}, {kOutOfReach, 1.2f}};
  for (const auto& p : pickups)
    ASSERT_NE(BH_SpawnPickup(p.guid, {p.x, 1.4f, 0.0f}, Kovan_Matrix33{}, {}, kItem, -1.0f), nullptr);
  BH_ActorClient* client = MakeClient();
  ASSERT_NE(client, nullptr);
  client->SetTransform({}, Kovan_Matrix33{});
  // 999 stands for no pickup, and that is the answer until a frame has looked for one.
  EXPECT_EQ(client->GetTouchedPickup(), 999u);
  Frames(1);  // the pickups' clients are made from their announcements, then the actor looks
  Frames(1);
  EXPECT_EQ(client->GetTouchedPickup(), kNear);
  BH_Pickup* taken = BH_Pickup_Find(kNear);
  ASSERT_NE(taken, nullptr);
  // The taking happens on the server's pickup, while the client actor chooses among the pickups
  // its machine shows. Its answer is therefore read only after another frame has run.
  taken->Take();
  taken->Update();
  Frames(1);
  EXPECT_EQ(client->GetTouchedPickup(), kFar) << "the taken one is not touched";
  // From x = 5 even the pickup at 1.2 is 3.8 away. The touched pickup has to go back to 999 and
  // not stay at the last one found.
  client->SetTransform({5.0f, 0.0f, 0.0f}, Kovan_Matrix33{});
  Frames(1);
  EXPECT_EQ(client->GetTouchedPickup(), 999u);
}

}  // namespace
