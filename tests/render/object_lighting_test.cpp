// A render object's lighting, shadow requests and ray tests: which of the lighting
// subsystem's, the shape layer's and the animation layer's functions it calls, with what,
// recorded by functions of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

namespace {

// The calls in the order they came. The tests compare the whole list, so an extra call fails as
// surely as a missing one.
std::vector<std::string> g_calls;
int32_t g_shape = 0;
// Its address alone stands for an instance or a parent; the recorders ignore the pointer.
int32_t g_instanceRecord = 0;

// Joins the values with spaces at three fixed decimals, so small rounding differences vanish: 128
// / 255 = 0.50196 is logged as "0.502".
std::string Floats(const float* values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char part[24];
    std::snprintf(part, sizeof(part), i == 0 ? "%.3f" : " %.3f", values[i]);
    text += part;
  }
  return text;
}

class ObjectLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    Kovan_Render_ShapeFunctions shapes;
    shapes.find = [](uint32_t id) -> const void* { return id == 77 ? &g_shape : nullptr; };
    shapes.rayCast = [](const void*, const float position[3], const float (*)[3], const Kovan_Collision_Ray&,
                        Kovan_Collision_RayResult*) {
      g_calls.push_back("shape ray at " + Floats(position, 3));
      return true;
    };
    Kovan_Render_SetShapeFunctions(shapes);
    Kovan_Render_AnimatedFunctions animated;
    // Unlike the object's own 1, 2, 3, so the log tells which of the two positions was passed on.
    animated.worldPosition = [](const Kovan_Animation_HierarchyInstance*, float out[3]) {
      out[0] = 7.0f;
      out[1] = 8.0f;
      out[2] = 9.0f;
    };
    animated.rayCast = [](Kovan_Animation_HierarchyInstance*, const float* position, const float (*)[3],
                          bool followRoot, const Kovan_Collision_Ray&, Kovan_Collision_RayResult*) {
      g_calls.push_back((followRoot ? "instance ray following the root at " : "instance ray at ") +
                        Floats(position, 3));
      return true;
    };
    // The root stands 1 along its x and a quarter turn about z from the placement.
    animated.rootTransform = [](Kovan_Animation_HierarchyInstance*, float offset[3], float rotation[3][3]) {
      const float turn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
      offset[0] = 1, offset[1] = 0, offset[2] = 0;
      // The rotation arrives as a pointer to its rows, so it is filled one row at a time.
      for (int row = 0; row < 3; ++row) std::copy(turn[row], turn[row] + 3, rotation[row]);
      return true;
    };
    animated.update = [](Kovan_Animation_HierarchyInstance*, const float position[3], const float (*orientation)[3],
                         float, uint32_t) {
      // The x axis is the first column of the orientation, hence element 0 of each row. The
      // temporary array lives until the full expression ends, long enough for Floats to read it.
      g_calls.push_back("update at " + Floats(position, 3) + " x axis " +
                        Floats(std::array<float, 3>{orientation[0][0], orientation[1][0], orientation[2][0]}.data(), 3));
    };
    animated.applyParentLighting = [](Kovan_Animation_HierarchyInstance*) { g_calls.push_back("parent lighting"); };
    Kovan_Render_SetAnimatedFunctions(animated);
    Kovan_Render_LightingFunctions lighting;
    lighting.setFlatAmbient = [](float r, float g, float b) {
      const float rgb[3] = {r, g, b};
      g_calls.push_back("flat " + Floats(rgb, 3));
    };
    // Both flags leave a word in the log. No expected entry contains "second", so a second pass
    // would fail the comparison.
    lighting.applySample = [](Kovan_Render_ObjectInstance&, const float position[3], bool keep, bool secondPass) {
      g_calls.push_back("sample at " + Floats(position, 3) + (keep ? " kept" : "") + (secondPass ? " second" : ""));
    };
    // Returns 2 where the instance version returns 1, so the result of RequestShadows shows which
    // of them was asked.
    lighting.requestShapeShadows = [](Kovan_Render_ObjectInstance&, const float position[3], int32_t argument) {
      g_calls.push_back("shape shadows at " + Floats(position, 3) + " for " + std::to_string(argument));
      return 2;
    };
    lighting.requestInstanceShadows = [](Kovan_Animation_HierarchyInstance*, const float position[3], bool follow) {
      g_calls.push_back("instance shadows at " + Floats(position, 3) + (follow ? " following the root" : ""));
      return 1;
    };
    Kovan_Render_SetLightingFunctions(lighting);
    object_.m_afPosition[0] = 1.0f;
    object_.m_afPosition[1] = 2.0f;
    object_.m_afPosition[2] = 3.0f;
  }
  void TearDown() override {
    // object_ is a member of the fixture and is destroyed after TearDown, so the pointer has to be
    // cleared here.
    object_.m_pxAnimated = nullptr;  // the test's record, not an instance to destroy
    Kovan_Render_ObjectInstance_ResetFunctions();
  }
  Kovan_Render_ObjectInstance object_;
};

