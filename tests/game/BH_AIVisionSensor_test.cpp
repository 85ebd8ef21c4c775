// A soldier's sight on a world of placed characters and a clock of frame steps: what is in
// range and view, which sightings are new (and printed), how long they are remembered
// under each root behaviour, and the target and reports his perception makes of them.
#include "game/ai/BH_AIVisionSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AINoise.h"
#include "game/ai/BH_AIPerceptionMemory.h"
#include "tests/game/BH_AISensorFakeWorld.h"
#include "zell/perception/Zell_StimulusPool.h"

namespace vision_sensor_test {

// Characters placed in a fake world are sensed by a perception memory that the tests step by hand;
// they then read the records held in m_xSeen, the alert level and the chosen target. World, memory
// and sense state belong to the fixture, so a change to m_xWorld or m_xState shows its effect at
// the next Step. Records come from the Zell stimulus pool, which has to exist before the first
// Step and outlive the memory's Reset. Sightings, reports and shots are also handed in directly,
// and the range and record tests build a sensor of their own.
constexpr uint32_t kSelf = 700, kPlayer = 701, kEnemy = 702, kOtherEnemy = 703, kFriend = 704;
constexpr float kRange = 10.0f;
constexpr float kForget = 2.0f;
constexpr float kWideView[3] = {178.0f, 60.0f, 60.0f};

class AIVisionSensorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Zell_StimulusPool_Create(16));
    m_xWorld.Add(kSelf, kBHSideAI, {0, 0, 0});
    // Calm and combat ranges are equal, so a sighting that raises the alert level does not move
    // the 10 unit limit the distances below are chosen against.
    Vision().m_afTuning[BH_AIVisionSensor::kRangeCalm] = kRange;
    Vision().m_afTuning[BH_AIVisionSensor::kRangeCombat] = kRange;
    Vision().m_afTuning[BH_AIVisionSensor::kForgetTime] = kForget;
    m_xState.m_bSoldier = true;
    m_xState.m_bBodyInterest = true;
  }
  void TearDown() override {
    // The memory has to let go of its records while the pool they came from still exists, so Reset
    // precedes the destruction.
    m_xMemory.Reset();
    Zell_StimulusPool_Destroy();
  }
  BH_AIVisionSensor& Vision() { return m_xMemory.GetVision(); }
  // True while a record is held, which outlasts the view itself: a character gone behind a wall
  // still counts until his time to be forgotten is up.
  bool Sees(uint32_t id) { return Vision().m_xSeen.count(id) != 0; }
  // Each call senses the world as it stands and ages what is held by dt; Step(0.0f) takes a
  // sighting without ageing anything.
  void Step(float dt = 0.1f) { m_xMemory.Update(dt, kSelf, m_xWorld, m_xState); }

  BH_AISensorFakeWorld m_xWorld;
  BH_AIPerceptionMemory m_xMemory;
  BH_AISenseState m_xState;
};

TEST_F(AIVisionSensorTest, ACharacterAtExactlyTheScaledRangeIsInRangeAndBeyondItOut) {
  struct Case {
    float m_fScale, m_fDistance;
    bool m_bInRange;
  };
  // The limit is tuning range times scale and belongs to the range: 10 x 2 = 20 is in, 20.05 is
  // out.
  const Case cases[] = {{1.0f, 10.0f, true}, {1.0f, 10.01f, false}, {2.0f, 20.0f, true}, {2.0f, 20.05f, false}};
  for (const Case& c : cases) {
    BH_AIVisionSensor sensor(nullptr);
    sensor.m_afTuning[BH_AIVisionSensor::kRangeCalm] = kRange;
    sensor.ApplyTuning(nullptr, kWideView);
    // Written again so that the limit under test is 10 whatever ApplyTuning left in the entry.
    sensor.m_afTuning[BH_AIVisionSensor::kRangeCalm] = kRange;
    sensor.ApplyViewAngles(kWideView);
    sensor.m_fScale = c.m_fScale;
    // The target is a copy of the soldier moved straight ahead along z, so nothing but the
    // distance can decide the answer.
    BH_AISensedCharacter self = m_xWorld.m_xCharacters[kSelf], target = self;
    target.m_xPosition = {0.0f, 0.0f, c.m_fDistance};
    EXPECT_EQ(!sensor.IsOutOfSight(self, target), c.m_bInRange) << c.m_fScale << " x " << c.m_fDistance;
  }
}

