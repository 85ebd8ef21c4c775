// The basic human (0x8032) and the combat human (0x802C) and their clients: their level
// records by version, the basic human's 288-byte state record and its link on death, the
// heart-rate events a combat human's death gives its killer's squad, the level factory's
// rows and the clients made from message 123.
#include <cstring>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_BasicHumanClient.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_CombatHumanClient.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_Squad.h"
#include "game/options/BH_HeartRate.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr uint32_t kGuid = 245300;
constexpr uint32_t kOther = 245301;
constexpr uint32_t kMate = 245302;
constexpr uint32_t kSquadGuid = 245310;
// The tuned rises of the heart-rate events a kill gives.
constexpr uint32_t kKilledIncrementKey = 0xA9C90CE7u;
constexpr uint32_t kMateKilledIncrementKey = 0x4697E94Du;
constexpr float kRest = 50.0f;

class HumanTypesTest : public BH_HumanTest {
 protected:
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    BH_HumanTest::TearDown();
  }
  template <typename Human>
  static Human* Read(uint32_t guid, const Kovan_Bytes& record) {
    return Make<Human>(guid, record);
  }
  // The player type's heart-rate tuning: a kill raises the target by 10, a mate's by 1.
  static void TuneHeartRate() {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = kBHPlayerHeartRateSet;
    set.m_axEntries = {
        Kovan_PropertyEntry_Make(kKilledIncrementKey, Kovan_PropertyVariant::FromFloat(10.0f)),
        Kovan_PropertyEntry_Make(kMateKilledIncrementKey, Kovan_PropertyVariant::FromFloat(1.0f))};
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHHeartRateCategory;
    category.m_axSets = {set};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  }
  // An AI soldier of the player's type with its tuned heart rate, or a player's one.
  static BH_SquadHuman* Soldier(uint32_t guid, bool playerControlled) {
    Kovan_HumanRecordDesc record = Record();
    if (playerControlled) record.m_xCharacter.m_xActor.m_uActorFlags |= kBHActorPlayerControlled;
    BH_SquadHuman* soldier = Read<BH_SquadHuman>(guid, Kovan_HumanRecord_Write(record));
    if (BH_HeartRate* heart = soldier->GetHeartRate()) heart->LoadFor(kBHPlayerCharacterType);
    return soldier;
  }
  static float HeartTarget(const BH_Human& human) {
    return human.GetHeartRate() != nullptr ? human.GetHeartRate()->GetTarget() : kRest;
  }
};

