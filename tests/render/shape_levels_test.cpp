// A shape's levels of detail: the chain is walked on while the next level's switch distance is
// not above the view's scale times the camera's distance, and a chain a file made loop ends.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"

namespace {

class ShapeLevelsTest : public ::testing::Test {
 protected:
  void TearDown() override { Kovan_PC_ShapeMeshClear(); }

  // Shape `id` as the level after `previous` (none for the first), switched to at `distance`.
  static Kovan_PC_ShapeMesh* Level(uint32_t id, Kovan_PC_ShapeMesh* previous, float distance) {
    Kovan_PC_ShapeMesh* level = Kovan_PC_ShapeRenderData_FindOrAdd(id);
    level->m_uFurtherWord = std::bit_cast<uint32_t>(distance);
    if (previous != nullptr) previous->m_pxLinked = level;
    return level;
  }
};

TEST_F(ShapeLevelsTest, TheChainMovesOnAtEachSwitchDistanceUnderTheViewsScale) {
  Kovan_PC_ShapeMesh* first = Level(1, nullptr, 0.0f);
  const Kovan_PC_ShapeMesh* second = Level(2, first, 10.0f);
  const Kovan_PC_ShapeMesh* third = Level(3, const_cast<Kovan_PC_ShapeMesh*>(second), 30.0f);
  struct Case {
    float distance, scale;
    const Kovan_PC_ShapeMesh* level;
  };
  const Case cases[] = {{0.0f, 1.0f, first},   {9.9f, 1.0f, first},   {10.0f, 1.0f, second},
                        {29.9f, 1.0f, second}, {30.0f, 1.0f, third},  {500.0f, 1.0f, third},
                        {25.0f, 0.5f, second}, {10.0f, 0.99f, first}, {15.0f, 2.0f, third}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", scale " << c.scale);
    EXPECT_EQ(&Kovan_PC_ShapeMesh_SelectLevel(*first, c.distance, c.scale), c.level);
  }
}

TEST_F(ShapeLevelsTest, AChainLinkingBackToItselfEndsAfterTheMostLevels) {
  Kovan_PC_ShapeMesh* first = Level(1, nullptr, 0.0f);
  first->m_pxLinked = first;
  EXPECT_EQ(&Kovan_PC_ShapeMesh_SelectLevel(*first, 100.0f, 1.0f), first);
  Kovan_PC_ShapeMesh* second = Level(2, first, 5.0f);
  second->m_pxLinked = first;
  const Kovan_PC_ShapeMesh& reached = Kovan_PC_ShapeMesh_SelectLevel(*first, 100.0f, 1.0f);
  EXPECT_TRUE(&reached == first || &reached == second);
}

}  // namespace
