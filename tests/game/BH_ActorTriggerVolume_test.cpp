// The actor trigger volume: which actors its subject mask picks (the subject guid,
// players' characters, the others; no other bit), that only active living actors
// count, and that a level's type-20 record becomes one that turns inside in the frames.
#include <gtest/gtest.h>

#include "game/objects/BH_ActorTriggerVolume.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

constexpr uint32_t kVolume = 200001;
constexpr uint32_t kSoldier = 300001;
constexpr uint32_t kPlayerCharacter = 300002;

// The record of a volume over one box about x, reaching a unit each way.
Kovan_Bytes VolumeRecord(float x, int32_t mask, uint32_t subject) {
  Kovan_BoxTriggerRecordDesc desc;
  desc.m_iSubjectMask = mask;
  desc.m_uSubjectGuid = subject;
  desc.m_axBoxes = {{{x - 1, x + 1, -1, 1, -1, 1}, {0, 0, 0, 1}}};
  desc.m_bCameraWord = true;
  return Kovan_BoxTriggerRecord_Write(desc);
}

class BH_ActorTriggerVolumeTest : public BH_PopulationObjectsTest {
 protected:
  static BH_ActorTriggerVolume* Place(uint32_t guid, float x, int32_t mask, uint32_t subject = 999) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid, kKovanTypeBoxTrigger, VolumeRecord(x, mask, subject));
    Load(chunks.Finish());
    return BH_ActorTriggerVolume_Find(guid);
  }
  static bool Inside(float x, int32_t mask, uint32_t subject = 999) {
    static uint32_t s_uGuid = kVolume;
    BH_ActorTriggerVolume* volume = Place(++s_uGuid, x, mask, subject);
    return volume != nullptr && volume->Condition();
  }
};

TEST_F(BH_ActorTriggerVolumeTest, TheMaskPicksTheSubjectPlayersOrTheOthers) {
  ASSERT_NE(PlaceCharacter(kSoldier), nullptr);
  ASSERT_NE(PlaceCharacter(kPlayerCharacter, true), nullptr);
  struct Case {
    int32_t mask;
    uint32_t subject;
    bool inside;
  };
  const Case cases[] = {
      {0, kSoldier, false},
      {1, kSoldier, true},
      {1, 300009, false},  // no actor of that guid
      {4, 999, true},
      {0x20, 999, true},
      {2 | 8 | 0x10 | 0x40, kSoldier, false},  // bits that select nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Inside(0.0f, c.mask, c.subject), c.inside) << c.mask << " " << c.subject;
    EXPECT_FALSE(Inside(10.0f, c.mask, c.subject)) << "nobody stands there: " << c.mask;
  }
}

TEST_F(BH_ActorTriggerVolumeTest, OnlyActiveLivingActorsCount) {
  BH_Actor* soldier = PlaceCharacter(kSoldier);
  BH_Actor* player = PlaceCharacter(kPlayerCharacter, true);
  ASSERT_TRUE(soldier != nullptr && player != nullptr);
  player->SetHealth(0.0f);
  EXPECT_FALSE(Inside(0.0f, 4)) << "the player's character is dead";
  soldier->SetEnabled(false);
  EXPECT_FALSE(Inside(0.0f, 0x20)) << "the soldier is disabled";
  EXPECT_FALSE(Inside(0.0f, 1, kSoldier));
}

TEST_F(BH_ActorTriggerVolumeTest, ALoadedVolumeKeepsItsRecordAndTurnsInsideInTheFrames) {
  ASSERT_NE(PlaceCharacter(kSoldier), nullptr);
  BH_ActorTriggerVolume* volume = Place(kVolume, 0.0f, 0x20);
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(BH_Test_Written(*volume), VolumeRecord(0.0f, 0x20, 999));
  volume->Start();
  Frames(2);
  EXPECT_NE(volume->GetVolumeFlags() & kKovanVolumeInside, 0u);
}

}  // namespace