// Each version leaves the variant as it says: a plain human record the default, 1000 none
// (999), 1001 the value it carries, a version it does not list the default.
TEST_F(HumanTypesTest, TheBasicHumansRecordCarriesTheVariantOnlyInItsOwnVersion) {
  struct Case {
    const char* name;
    Kovan_Bytes record;
    uint32_t variant;
  };
  const Kovan_HumanRecordDesc human = Record(60.0f);
  const Case cases[] = {
      {"plain human record", Kovan_HumanRecord_Write(human), 0},
      {"version 1000", Kovan_BasicHumanRecord_Write(human, 1, 1000), kBHBasicHumanNoVariant},
      {"version 1001", Kovan_BasicHumanRecord_Write(human, 1, 1001), 1},
      {"version 1002", Kovan_BasicHumanRecord_Write(human, 1, 1002), 0},
  };
  for (const Case& c : cases) {
    BH_BasicHuman* basic = Read<BH_BasicHuman>(kGuid, c.record);
    EXPECT_EQ(basic->GetVariant(), c.variant) << c.name;
    EXPECT_EQ(basic->GetHealth(), 60.0f) << c.name << ": the human's record is read whole";
    EXPECT_EQ(basic->GetType(), kBHTypeBasicHuman) << c.name;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(HumanTypesTest, WrittenRecordsReadBackAndAShortOneIsReported) {
  BH_BasicHuman* basic = Read<BH_BasicHuman>(kGuid, Kovan_BasicHumanRecord_Write(Record(70.0f), 1));
  Kovan_BufferStream written(4096);
  basic->Write(written);
  const Kovan_Bytes bytes(written.GetData(), written.GetData() + written.Tell());
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes.data()), kBHBasicHumanRecordVersion);
  BH_BasicHuman* again = Read<BH_BasicHuman>(kOther, bytes);
  EXPECT_EQ(again->GetVariant(), 1u);
  EXPECT_EQ(again->GetHealth(), 70.0f);

  BH_CombatHuman* combat = Read<BH_CombatHuman>(kMate, Kovan_CombatHumanRecord_Write(Record(80.0f)));
  EXPECT_EQ(combat->GetHealth(), 80.0f);
  Kovan_BufferStream combatWritten(4096);
  combat->Write(combatWritten);
  EXPECT_EQ(Kovan_LoadLittleEndian32(combatWritten.GetData()), kBHCombatHumanRecordVersion);
  Kovan_Entity_DestroyAll();

  Kovan_Bytes cut = Kovan_BasicHumanRecord_Write(Record(), 1);
  cut.resize(cut.size() - 2);
  const uint8_t* cursor = cut.data();
  Kovan_MemoryReadStream stream(&cursor, cut.size());
  auto* shortRecord = new BH_BasicHuman(kGuid);
  shortRecord->Read(stream);
  EXPECT_TRUE(stream.IsInError());
  EXPECT_EQ(shortRecord->GetVariant(), 0u);
}

struct BasicStateProbe : BH_BasicHuman {
  using BH_BasicHuman::BH_BasicHuman;
  using BH_BasicHuman::CaptureStateExtras;
  using BH_BasicHuman::GetStateRecordBytes;
};

struct CombatStateProbe : BH_CombatHuman {
  using BH_CombatHuman::BH_CombatHuman;
  using BH_CombatHuman::GetStateRecordBytes;
};

TEST_F(HumanTypesTest, TheBasicHumansStateRecordEndsWithItsVariantAndTheCombatHumansIsTheHumans) {
  BasicStateProbe* basic = Make<BasicStateProbe>(kGuid, Kovan_BasicHumanRecord_Write(Record(), 1));
  ASSERT_EQ(basic->GetStateRecordBytes(), 288u);
  uint8_t record[288] = {};
  basic->CaptureStateExtras(record);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record + 284), 1u);
  EXPECT_EQ(Make<CombatStateProbe>(kOther, Kovan_CombatHumanRecord_Write(Record()))->GetStateRecordBytes(),
            284u);
}

TEST_F(HumanTypesTest, ABasicHumansDeathFiresItsLink) {
  BH_BasicHuman* basic = Read<BH_BasicHuman>(kGuid, Kovan_BasicHumanRecord_Write(Record(), 0));
  LinkToMessage77(*basic, kBHConditionBasicHumanKilled);
  basic->OnKilled(BH_DamageEvent{});
  EXPECT_EQ(Messages77(), 1u);
}

