// The stance graphs the three human types give their AI form: which graph each type
// plays, that a human no player controls has one, idle, after loading, that a
// player's taking control removes it and the release brings it back, and what the graph
// asks of the human through its owner (posture word, crouch, movement, variant, and the
// cover variant handed to the client human).
#include <typeinfo>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanWeaponStanceOwner.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/objects/BH_Pickup.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

namespace {

constexpr uint32_t kGuid = 101800;

class HumanStanceGraphsTest : public BH_HumanTest {
 public:
  using BH_HumanTest::Make;

 protected:
  // One human of the type from its level record, through the factory and post-load.
  static BH_Human* LoadOne(uint16_t type, const Kovan_HumanRecordDesc& human) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kGuid, type, RecordOf(type, human));
    Load(chunks.Finish());
    return BH_ServerHuman_Find(kGuid);
  }
  static Kovan_Bytes RecordOf(uint16_t type, const Kovan_HumanRecordDesc& human) {
    if (type == kBHTypeBasicHuman) return Kovan_BasicHumanRecord_Write(human, 1);
    if (type == kBHTypeCombatHuman) return Kovan_CombatHumanRecord_Write(human);
    return Kovan_HumanRecord_Write(human);
  }
  static Kovan_HumanRecordDesc PlayersRecord() {
    Kovan_HumanRecordDesc record = Record();
    record.m_xCharacter.m_xActor.m_uActorFlags |= kBHActorPlayerControlled;
    return record;
  }
};

struct TypeCase {
  const char* name;
  uint16_t type;
  const std::type_info& graph;
  uint32_t stances;
  // The human read from its record, not yet post-loaded.
  BH_Human* (*read)(uint32_t guid, const Kovan_Bytes& record);
};

template <typename Human>
BH_Human* ReadOnly(uint32_t guid, const Kovan_Bytes& record) {
  return HumanStanceGraphsTest::Make<Human>(guid, record);
}

const TypeCase kTypes[] = {
    {"squad human", kBHTypeSquadHuman, typeid(BH_CoverStanceGraph), kBHCoverStanceCount,
     ReadOnly<BH_SquadHuman>},
    {"basic human", kBHTypeBasicHuman, typeid(BH_TypedStanceGraph), kBHTypedStanceCount,
     ReadOnly<BH_BasicHuman>},
    {"combat human", kBHTypeCombatHuman, typeid(BH_CoverStanceGraph), kBHCoverStanceCount,
     ReadOnly<BH_CombatHuman>},
};

TEST_F(HumanStanceGraphsTest, AnAIHumanLoadsIdleInItsTypesGraphAndAPlayersLoadsWithout) {
  for (const TypeCase& c : kTypes) {
    BH_Human* human = LoadOne(c.type, Record());
    ASSERT_NE(human, nullptr) << c.name;
    const BH_StanceGraph* graph = human->GetStanceGraph();
    ASSERT_NE(graph, nullptr) << c.name;
    EXPECT_EQ(typeid(*graph), c.graph) << c.name;
    EXPECT_EQ(graph->GetStanceCount(), c.stances) << c.name;
    EXPECT_EQ(graph->GetCurrentStance(), kBHStanceIdle) << c.name;
    Kovan_Entity_DestroyAll();

    human = LoadOne(c.type, PlayersRecord());
    ASSERT_NE(human, nullptr) << c.name;
    EXPECT_EQ(human->GetStanceGraph(), nullptr) << c.name << ": a player's human plays no AI graph";
    Kovan_Entity_DestroyAll();
  }
}

// Loading puts a graph the record left elsewhere back at idle; a dead human's is left.
TEST_F(HumanStanceGraphsTest, PostLoadResetsALivingHumansGraphOnly) {
  for (const TypeCase& c : kTypes) {
    for (const float health : {100.0f, 0.0f}) {
      BH_Human* human = c.read(kGuid, RecordOf(c.type, Record(health)));
      ASSERT_NE(human->GetStanceGraph(), nullptr) << c.name << ": the record's release makes it";
      human->GetStanceGraph()->SetStance(kBHHumanStanceCrouchIdle);
      human->PostLoad();
      if (health > 0.0f) {
        ASSERT_NE(human->GetStanceGraph(), nullptr) << c.name;
        EXPECT_EQ(human->GetStanceGraph()->GetCurrentStance(), kBHStanceIdle) << c.name;
      } else {
        EXPECT_EQ(human->GetStanceGraph()->GetCurrentStance(), kBHHumanStanceCrouchIdle)
            << c.name << ": dead";
      }
      Kovan_Entity_DestroyAll();
    }
  }
}

TEST_F(HumanStanceGraphsTest, TakingControlRemovesTheGraphAndTheReleaseBringsItBack) {
  for (const TypeCase& c : kTypes) {
    BH_Human* human = LoadOne(c.type, PlayersRecord());
    ASSERT_NE(human, nullptr) << c.name;
    human->ReleaseFromPlayer();
    ASSERT_NE(human->GetStanceGraph(), nullptr) << c.name;
    EXPECT_EQ(typeid(*human->GetStanceGraph()), c.graph) << c.name;
    human->SetControllingPlayer(7);
    EXPECT_EQ(human->GetStanceGraph(), nullptr) << c.name;
    Kovan_Entity_DestroyAll();
  }
}