TEST_F(AIVisionSensorTest, ACharacterStraightBehindIsNeverSeenHoweverClose) {
  // The square root of 100 is 10 units, so all three distances behind him count as close, and
  // closeness still must not make up for the angle.
  Vision().m_afTuning[BH_AIVisionSensor::kCloseDistanceSquared] = 100.0f;
  for (float behind : {0.05f, 1.0f, 5.0f}) {
    m_xWorld.Add(kEnemy, kBHSidePlayer, {0.0f, 0.0f, -behind});
    Step();
    EXPECT_FALSE(Sees(kEnemy)) << behind << " behind";
  }
  // Adding the same id again replaces his place in the world, so this is the same enemy moved
  // round to the front.
  m_xWorld.Add(kEnemy, kBHSidePlayer, {0.0f, 0.0f, 5.0f});
  Step();
  EXPECT_TRUE(Sees(kEnemy)) << "the same distance ahead";
}

TEST_F(AIVisionSensorTest, ANewSightingAlertsHimAndIsPrintedOnceWhileHeld) {
  m_xWorld.Add(kEnemy, kBHSidePlayer, {1.0f, 0.0f, 6.0f});
  m_xWorld.Add(kFriend, kBHSideAI, {-1.0f, 0.0f, 4.0f});
  // The capture spans both steps: a sighting announced again while held would add a second line,
  // and one of the friend a line of his own.
  testing::internal::CaptureStdout();
  Step();
  Step();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "ai: 700 sees 702\n");
  EXPECT_FALSE(Sees(kFriend)) << "a living friend is of no interest";
  EXPECT_EQ(m_xMemory.m_iAlertLevel, kBHAlertCombat);
  EXPECT_TRUE(m_xMemory.HadLineOfSight());
  EXPECT_EQ(m_xMemory.m_uPrimaryTarget, kEnemy);
  const Zell_Stimulus& record = *Vision().m_xSeen.at(kEnemy);
  EXPECT_EQ(record.m_iKind, 0);
  // He stands 1 across and 6 ahead: 1 + 36 = 37, a distance of about 6.08.
  EXPECT_NEAR(record.m_fDistance, std::sqrt(37.0f), 1e-5f);
}

TEST_F(AIVisionSensorTest, AHiddenOrUnseenCharacterIsTakenOnlyWhenHisControllerTracksIt) {
  m_xWorld.Add(kEnemy, kBHSidePlayer, {0.0f, 0.0f, 3.0f});
  // Close enough to score above 0 even behind him.
  Vision().m_afTuning[BH_AIVisionSensor::kCloseDistanceSquared] = 25.0f;
  m_xWorld.Add(kOtherEnemy, kBHSidePlayer, {0.0f, 0.0f, -3.0f});
  m_xWorld.m_xHidden.insert(kEnemy);
  Step();
  EXPECT_FALSE(Sees(kEnemy)) << "behind a wall";
  EXPECT_FALSE(Sees(kOtherEnemy)) << "behind him";
  EXPECT_FALSE(m_xMemory.HadLineOfSight());
  for (uint32_t tracked : {kEnemy, kOtherEnemy}) {
    // Neither character has moved and the wall still stands, so the tracked id alone turns the
    // refusal above into a sighting.
    m_xState.m_uTrackedId = tracked;
    Step();
    EXPECT_TRUE(Sees(tracked)) << tracked;
  }
}

