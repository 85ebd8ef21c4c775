// The squad human (type 0x8033) and its client: made from level records of 0x8005 and
// 0x8033, its derived level record by version, its 300-byte state record, the awaited
// finish (0x80CB), the client's creation from the state record, spotting and the squad's
// alert, and the respawn invulnerability of a match.
#include "game/characters/BH_SquadHuman.h"

#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/ai/BH_AIAgent.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_SquadHumanClient.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_Squad.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr uint32_t kGuid = 245100;
constexpr uint32_t kPlain = 245101;

// The derived fields as a record carries them; which of them a version writes is the
// reader's business, so each case lists its own bytes.
struct Derived {
  bool spotted = true;
  uint32_t heldPoint = 77;
  float countdown = 0.5f;
  bool secondSeen = true;
  float reserved[2] = {12.0f, 34.0f};
  uint32_t sets[4] = {0x11, 0x22, 0x33, 0x44};
  bool general = false;
};

Kovan_Bytes DerivedRecord(uint32_t version, const Kovan_HumanRecordDesc& human) {
  const Derived d;
  Kovan_ByteWriter out;
  out.U32(version).Raw(Kovan_HumanRecord_Write(human));
  if (version < 1001 || version > 1007) return out.Bytes();
  out.U8(d.spotted ? 1 : 0);
  if (version >= 1002) out.U32(d.heldPoint);
  if (version >= 1003 && version <= 1005) out.F32(d.countdown);
  if (version >= 1004) out.U8(d.secondSeen ? 1 : 0);
  if (version >= 1005) out.F32(d.reserved[0]).F32(d.reserved[1]);
  if (version >= 1006) {
    for (uint32_t set : d.sets) out.U32(set);
  }
  if (version >= 1007) out.U8(d.general ? 1 : 0);
  return out.Bytes();
}

class SquadHumanTest : public BH_HumanTest {
 protected:
  static BH_SquadHuman* Read(const Kovan_Bytes& record) { return Make<BH_SquadHuman>(kGuid, record); }
};

// What each version leaves in the fields: read as written, or the defaults (spotted
// false, countdown -1, second seen false, held point 999, reserved 45 and 20, no sets,
// the general list).
TEST_F(SquadHumanTest, TheDerivedRecordReadsTheFieldsOfItsVersionAndLeavesTheOthersAtTheirDefaults) {
  struct Case {
    uint32_t version;
    bool spotted;
    uint32_t heldPoint;
    float countdown;
    bool secondSeen;
    float reserved0;
    uint32_t set1;
    bool general;
  };
  const Case cases[] = {
      {1000, false, 999, -1.0f, false, 45.0f, 0, true},  {1001, true, 999, -1.0f, false, 45.0f, 0, true},
      {1002, true, 77, -1.0f, false, 45.0f, 0, true},    {1003, true, 77, 0.5f, false, 45.0f, 0, true},
      {1004, true, 77, 0.5f, true, 45.0f, 0, true},      {1005, true, 999, 0.5f, true, 12.0f, 0, true},
      {1006, true, 999, -1.0f, true, 12.0f, 0x11, true}, {1007, true, 999, -1.0f, true, 12.0f, 0x11, false},
      {1008, false, 999, -1.0f, false, 45.0f, 0, true},
  };
  Kovan_HumanRecordDesc human = Record();
  human.m_uEquipmentSet = 0xABCD;
  for (const Case& c : cases) {
    BH_SquadHuman* squad = Read(DerivedRecord(c.version, human));
    EXPECT_EQ(squad->GetEquipmentSet(), 0xABCDu) << c.version << ": the human's record is read whole first";
    EXPECT_EQ(squad->IsSpotted(), c.spotted) << c.version;
    EXPECT_EQ(squad->GetHeldPoint(), c.heldPoint) << c.version;
    EXPECT_FLOAT_EQ(squad->GetSpotCountdown(), c.countdown) << c.version;
    EXPECT_EQ(squad->IsSecondTargetSeen(), c.secondSeen) << c.version;
    EXPECT_FLOAT_EQ(squad->GetReservedValue(0), c.reserved0) << c.version;
    EXPECT_EQ(squad->GetKillMoveSet(1), c.set1) << c.version;
    EXPECT_EQ(squad->UsesGeneralKillMoveList(), c.general) << c.version;
    delete squad;
  }
}

