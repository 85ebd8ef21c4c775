// The AI flag volume: its record at every version (an old record tests the subject, the
// agents and all actors besides its mask), which actors each subject bit picks, and the
// marks the marking kinds give the actors every frame: flagged, assigned with the
// volume's guid, cleared once the actor leaves or the volume stops, and the last tested
// of two assigning volumes winning.
#include <gtest/gtest.h>

#include "game/objects/BH_AIFlagVolume.h"
#include "game/objects/BH_FollowSquad.h"
#include "tests/game/BH_PopulationTestSupport.h"

namespace {

// Loads flag volumes, actors and squads from records, as a level would, and checks which actors a
// volume picks and what marks it leaves on them. Tests either call Condition directly, which
// answers whether a subject stands in the volume, or run Frames so that the marking kinds do their
// work. The three actors stand 10 apart and a volume reaches 1 to each side, so a volume placed at
// one actor's x holds that actor alone. The current squad comes through the installed population
// link, which the fixture points at a global that tests set before asking.
constexpr uint32_t kVolume = 200201;
constexpr uint32_t kOtherVolume = 200202;
constexpr uint32_t kSoldier = 300201;  // side 1, with an agent, at x = 0
constexpr uint32_t kPlayer = 300202;   // side 2, player-controlled, at x = 10
constexpr uint32_t kGuard = 300203;    // no side, no agent, at x = 20
constexpr uint32_t kSquad = 300204;
// The guid that stands for none, used here for a missing subject, for no current squad and for an
// actor without a zone.
constexpr uint32_t kNone = 999;

// The link's entry is a lambda without captures, so the value it returns has to live outside the
// fixture. SetUp resets it for each test.
uint32_t g_uCurrentSquad = kNone;

// A box from x - 1 to x + 1: at 10 it spans 9 to 11, which reaches neither the soldier at 0 nor
// the guard at 20.
Kovan_AIFlagVolumeRecordDesc VolumeAt(float x, uint32_t mask, int32_t kind = 0, uint32_t subject = kNone) {
  Kovan_ShapeDesc box;
  box.m_xBox = {x - 1, x + 1, -1, 1, -1, 1};
  Kovan_AIFlagVolumeRecordDesc desc;
  desc.m_xTrigger.m_uSubjectGuid = subject;
  desc.m_xTrigger.m_axShapes = {box};
  desc.m_uSubjectMask = mask;
  desc.m_iKind = kind;
  return desc;
}

// The mask is 0 because a volume of this kind with a parameter A other than 0 assigns the actors
// inside without needing subject bits. B and C get values other than 0 so that a record which does
// not carry them can be told apart.
Kovan_AIFlagVolumeRecordDesc Assigning(float x, uint32_t parameterA = 1) {
  Kovan_AIFlagVolumeRecordDesc desc = VolumeAt(x, 0, kBHFlagVolumeAssigns);
  desc.m_uParameterA = parameterA;
  desc.m_fParameterB = 2.5f;
  desc.m_iParameterC = -3;
  return desc;
}

class BH_AIFlagVolumeTest : public BH_PopulationObjectsTest {
 protected:
  void SetUp() override {
    BH_PopulationObjectsTest::SetUp();
    g_uCurrentSquad = kNone;
    // Static because the link is installed by address and is used after SetUp has returned.
    static BH_PopulationLink link;
    link.currentSquad = [] { return g_uCurrentSquad; };
    BH_PopulationLink_Install(&link);
  }
  void TearDown() override {
    BH_PopulationLink_Install(nullptr);
    BH_PopulationObjectsTest::TearDown();
  }

