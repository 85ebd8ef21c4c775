// The server human: its level record by version, the hit parts' regions, incapacitation
// instead of death (a seeded draw, heavy hits, the lines it says), speech, the heart rate
// of the player type, its messages and its 284-byte snapshot.
#include "game/characters/BH_Human.h"

#include <algorithm>
#include <cstring>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "game/characters/BH_ActorRules.h"
#include "game/items/BH_Item.h"
#include "game/characters/BH_FastRopeProp.h"
#include "game/characters/moves/BH_IncapacitatedMoves.h"
#include "game/characters/moves/BH_LadderMoves.h"
#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_Squad.h"
#include "game/options/BH_HeartRate.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"
#include "zell/perception/Zell_SoundRegistry.h"

namespace {

// Several tests count upwards from this guid, one human a row, so rows run through kOther and
// beyond. Those tests must not also place a human under kOther by name, and a guid is used again
// only once the entity that held it has been destroyed.
constexpr uint32_t kGuid = 100740;
constexpr uint32_t kOther = 100741;

// The default attacker 999 stands for nobody, the same number a hit from an unknown guid is
// reported with. A test about a killer therefore has to pass the guid of a human it has placed.
BH_DamageRecord Hit(float amount, uint32_t type = kBHDamageBullet, uint32_t attacker = 999) {
  BH_DamageRecord hit;
  hit.m_uType = type;
  hit.m_uAttacker = attacker;
  hit.m_fAmount = amount;
  return hit;
}

// The word goes out low byte first, so Word(7) is the payload {7, 0, 0, 0}. Most of the human's
// one-argument messages here (a speech category, a killer's guid) take this form.
Kovan_Bytes Word(uint32_t value) {
  Kovan_ByteWriter out;
  out.U32(value);
  return out.Bytes();
}

class HumanTest : public BH_HumanTest {};

// Keeps the ids of the messages handed to it, and the points of the goal points among them.
class RecordingAgent : public Kovan_EntityAgent {
 public:
  // The agent only borrows both vectors. They belong to the AgentHuman that makes it, so the test
  // can read them from the human without reaching for the agent.
  RecordingAgent(std::vector<uint16_t>* ids, std::vector<uint32_t>* goalPoints) : m_pIds(ids), m_pGoalPoints(goalPoints) {}
  void Activate() override {}
  void Deactivate() override {}
  void ResetBehaviours() override {}
  void Load(Kovan_Stream&) override {}
  void Save(Kovan_Stream&) const override {}
  bool PostMessage(const Kovan_Message* message) override {
    m_pIds->push_back(message->m_uId);
    // The point is the second word of the payload, bytes 4 to 7, so a shorter message is left
    // unread. A goal message of four bytes still adds its id to the first list but no point to the
    // second.
    if (message->m_uId == kBHMsgSquadGoTo && message->m_uLength >= 8)
      m_pGoalPoints->push_back(Kovan_LoadLittleEndian32(message->m_pPayload + 4));
    return true;
  }

