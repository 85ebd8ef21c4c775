// Where a path points: its spline's tangent at a fraction of its length, and for a
// gamescene link at a time through its speed curve.
#include <gtest/gtest.h>

#include "engine/world/types/Kovan_PathEntity.h"
#include "tests/world/Kovan_NavDataTestSupport.h"

namespace {

class PathDirectionTest : public Kovan_NavDataTest {};

TEST_F(PathDirectionTest, ThePathsPointAlongTheirSplines) {
  // Along x to 10, then along z to 10: a corner at 10.
  Kovan_PathRecordDesc corner = Straight(6);
  corner.m_axPoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  auto* path = Create<Kovan_PathEntity>(&Kovan_PathEntity_Create, 300010, Kovan_PathRecord_Bytes(corner));
  ASSERT_NE(path, nullptr);
  struct Case {
    float m_fFraction;
    bool m_bAlongX;
  } cases[] = {{0.0f, true}, {0.25f, true}, {0.75f, false}, {1.0f, false}, {-1.0f, true}, {2.0f, false}};
  for (const Case& c : cases) {
    const Kovan_Vector3 direction = path->GetDirectionAtFraction(c.m_fFraction);
    const float along = c.m_bAlongX ? direction.x : direction.z;
    const float across = c.m_bAlongX ? direction.z : direction.x;
    EXPECT_GT(along, 0.0f) << "fraction " << c.m_fFraction;
    EXPECT_NEAR(across, 0.0f, 1e-4f) << "fraction " << c.m_fFraction;
  }
  Kovan_GamesceneLinkRecordDesc link;
  link.m_xPath = corner;
  link.m_xTiming.m_fDuration = 4.0f;
  link.m_xTiming.m_fSpeed = 5.0f;
  auto* timed = Create<Kovan_GamesceneLinkEntity>(&Kovan_GamesceneLinkEntity_Create, 300011,
                                                  Kovan_GamesceneLinkRecord_Bytes(link));
  ASSERT_NE(timed, nullptr);
  EXPECT_GT(timed->GetDirectionAtTime(1.0f).x, 0.0f);
  EXPECT_GT(timed->GetDirectionAtTime(3.0f).z, 0.0f);
}

}  // namespace
