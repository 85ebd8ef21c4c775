// The sentry gun's simple sight: its record is the nearest enemy it sees inside its wide
// view volume and range, along a clear line, rebuilt each update; its record is a version.
#include "game/ai/BH_AISimplePerception.h"

#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/game/BH_AISensorFakeWorld.h"

namespace {

constexpr uint32_t kLooker = 1;
constexpr Kovan_Vector3 kAhead{0.0f, 0.0f, 1.0f};

// One other character per case, and whether the gun sees it.
TEST(AISimplePerceptionTest, OnlyALivingShownEnemyInViewAndRangeAlongAClearLineIsSeen) {
  struct Case {
    const char* name;
    int32_t side;
    Kovan_Vector3 at;
    bool alive;
    bool shown;
    bool hidden;
    bool seen;
  };
  // The view is much wider sideways than upwards: the enemy at 80 degrees to the side is seen,
  // while the one at (0, 60, 20), about 72 degrees up and 63 away, is not, though well within
  // range.
  const Case cases[] = {
      {"an enemy ahead", kBHSidePlayer, {0, 0, 20}, true, true, false, true},
      {"a friend ahead", kBHSideAI, {0, 0, 20}, true, true, false, false},
      {"an enemy at 80 degrees", kBHSidePlayer, {20 * 0.985f, 0, 20 * 0.174f}, true, true, false, true},
      {"an enemy behind", kBHSidePlayer, {0, 0, -20}, true, true, false, false},
      {"an enemy far above", kBHSidePlayer, {0, 60, 20}, true, true, false, false},
      {"an enemy beyond 200", kBHSidePlayer, {0, 0, 201}, true, true, false, false},
      {"a dead enemy", kBHSidePlayer, {0, 0, 20}, false, true, false, false},
      {"a hidden model", kBHSidePlayer, {0, 0, 20}, true, false, false, false},
      {"behind a wall", kBHSidePlayer, {0, 0, 20}, true, true, true, false},
  };
  for (const Case& c : cases) {
    BH_AISensorFakeWorld world;
    const BH_AISensedCharacter owner = world.Add(kLooker, kBHSideAI, {0, 0, 0});
    // Add returns a reference into the world's map, so the changes below reach the character that
    // Update will gather. The owner above is a copy, taken once it is complete.
    BH_AISensedCharacter& other = world.Add(2, c.side, c.at);
    other.m_bAlive = c.alive;
    other.m_bShown = c.shown;
    if (c.hidden) world.m_xHidden.insert(2);
    // A fresh sight for each case keeps an earlier record from passing for a new one.
    BH_AISimplePerception sight;
    sight.Update(owner, kAhead, world);
    EXPECT_EQ(sight.HasTarget(), c.seen) << c.name;
  }
}

// Character 3 is about 11 away and character 2 is 30. Hiding them one after the other shows that
// an update replaces the record: it falls back to the next nearest, then to none, and does not
// remember who was seen before.
TEST(AISimplePerceptionTest, TheNearestSeenEnemyIsTheRecordAndNoneLeavesItEmpty) {
  BH_AISensorFakeWorld world;
  const BH_AISensedCharacter owner = world.Add(kLooker, kBHSideAI, {0, 0, 0});
  world.Add(2, kBHSidePlayer, {0, 0, 30});
  world.Add(3, kBHSidePlayer, {5, 0, 10});
  BH_AISimplePerception sight;
  sight.Update(owner, kAhead, world);
  EXPECT_EQ(sight.GetTarget().m_uSourceId, 3u);
  world.m_xHidden.insert(3);
  sight.Update(owner, kAhead, world);
  EXPECT_EQ(sight.GetTarget().m_uSourceId, 2u);
  world.m_xHidden.insert(2);
  sight.Update(owner, kAhead, world);
  EXPECT_FALSE(sight.HasTarget());
}

TEST(AISimplePerceptionTest, OnlyARecordOfVersionOneIsTaken) {
  BH_AISimplePerception sight;
  Kovan_BufferStream out(16);
  sight.Save(out);
  // The version number alone makes a complete record: nothing else is written before the load, and
  // version 1 is still accepted.
  for (int32_t version : {1, 2}) {
    Kovan_BufferStream in(16);
    in.WriteInt32(version);
    // Tell gives the number of bytes written, so the reader's length covers just those.
    Kovan_BufferStream read(static_cast<const void*>(in.GetData()), static_cast<size_t>(in.Tell()));
    EXPECT_EQ(sight.Load(read), version == 1) << version;
  }
  Kovan_BufferStream again(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  EXPECT_TRUE(sight.Load(again));
}

}  // namespace