TEST_F(AIVisionSensorTest, ASeenPlayerIsKeptUnderTheCombatRootAndForgottenAfter3SecondsUnderTheSentryRoot) {
  struct Case {
    int32_t m_iRoot;
    bool m_bPlayer;
    float m_fKeptUntil;  // 0: never forgotten within the test
  };
  // Only a player gets the special treatment of a root: a mere soldier under the combat root, or a
  // player under root 0, lasts the tuned 2 seconds.
  const Case cases[] = {{kBHRootCombat, true, 0.0f},
                        {kBHRootSentry, true, kBHSentryForgetSeconds},
                        {kBHRootCombat, false, kForget},
                        {0, true, kForget}};
  for (const Case& c : cases) {
    m_xMemory.ForgetAll();
    m_xState.m_iRootType = c.m_iRoot;
    m_xWorld.Add(kPlayer, kBHSidePlayer, {0.0f, 0.0f, 5.0f}, c.m_bPlayer);
    m_xWorld.m_xHidden.clear();
    // A step of no time takes the sighting at age 0, so the count below starts exactly when he is
    // hidden.
    Step(0.0f);
    ASSERT_TRUE(Sees(kPlayer)) << c.m_iRoot;
    m_xWorld.m_xHidden.insert(kPlayer);
    float age = 0.0f;
    // Quarter seconds add up exactly in a float. With 2 seconds to forget, the record must go on
    // the eighth step, the one that reaches the limit, not the one after. The 10 second bound ends
    // the loop for the row that is never forgotten.
    while (age < 10.0f && Sees(kPlayer)) {
      Step(0.25f);
      age += 0.25f;
    }
    if (c.m_fKeptUntil == 0.0f) {
      EXPECT_TRUE(Sees(kPlayer)) << "root " << c.m_iRoot;
    } else {
      EXPECT_FLOAT_EQ(age, c.m_fKeptUntil) << "root " << c.m_iRoot << (c.m_bPlayer ? " player" : " soldier");
    }
  }
}

TEST_F(AIVisionSensorTest, BodiesAndVanishedCharactersAreDroppedAtOnce) {
  // Under this root a hidden player outlasts the whole 10 seconds of the test above, so his loss
  // after a single step here cannot be put down to time.
  m_xState.m_iRootType = kBHRootCombat;
  m_xWorld.Add(kPlayer, kBHSidePlayer, {0.0f, 0.0f, 5.0f}, true);
  m_xWorld.Add(kEnemy, kBHSidePlayer, {1.0f, 0.0f, 5.0f});
  Step();
  ASSERT_TRUE(Sees(kPlayer) && Sees(kEnemy));
  m_xWorld.m_xCharacters[kPlayer].m_bBody = true;
  m_xWorld.m_xCharacters[kPlayer].m_bAlive = false;
  m_xWorld.m_xCharacters.erase(kEnemy);
  Step();
  EXPECT_FALSE(Sees(kPlayer)) << "a body";
  EXPECT_FALSE(Sees(kEnemy)) << "gone";
  // Dropping a sighting must also return its record; the pool holds just 16, and records kept back
  // would use it up.
  EXPECT_EQ(Zell_StimulusPool_GetInUse(), 0) << "their records went back";
}

TEST_F(AIVisionSensorTest, EqualThreatsGoToTheNearerOnlyOnARouteNodeAndAPlayerOutweighsThem) {
  m_xWorld.Add(kEnemy, kBHSidePlayer, {0.0f, 0.0f, 8.0f});
  m_xWorld.Add(kOtherEnemy, kBHSidePlayer, {0.0f, 0.0f, 4.0f});
  struct Case {
    bool m_bOnNode;
    uint32_t m_uTarget;
  };
  // Off the graph the enemy at 8 units is the target although the other stands at 4. The second
  // row keeps both where they are, so the target has to change over to the nearer one.
  for (const Case& c : {Case{false, kEnemy}, Case{true, kOtherEnemy}}) {
    m_xState.m_bOnRouteNode = c.m_bOnNode;
    Step();
    EXPECT_EQ(m_xMemory.m_xCurrentTarget.m_uSourceId, c.m_uTarget) << (c.m_bOnNode ? "on a node" : "off the graph");
    ASSERT_EQ(m_xMemory.GetOtherTargets().size(), 1u);
    EXPECT_NE(m_xMemory.GetOtherTargets()[0].m_uSourceId, c.m_uTarget);
  }
  // At 9.5 he is inside the 10 unit range but the farthest of the three, and the soldier is still
  // on a node from the last row, so threat is weighed before distance.
  m_xWorld.Add(kPlayer, kBHSidePlayer, {0.0f, 0.0f, 9.5f}, true);
  Step();
  EXPECT_EQ(m_xMemory.m_uPrimaryTarget, kPlayer) << "threat 4 beats nearer threats 3";
  EXPECT_EQ(m_xMemory.GetOtherTargets().size(), 2u);
  m_xMemory.ForgetAll();
  EXPECT_TRUE(m_xMemory.GetOtherTargets().empty());
  EXPECT_EQ(m_xMemory.m_xCurrentTarget.m_uSourceId, kZellNoEntity);
}

