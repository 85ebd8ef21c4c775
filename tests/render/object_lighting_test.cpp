// Render objects' light, shadows and ray tests: the flat colours of tinted and grey
// objects, the parent's light, the own ambient sample (kept once gathered with flag
// 0x100), the shadow requests of shapes and models, and the ray tests at the placement
// the animated root moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"

namespace {

std::vector<std::string> g_calls;
float g_flat[3] = {};
float g_at[3] = {};
bool g_gathered = false;
int32_t g_shape = 0, g_sample = 0, g_instance = 0;

Kovan_Animation_HierarchyInstance* Instance() { return reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_instance); }
const Kovan_Collision_Ray& Ray() { return *reinterpret_cast<const Kovan_Collision_Ray*>(&g_shape); }
Kovan_Collision_RayResult& Result() { return *reinterpret_cast<Kovan_Collision_RayResult*>(&g_sample); }
void Note(const std::string& call, const float* at = nullptr) {
  g_calls.push_back(call);
  if (at != nullptr) std::copy(at, at + 3, g_at);
}

class ObjectLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_gathered = false;
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
    Kovan_Render_ShapeFunctions shapes;
    shapes.find = [](uint32_t) -> const void* { return &g_shape; };
    shapes.rayCast = [](const void*, const float p[3], const float (*)[3], const Kovan_Collision_Ray&,
                        Kovan_Collision_RayResult&) {
      Note("shape ray", p);
      return true;
    };
    Kovan_Render_SetShapeFunctions(shapes);
    Kovan_Render_AnimatedFunctions animated;
    animated.applyLighting = [](Kovan_Animation_HierarchyInstance*) { Note("parent light"); };
    animated.worldPosition = [](const Kovan_Animation_HierarchyInstance*, float p[3]) {
      p[0] = 7, p[1] = 8, p[2] = 9;
    };
    animated.rootTransform = [](Kovan_Animation_HierarchyInstance*, float offset[3], float rotation[3][3]) {
      const float turn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};  // a quarter turn about z
      offset[0] = 1, offset[1] = 0, offset[2] = 0;
      for (int r = 0; r < 3; ++r) std::copy(turn[r], turn[r] + 3, rotation[r]);
      return true;
    };
    animated.refreshBounds = [](Kovan_Animation_HierarchyInstance*) { Note("bounds"); };
    animated.rayCast = [](Kovan_Animation_HierarchyInstance*, const float p[3], const float (*)[3],
                          const Kovan_Collision_Ray&, Kovan_Collision_RayResult&) {
      Note("model ray", p);
      return true;
    };
    animated.update = [](Kovan_Animation_HierarchyInstance*, const float p[3], const float (*)[3], float, uint32_t) {
      Note("update", p);
    };
    Kovan_Render_SetAnimatedFunctions(animated);
    Kovan_Render_LightingFunctions lighting;
    lighting.createSample = []() -> void* { Note("create"); return &g_sample; };
    lighting.destroySample = [](void*) { Note("destroy"); };
    lighting.moveSample = [](void*, const float p[3]) { Note("move", p); };
    lighting.sampleHasLight = [](const void*) { return g_gathered; };
    lighting.applySample = [](void*, bool second) { Note(second ? "apply second" : "apply"); };
    lighting.setFlatAmbient = [](float r, float g, float b) {
      g_flat[0] = r, g_flat[1] = g, g_flat[2] = b;
      Note("flat");
    };
    lighting.requestShapeShadows = [](const Kovan_Render_ObjectInstance&, const float p[3], uint32_t argument) {
      Note("shape shadows " + std::to_string(argument), p);
    };
    lighting.requestInstanceShadows = [](Kovan_Animation_HierarchyInstance*, const float p[3], bool follow) {
      Note(follow ? "model shadows following" : "model shadows", p);
    };
    Kovan_Render_SetLightingFunctions(lighting);
  }
  void TearDown() override { Kovan_Render_ObjectInstance_ResetFunctions(); }
  static void Place(Kovan_Render_ObjectInstance& object, float x) {
    const float position[3] = {x, 2, 3};
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    object.SetTransform(position, identity);
  }
};

