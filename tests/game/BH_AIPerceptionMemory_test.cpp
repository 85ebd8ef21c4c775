// The soldier's perception memory on a world of its own and a clock of frame steps: the
// alert's fall from combat, the reports others make to him (which replace which, which
// are refused) and the under-fire count they raise.
#include "game/ai/BH_AIPerceptionMemory.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "zell/perception/Zell_StimulusPool.h"

namespace {

constexpr uint32_t kSelf = 500;
constexpr uint32_t kEnemy = 501, kOtherEnemy = 502, kFriend = 503, kCrate = 504, kShooter = 505;

// Stands in for the game world: Describe answers from a map that tests may edit between calls, and
// Say only records the category, so speech can be counted. Both check that the memory passes its
// own soldier's id as owner.
class FakeWorld : public BH_AIPerceptionWorld {
 public:
  FakeWorld() {
    m_xEntities[kSelf] = {0x802C, {0, 0, 0}, true, true, false};
    // The offset (3, 0, 4) from the soldier at the origin gives a distance of exactly 5 and a
    // direction of (0.6, 0, 0.8), which the report test relies on.
    m_xEntities[kEnemy] = {0x8033, {3, 0, 4}, true, true, true};
    m_xEntities[kOtherEnemy] = {0x8033, {0, 0, 9}, true, true, true};
    m_xEntities[kShooter] = {0x8033, {6, 0, 8}, true, true, true};
    m_xEntities[kFriend] = {0x802C, {1, 0, 0}, true, true, false};
    m_xEntities[kCrate] = {0x8010, {0, 0, 2}, false, true, false};
  }
  bool Describe(uint32_t owner, uint32_t id, BH_AIPerceivedEntity* out) const override {
    EXPECT_EQ(owner, kSelf);
    const auto at = m_xEntities.find(id);
    // An id that is not in the map fails here; the "nobody there" case with 9999 takes this path.
    if (at == m_xEntities.end()) return false;
    *out = at->second;
    return true;
  }
  void Say(uint32_t owner, int32_t category) override {
    EXPECT_EQ(owner, kSelf);
    m_aiSaid.push_back(category);
  }
  std::map<uint32_t, BH_AIPerceivedEntity> m_xEntities;
  std::vector<int32_t> m_aiSaid;
};

class AIPerceptionMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Zell_StimulusPool_Create(8)); }
  void TearDown() override {
    // The memory is a fixture member and outlives TearDown, so it must hand its records back while
    // the pool still exists.
    m_xMemory.Reset();
    Zell_StimulusPool_Destroy();
  }
  void Report(uint32_t source, int32_t reportClass) { m_xMemory.ReportStimulus(kSelf, source, reportClass, m_xWorld); }
  const Zell_Stimulus* Held(uint32_t source) const { return m_xMemory.GetReports().Find(source); }
  FakeWorld m_xWorld;
  BH_AIPerceptionMemory m_xMemory;
};

TEST_F(AIPerceptionMemoryTest, CombatFallsToSearchingOnlyAfter5Point5SecondsWithNeitherTargetNorFocus) {
  m_xMemory.m_iAlertLevel = kBHAlertCombat;
  // Eleven steps of 0.5 s add up to exactly 5.5 without rounding, and combat still holds. The
  // limit therefore has to be exceeded, which the next 0.01 s does.
  for (int i = 0; i < 11; ++i) m_xMemory.Update(0.5f, kSelf, m_xWorld);
  EXPECT_EQ(m_xMemory.m_iAlertLevel, kBHAlertCombat) << "at 5.5 s";
  m_xMemory.Update(0.01f, kSelf, m_xWorld);
  EXPECT_EQ(m_xMemory.m_iAlertLevel, kBHAlertSearching) << "just after";
  for (int i = 0; i < 20; ++i) m_xMemory.Update(0.5f, kSelf, m_xWorld);
  EXPECT_EQ(m_xMemory.m_iAlertLevel, kBHAlertSearching) << "nothing here calms him further";

  struct Case {
    const char* m_pszHeld;
    bool m_bTarget, m_bFocus;
  };
  for (const Case& c : {Case{"a target", true, false}, Case{"a focus", false, true}}) {
    // A fresh memory for each case, so no time or alert is carried over from the fall above. The
    // 20 steps below make 10 s, well past the limit.
    BH_AIPerceptionMemory memory;
    memory.m_iAlertLevel = kBHAlertCombat;
    if (c.m_bTarget) memory.m_xCurrentTarget.m_uSourceId = kEnemy;
    if (c.m_bFocus) memory.m_xFocus.m_uSourceId = kEnemy;
    for (int i = 0; i < 20; ++i) memory.Update(0.5f, kSelf, m_xWorld);
    EXPECT_EQ(memory.m_iAlertLevel, kBHAlertCombat) << c.m_pszHeld;
  }
}

