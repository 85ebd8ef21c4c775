// The hurt volume: what it damages (actors, other world objects, per its subject bits),
// how often (once a second, five times a second when lethal, every frame with bit 0) and
// by how much, from a level's type-32 record.
#include <gtest/gtest.h>

#include "game/objects/BH_HurtVolume.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/worldtypes/Kovan_ShapeVolumeRecordWriter.h"

namespace {

constexpr uint32_t kVolume = 200101;
constexpr uint32_t kSoldier = 300101;
constexpr float kAmount = 10.0f;

// A started volume over the origin reaching two units each way, after its version word.
Kovan_Bytes VolumeRecord(uint32_t subjects, uint32_t flags) {
  Kovan_ShapeVolumeRecordDesc desc;
  desc.m_iValue = static_cast<int32_t>(subjects);
  desc.m_fRange = kAmount;
  desc.m_uVolumeFlags = flags;
  Kovan_ShapeDesc box;
  box.m_xBox = {-2, 2, -2, 2, -2, 2};
  desc.m_axShapes = {box};
  Kovan_ByteWriter out;
  out.U32(1).Raw(Kovan_ShapeVolumeRecord_Write(desc));
  return out.Bytes();
}

class BH_HurtVolumeTest : public BH_PopulationObjectsTest {
 protected:
  static BH_HurtVolume* Place(uint32_t subjects, uint32_t flags) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kVolume, kKovanTypeShapeVolume, VolumeRecord(subjects, flags));
    Load(chunks.Finish());
    return BH_HurtVolume_Find(kVolume);
  }
};

TEST_F(BH_HurtVolumeTest, ItHurtsTheActorsInsideAtItsInterval) {
  struct Case {
    const char* name;
    uint32_t subjects;
    uint32_t flags;
    int frames;  // of 0.02 s
    float health;
  };
  const Case cases[] = {
      {"once, at once", kBHHurtActors, 0, 1, 90.0f},
      {"not again within the second", kBHHurtActors, 0, 50, 90.0f},
      {"again after a second", kBHHurtActors, 0, 52, 80.0f},
      {"every frame", kBHHurtActors, kBHHurtEveryFrame, 5, 50.0f},
      {"objects only: the actor is spared", kBHHurtObjects, 0, 5, 100.0f},
  };
  for (const Case& c : cases) {
    BH_Actor* soldier = PlaceCharacter(kSoldier);
    ASSERT_NE(soldier, nullptr) << c.name;
    BH_HurtVolume* volume = Place(c.subjects, c.flags);
    ASSERT_NE(volume, nullptr) << c.name;
    Frames(c.frames);
    EXPECT_FLOAT_EQ(soldier->GetHealth(), c.health) << c.name;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(BH_HurtVolumeTest, ALethalVolumeKillsAndItsRecordWritesBack) {
  BH_Actor* soldier = PlaceCharacter(kSoldier);
  BH_HurtVolume* volume = Place(kBHHurtActors, kBHHurtLethal);
  ASSERT_TRUE(soldier != nullptr && volume != nullptr);
  EXPECT_EQ(BH_Test_Written(*volume), VolumeRecord(kBHHurtActors, kBHHurtLethal));
  Frames(1);
  EXPECT_LE(soldier->GetHealth(), 0.0f);
}

}  // namespace