TEST_F(AIVisionSensorTest, ClassifyingTellsWhatTheTargetOrFocusIs) {
  Zell_Stimulus out;
  EXPECT_EQ(m_xMemory.ClassifyStimulus(&out, m_xWorld, kSelf), kBHReactNone);
  m_xWorld.Add(kEnemy, kBHSidePlayer, {0.0f, 0.0f, 4.0f});
  Step();
  EXPECT_EQ(m_xMemory.ClassifyStimulus(&out, m_xWorld, kSelf), kBHReactEnemySeen);
  EXPECT_EQ(out.m_uSourceId, kEnemy);
  // No Step runs between these checks. The sighting stays held while classifying reads the
  // character's present state from the world, so one record answers as enemy, then dead, then
  // nothing.
  m_xWorld.m_xCharacters[kEnemy].m_bAlive = false;
  EXPECT_EQ(m_xMemory.ClassifyStimulus(&out, m_xWorld, kSelf), kBHReactBodySeen);
  m_xWorld.m_xCharacters[kEnemy].m_bBody = true;
  EXPECT_EQ(m_xMemory.ClassifyStimulus(&out, m_xWorld, kSelf), kBHReactNone);

  // Codes stand as plain numbers, so renumbering the reactions fails here.
  const std::pair<int32_t, int32_t> reported[] = {{kBHReportAlarm, 1}, {kBHReportNoise, 5}, {kBHReportShot, 6},
                                                  {kBHReportPlayerNear, 12}, {kBHReportDamage, 11}};
  m_xWorld.m_xCharacters[kEnemy].m_bAlive = true;
  m_xWorld.m_xCharacters[kEnemy].m_bBody = false;
  // Hidden, he cannot be sighted by the Step in the loop, which leaves the report as the only
  // thing to classify.
  m_xWorld.m_xHidden.insert(kEnemy);
  for (const auto& [reportClass, code] : reported) {
    m_xMemory.ForgetAll();
    m_xMemory.ReportStimulus(kSelf, kEnemy, reportClass, m_xWorld);
    Step();
    EXPECT_EQ(m_xMemory.ClassifyStimulus(&out, m_xWorld, kSelf), code) << "class " << reportClass;
    EXPECT_EQ(out.m_iKind, kBHStimulusReported);
  }
}

TEST_F(AIVisionSensorTest, ASightingHandedOverIsTakenOnlyOfALivingSoldiersEnemy) {
  m_xWorld.Add(kEnemy, kBHSidePlayer, {0.0f, 0.0f, -4.0f});
  m_xWorld.Add(kFriend, kBHSideAI, {0.0f, 0.0f, -4.0f});
  Zell_Stimulus sighting;
  struct Case {
    const char* m_pszWhat;
    uint32_t m_uSource;
    bool m_bPerceives;
    bool m_bTaken;
  };
  // Nothing is forgotten between rows, so the row that is taken has to come last: before the flag
  // row, which names the same enemy, it would leave him already seen.
  const Case cases[] = {{"a friend", kFriend, true, false},
                        {"himself", kSelf, true, false},
                        {"without his perception flag", kEnemy, false, false},
                        {"an enemy behind him", kEnemy, true, true}};
  for (const Case& c : cases) {
    m_xState.m_bPerceives = c.m_bPerceives;
    m_xMemory.m_iAlertLevel = kBHAlertCalm;
    sighting.m_uSourceId = c.m_uSource;
    m_xMemory.ReportSighting(kSelf, sighting, m_xWorld, m_xState);
    EXPECT_EQ(Sees(c.m_uSource), c.m_bTaken) << c.m_pszWhat;
    EXPECT_EQ(m_xMemory.m_iAlertLevel, c.m_bTaken ? kBHAlertCombat : kBHAlertCalm) << c.m_pszWhat;
  }
  // The sighting handed over had only its source filled in, so the 4 units are worked out from the
  // two positions.
  EXPECT_FLOAT_EQ(Vision().m_xSeen.at(kEnemy)->m_fDistance, 4.0f);
}

