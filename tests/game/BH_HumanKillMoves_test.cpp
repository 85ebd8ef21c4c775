// The server's choice of a finishing move: which definitions are candidates for a side
// (the type's, with camera paths, for the weapon class; categories by the parent chain),
// the order they are tried in (least used first, then higher priority, equal ones in the
// rotation's order), the request's exact reading, and the requests the attacker's server
// actor refuses (a target at the reach or further, a place outside it, a dead target, no
// candidates), a match's score of a finishing move's kill, and the move kept until both
// sides are over.
#include "game/characters/BH_HumanKillMoves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_KillMoveRecord.h"
#include "game/objects/BH_DamageRecords.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_KillMoveWriter.h"

namespace {

constexpr uint32_t kAttacker = 105125;
constexpr uint32_t kTarget = 105126;
constexpr uint32_t kPath = 0xCA11;

Kovan_KillMoveDesc Move(const char* name, int32_t category, uint32_t type, int32_t priority = 0,
                        std::vector<uint32_t> paths = {kPath}) {
  Kovan_KillMoveDesc move;
  move.m_sName = name;
  move.m_iCategory = category;
  move.m_uMoveType = type;
  move.m_uAttackerAnimation = 0xA;
  move.m_uTargetAnimation = 0xB;
  move.m_auCameraPaths = std::move(paths);
  move.m_iPriority = priority;
  move.m_bHasPriority = priority != 0;
  return move;
}

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// A character's twin on this machine, for the move to start on.
class Twin : public BH_ActorClient {
 public:
  explicit Twin(uint32_t guid) : Kovan_Entity(guid), BH_ActorClient(0x802C) {}
};

struct Scored {
  uint32_t victim;
  BH_DamageEvent report;
};
std::vector<Scored> g_axScored;
void Score(uint32_t victim, const BH_DamageEvent& report) { g_axScored.push_back({victim, report}); }
bool InAMatch() { return true; }
bool Alone() { return false; }

class HumanKillMovesTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_KillMoves_ResetUsage();
  }
  void TearDown() override {
    BH_ActorRules_Set(nullptr);
    g_axScored.clear();
    BH_KillMoves_ResetUsage();
    Kovan_PropertyDatabase_Clear();
    BH_ObjectsTest::TearDown();
  }
  static void Load(const std::vector<Kovan_KillMoveDesc>& moves) {
    BH_Test_LoadProperties({Kovan_KillMoveWriter_Category(moves)});
  }
  // A fresh case: no moves, no use counts, nothing scored, and the rules of `multiplayer`.
  void Begin(bool (*multiplayer)()) {
    Kovan_PropertyDatabase_Clear();
    BH_KillMoves_ResetUsage();
    g_axScored.clear();
    m_xRules = BH_ActorRules{};
    m_xRules.IsMultiplayer = multiplayer;
    m_xRules.ScoreKill = Score;
    BH_ActorRules_Set(&m_xRules);
  }
  struct Pair {
    BH_Actor* attacker;
    BH_Actor* target;
    Twin* attackerTwin;
    Twin* targetTwin;
  };
  // The attacker at the origin and its target 2 m off, each with its twin here, and the
  // one move from behind started on the target where it stands.
  static Pair StartFromBehind() {
    Load({Move("Behind", 0, 2)});
    Pair pair{Place(kAttacker, 0.0f, 100.0f), Place(kTarget, 2.0f, 100.0f), new Twin(kAttacker), new Twin(kTarget)};
    BH_KillMoveRequest request;
    request.m_uTarget = kTarget;
    request.m_uMoveType = 2;
    request.m_xPosition = {2.0f, 0.0f, 0.0f};
    EXPECT_EQ(BH_KillMoves_Start(*pair.attacker, request), kBHKillMovePassed);
    return pair;
  }
  static BH_Actor* Place(uint32_t guid, float x, float health) {
    auto* actor = new BH_Actor(guid, 0x802C);
    Kovan_ActorRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(x, health);
    const Kovan_Bytes bytes = Kovan_ActorRecord_Write(record);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    actor->Read(stream);
    actor->SetHealth(health);
    return actor;
  }

  BH_ActorRules m_xRules{};
};