 private:
  std::vector<uint16_t>* m_pIds;
  std::vector<uint32_t>* m_pGoalPoints;
};

// A human whose agent only records what reaches it.
class AgentHuman : public BH_TestHuman {
 public:
  // Kovan_ServerEntity is a virtual base, and C++ lets only the most derived class initialise one.
  // Without the guid here, the one that BH_TestHuman passes on would be ignored when an AgentHuman
  // is made.
  explicit AgentHuman(uint32_t guid) : Kovan_ServerEntity(guid), BH_TestHuman(guid) {}
  // The addresses are those of this human's own members, so each AgentHuman keeps a separate
  // record of what its agent got.
  Kovan_EntityAgent* CreateAgent() override { return new RecordingAgent(&m_auAgentGot, &m_auGoalPoints); }
  std::vector<uint16_t> m_auAgentGot;
  std::vector<uint32_t> m_auGoalPoints;
};

// Every field is given a value unlike its default, so one that is skipped, or read from the wrong
// offset, shows up. The ladder's state is the exception on the way back: 6 is restored from the
// record but written as 0, while the climb of 0.25 survives.
TEST_F(HumanTest, TheLevelRecordRestoresEveryFieldOfItsVersionAndTheDefaultsOfLaterOnes) {
  Kovan_HumanRecordDesc full = Record();
  full.m_uTypeCode = 7;
  full.m_bIncapacitated = true;
  full.m_uLadderState = 6;
  full.m_afLadderTop[1] = -4.0f;
  full.m_fClimb = 0.25f;
  full.m_afLadderFacing[0] = 1.0f;
  full.m_afLadderFacing[2] = 0.0f;
  full.m_bAlwaysIncapacitate = true;
  full.m_uEquipmentSet = 0x1234;
  full.m_iEquipmentMode = 2;
  // The slots become 10 to 17, all different, so a shifted or repeated slot cannot pass. The check
  // of slot 7 after writing covers the last of the eight.
  for (int32_t i = 0; i < 8; ++i) full.m_aiEquipmentSlots[i] = 10 + i;

  BH_TestHuman* human = Place(kGuid, full);
  EXPECT_EQ(human->GetHumanTypeCode(), 7);
  EXPECT_TRUE(human->IsIncapacitated());
  EXPECT_EQ(human->GetLadderState(), 6u);
  EXPECT_FLOAT_EQ(human->GetLadder().GetTop().y, -4.0f);
  EXPECT_FLOAT_EQ(human->GetLadder().GetClimb(), 0.25f);
  EXPECT_FLOAT_EQ(human->GetLadder().GetFacing().x, 1.0f);
  EXPECT_TRUE(human->IsAlwaysIncapacitated());
  EXPECT_EQ(human->GetEquipmentSet(), 0x1234u);
  EXPECT_EQ(human->GetEquipmentMode(), 2);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(human->GetEquipmentSlots()[i], 10 + i);
  EXPECT_TRUE(human->NeedsStateRefresh()) << "every read asks for a full state next";

  // What it writes reads back the same (the ladder as not climbed).
  Kovan_BufferStream written(kKovanBufferStreamDefaultSize);
  human->Write(written);
  auto* again = new BH_TestHuman(kOther);
  // The stream ends at the bytes actually written, not at the buffer's full size. A reader that
  // wants more than the writer gave then runs into the end instead of reading leftover buffer.
  Kovan_BufferStream in(written.GetData(), written.Tell());
  again->Read(in);
  EXPECT_EQ(again->GetHumanTypeCode(), 7);
  EXPECT_TRUE(again->IsIncapacitated());
  EXPECT_EQ(again->GetLadderState(), 0u);
  EXPECT_FLOAT_EQ(again->GetLadder().GetClimb(), 0.25f);
  EXPECT_TRUE(again->IsAlwaysIncapacitated());
  EXPECT_EQ(again->GetEquipmentSet(), 0x1234u);
  EXPECT_EQ(again->GetEquipmentMode(), 2);
  EXPECT_EQ(again->GetEquipmentSlots()[7], 17);
}

TEST_F(HumanTest, OlderRecordsGetTheDefaultEquipmentAndANewerOneKeepsOnlyItsBase) {
  struct Case {
    uint32_t version;
    int32_t typeCode;
    bool incapacitated;
    uint32_t equipmentSet;
    int32_t mode;
    int32_t slot;
  };
  // Read downwards, the rows show where each field joins the record. Mode and slots are in 13 but
  // not in 12, the equipment set is in 12 but not in 8, and the incapacitated flag is in 8 but not
  // in 7. Version 14 is unknown to the reader: even the type code stays 0, and the mode ends as 3
  // where the older versions give -1.
  const Case cases[] = {
      {13, 7, true, 0x1234, 2, 10},
      {12, 7, true, 0x1234, -1, -1},
      {8, 7, true, kBHDefaultEquipmentSet, -1, -1},
      {7, 7, false, kBHDefaultEquipmentSet, -1, -1},
      {5, 7, false, kBHDefaultEquipmentSet, -1, -1},  // on the actor's record
      {14, 0, false, kBHDefaultEquipmentSet, 3, -1},  // base record only
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Kovan_HumanRecordDesc record = Record(40.0f);
    record.m_uVersion = c.version;
    // Each row asks for the same values whatever its version, so a default found afterwards can
    // only come from the version and not from what the record was asked to hold.
    record.m_uTypeCode = 7;
    record.m_bIncapacitated = true;
    record.m_uEquipmentSet = 0x1234;
    record.m_iEquipmentMode = 2;
    record.m_aiEquipmentSlots[0] = 10;
    BH_TestHuman* human = Place(guid++, record);
    EXPECT_FLOAT_EQ(human->GetHealth(), 40.0f) << "the base record is read in every version";
    EXPECT_EQ(human->GetHumanTypeCode(), c.typeCode);
    EXPECT_EQ(human->IsIncapacitated(), c.incapacitated);
    EXPECT_EQ(human->GetEquipmentSet(), c.equipmentSet);
    EXPECT_EQ(human->GetEquipmentMode(), c.mode);
    EXPECT_EQ(human->GetEquipmentSlots()[0], c.slot);
    EXPECT_TRUE(human->NeedsStateRefresh());
  }
}

TEST_F(HumanTest, ARecordEndingEarlyIsRefusedWithoutReadingPastIt) {
  Kovan_Bytes bytes = Kovan_HumanRecord_Write(Record());
  // Twenty bytes off the end leave the version and the base record whole and cut into the human's
  // own fields. The read must put the stream in error and must still ask for a full state.
  bytes.resize(bytes.size() - 20);
  auto* human = new BH_TestHuman(kGuid);
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  human->Read(stream);
  EXPECT_TRUE(stream.IsInError());
  EXPECT_TRUE(human->NeedsStateRefresh());
}

TEST_F(HumanTest, HitPartsMapToTheirRegionsAndEachRegionHasOneHitPart) {
  // Many parts share a region, for example 26, 57 and 78 all give 13. Region 15 is the answer for
  // numbers that are no part, on both sides of the range: -1 and 79.
  const std::pair<int32_t, int32_t> parts[] = {
      {0, 14}, {4, 14}, {5, 6},  {25, 6}, {7, 7},  {24, 7}, {26, 13}, {57, 13}, {78, 13}, {28, 4},
      {48, 4}, {30, 5}, {47, 5}, {49, 2}, {51, 3}, {53, 0}, {56, 1},  {79, 15}, {-1, 15}};
  BH_TestHuman* human = Place(kGuid, Record());
  for (const auto& [part, region] : parts) EXPECT_EQ(human->GetRegionIndex(part), region) << "part " << part;
  // The way back gives one representative part per region, and mapping that part forward must
  // return to the region it came from. The loop starts at -1 and runs to 15 to include the regions
  // that have no part.
  for (int32_t region = -1; region <= 15; ++region) {
    const int32_t part = BH_Human::GetRegionHitPart(region);
    if (part >= 0) {
      EXPECT_EQ(human->GetRegionIndex(part), region) << "region " << region;
    } else {
      // Only these regions may answer with a negative part: those below 0, 8 to 12, and 15.
      // Regions 0 to 7, 13 and 14 must each name one, so dropping a representative part fails
      // here.
      EXPECT_TRUE(region < 0 || (region >= 8 && region <= 12) || region == 15) << "region " << region;
    }
  }
}

TEST_F(HumanTest, ExactlyTheDrawsUpToTwentyIncapacitateAndTheLineOfDeathIsSaidOnce) {
  BH_TestHuman* human = Place(kGuid, Record());
  Kovan_Random random(0x1234, 0x5678);
  // The mirror is a copy with the same state, so it foretells each draw the human will make. This
  // holds only while a lethal hit takes exactly one number from the generator; one draw more or
  // less and the two run apart from the next hit on.
  Kovan_Random mirror = random;
  human->SetRandom(&random);
  int32_t incapacitated = 0, killed = 0;
  for (int32_t i = 0; i < 120; ++i) {
    // Health and flag are put back before every hit, so that 10 - 20 is lethal again and the human
    // is not already down. The record of having announced a death is not put back, which is what
    // the count of lines at the end relies on.
    human->SetHealth(10.0f);
    human->SetIncapacitatedFlag(false);
    // The remainder runs from 0 to 100 and 20 itself counts, so 21 of 101 values incapacitate,
    // about 25 of the 120 hits. A draw of 121 gives 20 and he goes down; 122 gives 21 and he dies.
    const bool expected = mirror.Next() % 101u <= 20u;
    human->ApplyDamage(Hit(20.0f), false);
    ASSERT_EQ(human->IsIncapacitated(), expected) << "hit " << i;
    if (expected) {
      ++incapacitated;
      EXPECT_FLOAT_EQ(human->GetHealth(), 1.0f);
      EXPECT_TRUE(human->GetBody()->GetBody()->IsDisabled());
      EXPECT_TRUE(human->GetBody()->GetFlag(Kovan_Physics_BodyFlag::kIgnoreBodies));
      EXPECT_TRUE(human->GetBody()->GetFlag(Kovan_Physics_BodyFlag::kIgnoreKinematic));
    } else {
      ++killed;
      EXPECT_LE(human->GetHealth(), 0.0f);
    }
  }
  EXPECT_GT(incapacitated, 0);
  EXPECT_GT(killed, 0);
  int32_t deaths = 0;
  for (int32_t line : Lines()) deaths += line == kBHSpeechDeath ? 1 : 0;
  EXPECT_EQ(deaths, 1) << "the first lethal amount says it, incapacitated or not; later ones stay quiet";
}

TEST_F(HumanTest, HeavyHitsAndHumansWithoutRoomNeverFallIncapacitated) {
  bool always = true;
  // With this variable on, the draw no longer decides, so a row that ends in death does so because
  // of the hit, the room or the bar, and not by chance. The first row proves that the variable
  // works.
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"BH.Debug.KillMove.AlwaysIncapacitate", &always, 0, 0));
  struct Case {
    const char* what;
    BH_DamageRecord hit;
    bool room;
    bool barred;
    bool incapacitated;
  };
  const Case cases[] = {
      {"light hit, room behind", Hit(20.0f), true, false, true},
      {"above 50", Hit(60.0f), true, false, false},
      {"heavy type 0x79f3c505", Hit(20.0f, 0x79f3c505), true, false, false},
      {"heavy type 0xdcd50517", Hit(20.0f, 0xdcd50517), true, false, false},
      {"no room behind", Hit(20.0f), false, false, false},
      {"barred by the behaviours", Hit(20.0f), true, true, false},
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_TestHuman* human = Place(guid++, Record(10.0f));
    m_xServices.m_bRoom = c.room;
    human->SetIncapacitationBarred(c.barred);
    human->ApplyDamage(c.hit, false);
    EXPECT_EQ(human->IsIncapacitated(), c.incapacitated);
    // There is no third outcome: every hit here is lethal against a health of 10, so a human who
    // may not fall incapacitated is dead. A refusal must not leave him standing with health.
    EXPECT_EQ(human->GetHealth() > 0.0f, c.incapacitated);
  }
  // The variable was registered with the address of a local, so it has to go before the function
  // returns.
  Kovan_Console_UnregisterVar(u"BH.Debug.KillMove.AlwaysIncapacitate", false);
}