TEST_F(SquadHumanTest, APlainHumanRecordIsReadAsTheHumansAndAWrittenRecordReadsBackTheSame) {
  Kovan_HumanRecordDesc human = Record();
  human.m_uEquipmentSet = 0x5151;
  BH_SquadHuman* plain = Make<BH_SquadHuman>(kPlain, Kovan_HumanRecord_Write(human));
  EXPECT_EQ(plain->GetEquipmentSet(), 0x5151u);
  EXPECT_EQ(plain->GetHeldPoint(), kBHNoHeldPoint);

  BH_SquadHuman* squad = Read(DerivedRecord(1007, human));
  Kovan_BufferStream written(kKovanBufferStreamDefaultSize);
  squad->Write(written);
  EXPECT_EQ(Kovan_LoadLittleEndian32(written.GetData()), kBHSquadHumanRecordVersion);
  const Kovan_Bytes bytes(written.GetData(), written.GetData() + written.Tell());
  delete plain;
  BH_SquadHuman* again = Make<BH_SquadHuman>(kPlain, bytes);
  EXPECT_EQ(again->GetEquipmentSet(), 0x5151u);
  EXPECT_TRUE(again->IsSpotted());
  EXPECT_TRUE(again->IsSecondTargetSeen());
  EXPECT_FLOAT_EQ(again->GetReservedValue(1), 34.0f);
  for (int32_t type = 1; type <= kBHKillMoveSetCount; ++type)
    EXPECT_EQ(again->GetKillMoveSet(type), 0x11u * static_cast<uint32_t>(type));
  EXPECT_FALSE(again->UsesGeneralKillMoveList());
}

TEST_F(SquadHumanTest, ARecordThatEndsInsideItsDerivedFieldsLeavesTheStreamInError) {
  Kovan_Bytes record = DerivedRecord(1007, Record());
  record.resize(record.size() - 6);
  const uint8_t* cursor = record.data();
  Kovan_MemoryReadStream stream(&cursor, record.size());
  auto* squad = new BH_SquadHuman(kGuid);
  squad->Read(stream);
  EXPECT_TRUE(stream.IsInError());
  EXPECT_EQ(squad->GetType(), kBHTypeSquadHuman);
}

// The state record carries the sets after the human's 284 bytes; the creation record is
// the human's own.
struct StateProbe : BH_SquadHuman {
  using BH_SquadHuman::BH_SquadHuman;
  using BH_SquadHuman::CaptureStateExtras;
  using BH_SquadHuman::GetSnapshotBytes;
  using BH_SquadHuman::GetStateRecordBytes;
};

TEST_F(SquadHumanTest, TheStateRecordIsThreeHundredBytesWithTheFourSetsAtTheEnd) {
  StateProbe* squad = Make<StateProbe>(kGuid, DerivedRecord(1006, Record()));
  EXPECT_EQ(squad->GetSnapshotBytes(), 284u);
  ASSERT_EQ(squad->GetStateRecordBytes(), 300u);
  uint8_t record[300] = {};
  squad->CaptureStateExtras(record);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Kovan_LoadLittleEndian32(record + 284 + 4 * i), 0x11u * (i + 1));
}

