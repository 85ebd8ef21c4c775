/*
 * Checks how sounds and events become stimulus records held by a set of sensors, and how the view
 * cone and the saved scales behave. Sounds go into a global registry that the hearing sensor reads
 * on update, while events are handed straight to the event sensor. Both take their records from
 * one global pool, so the pool has to exist before a sensor perceives anything and has to outlive
 * the records the sensors hold.
 */
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "zell/perception/Zell_Sensors.h"
#include "zell/perception/Zell_SoundRegistry.h"
#include "zell/perception/Zell_Stimulus.h"
#include "zell/perception/Zell_StimulusPool.h"

namespace {

class PerceptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Zell_StimulusPool_Create());
    Zell_SoundRegistry_Clear();
  }
  // The order matters: the sensors give their records back first, then the count is checked, and
  // only then does the pool go. The registry is global, so it is emptied for the next test.
  void TearDown() override {
    m_xSet.DestroySensors();
    EXPECT_EQ(Zell_StimulusPool_GetInUse(), 0);  // every record went back
    Zell_StimulusPool_Destroy();
    Zell_SoundRegistry_Clear();
  }
  Zell_SensorSet m_xSet{nullptr};
};

// The fixed 6 and 77 come back as the stimulus's value and second id.
Zell_SoundRecord Sound(const Kovan_Vector3& position, float radius, uint32_t source) {
  Zell_SoundRecord sound;
  sound.m_xPosition = position;
  sound.m_fRadius = radius;
  sound.m_iKindFlags = 6;
  sound.m_uSourceId = source;
  sound.m_uExtraWord = 77;
  return sound;
}

TEST(Stimulus, AFreshRecordNamesNoTargetAndTheSecondIdStandsInForAGoneSource) {
  const Zell_Stimulus fresh;
  EXPECT_EQ(fresh.m_uSourceId, kZellNoEntity);
  EXPECT_EQ(fresh.m_iKind, -1);
  EXPECT_EQ(fresh.m_xDirection.LengthSquared(), 0.0f);
  auto exists = [](uint32_t id) { return id == 5; };
  EXPECT_EQ(Zell_Stimulus_GetValidTargetId(fresh, exists), kZellNoEntity);
  Zell_Stimulus gone;
  gone.m_uSourceId = 4;
  gone.m_uSecondId = 5;
  EXPECT_EQ(Zell_Stimulus_GetValidTargetId(gone, exists), 5u);
  // Without a source the second id is not consulted, although 5 exists.
  gone.m_uSourceId = kZellNoEntity;
  EXPECT_EQ(Zell_Stimulus_GetValidTargetId(gone, exists), kZellNoEntity);
}

TEST_F(PerceptionTest, ASoundIsHeardWithinItsRadiusTimesTheScales) {
  m_xSet.CreateSensors();
  Zell_HearingSensor& hearing = *m_xSet.m_pxHearing;
  Zell_SoundRegistry_Add(Sound({9.9f, 0.0f, 0.0f}, 10.0f, 31));
  m_xSet.Update(0.1f);
  ASSERT_EQ(hearing.GetHeard().size(), 1u);
  const Zell_Stimulus& heard = *hearing.GetHeard()[0];
  EXPECT_EQ(heard.m_iKind, kZellStimulusHeard);
  EXPECT_EQ(heard.m_uSourceId, 31u);
  EXPECT_EQ(heard.m_iValue, 6);
  EXPECT_FLOAT_EQ(heard.m_fDistance, 9.9f);
  EXPECT_FLOAT_EQ(heard.m_xDirection.x, 1.0f);
  EXPECT_EQ(heard.m_uSecondId, 77u);
  // The reach falls to 10 * 0.5 = 5, short of 9.9. The reference heard must not be read after the
  // next update, which empties the list it came from.
  hearing.m_fScale = 0.5f;
  m_xSet.Update(0.1f);
  EXPECT_TRUE(hearing.GetHeard().empty());
  hearing.m_fScale = 1.0f;
  hearing.m_fMultiplier = 0.0f;
  m_xSet.Update(0.1f);
  EXPECT_TRUE(hearing.GetHeard().empty());
}