TEST_F(AIPerceptionMemoryTest, AHigherClassReplacesAReportOfItsSourceAndALowerOneLeavesIt) {
  Report(kEnemy, kBHReportAlarm);
  ASSERT_NE(Held(kEnemy), nullptr);
  Report(kEnemy, kBHReportDamage);
  ASSERT_NE(Held(kEnemy), nullptr);
  EXPECT_EQ(Held(kEnemy)->m_iValue, kBHReportDamage);
  // The higher class took the place of the old report, so one source never occupies two records
  // here.
  EXPECT_EQ(m_xMemory.GetReports().GetRecords().size(), 1u);
  Report(kEnemy, kBHReportAlarm);
  EXPECT_EQ(Held(kEnemy)->m_iValue, kBHReportDamage) << "class 1 after class 5 changes nothing";
  EXPECT_EQ(m_xMemory.GetReports().GetRecords().size(), 1u);

  const Zell_Stimulus& record = *Held(kEnemy);
  EXPECT_EQ(record.m_iKind, kBHStimulusReported);
  EXPECT_EQ(record.m_uSourceType, 0x8033u);
  // From (0, 0, 0) to (3, 0, 4): the square root of 9 + 16 is 5, and 3 / 5 is 0.6, so the
  // direction points from the soldier toward the source.
  EXPECT_FLOAT_EQ(record.m_fDistance, 5.0f);
  EXPECT_FLOAT_EQ(record.m_xDirection.x, 0.6f);
  EXPECT_EQ(record.m_fAge, 0.0f);
}

TEST_F(AIPerceptionMemoryTest, ReportsHeNeedNotHeedAreRefused) {
  m_xWorld.m_xEntities[kOtherEnemy].m_bAlive = false;  // a dead source still counts
  struct Case {
    const char* m_pszWhat;
    uint32_t m_uSource;
    bool m_bHeld;
  };
  // The friend and the crate both have the last flag false, yet only the friend is refused: not
  // being an enemy rules out a source only when its first flag is set, as the friend's is.
  const Case cases[] = {{"himself", kSelf, false},        {"a friend", kFriend, false},
                        {"nobody there", 9999, false},    {"an object", kCrate, true},
                        {"a dead enemy", kOtherEnemy, true}};
  for (const Case& c : cases) {
    Report(c.m_uSource, kBHReportNoise);
    EXPECT_EQ(Held(c.m_uSource) != nullptr, c.m_bHeld) << c.m_pszWhat;
  }
  // The accepted reports are dropped first, so the empty table checked below speaks only for the
  // report made after his death.
  m_xMemory.ForgetAll();
  m_xWorld.m_xEntities[kSelf].m_bAlive = false;
  Report(kEnemy, kBHReportDamage);
  EXPECT_TRUE(m_xMemory.GetReports().IsEmpty()) << "a dead soldier takes no reports";
}