// 0x80CB sets or clears posture bit 7 and the actor's behaviour bit 6 and goes on to the
// twin; setting it is this machine's own game logic's alone, and the value is exactly 4 bytes.
TEST_F(SquadHumanTest, TheAwaitedFinishFollowsTheValueOnlyFromThisMachineAndOnlyWithItsFourBytes) {
  struct Case {
    const char* name;
    Kovan_Bytes payload;
    int32_t machine;
    bool before;
    bool after;
    size_t copies;
  };
  Kovan_ByteWriter one, zero, shortOne;
  one.U32(1);
  zero.U32(0);
  shortOne.U8(1).U8(0).U8(0);
  const Case cases[] = {
      {"set here", one.Bytes(), 0, false, true, 1},
      {"cleared here", zero.Bytes(), 0, true, false, 1},
      {"cleared by another machine", zero.Bytes(), 2, true, false, 1},
      {"set by another machine", one.Bytes(), 2, false, false, 0},
      {"three bytes", shortOne.Bytes(), 0, false, false, 0},
      {"no payload", {}, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    auto* squad = new BH_SquadHuman(kGuid);
    m_pxTwin = new Kovan_RecordingClient(kGuid);
    squad->SetAwaitingFinish(c.before);
    Send(kBHMsgAwaitFinish, kGuid, kGuid, kBHTypeSquadHuman, c.payload, c.machine);
    EXPECT_EQ(squad->IsAwaitingFinish(), c.after) << c.name;
    EXPECT_EQ((squad->GetBehaviourFlags() & kBHBehaviourAwaitingFinish) != 0, c.after) << c.name;
    EXPECT_EQ(TwinGot(kBHMsgAwaitFinish).size(), c.copies) << c.name;
    Kovan_Entity_DestroyAll();
  }
}

// 0x8069 and 0x806A ask the twin to show and hide the selected weapon, from this machine's
// game behaviours only.
TEST_F(SquadHumanTest, TheWeaponIsShownAndHiddenOnTheTwinOnlyAtThisMachinesAsking) {
  new BH_SquadHuman(kGuid);
  Send(kBHMsgShowWeapon, kGuid, kGuid, kBHTypeSquadHuman, {});
  Send(kBHMsgHideWeapon, kGuid, kGuid, kBHTypeSquadHuman, {});
  Send(kBHMsgShowWeapon, kGuid, kGuid, kBHTypeSquadHuman, {}, 2);
  Send(kBHMsgHideWeapon, kGuid, kGuid, kBHTypeSquadHuman, {}, 2);
  const std::vector<std::pair<uint32_t, bool>> asked = {{kGuid, true}, {kGuid, false}};
  EXPECT_EQ(m_xServices.m_axShownWeapons, asked) << "another machine's are refused";
}

bool Yes() { return true; }
bool No() { return false; }
int32_t NoTeam(uint32_t) { return -1; }

// Damage from a squad human that is not hostile is dropped, unless forced, of the type
// that always hurts, or in a match with friendly fire; other sources always hurt.
TEST_F(SquadHumanTest, TheFriendlyFireRuleDecidesWhatASquadMatesHitDoes) {
  struct Case {
    const char* name;
    int32_t attackerAllegiance;
    bool match;
    bool friendlyFire;
    uint32_t type;
    bool forced;
    bool fromSquadHuman;
    bool hurts;
  };
  const Case cases[] = {
      {"a squad mate's bullet", 3, false, false, kBHDamageBullet, false, true, false},
      {"forced", 3, false, false, kBHDamageBullet, true, true, true},
      {"the type that always hurts", 3, false, false, kBHDamageAlwaysAllowed, false, true, true},
      {"an enemy", 2, false, false, kBHDamageBullet, false, true, true},
      {"a team-mate in a match with friendly fire", 3, true, true, kBHDamageBullet, false, true, true},
      {"a team-mate in a match without it", 3, true, false, kBHDamageBullet, false, true, false},
      {"no squad human", 3, false, false, kBHDamageBullet, false, false, true},
  };
  for (const Case& c : cases) {
    const BH_ActorRules rules = {c.match ? Yes : No, c.match ? Yes : No, c.friendlyFire ? Yes : No, Yes,
                                 NoTeam};
    BH_ActorRules_Set(&rules);
    Kovan_HumanRecordDesc victimRecord = Record(), attackerRecord = Record();
    // Not the player's allies (1), whose fatal hits in single player only make them wait.
    victimRecord.m_xCharacter.m_xActor.m_iAllegiance = 3;
    attackerRecord.m_xCharacter.m_xActor.m_iAllegiance = c.attackerAllegiance;
    BH_SquadHuman* victim = Read(DerivedRecord(1007, victimRecord));
    if (c.fromSquadHuman) Make<BH_SquadHuman>(kPlain, DerivedRecord(1007, attackerRecord));
    BH_DamageRecord hit;
    hit.m_uType = c.type;
    hit.m_uAttacker = kPlain;
    hit.m_fAmount = 10.0f;
    victim->ApplyDamage(hit, c.forced);
    EXPECT_EQ(victim->GetHealth() < 100.0f, c.hurts) << c.name;
    Kovan_Entity_DestroyAll();
  }
}

class VictimServices : public BH_RecordingHumanServices {
 public:
  bool IsKillMoveVictim(uint32_t) override { return m_bVictim; }
  bool m_bVictim = false;
};

// The level's link on the finishing-move victim's condition fires once, on the first frame
// the twin is a victim, and never again while the human lives.
TEST_F(SquadHumanTest, BecomingAFinishingMovesVictimFiresItsLinkOnce) {
  VictimServices services;
  BH_HumanServices_Install(&services);
  BH_SquadHuman* squad = Read(DerivedRecord(1007, Record()));
  LinkToMessage77(*squad, kBHConditionFinishingMoveVictim);
  squad->FrameUpdate();
  EXPECT_EQ(Messages77(), 0u);
  services.m_bVictim = true;
  squad->FrameUpdate();
  squad->FrameUpdate();
  EXPECT_EQ(Messages77(), 1u);
  EXPECT_TRUE(squad->IsKillMoveEventSent());
  BH_HumanServices_Install(&m_xServices);
}

// Level records of both types make squad humans, in their own table and the humans'.
TEST_F(SquadHumanTest, LevelRecordsOfThePlainAndTheSquadTypeMakeSquadHumans) {
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kGuid, kBHTypeHuman, Kovan_HumanRecord_Write(Record()));
  Kovan_EntityChunk_Add(chunks, 0, kPlain, kBHTypeSquadHuman, DerivedRecord(1007, Record()));
  Load(chunks.Finish());
  for (uint32_t guid : {kGuid, kPlain}) {
    BH_SquadHuman* squad = BH_ServerSquadHuman_Find(guid);
    ASSERT_NE(squad, nullptr) << guid;
    EXPECT_EQ(squad->GetType(), kBHTypeSquadHuman) << guid;
    EXPECT_EQ(BH_ServerHuman_Find(guid), squad) << guid;
  }
  EXPECT_FALSE(BH_ServerSquadHuman_Find(kPlain)->UsesGeneralKillMoveList());
  Kovan_Entity_DestroyAll();
  EXPECT_EQ(BH_ServerSquadHuman_Count(), 0);
}