TEST_F(PerceptionTest, EventsKeepTheLatestPerSourceForTwoSeconds) {
  m_xSet.CreateSensors();
  Zell_EventSensor& events = *m_xSet.m_pxEvent;
  events.AddEvent(8, 1, 0, {1, 0, 0}, {1, 0, 0}, 3, 2.0f);
  EXPECT_TRUE(events.GetEvents().empty());  // off until the owner sets its multiplier
  events.m_fMultiplier = 1.0f;
  events.AddEvent(8, 1, 0, {1, 0, 0}, {1, 0, 0}, 3, 2.0f);
  events.Update(0.5f);
  // Same source 8, so this replaces the first event and its age of 0.5 starts again from 0.
  events.AddEvent(8, 1, 0, {2, 0, 0}, {0, 0, 1}, 4, 5.0f);
  ASSERT_EQ(events.GetEvents().size(), 1u);
  const Zell_Stimulus& latest = *events.GetEvents().at(8);
  EXPECT_EQ(latest.m_fAge, 0.0f);
  EXPECT_EQ(latest.m_iValue, 4);
  EXPECT_EQ(latest.m_fDistance, 5.0f);
  // Brings the age to 1.5. Had the second event not reset it, the third step would already have
  // reached 2 and dropped the record.
  for (int i = 0; i < 3; ++i) events.Update(0.5f);
  EXPECT_EQ(events.GetEvents().size(), 1u);
  events.Update(0.5f);  // the fourth: 2 s
  EXPECT_TRUE(events.GetEvents().empty());
}

TEST_F(PerceptionTest, TheViewConeAcceptsItsEdgesAndNothingBehind) {
  m_xSet.CreateSensors();
  const Zell_VisionSensor& vision = *m_xSet.m_pxVision;
  // z points forward, and the edge lies where x or y equals z in size: 1 at z = 1 is inside, 1.1
  // is not.
  EXPECT_TRUE(vision.IsInCone({1.0f, 0.0f, 1.0f}));
  EXPECT_TRUE(vision.IsInCone({0.0f, -1.0f, 1.0f}));
  EXPECT_FALSE(vision.IsInCone({1.1f, 0.0f, 1.0f}));
  EXPECT_FALSE(vision.IsInCone({0.0f, 0.0f, -1.0f}));
  EXPECT_FALSE(vision.IsOutsideView({0.2f, 0.0f, 3.0f}));
  EXPECT_TRUE(vision.IsOutsideView({0.0f, 0.0f, -3.0f}));
  EXPECT_TRUE(vision.IsBeyondRange(0.5f));  // multiplier 0: sees nothing far
}

TEST_F(PerceptionTest, AnEmptyPoolDropsThePerception) {
  Zell_StimulusPool_Destroy();
  // One record for the whole set, so hearing and events compete for it.
  ASSERT_TRUE(Zell_StimulusPool_Create(1));
  m_xSet.CreateSensors();
  Zell_SoundRegistry_Add(Sound({1, 0, 0}, 10.0f, 1));
  Zell_SoundRegistry_Add(Sound({2, 0, 0}, 10.0f, 2));
  m_xSet.Update(0.1f);
  ASSERT_EQ(m_xSet.m_pxHearing->GetHeard().size(), 1u);
  EXPECT_EQ(m_xSet.m_pxHearing->GetHeard()[0]->m_uSourceId, 2u);  // the newest
  // Switched on, so that only the used-up pool can keep the event out.
  m_xSet.m_pxEvent->m_fMultiplier = 1.0f;
  m_xSet.m_pxEvent->AddEvent(9, 0, 0, {}, {}, 1, 0.0f);
  EXPECT_TRUE(m_xSet.m_pxEvent->GetEvents().empty());
}

TEST_F(PerceptionTest, TheSetSavesAndLoadsEachSensorsScale) {
  m_xSet.CreateSensors();
  // Three different values, so a scale read into the wrong sensor would show.
  m_xSet.m_pxVision->m_fScale = 2.0f;
  m_xSet.m_pxHearing->m_fScale = 3.0f;
  m_xSet.m_pxEvent->m_fScale = 4.0f;
  Kovan_BufferStream out(64);
  m_xSet.Save(out);
  Zell_SensorSet copy(nullptr);
  copy.CreateSensors();
  Kovan_BufferStream in(out.GetData(), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_EQ(copy.m_pxVision->m_fScale, 2.0f);
  EXPECT_EQ(copy.m_pxHearing->m_fScale, 3.0f);
  EXPECT_EQ(copy.m_pxEvent->m_fScale, 4.0f);
}

}  // namespace