TEST_F(HumanTest, SpeechNeedsACategoryInRangeSpeechOnNoSilenceAndLife) {
  struct Case {
    const char* what;
    int32_t category;
    bool silenced;
    bool speechOff;
    float health;
    bool said;
  };
  // Valid categories are 0 to 30, both ends included. The last three rows use category 4, which is
  // in range, so their silence comes from the human's state and not from the number.
  const Case cases[] = {
      {"in range", 0, false, false, 100.0f, true},
      {"the last", 30, false, false, 100.0f, true},
      {"the second INJURED row", 17, false, false, 100.0f, true},
      {"31", 31, false, false, 100.0f, false},
      {"-1", -1, false, false, 100.0f, false},
      {"silenced", 4, true, false, 100.0f, false},
      {"speech off (0x8062)", 4, false, true, 100.0f, false},
      {"dead", 4, false, false, 0.0f, false},
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_xServices.m_axLines.clear();
    // Each row has a new human because speech switched off by message, silence and death all stay
    // with the one they were set on.
    BH_TestHuman* human = Place(guid, Record());
    human->SetHealth(c.health);
    human->SetSilenced(c.silenced);
    if (c.speechOff) Send(kBHMsgSpeechOff, guid, guid, 0x8033, {});
    // The category travels as an unsigned word, so -1 goes out as 0xFFFFFFFF. It has to be taken
    // as signed, or at least checked against the upper limit, to be refused.
    Send(kBHMsgSay, guid, guid, 0x8033, Word(static_cast<uint32_t>(c.category)));
    EXPECT_EQ(m_xServices.m_axLines.size(), c.said ? 1u : 0u);
    if (c.said) {
      EXPECT_EQ(m_xServices.m_axLines[0], std::make_pair(guid, c.category));
    }
    ++guid;
  }
  EXPECT_STREQ(BH_Human_SpeechCategoryName(3), "DEATH");
  // A number out of range gives an empty string and not null, which EXPECT_STREQ tells apart, so
  // the result can be printed without a check.
  EXPECT_STREQ(BH_Human_SpeechCategoryName(31), "");
}

TEST_F(HumanTest, ASurvivedHitIsInjuredAndAKillIsConfirmedOnlyByASpeakingKiller) {
  BH_TestHuman* killer = Place(kOther, Record());
  BH_TestHuman* victim = Place(kGuid, Record(30.0f));
  // Without room behind him the victim cannot fall incapacitated, so the second hit surely kills.
  // The first takes 30 to 20 and is only an injury; the second, of 40, is lethal.
  m_xServices.m_bRoom = false;
  victim->ApplyDamage(Hit(10.0f), false);
  EXPECT_EQ(Lines(), (std::vector<int32_t>{kBHSpeechInjured}));
  m_xServices.m_axLines.clear();
  victim->ApplyDamage(Hit(40.0f, kBHDamageBullet, kOther), false);
  // The order counts as well: the victim's own line comes first and the killer's confirmation
  // after it. The killer is found by the attacker guid of the hit, which is why this hit names
  // kOther.
  EXPECT_EQ(m_xServices.m_axLines, (std::vector<std::pair<uint32_t, int32_t>>{
                                       {kGuid, kBHSpeechDeath}, {kOther, kBHSpeechConfirmKill}}));

  m_xServices.m_axLines.clear();
  BH_TestHuman* second = Place(kGuid + 2, Record(10.0f));
  killer->SetSilenced(true);
  second->ApplyDamage(Hit(40.0f, kBHDamageBullet, kOther), false);
  EXPECT_EQ(Lines(), (std::vector<int32_t>{kBHSpeechDeath})) << "a silenced killer confirms nothing";
}

TEST_F(HumanTest, ThePlayerTypesAIHumanKeepsAHeartRateThatHearsHurtAndRecovery) {
  constexpr uint32_t kHurtKey = 0xE9657210u, kRecoveredKey = 0xCF851500u;
  Kovan_PropertySetDesc tuning;
  tuning.m_uSetHash = kBHPlayerHeartRateSet;
  tuning.m_axEntries = {Kovan_PropertyEntry_Make(kHurtKey, Kovan_PropertyVariant::FromFloat(10.0f)),
                        Kovan_PropertyEntry_Make(kRecoveredKey, Kovan_PropertyVariant::FromFloat(30.0f))};
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kBHHeartRateCategory;
  category.m_axSets = {tuning};
  BH_Test_LoadProperties({category});
  // An empty property set is enough here, because the heart rate depends on the human's type and
  // the tuning loaded above, not on anything in his resource.
  Kovan_PropertySet resource;

  BH_TestHuman* other = Place(kOther, Record(), 0x8034);
  other->ApplyProperties(resource);
  EXPECT_EQ(other->GetHeartRate(), nullptr) << "another type has none";

  BH_TestHuman* human = Place(kGuid, Record());
  human->ApplyProperties(resource);
  ASSERT_NE(human->GetHeartRate(), nullptr);
  const float rest = human->GetHeartRate()->GetTarget();
  m_xServices.m_bRoom = false;
  // 100 - 45 leaves 55, above half, and the target stays. The next hit leaves 45, and passing
  // below half raises it by the tuned 10.
  human->ApplyDamage(Hit(45.0f), false);
  EXPECT_FLOAT_EQ(human->GetHeartRate()->GetTarget(), rest) << "still above half";
  human->ApplyDamage(Hit(10.0f), false);
  EXPECT_FLOAT_EQ(human->GetHeartRate()->GetTarget(), rest + 10.0f) << "event 0 below half";
  // Setting the health directly raises no event, so the target still stands at rest + 10 after the
  // first 100 frames. Starting just under the mark keeps the wait short: 50 more frames carry him
  // over 70, and the tuned 30 comes on top, making rest + 40.
  human->SetHealth(69.5f);
  Frames(100);
  EXPECT_FLOAT_EQ(human->GetHeartRate()->GetTarget(), rest + 10.0f) << "regenerating, still under 70 %";
  Frames(50);
  EXPECT_GT(human->GetHealth(), 70.0f);
  EXPECT_FLOAT_EQ(human->GetHeartRate()->GetTarget(), rest + 40.0f) << "event 5 once back above 70 %";
}

TEST_F(HumanTest, MessagesFinishResurrectAndKillTheHumanAndShortPayloadsAreIgnored) {
  BH_TestHuman* human = Place(kGuid, Record());
  human->SetIncapacitatedFlag(true);
  // Incapacitated with 1 health is the state a refused death leaves behind. The two-byte message
  // must change nothing, so the full one that follows still finds him in it and can finish him.
  human->SetHealth(1.0f);
  Send(kBHMsgFinishOff, kGuid, kGuid, 0x8033, {0, 0});
  EXPECT_TRUE(human->IsIncapacitated()) << "a finishing blow without its killer's guid";
  Send(kBHMsgFinishOff, kGuid, kGuid, 0x8033, Word(kOther));
  EXPECT_FALSE(human->IsIncapacitated());
  EXPECT_LE(human->GetHealth(), 0.0f);
  Send(kBHMsgResurrect, kGuid, kGuid, 0x8033, {});
  EXPECT_FLOAT_EQ(human->GetHealth(), 100.0f);
  Send(kBHMsgDieNow, kGuid, kGuid, 0x8033, {});
  EXPECT_FLOAT_EQ(human->GetHealth(), 0.0f);
}