// The cover graph's crouch stances crouch the human and its moving one marks it moving,
// so the AI hears its steps; back at idle both are undone.
TEST_F(HumanStanceGraphsTest, TheCrouchStancesCrouchTheHumanAndTheMovingOneMakesItHeard) {
  BH_Human* human = LoadOne(kBHTypeCombatHuman, Record());
  ASSERT_NE(human, nullptr);
  BH_StanceGraph* graph = human->GetStanceGraph();
  ASSERT_NE(graph, nullptr);
  struct Case {
    uint32_t stance;
    bool crouched;
    bool moving;
  };
  for (const Case& c :
       {Case{kBHHumanStanceCrouchIdle, true, false}, Case{kBHHumanStanceCrouchMove, true, true},
        Case{kBHHumanStanceMoveFast, false, true}}) {
    graph->SetStance(c.stance);
    EXPECT_EQ(human->IsCrouched(), c.crouched) << c.stance;
    EXPECT_EQ((human->GetBehaviourFlags() & kBHBehaviourMoving) != 0, c.moving) << c.stance;
    graph->SetStance(kBHStanceIdle);
    EXPECT_FALSE(human->IsCrouched()) << c.stance;
    EXPECT_EQ(human->GetBehaviourFlags() & kBHBehaviourMoving, 0u) << c.stance;
  }
}

// The owner reads the posture word as the stance word (an AI human is alert after loading,
// which picks the first table; the posture mode is the cover variant), the basic human's
// variant as its row, and hands the cover variant and the movement bits to the client
// human of its guid.
TEST_F(HumanStanceGraphsTest, TheOwnerReadsThePostureAndVariantAndTellsTheClientItsCoverVariantAndMovement) {
  BH_Human* human = LoadOne(kBHTypeBasicHuman, Record());
  ASSERT_NE(human, nullptr);
  BH_HumanWeaponStanceOwner owner(human);
  EXPECT_NE(owner.GetStanceWord() & kBHStanceWordFirstTable, 0u);
  human->SetPostureMode(2);
  EXPECT_EQ(owner.GetStanceWord() >> kBHStanceWordVariantShift & 0x3, 2u);
  EXPECT_EQ(owner.GetCharacterVariant(), 1u);
  EXPECT_EQ(owner.GetCharacterType(), kBHTypeBasicHuman);

  owner.SetClientCoverVariant(3);  // no client human yet: nothing to tell
  Kovan_Bytes record(kBHBasicHumanStateBytes, 0);
  Send(kBHMsgAnnounce, kKovanRouteSourceClient, kGuid, kBHTypeBasicHuman, record);
  BH_HumanClient* client = BH_ClientHuman_Find(kGuid);
  ASSERT_NE(client, nullptr);
  owner.SetClientCoverVariant(3);
  EXPECT_EQ(client->GetCoverVariant(), 3u);

  // The client steps while the graph moves, takes bit 9 while slow and sprints while fast;
  // its other state bits stay.
  const uint32_t movement = kBHClientStepping | kBHClientFlag9 | kBHClientSprinting;
  const uint32_t others = client->GetStateFlags() & ~movement;
  struct Case {
    uint32_t bits;
    uint32_t client;
  } cases[] = {
      {kBHMovementMoving | kBHMovementSlow, kBHClientStepping | kBHClientFlag9},
      {kBHMovementMoving | kBHMovementFast, kBHClientStepping | kBHClientSprinting},
      {kBHMovementMoving, kBHClientStepping},
      {0, 0},
  };
  for (const Case& c : cases) {
    owner.SetMovementBits(kBHMovementMoving | kBHMovementSlow | kBHMovementFast, false);
    owner.SetMovementBits(c.bits, true);
    owner.FollowClientMovement();
    EXPECT_EQ(client->GetStateFlags() & movement, c.client) << c.bits;
    EXPECT_EQ(client->GetStateFlags() & ~movement, others) << c.bits;
  }
}

// The moving bit alone decides whether the human is heard: the pace bits come and go
// with it, and clearing a pace bit while still moving keeps it moving.
TEST_F(HumanStanceGraphsTest, OnlyTheMovingBitMakesTheHumanHeard) {
  BH_Human* human = LoadOne(kBHTypeSquadHuman, Record());
  ASSERT_NE(human, nullptr);
  BH_HumanWeaponStanceOwner owner(human);
  owner.SetMovementBits(kBHMovementMoving | kBHMovementSlow, true);
  EXPECT_NE(human->GetBehaviourFlags() & kBHBehaviourMoving, 0u);
  owner.SetMovementBits(kBHMovementSlow, false);
  EXPECT_NE(human->GetBehaviourFlags() & kBHBehaviourMoving, 0u);
  EXPECT_EQ(owner.GetMovementBits(), kBHMovementMoving);
  owner.SetMovementBits(kBHMovementMoving, false);
  EXPECT_EQ(human->GetBehaviourFlags() & kBHBehaviourMoving, 0u);
}

}  // namespace