  // Goes through a level chunk rather than a constructor, so the record is really parsed. The
  // result is looked up by guid and is null if no volume was made.
  static BH_AIFlagVolume* Place(uint32_t guid, const Kovan_AIFlagVolumeRecordDesc& desc) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid, kKovanTypeShapeTrigger, Kovan_AIFlagVolumeRecord_Write(desc));
    Load(chunks.Finish());
    return BH_AIFlagVolume_Find(guid);
  }
  static BH_Actor* PlaceActor(uint32_t guid, float x, int32_t side, bool player = false) {
    Kovan_ActorRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(x, 100.0f);
    record.m_iAllegiance = side;
    if (player) record.m_uActorFlags |= kBHActorPlayerControlled;
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid, 0x802C,
                          Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
    Load(chunks.Finish());
    return BH_ServerActor_Find(guid);
  }
  // The soldier, the player's character and the guard; only the soldier has an agent.
  void PlaceCast() {
    m_pxSoldier = PlaceActor(kSoldier, 0.0f, 1);
    m_pxPlayer = PlaceActor(kPlayer, 10.0f, 2, true);
    m_pxGuard = PlaceActor(kGuard, 20.0f, 0);
    ASSERT_TRUE(m_pxSoldier != nullptr && m_pxPlayer != nullptr && m_pxGuard != nullptr);
    // The agent states are forced to what the tests rely on, whatever loading left: the soldier
    // gets an agent if it has none, and the guard loses any it has.
    if (m_pxSoldier->GetAgent() == nullptr) m_pxSoldier->StartAgent();
    if (m_pxGuard->GetAgent() != nullptr) m_pxGuard->StopAgent();
    ASSERT_NE(m_pxSoldier->GetAgent(), nullptr);
    ASSERT_EQ(m_pxGuard->GetAgent(), nullptr);
  }
  // Masks out the other behaviour flags, so the tests can compare for equality with just the two
  // volume bits.
  static uint32_t Marks(const BH_Actor* actor) {
    return actor->GetBehaviourFlags() & (kBHBehaviourFlagVolume | kBHBehaviourZoneVolume);
  }

  BH_Actor* m_pxSoldier = nullptr;
  BH_Actor* m_pxPlayer = nullptr;
  BH_Actor* m_pxGuard = nullptr;
};

TEST_F(BH_AIFlagVolumeTest, EachVersionOfTheRecordReadsItsFields) {
  struct Case {
    int32_t version;
    int32_t kind;
    uint32_t mask;  // read
    bool parameters;
  };
  // Each record is written with mask 0x10. Versions 0 and 1 read it as 0x10 | 0x07 = 0x17, and
  // from version 2 on it stays 0x10.
  const Case cases[] = {
      {0, 0, 0x17, false},  // no kind word; the old mask bits added
      {1, 2, 0x17, false}, {2, 2, 0x10, false},
      {3, 2, 0x10, true},  {3, 1, 0x10, false},  // parameters only for kind 2
  };
  uint32_t guid = kVolume;
  for (const Case& c : cases) {
    Kovan_AIFlagVolumeRecordDesc desc = Assigning(0.0f, 7);
    desc.m_iVersion = c.version;
    desc.m_iKind = c.kind;
    desc.m_uSubjectMask = 0x10;
    // The guid is raised before use because the volumes of earlier rows stay loaded.
    const BH_AIFlagVolume* volume = Place(++guid, desc);
    ASSERT_NE(volume, nullptr) << c.version;
    EXPECT_EQ(volume->GetKind(), c.version > 0 ? c.kind : 0) << c.version;
    EXPECT_EQ(volume->GetSubjectMask(), c.mask) << c.version;
    EXPECT_EQ(volume->GetParameterA(), c.parameters ? 7u : 0u) << c.version;
    EXPECT_EQ(volume->GetParameterB(), c.parameters ? 2.5f : 0.0f) << c.version;
    EXPECT_EQ(volume->GetParameterC(), c.parameters ? -3 : 0) << c.version;
    EXPECT_EQ(volume->GetShapes().GetCount(), 1u) << "the shape list follows the trigger: " << c.version;
  }
  const Kovan_AIFlagVolumeRecordDesc current = Assigning(0.0f, 7);
  // A volume made from a record of the current version has to write the same bytes back,
  // parameters included.
  EXPECT_EQ(BH_Test_Written(*Place(++guid, current)), Kovan_AIFlagVolumeRecord_Write(current));
}

TEST_F(BH_AIFlagVolumeTest, AVersionOneRecordAlsoTestsTheSubjectTheAgentsAndEveryActor) {
  PlaceCast();
  // With mask 0 and no subject, only the bits added for the old version can find anyone. The guard
  // has no agent either, so the bit for all actors is the one that picks it.
  Kovan_AIFlagVolumeRecordDesc old = VolumeAt(20.0f, 0);
  old.m_iVersion = 1;
  EXPECT_TRUE(Place(kVolume, old)->Condition()) << "the guard, as one of all actors";
  Kovan_AIFlagVolumeRecordDesc later = old;
  later.m_iVersion = 2;
  EXPECT_FALSE(Place(kOtherVolume, later)->Condition()) << "an empty mask tests nobody";
}

