// The placed shard effects' objects as the world's frame draws them: each visible object's
// two crossed panels, placed by its orientation and sized by its layers, in its colour times
// its colour factors; the device's pixels equal the image computed from the object's values.
// The transforms stay identity (no camera), so a world point is its clip position.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/world_types/Kovan_ShardEffect.h"
#include "tests/render/debug_draw_fixture.h"

namespace {

class ShardDrawTest : public DebugDrawTest {
 protected:
  void TearDown() override {
    for (Kovan_ShardObject* object : m_apxObjects) Kovan_ShardObject_Free(object);
    DebugDrawTest::TearDown();
  }
  // An object at `position`, turned `turn` radians about y, half `halfWidth` wide and
  // `halfHeight` high, in `colour`.
  Kovan_ShardObject* MakeObject(const Kovan_Vector3& position, float turn, float halfWidth, float halfHeight,
                                const Kovan_Vector4& colour) {
    Kovan_ShardObject* object = Kovan_ShardObject_Create();
    if (object == nullptr) return nullptr;
    m_apxObjects.push_back(object);
    object->m_bVisible = true;
    object->m_xPosition = position;
    const float c = std::cos(turn), s = std::sin(turn);
    object->m_xOrientation.m[0][0] = c;
    object->m_xOrientation.m[0][2] = s;
    object->m_xOrientation.m[2][0] = -s;
    object->m_xOrientation.m[2][2] = c;
    object->m_axLayers[0].m_fA = halfWidth;
    object->m_axLayers[1].m_fA = halfHeight;
    object->m_axLayers[0].m_xColour = colour;
    return object;
  }
  // The pixels that differ from the image computed from the objects: black but for each
  // visible object's screen rectangle (the wider of its two panels across x, its height
  // along y) in its colour; a pixel's grain either side of an edge is left out.
  static int32_t Misses(const std::vector<const Kovan_ShardObject*>& objects) {
    int32_t misses = 0;
    for (uint32_t y = 0; y < 64; ++y) {
      for (uint32_t x = 0; x < 64; ++x) {
        const float clipX = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f;
        const float clipY = 1.0f - (static_cast<float>(y) + 0.5f) / 32.0f;
        uint32_t expected = 0;
        bool onEdge = false;
        for (const Kovan_ShardObject* object : objects) {
          if (!object->m_bVisible) continue;
          const float across = object->m_axLayers[0].m_fA *
                               std::max(std::abs(object->m_xOrientation.m[0][0]), std::abs(object->m_xOrientation.m[0][2]));
          const float dx = std::abs(clipX - object->m_xPosition.x) - across;
          const float dy = std::abs(clipY - object->m_xPosition.y) - object->m_axLayers[1].m_fA;
          constexpr float kPixel = 1.0f / 32.0f;
          if (dx < -kPixel && dy < -kPixel) expected = Kovan_ShardObject_Colour(*object) & 0xFFFFFF;
          onEdge = onEdge || (std::abs(dx) <= kPixel && dy <= kPixel) || (std::abs(dy) <= kPixel && dx <= kPixel);
        }
        if (!onEdge && PixelAt(x, y) != expected) ++misses;
      }
    }
    return misses;
  }

  std::vector<Kovan_ShardObject*> m_apxObjects;
};

TEST_F(ShardDrawTest, EachVisibleObjectDrawsItsPanelsInItsColourTimesItsFactors) {
  Kovan_ShardObject* left = MakeObject({-0.5f, 0.25f, 0.5f}, 0.5f, 0.25f, 0.375f, {1.0f, 0.5f, 0.25f, 1.0f});
  Kovan_ShardObject* right = MakeObject({0.5f, -0.25f, 0.5f}, 0.0f, 0.125f, 0.5f, {0.0f, 1.0f, 1.0f, 1.0f});
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  struct Case {
    const char* what;
    Kovan_Vector4 leftFactors;
    bool rightVisible;
    uint32_t leftColour;
  };
  const Case cases[] = {
      {"as placed", {1.0f, 1.0f, 1.0f, 1.0f}, true, 0xFF8040u},
      {"dimmed red by a light", {0.5f, 1.0f, 1.0f, 1.0f}, true, 0x808040u},
      {"the right one hidden", {1.0f, 1.0f, 1.0f, 1.0f}, false, 0xFF8040u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    left->m_xColourFactors = c.leftFactors;
    right->m_bVisible = c.rightVisible;
    EXPECT_EQ(Kovan_ShardObject_Colour(*left) & 0xFFFFFF, c.leftColour);
    Kovan_ShardObject_RenderAll();
    EXPECT_EQ(PixelAt(16, 24), c.leftColour) << "the left object's middle";
    EXPECT_EQ(Misses({left, right}), 0);
  }
}

TEST_F(ShardDrawTest, NothingIsDrawnForAnObjectBackInThePool) {
  Kovan_ShardObject* object = MakeObject({0.0f, 0.0f, 0.5f}, 0.0f, 0.5f, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f});
  ASSERT_NE(object, nullptr);
  Kovan_ShardObject_Free(object);
  Kovan_ShardObject_RenderAll();
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(PixelAt(32, 32), 0u);
}

}  // namespace