TEST_F(AIPerceptionMemoryTest, ShotsOverHeldReportsCountHimUnderFireWhileTheyKeepComing) {
  // The shot is counted against the reports already held, before its own is added, so the first
  // one finds nothing to count.
  Report(kEnemy, kBHReportShot);
  EXPECT_EQ(m_xMemory.GetUnderFireCount(), 0) << "an empty table counts nothing";
  EXPECT_EQ(m_xMemory.GetUnderFireTimer(), 0.0f);
  m_xMemory.Update(0.1f, kSelf, m_xWorld);
  EXPECT_TRUE(m_xWorld.m_aiSaid.empty());

  // Starts over with two reports from others, so that the shooter has no record yet when his first
  // shot arrives.
  m_xMemory.ForgetAll();
  Report(kEnemy, kBHReportAlarm);
  Report(kOtherEnemy, kBHReportAlarm);
  // Each shot counts one for every held report it walks past; the shooter's own record,
  // once held, ends the walk.
  const int32_t counts[] = {2, 5, 8};
  // The first shot passes the two alarms and gives 2. From then on the shooter's own record is
  // counted as well before it ends the walk, so each shot adds 3: 5, then 8.
  for (int32_t expected : counts) {
    Report(kShooter, kBHReportShot);
    EXPECT_EQ(m_xMemory.GetUnderFireCount(), expected);
    // Every shot sets the timer back to the full 2 s, although 0.25 s ran off after the previous
    // one.
    EXPECT_EQ(m_xMemory.GetUnderFireTimer(), 2.0f);
    m_xMemory.Update(0.25f, kSelf, m_xWorld);
  }
  // The updates at counts 2 and 5 stay silent and only the one at 8 speaks, so the count must be
  // above 5, not equal to it.
  EXPECT_EQ(m_xWorld.m_aiSaid, std::vector<int32_t>{kBHSpeechUnderFire}) << "once past 5";
  // Three updates have run since this report was made, 0.75 s in all, and its age has not moved.
  EXPECT_EQ(Held(kEnemy)->m_fAge, 0.0f);
  // The timer stands at 1.75 after the loop. Seven steps of 0.25 bring it to exactly 0, each one
  // speaking: 1 + 7 = 8. The step after that clears the count and says nothing.
  for (int i = 0; i < 7; ++i) m_xMemory.Update(0.25f, kSelf, m_xWorld);
  EXPECT_EQ(m_xWorld.m_aiSaid.size(), 8u) << "every frame while the timer runs";
  m_xMemory.Update(0.25f, kSelf, m_xWorld);
  EXPECT_EQ(m_xMemory.GetUnderFireCount(), 0) << "2 s without shots";
  EXPECT_EQ(m_xWorld.m_aiSaid.size(), 8u);
}

TEST_F(AIPerceptionMemoryTest, ReportsThePoolHasNoRecordForAreDropped) {
  // Swapping the pool is possible here because the memory holds no records yet. TearDown destroys
  // the one-record pool in place of the first.
  Zell_StimulusPool_Destroy();
  ASSERT_TRUE(Zell_StimulusPool_Create(1));
  Report(kEnemy, kBHReportNoise);
  Report(kOtherEnemy, kBHReportNoise);
  EXPECT_NE(Held(kEnemy), nullptr);
  EXPECT_EQ(Held(kOtherEnemy), nullptr);
  m_xMemory.ForgetAll();
  EXPECT_EQ(Zell_StimulusPool_GetInUse(), 0) << "forgetting gives the records back";
}

TEST(AIStimulusPriority, ReportsOutweighHeardEventsAndSeenRecordsWeighNothing) {
  // Indexed by report class; 0 and 6 lie outside the weighted classes and give 0. Priority does
  // not follow class order: class 2 weighs 24 but class 4 only 22.
  const int32_t reported[] = {0, 1, 24, 23, 22, 25, 0};
  for (int32_t c = 0; c <= 6; ++c) EXPECT_EQ(BH_AIStimulus_ReportedPriority(c), reported[c]) << c;
  // Pairs of kind and priority. The last kind, 5, has no weight and falls back to 0.
  const std::pair<int32_t, int32_t> heard[] = {{1, 2}, {2, 6}, {3, 3}, {4, 4}, {0x10006, 1}, {0x10007, 5}, {5, 0}};
  for (const auto& [kind, priority] : heard) EXPECT_EQ(BH_AIStimulus_HeardPriority(kind), priority) << kind;
  Zell_Stimulus record;
  record.m_iKind = kBHStimulusSeen;
  record.m_iValue = 5;
  EXPECT_EQ(BH_AIStimulus_Priority(record), 0);
  // Same value, other kind: the 5 that weighed nothing as seen is now looked up as a report class
  // and gives 25. The heard record below uses the other table, where 2 gives 6 and not 24.
  record.m_iKind = kBHStimulusReported;
  EXPECT_EQ(BH_AIStimulus_Priority(record), 25);
  record.m_iKind = kBHStimulusHeard;
  record.m_iValue = 2;
  EXPECT_EQ(BH_AIStimulus_Priority(record), 6);
}

TEST(AIPerceptionAlert, RaisingNeverLowersCombat) {
  BH_AIPerceptionMemory memory;
  memory.RaiseAlert(kBHAlertSearching);
  EXPECT_EQ(memory.m_iAlertLevel, kBHAlertSearching);
  memory.RaiseAlert(kBHAlertCombat);
  memory.RaiseAlert(kBHAlertSearching);
  EXPECT_EQ(memory.m_iAlertLevel, kBHAlertCombat);
  // Even a request for calm is ignored in combat; the way down is through Update, once the time
  // without target or focus has passed.
  memory.RaiseAlert(kBHAlertCalm);
  EXPECT_EQ(memory.m_iAlertLevel, kBHAlertCombat);
}

}  // namespace