TEST_F(ObjectLightingTest, LightingByFlagsParentAndSample) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool parent;
    std::string call;
  } cases[] = {
      {"tinted", kKovanObjectTinted | kKovanObjectLevelLight, true, "flat 1.000 0.502 0.000"},
      {"flat grey", kKovanObjectFlatGrey, false, "flat 0.502 0.502 0.502"},
      {"with a parent", 0, true, "parent lighting"},
      {"its own sample", kKovanObjectLevelLight, false, "sample at 1.000 2.000 3.000"},
      {"a sample that keeps its light", kKovanObjectKeepAmbient, false, "sample at 1.000 2.000 3.000 kept"},
  };
  // Red 0xFF gives 1.000, green 0x80 gives 128 / 255 = 0.502 and blue 0 gives 0.000. The top byte
  // plays no part in the flat light.
  object_.m_uTint = 0x00FF8000;
  // The cases show the precedence: the tinted one also has the level light flag and a parent, yet
  // only the flat call is made. A parent in turn replaces the object's own sample.
  for (const Case& c : cases) {
    g_calls.clear();
    object_.m_uFlags = c.flags;
    object_.m_pxParent = c.parent ? reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_instanceRecord) : nullptr;
    object_.ApplyLighting();
    EXPECT_EQ(g_calls, std::vector<std::string>{c.call}) << c.what;
  }
  object_.m_pxParent = nullptr;
}

TEST_F(ObjectLightingTest, ShadowsAreLitFirstAndAskedForTheShapeOrTheInstance) {
  object_.m_uFlags = 0;
  object_.ConstructWithShape(77);
  EXPECT_EQ(object_.RequestShadows(4), 2);
  // The order matters: the object is lit before its shadows are requested. The argument 4 reaches
  // the shape function unchanged.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"sample at 1.000 2.000 3.000", "shape shadows at 1.000 2.000 3.000 for 4"}));

  g_calls.clear();
  // With this flag the lighting is left out too, not just the request, so the log stays empty.
  object_.m_uFlags = kKovanObjectNoShadows;
  EXPECT_EQ(object_.RequestShadows(4), 0);
  EXPECT_TRUE(g_calls.empty());

  g_calls.clear();
  object_.m_uFlags = kKovanObjectFollowRoot;
  // Switches from shape to instance by hand, clearing both the id and the pointer, because the
  // instance is only an address that no create function made.
  object_.m_uShapeId = 0;
  object_.m_pxShape = nullptr;
  object_.m_pxAnimated = reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_instanceRecord);
  EXPECT_EQ(object_.RequestShadows(4), 1);  // at the instance's world position
  // The light is still sampled at the object's own position; only the shadow request uses the
  // instance's world position.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"sample at 1.000 2.000 3.000",
                                               "instance shadows at 7.000 8.000 9.000 following the root"}));
}

TEST_F(ObjectLightingTest, RayTestsGoToTheShapeOrTheInstance) {
  // Differs from the object's stored 1, 2, 3, so the log proves that the ray test uses the
  // placement it is given.
  const float position[3] = {4, 5, 6};
  const float orientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Kovan_Collision_Ray ray;
  Kovan_Collision_RayResult result;
  // With neither a shape nor an instance the result is false and nothing is logged.
  EXPECT_FALSE(object_.RayCast(position, orientation, ray, &result));  // neither
  object_.ConstructWithShape(77);
  EXPECT_TRUE(object_.RayCast(position, orientation, ray, &result));
  object_.m_uShapeId = 0;
  object_.m_pxShape = nullptr;
  object_.m_pxAnimated = reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_instanceRecord);
  object_.m_uFlags = 0;
  EXPECT_TRUE(object_.RayCast(position, orientation, ray, &result));
  // The placement is not turned here, so the root offset is added as it is: 4 + 1 = 5 in x.
  object_.m_uFlags = kKovanObjectFollowRoot;
  EXPECT_TRUE(object_.RayCast(position, orientation, ray, &result));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"shape ray at 4.000 5.000 6.000", "instance ray at 4.000 5.000 6.000",
                                               "instance ray following the root at 5.000 5.000 6.000"}));
}

// With kKovanObjectFollowRoot the root offset (1, 0, 0), turned by the placement's quarter
// turn about z, lands on +y, and the root's own quarter turn adds to the placement's.
TEST_F(ObjectLightingTest, RayTestsAndDrawsFollowTheAnimatedRoot) {
  // The switch is shared by the whole program, so its value is kept and put back at the end. The
  // checks in between are EXPECTs, which do not leave the test early, so the last line is reached.
  bool& objectsOn = Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects];
  const bool wasOn = objectsOn;
  objectsOn = true;
  const float position[3] = {10, 20, 30};
  // The columns are the turned axes: x goes to (0, 1, 0).
  const float quarter[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  Kovan_Collision_Ray ray;
  Kovan_Collision_RayResult result;
  object_.m_pxAnimated = reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_instanceRecord);
  object_.m_uFlags = 0;
  object_.SetTransform(position, quarter);
  object_.Draw(0);
  object_.m_uFlags = kKovanObjectFollowRoot;
  EXPECT_TRUE(object_.RayCast(position, quarter, ray, &result));
  object_.Draw(0);
  // Without the flag the placement is passed on as it is. With it, the offset (1, 0, 0) turns into
  // (0, 1, 0), so y goes from 20 to 21, and two quarter turns make a half turn, which puts the x
  // axis at (-1, 0, 0).
  EXPECT_EQ(g_calls, (std::vector<std::string>{"update at 10.000 20.000 30.000 x axis 0.000 1.000 0.000",
                                               "instance ray following the root at 10.000 21.000 30.000",
                                               "update at 10.000 21.000 30.000 x axis -1.000 0.000 0.000"}));
  objectsOn = wasOn;
}

}  // namespace