TEST_F(HumanTest, TheControllerStateSetsThePostureAndItsTime) {
  BH_TestHuman* human = Place(kGuid, Record());
  Kovan_ActorPoseDesc pose;
  pose.m_afPosition[0] = 3.0f;
  // The six low bits of 0x3F set crouched, alert and the four client bits. The message is 96 bytes
  // long, and one byte less must be dropped whole: neither posture nor position may be taken from
  // it.
  Kovan_Bytes shortState = Kovan_HumanControllerState_Write(pose, 0x3F);
  shortState.resize(95);
  Send(kBHMsgControllerState, kGuid, kGuid, 0x8033, shortState);
  EXPECT_FALSE(human->IsCrouched()) << "95 bytes are not a state";
  // Moving the clock makes the arrival time differ from the time he was placed, so the time check
  // below cannot pass on an old value.
  StepClock(0.5);
  Send(kBHMsgControllerState, kGuid, kGuid, 0x8033, Kovan_HumanControllerState_Write(pose, 0x3F));
  EXPECT_TRUE(human->IsCrouched());
  EXPECT_TRUE(human->IsAlert());
  const uint32_t client = kBHPostureClient5 | kBHPostureClient6 | kBHPostureClient10 | kBHPostureClient11;
  EXPECT_EQ(human->GetPostureFlags() & client, client);
  EXPECT_FLOAT_EQ(human->GetPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(human->GetLastStateTime(), Kovan_Time_GetClock().scaledTotal);
  Send(kBHMsgControllerState, kGuid, kGuid, 0x8033, Kovan_HumanControllerState_Write(pose, 0x0));
  // A state of 0 clears the crouch and the client bits, so the message replaces them and does not
  // merely add to them. Alert is left out of this check.
  EXPECT_EQ(human->GetPostureFlags() & (client | kBHPostureCrouched), 0u);
}

TEST_F(HumanTest, TheSnapshotIsTheHumansRecordAndTheFirstOneAsksForAFullState) {
  BH_TestHuman* human = Place(kGuid, Record());
  human->SetCrouched(true);
  human->SetPostureMode(2);
  Frames(2);
  const auto snapshots = TwinGot(kKovanMsgNetRecord);
  // Two are needed because the request for a full state is in the first snapshot only; with a
  // single one, first and last would be the same record and the checks below would contradict each
  // other.
  ASSERT_GE(snapshots.size(), 2u);
  BH_HumanState first, later;
  ASSERT_TRUE(first.Decode(snapshots[0].data(), static_cast<uint32_t>(snapshots[0].size())));
  ASSERT_TRUE(later.Decode(snapshots.back().data(), static_cast<uint32_t>(snapshots.back().size())));
  EXPECT_TRUE(first.IsSet(kBHHumanBitStateRefresh));
  EXPECT_FALSE(later.IsSet(kBHHumanBitStateRefresh));
  EXPECT_TRUE(later.IsSet(kBHHumanBitCrouched));
  EXPECT_TRUE(later.IsSet(kBHHumanBitAlert)) << "an AI human is alert after loading";
  EXPECT_FALSE(later.IsSet(kBHHumanBitPlayerControlled));
  EXPECT_EQ(later.m_uPostureMode, 2u);
  EXPECT_EQ(later.m_uEquipmentSet, human->GetEquipmentSet());
  EXPECT_EQ(later.m_aiEquipmentSlots[0], 0) << "slots travel only in mode 2";
}

}  // namespace

namespace {

bool Yes() { return true; }
bool No() { return false; }
int32_t NoTeam(uint32_t) { return kBHNoTeam; }

// 123 records of the human's size the twin has had.
size_t FullStates(const std::vector<std::vector<uint8_t>>& announcements) {
  // Message 123 also carries other payloads, so the length decides: only a payload of exactly the
  // human's state size counts as a full state.
  size_t count = 0;
  for (const auto& payload : announcements) count += payload.size() == kBHHumanStateBytes ? 1 : 0;
  return count;
}

// The list is global because the scoring hook is a plain function without an object to write to.
// Every case empties it first.
std::vector<std::pair<uint32_t, BH_DamageEvent>> g_axHumanScored;
void RecordScore(uint32_t victim, const BH_DamageEvent& report) { g_axHumanScored.push_back({victim, report}); }

// In a match a finishing blow the human names itself for (the console's kill) is scored
// as its own death by its own hand; one naming another was scored as its move began.
TEST_F(HumanTest, InAMatchAFinishingBlowNamingTheHumanItselfIsScoredAndAnotherIsNot) {
  BH_ActorRules match = {Yes, Yes, No, No, NoTeam};
  match.ScoreKill = RecordScore;
  // The rules are handed over by address and are a local of this test, so they are taken out again
  // after the loop.
  BH_ActorRules_Set(&match);
  struct Case {
    uint32_t m_uGuid;
    uint32_t m_uKiller;
    bool m_bScored;
  };
  // Killer and victim being the same guid is what makes the first row count. In the second, kGuid
  // finishes kOther: the victim still dies, but nothing is scored.
  const Case kCases[] = {{kGuid, kGuid, true}, {kOther, kGuid, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.m_uGuid == c.m_uKiller ? "its own" : "another's");
    g_axHumanScored.clear();
    BH_TestHuman* human = Place(c.m_uGuid, Record());
    Send(kBHMsgFinishOff, c.m_uGuid, c.m_uGuid, 0x8033, Word(c.m_uKiller));
    EXPECT_LE(human->GetHealth(), 0.0f);
    ASSERT_EQ(g_axHumanScored.size(), c.m_bScored ? 1u : 0u);
    if (!c.m_bScored) continue;
    EXPECT_EQ(g_axHumanScored[0].first, c.m_uGuid);
    EXPECT_EQ(g_axHumanScored[0].second.m_auIds[0], c.m_uKiller) << "its own killer";
  }
  BH_ActorRules_Set(nullptr);
}

TEST_F(HumanTest, InAMatchAHumanUnheardForASecondSendsItsFullStateEveryFrameUntilAStateArrives) {
  const BH_ActorRules match = {Yes, Yes, No, No, NoTeam};
  BH_ActorRules_Set(&match);
  // A frame is 0.02 s, so 40 frames reach 0.8 s and send nothing, and 55 reach 1.1 s. Sending
  // starts near frame 50, which gives about five full states; the check asks for four to allow for
  // the frame on the edge.
  BH_TestHuman* human = Place(kGuid, Record());
  Frames(40);  // 0.8 s
  EXPECT_EQ(FullStates(TwinGot(123)), 0u);
  Frames(15);  // past 1 s
  const size_t sent = FullStates(TwinGot(123));
  EXPECT_GE(sent, 4u);
  Frames(5);
  EXPECT_EQ(FullStates(TwinGot(123)), sent + 5) << "one every frame";
  Send(kBHMsgControllerState, kGuid, kGuid, 0x8033,
       Kovan_HumanControllerState_Write(Kovan_ActorPoseDesc{}, 0));
  Frames(5);
  EXPECT_EQ(FullStates(TwinGot(123)), sent + 5) << "a state message silences it for a second";
  // The 60 frames add 1.2 s to the five since his last message, well past the second after which a
  // living human would start sending again. The unchanged count therefore comes from his death.
  human->SetHealth(0.0f);
  Frames(60);
  EXPECT_EQ(FullStates(TwinGot(123)), sent + 5) << "nor does a dead human";
}

}  // namespace