TEST_F(ObjectLightingTest, FlatColoursOfTintedAndGreyObjects) {
  struct Case {
    uint32_t flags;
    float red, blue;
  } cases[] = {{kKovanObjectFlatGrey, 0.5019608f, 0.5019608f},
               {kKovanObjectTinted, 0x33 / 255.0f, 0x99 / 255.0f},
               {kKovanObjectTinted | kKovanObjectLevelLight, 0x33 / 255.0f, 0x99 / 255.0f}};  // the tint, not the level's
  Kovan_Render_SetLevelLightColour(0xFFFFFF);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    g_calls.clear();
    Kovan_Render_ObjectInstance object;
    object.m_uTint = 0x336699;
    object.m_uFlags = c.flags;
    object.ApplyLighting();
    EXPECT_EQ(g_calls, std::vector<std::string>({"flat"}));
    EXPECT_FLOAT_EQ(g_flat[0], c.red);
    EXPECT_FLOAT_EQ(g_flat[2], c.blue);
  }
}

TEST_F(ObjectLightingTest, TheParentsLightOrTheOwnSample) {
  {
    Kovan_Render_ObjectInstance attached;
    attached.SetParent(Instance());
    attached.ApplyLighting();
    EXPECT_EQ(g_calls, std::vector<std::string>({"parent light"}));
  }
  g_calls.clear();
  {
    Kovan_Render_ObjectInstance object;
    object.m_uFlags = kKovanObjectKeepAmbient;
    Place(object, 1);
    object.ApplyLighting();  // nothing gathered yet: the sample moves
    g_gathered = true;
    object.ApplyLighting();  // kept where it is
    object.m_uFlags = 0;
    object.ApplyLighting();
  }
  EXPECT_EQ(g_calls, std::vector<std::string>({"create", "move", "apply", "apply", "move", "apply", "destroy"}));
  EXPECT_EQ(g_at[0], 1.0f);
}

TEST_F(ObjectLightingTest, ShadowRequests) {
  Kovan_Render_ObjectInstance shape;
  shape.ConstructWithShape(5);
  shape.m_uFlags = kKovanObjectFlatGrey;
  Place(shape, 4);
  shape.RequestShadows(21);
  EXPECT_EQ(g_calls, std::vector<std::string>({"flat", "shape shadows 21"}));
  EXPECT_EQ(g_at[0], 4.0f);
  g_calls.clear();
  shape.m_uFlags |= kKovanObjectNoShadows;
  shape.RequestShadows(21);
  EXPECT_TRUE(g_calls.empty());

  Kovan_Render_ObjectInstance model;
  model.SetAnimatedInstance(Instance());
  model.m_uFlags = kKovanObjectFlatGrey | kKovanObjectFollowRoot;
  model.RequestShadows(0);
  EXPECT_EQ(g_calls, std::vector<std::string>({"flat", "model shadows following"}));
  EXPECT_EQ(g_at[0], 7.0f);  // at the instance's world position
  model.m_pxAnimated = nullptr;
}

// The root offset (1, 0, 0) turned by the placement's quarter turn about z lands on +y.
TEST_F(ObjectLightingTest, RayTestsAndDrawsFollowTheAnimatedRoot) {
  const float position[3] = {10, 20, 30};
  const float quarter[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  Kovan_Render_ObjectInstance shape;
  shape.ConstructWithShape(5);
  EXPECT_TRUE(shape.RayCast(position, quarter, Ray(), Result()));
  EXPECT_EQ(g_calls, std::vector<std::string>({"shape ray"}));
  EXPECT_EQ(g_at[1], 20.0f);

  Kovan_Render_ObjectInstance model;
  model.SetAnimatedInstance(Instance());
  g_calls.clear();
  EXPECT_TRUE(model.RayCast(position, quarter, Ray(), Result()));
  EXPECT_EQ(g_at[1], 20.0f);
  model.m_uFlags |= kKovanObjectFollowRoot;
  EXPECT_TRUE(model.RayCast(position, quarter, Ray(), Result()));
  EXPECT_EQ(g_calls, std::vector<std::string>({"model ray", "bounds", "model ray"}));
  EXPECT_EQ(g_at[0], 10.0f);
  EXPECT_EQ(g_at[1], 21.0f);
  model.SetTransform(position, quarter);
  model.Draw(0);
  EXPECT_EQ(g_calls.back(), "update");
  EXPECT_EQ(g_at[1], 21.0f);
  model.m_pxAnimated = nullptr;
  Kovan_Render_ObjectInstance empty;
  EXPECT_FALSE(empty.RayCast(position, quarter, Ray(), Result()));
}

}  // namespace
