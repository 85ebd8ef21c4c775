/*
 * Checks the direction table by value and by shape: selected entries against literals, then each
 * entry for unit length and quantised components. The lookup for the invalid index and the
 * nearest-direction search come last.
 */
#include "zell/nav/Kovan_RouteDirections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RouteDirections, TheListedEntriesAreWhereTheFilesExpectThem) {
  struct Case {
    uint8_t index;
    Kovan_Vector3 direction;
  };
  const Case cases[] = {
      {0, {0.0f, 0.0f, 1.0f}},
      {1, {0.219604f, 0.0f, 0.975525f}},
      {2, {0.067810f, 0.208862f, 0.975525f}},
      {15, {0.894409f, 0.0f, 0.447205f}},
      {20, {0.276367f, 0.850647f, 0.447205f}},
      {252, {0.0f, -1.0f, 0.0f}},
      {253, {0.0f, 1.0f, 0.0f}},
      {254, {1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    const Kovan_Vector3& d = Kovan_RouteDirections_Get(c.index);
    EXPECT_NEAR(d.x, c.direction.x, 1e-4f) << int(c.index);
    EXPECT_NEAR(d.y, c.direction.y, 1e-4f) << int(c.index);
    EXPECT_NEAR(d.z, c.direction.z, 1e-4f) << int(c.index);
  }
}

TEST(RouteDirections, TheSphereEntriesAreDistinctUnitStepsWithTheSouthPoleAmongThem) {
  bool southPole = false;
  for (int32_t i = 0; i < kKovanRouteDirectionCount; ++i) {
    const Kovan_Vector3& d = Kovan_RouteDirections_Get(static_cast<uint8_t>(i));
    EXPECT_NEAR(d.Length(), 1.0f, 2e-4f) << i;
    // Components are whole multiples of 1/16384, for example 0.894409 = 14654 / 16384. That
    // rounding is why the length check above needs a tolerance.
    for (float component : {d.x, d.y, d.z})
      EXPECT_EQ(component * 16384.0f, std::nearbyint(component * 16384.0f)) << i;
    // A dot product under 0.99 keeps two directions more than about 8 degrees apart. Entries from
    // 252 up are exempt from this check.
    for (int32_t j = 0; j < i && i < 252; ++j)
      EXPECT_LT(Kovan_Dot(d, Kovan_RouteDirections_Get(static_cast<uint8_t>(j))), 0.99f) << i << " " << j;
    southPole = southPole || (i < 252 && d.z == -1.0f);
  }
  EXPECT_TRUE(southPole);
}

TEST(RouteDirections, IndexTwoFiftyFiveIsNoDirectionAndReadsNothingPastTheTable) {
  const Kovan_Vector3& none = Kovan_RouteDirections_Get(kKovanRouteDirectionInvalid);
  // Compares addresses, so the invalid index must yield entry 0 itself, not a copy.
  EXPECT_EQ(&none, &Kovan_RouteDirections_Get(0));
  EXPECT_EQ(Kovan_RouteDirections_Nearest({0.0f, -2.0f, 0.0f}), kKovanRouteDirectionDown);
}

}  // namespace