// A state record of either type naming a human this machine lacks makes a squad human's
// client, which applies the human part; the human's bare 284 bytes are refused, and any
// other length is read as the actor's announcement, never as a human's record.
TEST_F(SquadHumanTest, TheStateRecordMakesTheClientAndOnlyItsOwnLengthIsApplied) {
  struct Case {
    uint16_t type;
    uint32_t length;
    bool applied;
  };
  for (const Case& c : {Case{kBHTypeHuman, 300, true}, Case{kBHTypeSquadHuman, 300, true},
                        Case{kBHTypeSquadHuman, 284, false}, Case{kBHTypeSquadHuman, 301, false}}) {
    Kovan_Bytes record(c.length, 0);
    Kovan_StoreLittleEndian32(0x6060, record.data() + kBHHumanStateEquipmentSet);
    Send(kBHMsgAnnounce, kKovanRouteSourceClient, kGuid, c.type, record);
    BH_SquadHumanClient* client = BH_SquadHumanClient_Find(kGuid);
    ASSERT_NE(client, nullptr) << c.type << " " << c.length;
    EXPECT_EQ(client->GetType(), kBHTypeSquadHuman);
    EXPECT_EQ(BH_ClientHuman_Find(kGuid), client);
    EXPECT_EQ(client->GetEquipmentSet() == 0x6060u, c.applied) << c.type << " " << c.length;
    Kovan_Entity_DestroyAll();
    EXPECT_EQ(BH_SquadHumanClient_Count(), 0);
  }
}

// A squad human with its agent, placed at x, of the allegiance, among the squad's members.
class SquadSpottingTest : public SquadHumanTest {
 protected:
  static constexpr uint32_t kTarget = 245120;
  static constexpr uint32_t kSquad = 245130;
  // Eight frames make the delay exactly, so the countdown lands on 0.
  static constexpr float kFrame = 0.125f;

