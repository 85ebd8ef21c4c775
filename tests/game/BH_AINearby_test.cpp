#include "game/ai/BH_AINearby.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kOwner = 1;
constexpr float kRadius = 5.0f;

BH_AINearbyActor Actor(uint32_t id, float x, float health = 100.0f, bool active = true) {
  return {0x8033, id, {x, 0, 0}, health, active, 0.5f};
}

std::vector<BH_AINearbyActor> g_xMoved;

bool FindMoved(uint32_t id, BH_AINearbyActor* out) {
  for (const BH_AINearbyActor& actor : g_xMoved) {
    if (actor.m_uId != id) continue;
    *out = actor;
    return true;
  }
  return false;
}

TEST(BH_AINearby, AFullScanKeepsTheFirstEightThatQualify) {
  // The owner, one exactly at the radius, a dead one, a disabled one, the excluded one, then nine.
  std::vector<BH_AINearbyActor> actors = {Actor(kOwner, 0), Actor(2, kRadius), Actor(3, 1, 0.0f),
                                          Actor(4, 1, 50, false), Actor(5, 1)};
  for (uint32_t id = 10; id < 19; ++id)
    actors.push_back(Actor(id, static_cast<float>(id - 10) * 0.5f + 0.25f));
  BH_AINearbyTable table;
  table.SetExcludedId(5);
  table.Update(0.0f, kOwner, {}, kRadius, actors, FindMoved);
  ASSERT_EQ(table.GetCount(), kBHAINearbySlots);
  for (int32_t i = 0; i < kBHAINearbySlots; ++i)
    EXPECT_EQ(table.GetEntry(i).m_uId, 10u + static_cast<uint32_t>(i));
  EXPECT_EQ(table.GetEntry(0).m_xDirection.x, -1.0f);  // from the other to the owner
  EXPECT_EQ(table.GetEntry(0).m_fDistance, 0.25f);
  EXPECT_EQ(table.GetEntry(0).m_uFlags, 1u);
  EXPECT_FLOAT_EQ(table.GetTimer(), kBHAINearbyPeriod);

  // With skip-dead off the dead one comes first.
  BH_AINearbyTable withDead;
  withDead.SetSkipDead(false);
  withDead.Update(0.0f, kOwner, {}, kRadius, actors, FindMoved);
  EXPECT_EQ(withDead.GetEntry(0).m_uId, 3u);
}

TEST(BH_AINearby, BetweenScansTheEntriesFollowTheirActors) {
  const std::vector<BH_AINearbyActor> actors = {Actor(10, 1), Actor(11, 2)};
  BH_AINearbyTable table;
  table.Update(0.0f, kOwner, {}, kRadius, actors, FindMoved);
  g_xMoved = {Actor(10, -3)};  // 11 has gone: its entry keeps its values
  table.Update(0.05f, kOwner, {}, kRadius, actors, FindMoved);
  EXPECT_EQ(table.GetEntry(0).m_fDistance, 3.0f);
  EXPECT_EQ(table.GetEntry(0).m_xDirection.x, 1.0f);
  EXPECT_EQ(table.GetEntry(1).m_fDistance, 2.0f);
  // The timer runs out: the next update scans again.
  table.Update(0.1f, kOwner, {}, kRadius, {}, FindMoved);
  EXPECT_EQ(table.GetCount(), 0);
  g_xMoved.clear();
}

}  // namespace