// Only an AI soldier of the player's type is excited by the kill; in a squad, its mates
// with a heart rate a little too.
TEST_F(HumanTypesTest, ACombatHumansDeathExcitesTheAISoldierThatKilledItAndItsSquad) {
  struct Case {
    const char* name;
    bool playerKiller;
    bool inSquad;
    uint32_t killer;
    float killerRise;
    float mateRise;
  };
  const Case cases[] = {
      {"AI soldier alone", false, false, kOther, 10.0f, 0.0f},
      {"AI soldier in a squad", false, true, kOther, 10.0f, 1.0f},
      {"a player's soldier", true, true, kOther, 0.0f, 0.0f},
      {"nobody", false, true, 999, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    TuneHeartRate();
    BH_CombatHuman* victim = Read<BH_CombatHuman>(kGuid, Kovan_CombatHumanRecord_Write(Record()));
    BH_SquadHuman* killer = Soldier(kOther, c.playerKiller);
    BH_SquadHuman* mate = Soldier(kMate, false);
    if (c.inSquad) {
      auto* squad = new BH_Squad(kSquadGuid);
      squad->AddMember(kOther);
      squad->AddMember(kMate);
      killer->SetSquad(kSquadGuid);
      mate->SetSquad(kSquadGuid);
    }
    const float killerBefore = HeartTarget(*killer);
    BH_DamageEvent event;
    event.m_auIds[0] = c.killer;
    victim->OnKilled(event);
    EXPECT_EQ(HeartTarget(*killer) - killerBefore, c.killerRise) << c.name;
    EXPECT_EQ(HeartTarget(*mate) - kRest, c.mateRise) << c.name;
    Kovan_Entity_DestroyAll();
    Kovan_PropertyDatabase_Clear();
  }
}

// The level factory makes each type from its records, in its own table and the humans'.
TEST_F(HumanTypesTest, LevelRecordsOfBothTypesMakeThem) {
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kGuid, kBHTypeBasicHuman, Kovan_BasicHumanRecord_Write(Record(), 1));
  Kovan_EntityChunk_Add(chunks, 0, kOther, kBHTypeCombatHuman, Kovan_CombatHumanRecord_Write(Record()));
  Load(chunks.Finish());
  ASSERT_NE(BH_BasicHuman_Find(kGuid), nullptr);
  EXPECT_EQ(BH_BasicHuman_Find(kGuid)->GetVariant(), 1u);
  EXPECT_EQ(BH_ServerHuman_Find(kGuid), BH_BasicHuman_Find(kGuid));
  ASSERT_NE(BH_CombatHuman_Find(kOther), nullptr);
  EXPECT_EQ(BH_ServerHuman_Find(kOther), BH_CombatHuman_Find(kOther));
  Kovan_Entity_DestroyAll();
  EXPECT_EQ(BH_BasicHuman_Count() + BH_CombatHuman_Count(), 0);
}

// A 123 naming a human this machine lacks makes the client of its type; the basic human's
// 288 bytes bring the variant, its bare 284 are refused, and the combat human's 284 are
// the human's record.
TEST_F(HumanTypesTest, TheStateRecordMakesEachTypesClient) {
  struct Case {
    uint16_t type;
    uint32_t length;
    bool applied;
  };
  for (const Case& c : {Case{kBHTypeBasicHuman, 288, true}, Case{kBHTypeBasicHuman, 284, false},
                        Case{kBHTypeCombatHuman, 284, true}}) {
    Kovan_Bytes record(c.length, 0);
    Kovan_StoreLittleEndian32(0x6060, record.data() + kBHHumanStateEquipmentSet);
    if (c.length == 288) Kovan_StoreLittleEndian32(1, record.data() + 284);
    Send(kBHMsgAnnounce, kKovanRouteSourceClient, kGuid, c.type, record);
    BH_HumanClient* client = BH_ClientHuman_Find(kGuid);
    ASSERT_NE(client, nullptr) << c.type << " " << c.length;
    EXPECT_EQ(client->GetType(), c.type);
    EXPECT_EQ(client->GetEquipmentSet() == 0x6060u, c.applied) << c.type << " " << c.length;
    if (c.type == kBHTypeBasicHuman) {
      ASSERT_EQ(BH_BasicHumanClient_Find(kGuid), client);
      EXPECT_EQ(BH_BasicHumanClient_Find(kGuid)->GetVariant(), c.applied ? 1u : 0u);
      EXPECT_EQ(BH_BasicHumanClient_Find(kGuid)->GetStanceAnims(17), nullptr);
    } else {
      EXPECT_EQ(BH_CombatHumanClient_Find(kGuid), client);
    }
    Kovan_Entity_DestroyAll();
    EXPECT_EQ(BH_BasicHumanClient_Count() + BH_CombatHumanClient_Count(), 0);
  }
}

}  // namespace