  static BH_SquadHuman* Soldier(uint32_t guid, float x, int32_t allegiance = 0, float health = 100.0f,
                                bool playerControlled = false) {
    Kovan_HumanRecordDesc record = Record(health);
    record.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_xPosition = {x, 0.0f, 0.0f};
    record.m_xCharacter.m_xActor.m_iAllegiance = allegiance;
    if (playerControlled) record.m_xCharacter.m_xActor.m_uActorFlags |= kBHActorPlayerControlled;
    BH_SquadHuman* human = Make<BH_SquadHuman>(guid, Kovan_HumanRecord_Write(record));
    human->StartAgent();
    return human;
  }
  static BH_AIPerceptionMemory& Memory(const BH_SquadHuman& human) {
    return dynamic_cast<BH_AIAgent*>(human.GetAgent())->GetPerception();
  }
  static void Squad(const std::vector<uint32_t>& members) {
    Kovan_SquadRecordDesc squad;
    squad.m_auMembers = members;
    Make<BH_Squad>(kSquad, Kovan_SquadRecord_Write(squad));
  }
  size_t Announcements() const {
    size_t count = 0;
    for (int32_t line : Lines()) count += line == kBHSpeechEnemySpotted ? 1 : 0;
    return count;
  }
  // Frames of the human's own update; the announcement count after each.
  std::vector<size_t> Run(BH_SquadHuman& human, int frames) {
    std::vector<size_t> out;
    for (int i = 0; i < frames; ++i) {
      StepClock(kFrame);
      human.FrameUpdate();
      out.push_back(Announcements());
    }
    return out;
  }
};