namespace {

TEST_F(HumanTest, AHitIsHeardNamingItsCauseAndTheTwinGetsTheLinesToPlay) {
  Place(kOther, Record());
  BH_TestHuman* human = Place(kGuid, Record());
  m_xServices.m_bRoom = false;
  // Placing the humans may already have left sounds, so the registry is emptied before the hits.
  // The loop below then keeps only the kind that a hit makes, because other kinds may be in the
  // list too.
  Zell_SoundRegistry_Clear();
  human->ApplyDamage(Hit(5.0f, kBHDamageBullet, kOther), false);
  // No entity has the guid 123456, so the sound must name 999 as its cause and not pass the stray
  // guid on to whoever hears it.
  BH_DamageRecord unknown = Hit(5.0f, kBHDamageBullet, 123456);
  human->ApplyDamage(unknown, false);
  std::vector<uint32_t> causes;
  for (const Zell_SoundRecord& sound : Zell_SoundRegistry_GetNewestFirst()) {
    if (sound.m_iKindFlags != 0x10001) continue;
    EXPECT_EQ(sound.m_uSourceId, kGuid);
    EXPECT_FLOAT_EQ(sound.m_fRadius, 20.0f);
    causes.push_back(sound.m_uExtraWord);
  }
  EXPECT_EQ(causes, (std::vector<uint32_t>{999, kOther})) << "newest first; an unknown attacker is none";
  Zell_SoundRegistry_Clear();

  Send(kBHMsgSpeechLine, kGuid, kGuid, 0x8033, Word(7));
  Send(kBHMsgForClient, kGuid, kGuid, 0x8033, Word(8));
  EXPECT_EQ(TwinGot(kBHMsgSpeechLine), (std::vector<std::vector<uint8_t>>{{7, 0, 0, 0}}));
  EXPECT_EQ(TwinGot(kBHMsgForClient), (std::vector<std::vector<uint8_t>>{{8, 0, 0, 0}}));
}

TEST(HumanShuffle, GuidsComeOutInANewOrderOrTheShuffleGivesUpAfterFourDrawsEach) {
  const uint32_t guids[] = {11, 12, 13, 14, 15};
  uint32_t out[5];
  // The fixed seed matters. Five guids are allowed 4 x 5 = 20 draws, and if a draw that hits a
  // used one is wasted, about 11.4 are needed on average. Some 6 in 100 seeds would still run out,
  // so changing the seed can make the shuffle answer false.
  Kovan_Random random(0xABCD, 0x1234);
  ASSERT_TRUE(BH_Human_ShuffleGuids(guids, 5, out, random));
  std::vector<uint32_t> sorted(out, out + 5);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<uint32_t>{11, 12, 13, 14, 15}));

  Kovan_Random untouched(1, 2);
  uint32_t one = 0;
  EXPECT_TRUE(BH_Human_ShuffleGuids(guids, 1, &one, untouched));
  EXPECT_EQ(one, 11u);
  EXPECT_EQ(untouched.GetS0(), 1u) << "a list of one takes no draw";

  // 300 guids want about 1900 draws to place; 1200 run out.
  std::vector<uint32_t> many(300), shuffled(300);
  for (uint32_t i = 0; i < 300; ++i) many[i] = 1000 + i;
  Kovan_Random seeded(0x5555, 0x7777);
  // The mirror starts from the same state and is moved on by 1200 draws. Comparing both state
  // words then shows that the shuffle stopped at its limit exactly, neither earlier nor one draw
  // later.
  Kovan_Random mirror = seeded;
  EXPECT_FALSE(BH_Human_ShuffleGuids(many.data(), 300, shuffled.data(), seeded));
  for (int32_t i = 0; i < 4 * 300; ++i) mirror.Next();
  EXPECT_EQ(seeded.GetS0(), mirror.GetS0()) << "exactly 4 x count draws";
  EXPECT_EQ(seeded.GetS1(), mirror.GetS1());
  // When the shuffle gives up, the output is only partly filled. A caller has to look at the
  // answer or skip 999, as it would otherwise take the filler for a guid.
  EXPECT_EQ(shuffled.back(), 999u) << "a position never reached keeps 999";
}

}  // namespace

namespace {

TEST_F(HumanTest, AnAllysLethalHitWaitsForTheFinishAndAPlayersHitIsHalvedIntoItsTally) {
  Kovan_HumanRecordDesc ally = Record(10.0f);
  ally.m_xCharacter.m_xActor.m_iAllegiance = 1;
  BH_TestHuman* human = Place(kGuid, ally);
  // The hit of 20 is lethal against 10 health, yet the ally keeps the 10. What shows that it was
  // taken is the announced death, so health alone does not tell that an ally is waiting for his
  // finish.
  human->ApplyDamage(Hit(20.0f), false);
  EXPECT_FLOAT_EQ(human->GetHealth(), 10.0f) << "single player: the ally's health is not lowered";
  EXPECT_TRUE(human->IsDeathAnnounced());
  EXPECT_FALSE(human->IsIncapacitated());

  Kovan_HumanRecordDesc player = Record(100.0f);
  player.m_xCharacter.m_xActor.m_uActorFlags = 1 | kBHActorPlayerControlled;
  player.m_xCharacter.m_xActor.m_uPlayerValue = 5;
  BH_TestHuman* controlled = Place(kOther, player);
  controlled->ApplyDamage(Hit(30.0f), false);
  controlled->ApplyDamage(Hit(10.0f), false);
  // Hits of 30 and 10 make 40, of which half goes into the tally. The health loses the full
  // amount, 100 - 40 = 60, so the halving must not reach the damage itself.
  EXPECT_FLOAT_EQ(controlled->GetDamageWhileControlled(), 20.0f);
  EXPECT_FLOAT_EQ(controlled->GetHealth(), 60.0f) << "a player's hit is no kill";
  EXPECT_EQ(controlled->GetHeartRate(), nullptr) << "a player's human has no heart rate of its own";
  // 300 frames are 6 s, twice the time in which the AI human of the heart-rate test regains
  // health, so a player's human who recovered at all would show it here.
  Frames(300);
  EXPECT_FLOAT_EQ(controlled->GetHealth(), 60.0f) << "a player's human regains no health by itself";
}

// The death of an actor is heard (kind 0x10000); a player's human waiting to be
// resurrected makes none.
bool DeathHeard() {
  for (const Zell_SoundRecord& sound : Zell_SoundRegistry_GetNewestFirst()) {
    if (sound.m_iKindFlags == 0x10000) return true;
  }
  return false;
}

TEST_F(HumanTest, APlayersHumanDoesNotDieWhileResurrectOnDeathIsSet) {
  bool resurrect = true;
  ASSERT_TRUE(Kovan_Console_RegisterBoolVar(u"BH.Player.ResurrectOnDeath", &resurrect, 0, 0));
  Kovan_HumanRecordDesc player = Record(10.0f);
  player.m_xCharacter.m_xActor.m_uActorFlags = 1 | kBHActorPlayerControlled;
  player.m_xCharacter.m_xActor.m_uPlayerValue = 5;
  BH_TestHuman* human = Place(kGuid, player);
  Zell_SoundRegistry_Clear();
  // The kill that must stay unheard comes first, while the registry is still empty. After the
  // second one a death sound is there, and its absence could no longer be shown.
  human->OnKilled(BH_DamageEvent{});
  EXPECT_FALSE(DeathHeard());
  // Writing the local is enough to switch the setting, because the console variable reads through
  // the address it was given. The same reason makes it necessary to unregister it at the end.
  resurrect = false;
  human->OnKilled(BH_DamageEvent{});
  EXPECT_TRUE(DeathHeard());
  Zell_SoundRegistry_Clear();
  Kovan_Console_UnregisterVar(u"BH.Player.ResurrectOnDeath", false);
}

}  // namespace

namespace {

TEST_F(HumanTest, TheResourceGivesTheTypeCodeVoiceAndEquipmentUnlessTheSlotsAreExplicit) {
  constexpr uint32_t kResourceSet = 0x7A11;
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kResourceSet;
  set.m_axEntries = {
      Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("Type"), Kovan_PropertyVariant::FromInt(4)),
      Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("Equipment"), Kovan_PropertyVariant::FromHash(0xE0E0)),
      Kovan_PropertyEntry_Make(0x661d3a4b, Kovan_PropertyVariant::FromInt(3)),
  };
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kBHActorCategory;
  category.m_axSets = {set};
  BH_Test_LoadProperties({category});
  const Kovan_PropertySet* resource = Kovan_PropertySet_Find(kBHActorCategory, kResourceSet);
  ASSERT_NE(resource, nullptr);

  struct Case {
    int32_t mode;
    uint32_t set;
    int32_t modeAfter;
  };
  // Modes 3 and -1 give way to the resource: its set 0xE0E0 replaces 0x1234 and the mode becomes
  // 3. Modes 2 and 0 keep what the record said. Type code and voice come from the resource in all
  // four rows.
  const Case cases[] = {{3, 0xE0E0, 3}, {-1, 0xE0E0, 3}, {2, 0x1234, 2}, {0, 0x1234, 0}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Kovan_HumanRecordDesc record = Record();
    record.m_uEquipmentSet = 0x1234;
    record.m_iEquipmentMode = c.mode;
    BH_TestHuman* human = Place(guid++, record);
    human->ApplyProperties(*resource);
    EXPECT_EQ(human->GetHumanTypeCode(), 4);
    EXPECT_EQ(human->GetVoiceSet(), 3u);
    EXPECT_EQ(human->GetEquipmentSet(), c.set);
    EXPECT_EQ(human->GetEquipmentMode(), c.modeAfter);
  }
}

}  // namespace