TEST_F(HumanKillMovesTest, CandidatesAreTheSidesMovesWithCameraPathsForTheWeapon) {
  Kovan_KillMoveDesc rifleOnly = Move("RifleBehind", 0, 2);
  rifleOnly.m_sWeaponClass = "Rifle";
  Kovan_KillMoveDesc anyWeapon = Move("NoneBehind", 0, 2);
  anyWeapon.m_sWeaponClass = "None";
  Load({Move("Behind", 0, 2), Move("Front", 0, 1), Move("NoCamera", 0, 2, 0, {}), rifleOnly, anyWeapon,
        Move("RepeatBehind", 5, 2)});
  std::vector<uint32_t> behind = BH_KillMoves_Candidates(0, 2, H("None"));
  std::sort(behind.begin(), behind.end());
  std::vector<uint32_t> expected = {H("Behind"), H("NoneBehind")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(behind, expected) << "in the database's order";
  const std::vector<uint32_t> withRifle = BH_KillMoves_Candidates(0, 2, H("Rifle"));
  EXPECT_EQ(withRifle.size(), 3u) << "the rifle's own move joins the ones for any weapon";
  EXPECT_EQ(BH_KillMoves_Candidates(0, 1, H("None")), std::vector<uint32_t>{H("Front")});
  EXPECT_EQ(BH_KillMoves_Candidates(5, 2, H("None")), std::vector<uint32_t>{H("RepeatBehind")});
  EXPECT_TRUE(BH_KillMoves_Candidates(6, 2, H("None")).empty()) << "no seventh category";
  EXPECT_EQ(BH_KillMoves_CategoryOf(H("RepeatBehind")), 5);
  EXPECT_EQ(BH_KillMoves_CategoryOf(0x1234), 0) << "an unknown definition";
}

TEST_F(HumanKillMovesTest, TheLeastUsedIsTriedFirstThenTheHigherPriorityThenTheRotationsOrder) {
  Load({Move("A", 0, 2, 1), Move("B", 0, 2, 5), Move("C", 0, 2, 1), Move("D", 0, 2, 1)});
  const std::vector<uint32_t> candidates = {H("A"), H("B"), H("C"), H("D")};
  auto order = [&candidates](int32_t first) {
    std::vector<uint32_t> hashes;
    for (const BH_KillMoveUsage& usage : BH_KillMoves_Order(candidates, first)) hashes.push_back(usage.m_uDefinition);
    return hashes;
  };
  EXPECT_EQ(order(0), (std::vector<uint32_t>{H("B"), H("A"), H("C"), H("D")}));
  EXPECT_EQ(order(2), (std::vector<uint32_t>{H("B"), H("C"), H("D"), H("A")})) << "equal ones keep the rotation";
  BH_KillMoves_NoteUsed(H("B"));
  BH_KillMoves_NoteUsed(H("C"));
  EXPECT_EQ(order(2), (std::vector<uint32_t>{H("D"), H("A"), H("B"), H("C")})) << "used ones go last";
  EXPECT_EQ(BH_KillMoves_TimesUsed(H("B")), 1);
  BH_KillMoves_ResetUsage();
  EXPECT_EQ(BH_KillMoves_TimesUsed(H("B")), 0) << "the counts start again";
}

TEST_F(HumanKillMovesTest, TheRequestIsReadOnlyWhole) {
  BH_KillMoveRequest request;
  request.m_uTarget = kTarget;
  request.m_uMoveType = 2;
  request.m_uCategory = 5;
  request.m_xPosition = {1.0f, 2.0f, 3.0f};
  request.m_xOrientation = {0.0f, 0.0f, 0.0f, 2.0f};
  uint8_t bytes[kBHKillMoveRequestBytes + 1] = {};
  BH_KillMoveRequest_Write(request, reinterpret_cast<uint8_t(&)[kBHKillMoveRequestBytes]>(bytes));
  BH_KillMoveRequest read;
  ASSERT_TRUE(BH_KillMoveRequest_Read(bytes, kBHKillMoveRequestBytes, &read));
  EXPECT_EQ(read.m_uTarget, kTarget);
  EXPECT_EQ(read.m_uMoveType, 2u);
  EXPECT_EQ(read.m_uCategory, 5u);
  EXPECT_FLOAT_EQ(read.m_xPosition.z, 3.0f);
  EXPECT_FLOAT_EQ(read.m_xOrientation.w, 1.0f) << "normalised";
  EXPECT_FALSE(BH_KillMoveRequest_Read(bytes, kBHKillMoveRequestBytes - 1, &read));
  EXPECT_FALSE(BH_KillMoveRequest_Read(bytes, kBHKillMoveRequestBytes + 1, &read));
  const float nan = std::nanf("");
  std::memcpy(bytes + 12, &nan, 4);
  EXPECT_FALSE(BH_KillMoveRequest_Read(bytes, kBHKillMoveRequestBytes, &read));
}

TEST_F(HumanKillMovesTest, TheServerRefusesTargetsOutOfReachDeadOrWithoutMoves) {
  struct Case {
    const char* what;
    float targetX;
    float health;
    float requestX;
    bool withMoves;
    int32_t code;
  };
  const Case cases[] = {
      {"a target exactly 5 m away", 5.0f, 100.0f, 4.0f, true, kBHKillMoveFailedRadius},
      {"a place 20 m away", 2.0f, 100.0f, 20.0f, true, kBHKillMoveFailedRadius},
      {"a dead target", 2.0f, 0.0f, 2.0f, true, kBHKillMoveInvalidActor},
      {"no moves for the side", 2.0f, 100.0f, 2.0f, false, kBHKillMoveNoMoves},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_PropertyDatabase_Clear();
    BH_KillMoves_ResetUsage();
    if (c.withMoves) Load({Move("Behind", 0, 2)});
    BH_Actor* attacker = Place(kAttacker, 0.0f, 100.0f);
    BH_Actor* target = Place(kTarget, c.targetX, c.health);
    BH_KillMoveRequest request;
    request.m_uTarget = kTarget;
    request.m_uMoveType = 2;
    request.m_xPosition = {c.requestX, 0.0f, 0.0f};
    EXPECT_EQ(BH_KillMoves_Start(*attacker, request), c.code);
    EXPECT_FLOAT_EQ(target->GetPosition().x, c.code == kBHKillMoveFailedRadius ? c.targetX : c.requestX)
        << "the target moves only once the request is in reach";
    delete target;
    delete attacker;
  }
}

// In a match the kill is scored once, as the move starts (its killer the attacker); the
// victim's death by the move is not scored again, while a death by anything else is.
// Outside a match nothing is scored.
TEST_F(HumanKillMovesTest, InAMatchAFinishingMoveScoresItsKillOnceAsItStarts) {
  struct Case {
    const char* what;
    bool (*multiplayer)();
    size_t scoredAtStart;
  };
  for (const Case& c : {Case{"a match", InAMatch, 1}, Case{"single player", Alone, 0}}) {
    SCOPED_TRACE(c.what);
    Begin(c.multiplayer);
    const Pair pair = StartFromBehind();
    BH_Actor* attacker = pair.attacker;
    BH_Actor* target = pair.target;
    ASSERT_EQ(g_axScored.size(), c.scoredAtStart);
    if (c.scoredAtStart == 1) {
      EXPECT_EQ(g_axScored[0].victim, kTarget);
      EXPECT_EQ(g_axScored[0].report.m_uType, kBHDamageKill);
      EXPECT_EQ(g_axScored[0].report.m_auIds[0], kAttacker) << "the killer";
      EXPECT_EQ(g_axScored[0].report.m_uVictim, kTarget);
      EXPECT_FLOAT_EQ(g_axScored[0].report.m_fAmount, 1000.0f);
    }
    BH_DamageEvent finished;
    finished.m_uType = kBHDamageKill;
    finished.m_auIds[0] = kAttacker;
    target->OnKilled(finished);
    EXPECT_EQ(g_axScored.size(), c.scoredAtStart) << "the move's own death is not scored again";
    BH_DamageEvent shot;
    shot.m_uType = kBHDamageBullet;
    shot.m_auIds[0] = kTarget;
    attacker->OnKilled(shot);
    EXPECT_EQ(g_axScored.size(), c.scoredAtStart * 2) << "a death by a shot is scored in a match";
    Kovan_Entity_DestroyAll();
  }
}

// The attacker's server actor keeps the move until both twins have left their sides: a
// target still alive then is killed in the attacker's name, and so it is at once when the
// attacker dies first in a match (in single player the target's own move goes on to kill
// it). Meanwhile a single player's attacker takes no damage.
TEST_F(HumanKillMovesTest, AFinishingMoveIsKeptUntilBothSidesAreOverAndItsTargetDoesNotSurviveIt) {
  struct Case {
    const char* what;
    bool (*multiplayer)();
    bool attackerDies;          // killed while both still play their sides
    bool targetDeadWhilePlaying;
    bool undamageableWhilePlaying;
  };
  const Case cases[] = {
      {"single player", Alone, false, false, true},
      {"a match", InAMatch, false, false, false},
      {"a match, the attacker killed first", InAMatch, true, true, false},
      {"single player, the attacker killed first", Alone, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(c.multiplayer);
    const Pair pair = StartFromBehind();
    BH_Actor* attacker = pair.attacker;
    BH_Actor* target = pair.target;
    Twin* attackerTwin = pair.attackerTwin;
    Twin* targetTwin = pair.targetTwin;
    ASSERT_NE(attacker->GetKillMove(), nullptr);
    EXPECT_EQ(attacker->GetKillMove()->GetTarget(), kTarget);
    // Both twins play their sides.
    attackerTwin->SetStateFlags(attackerTwin->GetStateFlags() | kBHClientKillMoveAttacker);
    targetTwin->SetStateFlags(targetTwin->GetStateFlags() | kBHClientKillMoveVictim);
    attacker->FrameUpdate();
    ASSERT_NE(attacker->GetKillMove(), nullptr) << "kept while the sides play";
    EXPECT_EQ((attacker->GetObjectFlags() & kKovanObjDestructible) == 0, c.undamageableWhilePlaying);
    if (c.attackerDies) {
      BH_DamageEvent shot;
      shot.m_uType = kBHDamageBullet;
      shot.m_auIds[0] = kTarget;
      attacker->OnKilled(shot);
    }
    EXPECT_EQ(target->GetHealth() <= 0.0f, c.targetDeadWhilePlaying);
    // The victim's side is cut short before its kill event; the attacker's ends.
    attackerTwin->SetStateFlags(attackerTwin->GetStateFlags() & ~kBHClientKillMoveAttacker);
    attacker->FrameUpdate();
    EXPECT_NE(attacker->GetKillMove(), nullptr) << "the victim still plays its side";
    targetTwin->SetStateFlags(targetTwin->GetStateFlags() & ~kBHClientKillMoveVictim);
    attacker->FrameUpdate();
    EXPECT_EQ(attacker->GetKillMove(), nullptr) << "let go once both are over";
    EXPECT_LE(target->GetHealth(), 0.0f) << "the target does not survive its finishing move";
    EXPECT_NE(attacker->GetObjectFlags() & kKovanObjDestructible, 0u) << "the attacker's damage is back";
    Kovan_Entity_DestroyAll();
  }
}

// A target whose twin is gone ends the move at once; there is no one left to kill.
TEST_F(HumanKillMovesTest, AFinishingMoveWhoseTargetsTwinIsGoneEndsAtOnce) {
  Begin(Alone);
  const Pair pair = StartFromBehind();
  BH_Actor* attacker = pair.attacker;
  BH_Actor* target = pair.target;
  delete pair.targetTwin;
  attacker->FrameUpdate();
  EXPECT_EQ(attacker->GetKillMove(), nullptr);
  EXPECT_GT(target->GetHealth(), 0.0f);
  EXPECT_NE(attacker->GetObjectFlags() & kKovanObjDestructible, 0u);
}

}  // namespace
