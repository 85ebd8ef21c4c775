// Render object instances: the views an object is drawn in (its exclusive and excluded
// view ids, the owner of the model it hangs on), never drawing an unplaced object, the
// shape colour from alpha and flags, and the switch between shape and animated model.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_Visibility.h"

namespace {

// One call of the shape draw function. Bit i of the mask is the view with index i, not the view
// with id i.
struct Drawn {
  uint32_t mask, colour;
};
std::vector<Drawn> g_drawn;
// Only the address is used, as the shape pointer and, cast, as the player's instance. Nothing
// reads through it.
int32_t g_shape = 0;
int32_t g_destroyed = 0;
constexpr uint32_t kPlayerId = 5;

class ObjectInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetViewCount(3);
    // SetViewId takes no index, so each view is selected first. The ids differ from the indices 0
    // to 2, so a mix-up of the two would show in the mask.
    for (int32_t view = 0; view < 3; ++view) {
      Kovan_RenderCamera_SelectViewport(view);
      Kovan_RenderCamera_SetViewId(static_cast<uint32_t>(view) + 4);  // ids 4, 5, 6
    }
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
    Kovan_Visibility_Free();
    g_drawn.clear();
    g_destroyed = 0;
    Kovan_Render_ShapeFunctions shapes;
    shapes.find = [](uint32_t id) -> const void* { return id == 77 ? &g_shape : nullptr; };
    shapes.hasRenderData = [](const void*) { return true; };
    shapes.localBounds = [](const void*, float b[6]) {
      // Minimum and maximum alternate per axis, so element 1 is the largest x.
      const float box[6] = {-1, 1, -1, 1, -1, 1};
      std::copy(box, box + 6, b);
    };
    shapes.draw = [](const Kovan_Render_ObjectInstance&, uint32_t mask, uint32_t colour) {
      g_drawn.push_back({mask, colour});
    };
    Kovan_Render_SetShapeFunctions(shapes);
    Kovan_Render_AnimatedFunctions animated;
    animated.destroy = [](Kovan_Animation_HierarchyInstance*) { ++g_destroyed; };
    // Reports owner 5 for whatever instance is asked about. That is also the id of view 1, which
    // ties an attached object to that view.
    animated.rootOwnerId = [](const Kovan_Animation_HierarchyInstance*) { return kPlayerId; };
    Kovan_Render_SetAnimatedFunctions(animated);
  }
  void TearDown() override {
    Kovan_Render_ObjectInstance_ResetFunctions();
    Kovan_RenderCamera_ResetViews();
  }
  static void Place(Kovan_Render_ObjectInstance& object) {
    const float position[3] = {0, 0, 0};
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    object.SetTransform(position, identity);
  }
};

TEST_F(ObjectInstanceTest, TheViewsAnObjectIsDrawnIn) {
  Kovan_Animation_HierarchyInstance* player = reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_shape);
  struct Case {
    const char* what;
    uint32_t exclusive, excluded;
    bool attachedToPlayer;
    uint32_t mask;  // bit i: view i (ids 4, 5, 6)
  } cases[] = {
      {"everywhere", 999, 999, false, 0x7},
      {"exclusive view id 5", 5, 999, false, 0x2},
      {"excluded view id 5", 999, 5, false, 0x5},
      {"on the player's model", 999, 999, true, 0x5},
  };
  // Ids 4, 5 and 6 sit at bits 0, 1 and 2. Exclusive id 5 leaves bit 1 alone, 0x2; excluding 5
  // clears that bit, 0x7 to 0x5. Hanging on the player's model has the same effect as excluding 5,
  // through the owner id.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_drawn.clear();
    Kovan_Render_ObjectInstance object;
    object.ConstructWithShape(77);
    object.m_uFlags |= kKovanObjectSkipVisibility;
    object.m_uExclusiveViewId = c.exclusive;
    object.m_uExcludedViewId = c.excluded;
    if (c.attachedToPlayer) object.SetParent(player);
    Place(object);
    object.Draw(0);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].mask, c.mask);
  }
}

// Draws three times: unplaced, placed with the switch off, and placed with it on. The list is not
// cleared in between, so the final count of 1 covers all three.
TEST_F(ObjectInstanceTest, AnUnplacedObjectIsNeverDrawn) {
  Kovan_Render_ObjectInstance object;
  object.ConstructWithShape(77);
  // A fresh object carries the marker in its x coordinate until SetTransform overwrites it.
  EXPECT_EQ(object.GetPosition()[0], kKovanObjectNotPlaced);
  object.Draw(1);
  EXPECT_TRUE(g_drawn.empty());
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = false;
  Place(object);
  object.Draw(1);
  EXPECT_TRUE(g_drawn.empty());
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
  object.Draw(1);
  EXPECT_EQ(g_drawn.size(), 1u);
  // Position 0 plus the box's largest x of 1.
  EXPECT_EQ(object.GetBounds()[1], 1.0f);  // the shape's box placed at the position
}

TEST_F(ObjectInstanceTest, ShapeColours) {
  Kovan_Render_SetLevelLightColour(0x123456);
  struct Case {
    float alpha;
    uint32_t flags, tint, colour;
  } cases[] = {{0.5f, kKovanObjectLevelLight, 0, 0x80123456},
               {1.0f, 0, 0xFFABCDEF, 0xFFABCDEF},
               {1.0f, kKovanObjectFlatGrey | kKovanObjectLevelLight, 0, 0xFF808080},
               {0.0f, 0, 0x00000001, 0x00000001}};
  // Alpha 0.5 becomes the byte 0x80 above the level light's 0x123456. A nonzero tint is returned
  // whole, with its own top byte, even at alpha 0. With both flags set, flat grey wins over the
  // level light.
  for (const Case& c : cases) {
    Kovan_Render_ObjectInstance object;
    object.m_fAlpha = c.alpha;
    object.m_uFlags = c.flags;
    object.m_uTint = c.tint;
    EXPECT_EQ(object.ShapeColour(), c.colour) << c.alpha;
  }
}

TEST_F(ObjectInstanceTest, SettingTheShapeDeletesTheAnimatedInstance) {
  Kovan_Render_ObjectInstance object;
  object.ConstructWithShape(77);
  const void* shape = object.m_pxShape;
  // The address of a counter can pass for an instance because the destroy function only counts and
  // never looks at its argument.
  object.SetAnimatedInstance(reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_destroyed));
  object.SetShape(77);  // the same id: the shape pointer stays
  // The id is unchanged, yet the instance is gone: SetShape has to drop the instance before, or
  // regardless of, any shortcut for an equal id.
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(object.m_pxAnimated, nullptr);
  EXPECT_EQ(object.m_pxShape, shape);
  object.SetShape(0);
  EXPECT_FALSE(object.HasShape());
}

}  // namespace