namespace {

// The human's rifle: clip of 30, the store holding `reserve` of its rounds.
constexpr uint32_t kRifle = 0x51F1E;

BH_ActorItem& GiveRifle(BH_Human& human, int32_t clip, float reserve = 0.0f) {
  // One key serves as the weapon, its pickup and its kind of ammunition, which ties the clip to
  // the store. The reserve goes into the inventory under that kind, apart from the clip, so a test
  // can give an empty clip and a full store.
  BH_ActorItem& rifle = human.GetInventory()->Weapons().Add(kRifle);
  rifle.m_uPickupKey = kRifle;
  rifle.SetAmmoKind(kRifle);
  rifle.SetClipSize(30);
  rifle.SetClip(clip);
  human.GetInventory()->AddAmmo(kRifle, reserve);
  human.GetInventory()->Weapons().Select(kRifle, true, 0);
  return rifle;
}

Kovan_Bytes Notice(uint32_t group, uint32_t item, uint16_t quantity, size_t length = kBHItemNoticeBytes) {
  BH_ItemNotice notice;
  notice.m_uGroup = group;
  notice.m_uItem = item;
  notice.m_uAction = kBHActionFire;
  notice.m_uQuantity = quantity;
  // The buffer has the full size while the notice is encoded and is cut only afterwards, so a
  // short notice is a true beginning of a valid one and the encoder never writes past the end.
  Kovan_Bytes bytes(kBHItemNoticeBytes);
  notice.Encode(bytes.data());
  bytes.resize(length);
  return bytes;
}

TEST_F(HumanTest, TheServersWeaponKeepsTheRoundsTheShootersNoticeCounts) {
  // The quantity is the number of rounds left, not the number fired: 29 sets the clip to 29. It is
  // capped at the clip size, so 40 gives 30. The refused notices leave the 12 that is set before
  // every row.
  struct Case {
    const char* what;
    Kovan_Bytes payload;
    int32_t clip;
  } cases[] = {
      {"a shot of the rifle", Notice(kBHGroupWeapon, kRifle, 29), 29},
      {"the last round", Notice(kBHGroupWeapon, kRifle, 0), 0},
      {"more than a clip holds", Notice(kBHGroupWeapon, kRifle, 40), 30},
      {"an explosive's notice", Notice(kBHGroupExplosive, kRifle, 5), 12},
      {"a weapon it does not carry", Notice(kBHGroupWeapon, kRifle + 1, 5), 12},
      {"15 bytes", Notice(kBHGroupWeapon, kRifle, 5, 15), 12},
  };
  BH_TestHuman* human = Place(kGuid, Record());
  BH_ActorItem& rifle = GiveRifle(*human, 12);
  for (const Case& c : cases) {
    rifle.SetClip(12);
    Send(kBHMsgItemUseNotice, kGuid, kGuid, 0x8033, c.payload);
    EXPECT_EQ(rifle.GetClip(), c.clip) << c.what;
  }
}

// A shot from the ground fires the weapon once more: a round off the selected one, or off
// the first an AI soldier carries while its server selected none.
TEST_F(HumanTest, AShotFromTheGroundSpendsARoundOfTheWeaponTheHumanAimsWith) {
  struct Case {
    const char* what;
    bool selected;
    int32_t clipSize;
    int32_t clip;
    int32_t after;
  } cases[] = {
      {"the selected rifle", true, 30, 12, 11},
      {"no weapon selected: the first", false, 30, 12, 11},
      {"an empty clip", true, 30, 0, 0},
      {"a weapon counting no rounds", true, 0, 0, 0},
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    BH_TestHuman* human = Place(++guid, Record());
    BH_ActorItem& rifle = human->GetInventory()->Weapons().Add(kRifle);
    rifle.SetClipSize(c.clipSize);
    rifle.SetClip(c.clip);
    if (c.selected) human->GetInventory()->Weapons().Select(kRifle, true, 0);
    Send(kBHMsgIncapacitatedFire, guid, guid, 0x8033, {});
    EXPECT_EQ(rifle.GetClip(), c.after) << c.what;
  }
}

// Where a human dies its weapon stays, as a dropped pickup with the rounds left: an AI
// soldier's always, a player's only in multiplayer.
TEST_F(HumanTest, ADyingHumansWeaponIsLeftWhereItFellWithItsRounds) {
  const BH_ActorRules match = {Yes, Yes, No, No, NoTeam};
  struct Case {
    const char* what;
    bool player, multiplayer, armed;
    int32_t clip;
    float reserve;
    int32_t dropped;  // -1: no pickup
  } cases[] = {
      {"an AI soldier", false, false, true, 17, 60.0f, 17},
      {"an empty clip takes the store", false, false, true, 0, 12.5f, 12},
      {"and half a round more goes up", false, false, true, 0, 12.6f, 13},
      {"a single player's own human", true, false, true, 17, 0.0f, -1},
      {"a player in a match", true, true, true, 17, 0.0f, 17},
      {"an unarmed soldier", false, false, false, 0, 0.0f, -1},
  };
  for (const Case& c : cases) {
    // The rules are set anew for every row. The last row is single player, so the loop ends with
    // no rules in place and no pointer to the local left behind.
    BH_ActorRules_Set(c.multiplayer ? &match : nullptr);
    Kovan_HumanRecordDesc record = Record();
    if (c.player) record.m_xCharacter.m_xActor.m_uActorFlags = 1 | kBHActorPlayerControlled;
    BH_TestHuman* human = Place(kGuid, record);
    if (c.armed) GiveRifle(*human, c.clip, c.reserve);
    // The lambda below captures nothing, so it can reach only a variable of static storage. Such a
    // variable keeps its value between rows, hence the reset; otherwise a row that drops nothing
    // would see the pickup of the row before.
    static const BH_Pickup* dropped;
    dropped = nullptr;
    human->OnKilled(BH_DamageEvent{});
    BH_Pickup_ForEach([](BH_Pickup& pickup) { dropped = &pickup; });
    if (c.dropped < 0) {
      EXPECT_EQ(dropped, nullptr) << c.what;
    } else if (dropped == nullptr) {
      ADD_FAILURE() << c.what << ": nothing dropped";
    } else {
      EXPECT_EQ(dropped->GetItemHash(), kRifle) << c.what;
      EXPECT_EQ(dropped->GetAmount(), c.dropped) << c.what;
      EXPECT_NE(dropped->GetPickupFlags() & kBHPickupDropped, 0u) << c.what;
      EXPECT_FLOAT_EQ(dropped->GetLifetime(), -1.0f) << c.what;
      EXPECT_FLOAT_EQ(dropped->GetPosition().x, human->GetPosition().x) << c.what;
      // Up is towards negative y here, so the pickup appears 1.4 units above the human's position
      // and not below it.
      EXPECT_FLOAT_EQ(dropped->GetPosition().y, human->GetPosition().y - 1.4f) << c.what;
    }
    // This frees kGuid for the next row and removes the dropped pickup, which the next search
    // would otherwise find.
    Kovan_Entity_DestroyAll();
  }
}

}  // namespace