TEST_F(BH_AIFlagVolumeTest, EachSubjectBitPicksItsActors) {
  PlaceCast();
  BH_Squad* squad = nullptr;
  {
    Kovan_SquadRecordDesc desc;
    desc.m_auMembers = {kGuard};
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kSquad, kBHTypeSquad, Kovan_SquadRecord_Write(desc));
    Load(chunks.Finish());
    squad = BH_Squad_Find(kSquad);
  }
  ASSERT_NE(squad, nullptr);
  struct Case {
    const char* name;
    uint32_t mask;
    uint32_t subject;
    uint32_t currentSquad;
    bool inside[3];  // over the soldier, the player's character, the guard
  };
  // The first row names a valid subject and a current squad but sets no bits, which shows that
  // both count only through the mask.
  const Case cases[] = {
      {"none", 0, kGuard, kSquad, {false, false, false}},
      {"the subject", kBHFlagSubjectGuid, kGuard, kNone, {false, false, true}},
      {"no such subject", kBHFlagSubjectGuid, 300299, kNone, {false, false, false}},
      {"agents' actors", kBHFlagSubjectAgents, kNone, kNone, {true, false, false}},
      {"every actor", kBHFlagSubjectActors, kNone, kNone, {true, true, true}},
      {"the current squad", kBHFlagSubjectSquad, kNone, kSquad, {false, false, true}},
      {"no current squad", kBHFlagSubjectSquad, kNone, kNone, {false, false, false}},
      {"non-players", kBHFlagSubjectNonPlayers, kNone, kNone, {true, false, true}},
      {"side 1", kBHFlagSubjectSideOne, kNone, kNone, {true, false, false}},
      {"side 2", kBHFlagSubjectSideTwo, kNone, kNone, {false, true, false}},
  };
  const float positions[] = {0.0f, 10.0f, 20.0f};
  uint32_t guid = kVolume;
  for (const Case& c : cases) {
    g_uCurrentSquad = c.currentSquad;
    for (int i = 0; i < 3; ++i) {
      // Ten rows at three positions take guids 200202 to 200231, well below those of the actors.
      // Kind 0 makes Condition report the subject test itself.
      BH_AIFlagVolume* volume = Place(++guid, VolumeAt(positions[i], c.mask, 0, c.subject));
      ASSERT_NE(volume, nullptr);
      EXPECT_EQ(volume->Condition(), c.inside[i]) << c.name << " at " << positions[i];
    }
  }
  g_uCurrentSquad = kNone;
  // The same mask found both actors in the table above, so the changed health here, and the
  // disabling below, are what make the answer false.
  m_pxGuard->SetHealth(0.0f);
  EXPECT_FALSE(Place(++guid, VolumeAt(20.0f, kBHFlagSubjectActors))->Condition()) << "a dead actor";
  m_pxSoldier->SetEnabled(false);
  EXPECT_FALSE(Place(++guid, VolumeAt(0.0f, kBHFlagSubjectActors))->Condition()) << "an inactive actor";
}

