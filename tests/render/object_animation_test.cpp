// Render objects switched to animated models: which play calls SetAnimation makes (a new
// model starts at once, the same model blends to another animation and never restarts
// the one playing), what the other mode loses, and the same through the animation
// layer's own instances.

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/physics/Kovan_Render_AnimatedObjects.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

// A model instance as the fake animation layer keeps it.
struct FakeInstance {
  uint32_t model = 0, current = 0;
  Kovan_Animation_HierarchyInstance* parent = nullptr;
};
struct Played {
  uint32_t animation, flags;
  float blend, offset;
};
std::vector<Played> g_played;
std::vector<FakeInstance> g_instances;
int32_t g_shape = 0;
constexpr uint32_t kUnknownModel = 13;

FakeInstance* Fake(const Kovan_Animation_HierarchyInstance* instance) {
  return reinterpret_cast<FakeInstance*>(const_cast<Kovan_Animation_HierarchyInstance*>(instance));
}

class ObjectAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_played.clear();
    g_instances.clear();
    g_instances.reserve(8);
    Kovan_Render_ShapeFunctions shapes;
    shapes.find = [](uint32_t id) -> const void* { return id == 77 ? &g_shape : nullptr; };
    Kovan_Render_SetShapeFunctions(shapes);
    Kovan_Render_AnimatedFunctions animated;
    animated.create = [](uint32_t model) {
      g_instances.push_back({model, 0, nullptr});
      return reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_instances.back());
    };
    animated.modelId = [](const Kovan_Animation_HierarchyInstance* i) { return Fake(i)->model; };
    animated.bindModel = [](Kovan_Animation_HierarchyInstance* i, uint32_t model) {
      Fake(i)->model = model == kUnknownModel ? 0 : model;
      return Fake(i)->model != 0;
    };
    animated.play = [](Kovan_Animation_HierarchyInstance* i, uint32_t animation, uint32_t flags, float blend,
                       float offset) {
      Fake(i)->current = animation;
      g_played.push_back({animation, flags, blend, offset});
    };
    animated.currentAnimation = [](const Kovan_Animation_HierarchyInstance* i) { return Fake(i)->current; };
    animated.setParent = [](Kovan_Animation_HierarchyInstance* i, Kovan_Animation_HierarchyInstance* parent) {
      Fake(i)->parent = parent;
    };
    Kovan_Render_SetAnimatedFunctions(animated);
  }
  void TearDown() override { Kovan_Render_ObjectInstance_ResetFunctions(); }
};

TEST_F(ObjectAnimationTest, PlayCallsOfSetAnimation) {
  struct Step {
    uint32_t model, animation;
    float start;
    bool plays;
    float blend;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a new instance starts at once from the start time", {{1, 10, 0.5f, true, 0.0f}}},
      {"the same animation again is not restarted", {{1, 10, 0, true, 0.0f}, {1, 10, 0.25f, false, 0}}},
      {"another animation of the same model blends", {{1, 10, 0, true, 0.0f}, {1, 11, 0.25f, true, 0.2f}}},
      {"another model starts at once", {{1, 10, 0, true, 0.0f}, {2, 10, 0.25f, true, 0.0f}}},
      {"a model that does not bind plays nothing", {{1, 10, 0, true, 0.0f}, {kUnknownModel, 11, 0, false, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_played.clear();
    Kovan_Render_ObjectInstance object;
    for (const Step& step : c.steps) {
      const size_t before = g_played.size();
      object.SetAnimation(step.model, step.animation, 0x1, step.start);
      ASSERT_EQ(g_played.size(), before + (step.plays ? 1 : 0));
      if (!step.plays) continue;
      EXPECT_EQ(g_played.back().animation, step.animation);
      EXPECT_EQ(g_played.back().flags, 0x1u);
      EXPECT_FLOAT_EQ(g_played.back().blend, step.blend);
      EXPECT_FLOAT_EQ(g_played.back().offset, -step.start);
    }
    object.m_pxAnimated = nullptr;  // the fake instances are not the object's to delete
  }
}

TEST_F(ObjectAnimationTest, SetAnimationDropsTheShapeAndTakesTheParent) {
  Kovan_Render_ObjectInstance object;
  object.ConstructWithShape(77);
  ASSERT_TRUE(object.HasShape());
  EXPECT_EQ(object.GetModelId(), 77u);
  Kovan_Animation_HierarchyInstance* parent = reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&g_shape);
  object.SetParent(parent);
  object.SetAnimation(3, 10, 0, 0);
  EXPECT_FALSE(object.HasShape());
  EXPECT_EQ(object.m_uShapeId, 0u);
  EXPECT_EQ(object.GetModelId(), 3u);
  EXPECT_EQ(object.GetTextureId(), -1);
  ASSERT_EQ(g_instances.size(), 1u);
  EXPECT_EQ(g_instances[0].parent, parent);
  object.m_pxAnimated = nullptr;
}

TEST_F(ObjectAnimationTest, WithoutAnInstanceThePlayCallsDoNothing) {
  Kovan_Render_ObjectInstance object;
  object.PlayAnimation(10, 0, 0.1f);
  object.PlayAnimationRange(10, 0, 0.1f, 1.0f, 0.0f);
  object.SetAnimationSpeed(2.0f);
  EXPECT_TRUE(g_played.empty());
  EXPECT_EQ(object.GetModelId(), 0u);
  EXPECT_EQ(object.GetTextureId(), -1);
}

// The same rules on the animation layer's instances: the instance SetAnimation makes is a
// real one bound to the model, and its player keeps running when asked again.
class ObjectAnimationInstanceTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Test_LoadRigAnd({Kovan_Test_Motion("Walk"), Kovan_Test_Motion("Run")});
    Kovan_Render_AnimatedFunctions functions;
    functions.destroy = [](Kovan_Animation_HierarchyInstance* instance) { delete instance; };
    Kovan_Render_AddAnimatedInstanceFunctions(functions);
    Kovan_Render_SetAnimatedFunctions(functions);
  }
  void TearDown() override {
    Kovan_Render_ObjectInstance_ResetFunctions();
    Kovan_AnimRegistryTest::TearDown();
  }
};

TEST_F(ObjectAnimationInstanceTest, SetAnimationBindsAndPlaysOnTheAnimationLayer) {
  const uint32_t rig = Kovan_Hash_NameNoCase("Rig");
  const uint32_t walk = Kovan_Hash_NameNoCase("Walk"), run = Kovan_Hash_NameNoCase("Run");
  Kovan_Render_ObjectInstance object;
  object.SetAnimation(rig, walk, kKovanPlayLoop, 0.5f);
  ASSERT_NE(object.m_pxAnimated, nullptr);
  EXPECT_EQ(object.GetModelId(), rig);
  EXPECT_EQ(object.m_pxAnimated->Play().GetCurrentAnimation(), walk);
  EXPECT_FLOAT_EQ(object.m_pxAnimated->Play().GetTime(0), 0.25f);  // 0.5 s into the 2 s motion
  Kovan_Animation_HierarchyInstance* first = object.m_pxAnimated;
  object.SetAnimation(rig, walk, kKovanPlayLoop, 0.0f);
  EXPECT_EQ(object.m_pxAnimated, first);
  EXPECT_FLOAT_EQ(object.m_pxAnimated->Play().GetTime(0), 0.25f);
  object.SetAnimation(rig, run, kKovanPlayLoop, 0.0f);
  EXPECT_EQ(object.m_pxAnimated->Play().GetCurrentAnimation(), run);
}

}  // namespace