// First sight of a live target starts a second of the human's own time; the announcement,
// its links and nothing more follow; losing the target rearms it.
TEST_F(SquadSpottingTest, ALiveTargetIsAnnouncedOnceAfterASecondOfItsOwnTime) {
  BH_SquadHuman* human = Soldier(kGuid, 0.0f);
  Soldier(kTarget, 10.0f, 1);
  LinkToMessage77(*human, kBHConditionEnemySpotted);
  Memory(*human).m_uPrimaryTarget = kTarget;
  // Spotted on the first frame, then eight frames to 0 s left.
  EXPECT_EQ(Run(*human, 11), (std::vector<size_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(Messages77(), 1u);
  EXPECT_TRUE(human->IsSpotted());

  Memory(*human).m_uPrimaryTarget = kBHNoTarget;
  Run(*human, 1);
  EXPECT_FALSE(human->IsSpotted());
  EXPECT_EQ(human->GetSpotCountdown(), -1.0f);
  Memory(*human).m_uPrimaryTarget = kTarget;
  EXPECT_EQ(Run(*human, 9).back(), 2u) << "a target seen anew is announced anew";
}

TEST_F(SquadSpottingTest, TimeOnlyRunsWhileTheHumanIsUnhinderedAndOnlyALiveTargetIsSpotted) {
  struct Case {
    const char* name;
    bool twin;
    bool playerControlled;
    float targetHealth;
  };
  for (const Case& c :
       {Case{"no client twin", false, false, 100.0f}, Case{"player-controlled", true, true, 100.0f},
        Case{"dead target", true, false, 0.0f}}) {
    m_xServices.m_bTwin = c.twin;
    BH_SquadHuman* human = Soldier(kGuid, 0.0f, 0, 100.0f, c.playerControlled);
    Soldier(kTarget, 10.0f, 1, c.targetHealth);
    Memory(*human).m_uPrimaryTarget = kTarget;
    EXPECT_EQ(Run(*human, 20).back(), 0u) << c.name;
    EXPECT_EQ(human->IsSpotted(), c.targetHealth > 0.0f) << c.name;
    Kovan_Entity_DestroyAll();
    m_xServices.m_axLines.clear();
  }
  m_xServices.m_bTwin = true;
}

// A dead human's movement holds no target any more.
TEST_F(SquadSpottingTest, DeathTakesTheMovementsTarget) {
  BH_SquadHuman* human = Soldier(kGuid, 0.0f);
  BH_AIAgent* agent = dynamic_cast<BH_AIAgent*>(human->GetAgent());
  ASSERT_NE(agent, nullptr);
  agent->GetController().m_uTarget = kTarget;
  human->OnKilled(BH_DamageEvent{});
  EXPECT_EQ(agent->GetController().m_uTarget, kBHNoTarget);
}

// The alert reaches the human itself and every living, active squad-mate of its allegiance
// with the target's position; the others and a member that is no squad human get nothing.
TEST_F(SquadSpottingTest, TheAlertReachesLivingActiveMatesOfItsAllegianceAndItself) {
  BH_SquadHuman* human = Soldier(kGuid, 0.0f);
  BH_SquadHuman* mate = Soldier(245141, 2.0f);
  BH_SquadHuman* enemy = Soldier(245142, 3.0f, 1);
  BH_SquadHuman* dead = Soldier(245143, 4.0f, 0, 0.0f);
  BH_SquadHuman* idle = Soldier(245144, 5.0f);
  idle->SetEnabled(false);
  Soldier(kTarget, 10.0f, 1);
  Squad({kGuid, 245141, 245142, 245143, 245144, 245199});
  human->SetSquad(kSquad);
  human->AlertSquad(kTarget);
  struct Case {
    const char* name;
    const BH_SquadHuman* member;
    bool alerted;
  };
  for (const Case& c :
       {Case{"itself", human, true}, Case{"mate", mate, true}, Case{"other allegiance", enemy, false},
        Case{"dead", dead, false}, Case{"inactive", idle, false}}) {
    EXPECT_EQ(Memory(*c.member).m_bAlerted, c.alerted) << c.name;
    if (c.alerted) {
      EXPECT_EQ(Memory(*c.member).m_xStimulusPosition.x, 10.0f) << c.name;
    }
  }
  human->AlertSquad(245199);  // no such target: nothing
}

// In a match the first state sent makes the human undamageable for its resource's tuned
// time, which the frame update counts down; single player, an untuned or zero time leave it
// damageable, and a later send (a stale-state resend) does not renew it.
TEST_F(SquadHumanTest, TheFirstStateSentInAMatchGivesTheTunedRespawnInvulnerabilityOnce) {
  constexpr uint32_t kResource = 0x5e7c0001;
  struct Case {
    const char* name;
    bool match;
    bool tuned;
    float seconds;
    bool shielded;
  };
  for (const Case& c :
       {Case{"a match", true, true, 0.5f, true}, Case{"single player", false, true, 0.5f, false},
        Case{"untuned", true, false, 0.5f, false}, Case{"zero time", true, true, 0.0f, false}}) {
    const BH_ActorRules rules = {c.match ? Yes : No, No, No, No, NoTeam};
    BH_ActorRules_Set(&rules);
    if (c.tuned) {
      Kovan_PropertySetDesc set;
      set.m_uSetHash = kResource;
      set.m_axEntries = {
          Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("Multiplayer.Respawn.InvulnerabilityTime"),
                                   Kovan_PropertyVariant::FromFloat(c.seconds))};
      Kovan_PropertyCategoryDesc players;
      players.m_uHash = Kovan_Hash_NameNoCase("Players");
      players.m_axSets = {set};
      BH_Test_LoadProperties({players});
    }
    Kovan_HumanRecordDesc record = Record();
    record.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = kResource;
    BH_SquadHuman* human = Read(DerivedRecord(1007, record));
    const auto damageable = [&] { return (human->GetObjectFlags() & kKovanObjDestructible) != 0; };
    human->SendToMachine(0, true);
    EXPECT_EQ(damageable(), !c.shielded) << c.name;
    for (int i = 0; i < 5; ++i) {
      StepClock(0.125);
      human->FrameUpdate();
    }
    EXPECT_TRUE(damageable()) << c.name << ": the time ran out";
    human->SendToMachine(0, true);
    EXPECT_TRUE(damageable()) << c.name << ": a resend does not renew it";
    Kovan_Entity_DestroyAll();
    Kovan_PropertyDatabase_Clear();
  }
  BH_ActorRules_Set(nullptr);
}

}  // namespace