TEST_F(BH_AIFlagVolumeTest, MarkingVolumesMarkTheActorsInsideEveryFrameAndNeverFire) {
  PlaceCast();
  // The flagging kind picks actors through its subject mask, unlike the assigning volume below,
  // whose mask is 0.
  BH_AIFlagVolume* flags = Place(kVolume, VolumeAt(0.0f, kBHFlagSubjectActors, kBHFlagVolumeFlags));
  BH_AIFlagVolume* assigns = Place(kOtherVolume, Assigning(10.0f));
  ASSERT_TRUE(flags != nullptr && assigns != nullptr);
  Frames(1);
  EXPECT_EQ(Marks(m_pxSoldier), kBHBehaviourFlagVolume);
  EXPECT_EQ(m_pxSoldier->GetZoneGuid(), kNone);
  EXPECT_EQ(Marks(m_pxPlayer), kBHBehaviourZoneVolume);
  EXPECT_EQ(m_pxPlayer->GetZoneGuid(), kOtherVolume);
  EXPECT_EQ(Marks(m_pxGuard), 0u);
  // The soldier and the player stand inside, yet both volumes answer false: these kinds mark
  // actors instead of reporting them.
  EXPECT_FALSE(flags->Condition());
  EXPECT_FALSE(assigns->Condition());

  m_pxPlayer->SetPosition({20.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(Marks(m_pxPlayer), 0u) << "it left";
  EXPECT_EQ(m_pxPlayer->GetZoneGuid(), kNone);
  // Back inside before the volumes stop, so the cleared marks below come from stopping and not
  // from the player's position.
  m_pxPlayer->SetPosition({10.0f, 0.0f, 0.0f});
  flags->Stop();
  assigns->Stop();
  Frames(1);
  EXPECT_EQ(Marks(m_pxSoldier), 0u) << "no volume is started";
  EXPECT_EQ(Marks(m_pxPlayer), 0u);
  EXPECT_EQ(m_pxPlayer->GetZoneGuid(), kNone);
  flags->Start();
  Frames(1);
  ASSERT_EQ(Marks(m_pxSoldier), kBHBehaviourFlagVolume);
  // No Frames call follows, so the deletion itself must clear the mark. The assertion before it
  // makes sure there was a mark to clear.
  ASSERT_TRUE(Send(kKovanMsgDelete, kVolume, kNone, 0, {}));
  EXPECT_EQ(Marks(m_pxSoldier), 0u) << "the volume was deleted";
}

TEST_F(BH_AIFlagVolumeTest, AKindTwoVolumeWithoutParameterATestsItsSubjectsInstead) {
  PlaceCast();
  // Parameter A of 0 turns the assigning off. The mask set below is then used as in kind 0, so
  // Condition is true and a frame leaves no marks.
  Kovan_AIFlagVolumeRecordDesc desc = Assigning(0.0f, 0);
  desc.m_uSubjectMask = kBHFlagSubjectActors;
  BH_AIFlagVolume* volume = Place(kVolume, desc);
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->Condition());
  Frames(1);
  EXPECT_EQ(Marks(m_pxSoldier), 0u);
  EXPECT_EQ(m_pxSoldier->GetZoneGuid(), kNone);
}

TEST_F(BH_AIFlagVolumeTest, AnActorInTwoAssigningVolumesTakesTheOneTestedLast) {
  PlaceCast();
  BH_AIFlagVolume* first = Place(kVolume, Assigning(0.0f));
  BH_AIFlagVolume* second = Place(kOtherVolume, Assigning(0.0f));
  ASSERT_TRUE(first != nullptr && second != nullptr);
  // The conditions are called by hand instead of through Frames, so the test decides which volume
  // comes last.
  StepClock(0.02);
  first->Condition();
  second->Condition();
  EXPECT_EQ(m_pxSoldier->GetZoneGuid(), kOtherVolume);
  // The clock has not moved since the second volume took the soldier, so the order of tests
  // decides even within one moment.
  first->Condition();
  EXPECT_EQ(m_pxSoldier->GetZoneGuid(), kVolume) << "tested last again";
  StepClock(0.02);
  second->Condition();
  EXPECT_EQ(m_pxSoldier->GetZoneGuid(), kOtherVolume);
  // Changing hands between the volumes leaves the zone bit set and adds no other mark.
  EXPECT_EQ(Marks(m_pxSoldier), kBHBehaviourZoneVolume);
}

}  // namespace

namespace {

constexpr uint32_t kFollowSquad = 300205;

// The game's population entries name the follow squad the current squad: bit 3 then
// tests its members, and nothing once it is gone.
TEST_F(BH_AIFlagVolumeTest, TheGamesEntriesMakeTheFollowSquadTheCurrentSquad) {
  // Takes the place of the link the fixture installed. It is static because it has to outlive this
  // body: the fixture uninstalls it afterwards, in TearDown.
  static BH_PopulationLink game;
  game = BH_PopulationLink{};
  BH_FollowSquad_AddPopulationEntries(&game);
  BH_PopulationLink_Install(&game);
  PlaceCast();
  EXPECT_EQ(BH_Population_CurrentSquad(), kNone) << "no follow squad yet";
  Kovan_SquadRecordDesc desc;
  desc.m_auMembers = {kGuard};
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kFollowSquad, kBHTypeFollowSquad, Kovan_FollowSquadRecord_Write(desc));
  Load(chunks.Finish());
  ASSERT_NE(BH_FollowSquad_Current(), nullptr);
  EXPECT_EQ(BH_Population_CurrentSquad(), kFollowSquad);
  EXPECT_TRUE(Place(kVolume, VolumeAt(20.0f, kBHFlagSubjectSquad))->Condition()) << "the guard, a member";
  // The soldier stands in this volume but is no member of the follow squad, so being inside is not
  // enough.
  EXPECT_FALSE(Place(kOtherVolume, VolumeAt(0.0f, kBHFlagSubjectSquad))->Condition());
  BH_FollowSquad_Current()->Delete();
  // The sweep runs after Delete and before the squad is asked for again, so the answers below are
  // those for a squad that is gone.
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(BH_Population_CurrentSquad(), kNone);
  // The same volume found the guard a moment ago and the guard has not moved. The current squad is
  // therefore looked up at each test, not kept from the first.
  EXPECT_FALSE(BH_AIFlagVolume_Find(kVolume)->Condition());
}

}  // namespace