// The agent's messages reach the human's agent; a released grenade reaches it only from a
// living human no longer holding one (else the actor finishes the throw).
TEST_F(HumanTest, TheAgentsMessagesReachTheAgentAndAReleasedGrenadeOnlyFromTheLiving) {
  AgentHuman* human = Make<AgentHuman>(kGuid, Kovan_HumanRecord_Write(Record()));
  Kovan_Entity_PostLoadAll();
  human->StartAgent();
  // Starting the agent may already have sent it messages, so the list is emptied to hold only what
  // the test sends.
  human->m_auAgentGot.clear();
  for (uint16_t id : {kBHMsgAgentUseItem, kBHMsgAgentItemAction, kBHMsgSquadGoTo, kBHMsgGrenadeReleased})
    Send(id, kGuid, kGuid, 0x8033, Word(0));
  // From here on nothing more may reach the agent. The first release follows a held grenade and
  // the second comes from a dead human, so the expected list still ends with the one release sent
  // in the loop.
  Send(kBHMsgGrenadeHeld, kGuid, kGuid, 0x8033, {});
  Send(kBHMsgGrenadeReleased, kGuid, kGuid, 0x8033, {});
  human->SetHealth(0.0f);
  Send(kBHMsgGrenadeReleased, kGuid, kGuid, 0x8033, {});
  EXPECT_EQ(human->m_auAgentGot, (std::vector<uint16_t>{kBHMsgAgentUseItem, kBHMsgAgentItemAction,
                                                       kBHMsgSquadGoTo, kBHMsgGrenadeReleased}));
}

// A member asking to lead leads its squad; given an area to sweep, the leader hands the
// lead to the next living member.
TEST_F(HumanTest, AHumanLeadsItsSquadByMessageAndHandsTheLeadOnToSweepAnArea) {
  constexpr uint32_t kSquadGuid = 100750;
  BH_Squad* squad = Make<BH_Squad>(kSquadGuid, Kovan_SquadRecord_Write({}));
  Place(kGuid, Record());
  BH_TestHuman* second = Place(kOther, Record());
  // The squad, not the human, receives this message, and the new member's guid is its second word.
  // The human learns of his squad through it, which the check after the loop makes sure of before
  // the lead is tested.
  for (uint32_t guid : {kGuid, kOther}) Send(kBHMsgSquadAddMember, kSquadGuid, 0, 0, [guid] {
      Kovan_ByteWriter out;
      out.U32(0);
      out.U32(guid);
      return out.Bytes();
    }());
  ASSERT_EQ(second->GetSquad(), kSquadGuid);
  Send(kBHMsgLeadSquad, kOther, kOther, 0x8033, {});
  EXPECT_EQ(squad->GetLeader(), kOther);
  // An empty payload is enough to hand on the lead, though it would not be enough to start a
  // sweep. The lead goes from kOther back to kGuid, the only other living member.
  Send(kBHMsgSweepArea, kOther, kOther, 0x8033, {});
  EXPECT_EQ(squad->GetLeader(), kGuid);
}

// 0x8009 sends him to sweep an order zone, with the mode's flags. His frames end the task
// once the zone is finished, or, after he has entered it (which the zone is told), once
// none of its active points is left.
TEST_F(HumanTest, ASweepTaskLastsUntilItsZoneIsFinishedOrHasNoActivePointLeft) {
  constexpr uint32_t kZone = 105345;
  BH_Test_Population() = BH_PopulationDouble{};
  BH_PopulationLink_Install(&kBHTestPopulationLink);
  BH_GoalDouble& zone = BH_Test_Population().m_xGoals[kZone];
  zone.m_auFirst = {105346};
  BH_TestHuman* human = Place(kGuid, Record());
  // The payload is three words: one left at 0, then the zone and the mode. Mode 1 leaves the first
  // flag clear and sets the second.
  auto sweep = [&](uint32_t mode) {
    Kovan_ByteWriter out;
    out.U32(0);
    out.U32(kZone);
    out.U32(mode);
    Send(kBHMsgSweepArea, kGuid, kGuid, 0x8033, out.Bytes());
    return human->GetSweepTask();
  };
  Send(kBHMsgSweepArea, kGuid, kGuid, 0x8033, Word(0));
  EXPECT_EQ(human->GetSweepTask(), nullptr) << "a payload without zone and mode";
  BH_SquadOrder* task = sweep(1);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->m_uGoal, kZone);
  EXPECT_EQ(task->m_uState, 0u);
  EXPECT_EQ(task->m_uFlagA, 0u);
  EXPECT_EQ(task->m_uFlagB, 1u);
  Frames(1);
  ASSERT_EQ(human->GetSweepTask(), task) << "the behaviours move a new task on";
  // His frames alone leave a new task in state 0, so the test does the behaviours' part and moves
  // it to 1. From there the frames take over: 1 becomes 2 once the zone contains him.
  task->m_uState = 1;
  Frames(1);
  EXPECT_EQ(task->m_uState, 1u) << "not in the zone yet";
  zone.m_bContainsAll = true;
  Frames(1);
  EXPECT_EQ(task->m_uState, 2u);
  // The zone must be told of his arrival once. A count above 1 would mean that it is told again on
  // every frame he spends inside.
  EXPECT_EQ(zone.m_iStarts, 1);
  Frames(1);
  EXPECT_EQ(task->m_uState, 2u) << "a point left to check";
  zone.m_auFirst.clear();
  Frames(2);
  EXPECT_EQ(human->GetSweepTask(), nullptr);
  ASSERT_NE(sweep(2), nullptr);
  // A finished zone ends the task from any state; this one is still in state 0 and he has not been
  // marked as inside.
  zone.m_bFinished = true;
  Frames(1);
  EXPECT_EQ(human->GetSweepTask(), nullptr) << "the zone finished";
  BH_PopulationLink_Install(nullptr);
}

// On a sweep he counts and collects his zone's event points by kind, and asks his agent
// to check every first-kind point and one of the second kind drawn at random, never the
// excluded point nor 999, and no point that is not an event point.
TEST_F(HumanTest, ASweepAsksHisAgentToCheckEveryFirstKindPointAndOneDrawnOfTheSecond) {
  constexpr uint32_t kZone = 105345;
  constexpr uint32_t kA = 105346, kB = 105347, kMissing = 105348, kC = 105349, kD = 105350, kE = 105351;
  for (uint32_t point : {kA, kB, kC, kD, kE}) Make<BH_EventPoint>(point, Kovan_EventPointRecord_Bytes({}));
  BH_Test_Population() = BH_PopulationDouble{};
  BH_PopulationLink_Install(&kBHTestPopulationLink);
  BH_GoalDouble& zone = BH_Test_Population().m_xGoals[kZone];
  // Of the four entries only kA and kB are event points: 999 is nobody and kMissing was not
  // created above. Counting and collecting still report all four, and it is only the choice of the
  // next check that leaves them out.
  zone.m_auFirst = {kA, 999, kB, kMissing};
  zone.m_auSecond = {kC, kD, kE};
  AgentHuman* human = Make<AgentHuman>(kGuid, Kovan_HumanRecord_Write(Record()));
  Kovan_Entity_PostLoadAll();
  human->StartAgent();
  // Starting from -1 shows that both counts are really written as 0 when there is no sweep, and
  // not just left alone.
  int32_t first = -1, second = -1;
  human->CountAreaMembers(&first, &second, true);
  EXPECT_EQ(first, 0) << "no sweep";
  EXPECT_EQ(second, 0);
  Send(kBHMsgSweepArea, kGuid, kGuid, 0x8033, [] {
    Kovan_ByteWriter out;
    out.U32(0).U32(kZone).U32(1);
    return out.Bytes();
  }());
  human->CountAreaMembers(&first, &second, false);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 3);
  std::vector<uint32_t> firstList, secondList;
  human->CollectAreaMembers(&firstList, &secondList);
  EXPECT_EQ(firstList, zone.m_auFirst);
  EXPECT_EQ(secondList, zone.m_auSecond);

  // The choice draws from the global generator, so seeding it makes the 300 rounds repeatable. It
  // is reset at the end to keep this sequence out of other tests.
  Kovan_Random_Global().Seed(2718);
  // Twelve draws do not always place three points; such a round asks for no second one.
  int32_t drawn[3] = {}, outOfDraws = 0;
  for (int round = 0; round < 300; ++round) {
    human->m_auGoalPoints.clear();
    human->PickNextCheck(kB);
    ASSERT_GE(human->m_auGoalPoints.size(), 1u);
    ASSERT_LE(human->m_auGoalPoints.size(), 2u);
    EXPECT_EQ(human->m_auGoalPoints[0], kA) << "999, the excluded and the missing point are not asked";
    if (human->m_auGoalPoints.size() == 1) {
      ++outOfDraws;
      continue;
    }
    const uint32_t other = human->m_auGoalPoints[1];
    ASSERT_TRUE(other == kC || other == kD || other == kE);
    // kC, kD and kE are consecutive guids, so the difference is an index from 0 to 2. Giving them
    // other numbers would write outside the array.
    ++drawn[other - kC];
  }
  // About 293 rounds ask for a second point, so each of the three can expect around 98. The bound
  // of 60 allows for chance and still fails if one point is favoured or skipped.
  for (const int32_t count : drawn) EXPECT_GT(count, 60) << "each second-kind point is drawn";
  // With one chance in three per draw, a given point is missing after twelve draws with
  // probability (2/3)^12. For three points that is about 2.3 % of the rounds, some 7 of 300, which
  // lies well inside the bounds.
  EXPECT_GT(outOfDraws, 0);
  EXPECT_LT(outOfDraws, 30);
  human->m_auGoalPoints.clear();
  zone.m_auSecond = {kC};
  human->PickNextCheck(kC);
  // With its only second-kind point excluded, the sweep asks for none of that kind. kB is asked
  // again because this time it is not the one excluded.
  EXPECT_EQ(human->m_auGoalPoints, (std::vector<uint32_t>{kA, kB})) << "the only second-kind point excluded";
  Kovan_Random_ResetGlobal();
  BH_PopulationLink_Install(nullptr);
}