TEST_F(AIVisionSensorTest, AShotPassingWithin2Point5UnitsOfHisEyesIsReportedInSinglePlayerOnly) {
  m_xWorld.Add(kEnemy, kBHSidePlayer, {-10.0f, 0.0f, 0.0f});
  const BH_AINoiseListener listener{m_xWorld.m_xCharacters[kSelf], &m_xMemory};
  struct Case {
    float m_fMiss;
    bool m_bMultiplayer;
    bool m_bReported;
  };
  // The multiplayer row repeats the miss of the first, so only the mode can silence it.
  const Case cases[] = {{2.4f, false, true}, {2.6f, false, false}, {2.4f, true, false}, {0.0f, false, true}};
  for (const Case& c : cases) {
    m_xMemory.ForgetAll();
    m_xWorld.m_bMultiplayer = c.m_bMultiplayer;
    // The path runs along x and passes the soldier at x = 0, off to the side by the miss: 2.4 is
    // within 2.5, 2.6 is not.
    const Kovan_Vector3 start{-10.0f, 1.6f, c.m_fMiss}, end{10.0f, 1.6f, c.m_fMiss};
    BH_AINoise_TellShot({listener}, kEnemy, start, end, m_xWorld);
    const Zell_Stimulus* held = m_xMemory.GetReports().Find(kEnemy);
    EXPECT_EQ(held != nullptr, c.m_bReported) << c.m_fMiss << (c.m_bMultiplayer ? " multiplayer" : "");
    if (held != nullptr) {
      EXPECT_EQ(held->m_iValue, kBHReportShot);
    }
  }
  m_xWorld.m_bMultiplayer = false;
  EXPECT_EQ(BH_AINoise_TellShot({listener}, kSelf, {-10.0f, 1.6f, 0.0f}, {10.0f, 1.6f, 0.0f}, m_xWorld), 0)
      << "not of his own shot";
  // Drawn on as an endless line the path would go right through him; it stops at x = 1, 4 units
  // short.
  EXPECT_FALSE(BH_AINoise_ShotPassesNear({0, 0, 0}, {1, 0, 0}, {5, 0, 0})) << "the path ends before him";
  // Only z differs between the two calls, which puts the limit between 2.9 and 3.1.
  EXPECT_EQ(BH_AINoise_TellNearby({listener}, kEnemy, {0.0f, 0.8f, 2.9f}, m_xWorld), 1);
  EXPECT_EQ(BH_AINoise_TellNearby({listener}, kEnemy, {0.0f, 0.8f, 3.1f}, m_xWorld), 0);
}

TEST_F(AIVisionSensorTest, TheRecordKeepsTheTuningAndALoadStartsInTheCalmRange) {
  Vision().m_afTuning[BH_AIVisionSensor::kRangeCalm] = 12.5f;
  // Index 14 is the last of the 15 values counted in the size below, so a record cut short loses
  // it.
  Vision().m_afTuning[14] = 7.0f;
  Vision().m_fScale = 1.5f;
  Kovan_BufferStream out(256);
  Vision().Save(out);
  // 4 + 8 + 60 = 72 bytes.
  EXPECT_EQ(out.Tell(), 4 + 8 + 15 * 4);
  BH_AIVisionSensor loaded(nullptr);
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), out.Tell());
  loaded.Load(in);
  EXPECT_EQ(loaded.m_afTuning[14], 7.0f);
  EXPECT_EQ(loaded.m_fScale, 1.5f);
  // The range comes back unscaled: 12.5, not 12.5 x 1.5 = 18.75.
  EXPECT_EQ(loaded.GetRange(), 12.5f);
  EXPECT_EQ(loaded.GetLevelRange(2), kRange);
  EXPECT_EQ(loaded.GetLevelRange(7), 12.5f) << "any other level: the range as it stands";
}

}  // namespace vision_sensor_test