namespace {

// The 56-byte request of a prepared grenade's holder: type, object, place, rotation, velocity.
Kovan_Bytes GrenadeRequest(uint16_t type, const Kovan_Vector3& at, const Kovan_Vector3& velocity) {
  // The offsets follow from the order of writing: place at 8, rotation at 20, velocity at 36 and
  // two last words at 48, 56 bytes in all. The rotation is the identity, with its w last.
  Kovan_ByteWriter out;
  out.U16(type).U16(0).U32(kGuid);
  out.F32(at.x).F32(at.y).F32(at.z);
  out.F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);
  out.F32(velocity.x).F32(velocity.y).F32(velocity.z);
  out.U32(0).U32(2);
  return out.Bytes();
}

}  // namespace

TEST_F(HumanTest, AGrenadeRequestThrowsTheGrenadeFromThePlaceAskedAndOtherTypesNothing) {
  BH_TestHuman* human = Place(kGuid, Record());
  const Kovan_Vector3 at{1.0f, -1.5f, 2.0f}, velocity{0.0f, -2.0f, 6.0f};
  Send(kBHMsgSpawnEntity, kGuid, kGuid, 0x8033, GrenadeRequest(0x8022, at, velocity));
  EXPECT_EQ(BH_ThrownObject_Count(), 0) << "only a grenade is placed this way";
  Kovan_Bytes shortRequest = GrenadeRequest(kBHTypeGrenade, at, velocity);
  // One byte too few must refuse the whole request, even though the type, place and velocity are
  // all still there.
  shortRequest.pop_back();
  Send(kBHMsgSpawnEntity, kGuid, kGuid, 0x8033, shortRequest);
  EXPECT_EQ(BH_ThrownObject_Count(), 0) << "a request of 55 bytes";

  Send(kBHMsgSpawnEntity, kGuid, kGuid, 0x8033, GrenadeRequest(kBHTypeGrenade, at, velocity));
  ASSERT_EQ(BH_ThrownObject_Count(), 1);
  // The cast relies on the type asked for: kBHTypeGrenade is the only one that makes an object
  // this way. The guid comes from the human, who remembers the last grenade he threw.
  const auto* grenade = static_cast<const BH_Grenade*>(BH_ThrownObject_Find(human->GetLastGrenade()));
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->GetOwner(), kGuid);
  EXPECT_NEAR(grenade->GetPosition().x, at.x, 1e-4f);
  EXPECT_NEAR(grenade->GetPosition().z, at.z, 1e-4f);
  EXPECT_NEAR(grenade->GetVelocity().z, velocity.z, 1e-3f) << "the velocity asked, not a template's";
  EXPECT_EQ(human->GetUseTarget(), kBHNoUseTarget);
}

TEST_F(HumanTest, TheObjectInHandNamesTheTemplateTheNextGrenadeRequestThrows) {
  BH_TestHuman* human = Place(kGuid, Record());
  BH_LaunchPayload inHand;
  inHand.m_uTemplate = Kovan_Hash_NameNoCase("FragObject");
  // Attaching means that the object stays in his hand, so no thrown object exists yet. The human
  // keeps only the template, and the later request, which names none, takes it from him.
  inHand.m_bAttach = true;
  uint8_t bytes[kBHLaunchPayloadBytes];
  inHand.ToPayload(bytes);
  Send(kBHMsgThrowGrenade, kGuid, kGuid, 0x8033, Kovan_Bytes(bytes, bytes + sizeof bytes));
  EXPECT_EQ(BH_ThrownObject_Count(), 0) << "held, not yet thrown";
  Send(kBHMsgSpawnEntity, kGuid, kGuid, 0x8033, GrenadeRequest(kBHTypeGrenade, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 5.0f}));
  ASSERT_EQ(BH_ThrownObject_Count(), 1);
  const BH_ThrownObject* grenade = BH_ThrownObject_Find(human->GetLastGrenade());
  ASSERT_NE(grenade, nullptr);
  ASSERT_NE(grenade->GetTemplate(), nullptr);
  EXPECT_EQ(grenade->GetTemplate()->m_uHash, inHand.m_uTemplate);
}

TEST_F(HumanTest, TheRopeTakenDropsARopeWhoseBodyFitsItsLengthInHalfUnitSteps) {
  // Lengths below 3.5 share the shortest body and those from 10 on share the longest. In between a
  // length is rounded down to its half unit, so 6.75 takes the body for 6.5 and 9.99 the one for
  // 9.5. The pairs 3.49 and 3.5, and 9.99 and 10, hold the two edges.
  const struct {
    float length;
    uint32_t body;
  } lengths[] = {{0.0f, 0x82e0b2da}, {3.49f, 0x82e0b2da}, {3.5f, 0x82e0b2df}, {4.0f, 0x82e0b69b},
                 {6.75f, 0x82e0be22}, {9.99f, 0x82e0c965}, {10.0f, 0xd934151a}, {40.0f, 0xd934151a}};
  for (const auto& c : lengths) EXPECT_EQ(BH_FastRope_BodyTemplate(c.length), c.body) << c.length;

  BH_TestHuman* human = Place(kGuid, Record());
  human->GetLadder().Restore(1, {0.0f, -6.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
  human->GetLadder().RestoreFacing({1.0f, 0.0f, 0.0f});
  // The guid is looked up before the message because the rope takes the next free one. Any entity
  // made between this line and the message would take it instead, and the search would find the
  // wrong thing or nothing.
  const uint32_t prop = Kovan_Entity_PeekNextGuid();
  Send(kBHMsgRopeTaken, kGuid, kGuid, 0x8033, {});
  const BH_PhysicsObject* rope = BH_PhysicsObject_Find(prop);
  ASSERT_NE(rope, nullptr);
  // The facing is (1, 0, 0), so the whole 0.27 goes along x. The height is subtracted because up
  // is negative y, which puts the rope 1.21 above his position.
  EXPECT_NEAR(rope->GetPosition().x, human->GetPosition().x + 0.27f, 1e-4f) << "out along the facing";
  EXPECT_NEAR(rope->GetPosition().y, human->GetPosition().y - 1.21f, 1e-4f) << "up at the hands";
  EXPECT_EQ(rope->GetPropertySetHash(), Kovan_Hash_NameNoCase("fastrope"));
}
