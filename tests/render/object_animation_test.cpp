// A render object switched to an animated model: what it asks the animation layer to do
// (create, bind, play with which blend and start offset, parent), recorded by functions
// of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Kovan_Render_ObjectInstance.h"

namespace {

struct FakeInstance {
  uint32_t model = 0;
  Kovan_Animation_HierarchyInstance* parent = nullptr;
  float timeScale = 1.0f;
};
std::vector<FakeInstance*> g_instances;
std::vector<std::string> g_calls;
bool g_bBindGivesModel = true;

FakeInstance* Fake(Kovan_Animation_HierarchyInstance* instance) { return reinterpret_cast<FakeInstance*>(instance); }

class ObjectAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_bBindGivesModel = true;
    Kovan_Render_AnimatedFunctions animated;
    animated.create = [](uint32_t model) {
      g_instances.push_back(new FakeInstance{model});
      g_calls.push_back("create " + std::to_string(model));
      return reinterpret_cast<Kovan_Animation_HierarchyInstance*>(g_instances.back());
    };
    animated.destroy = [](Kovan_Animation_HierarchyInstance* instance) {
      g_calls.push_back("destroy");
      delete Fake(instance);
    };
    animated.modelId = [](const Kovan_Animation_HierarchyInstance* instance) {
      return reinterpret_cast<const FakeInstance*>(instance)->model;
    };
    animated.bindModel = [](Kovan_Animation_HierarchyInstance* instance, uint32_t model) {
      g_calls.push_back("bind " + std::to_string(model));
      Fake(instance)->model = model;
      return g_bBindGivesModel;
    };
    animated.play = [](Kovan_Animation_HierarchyInstance*, uint32_t animation, uint32_t flags, float blend, float start) {
      char text[80];
      std::snprintf(text, sizeof(text), "play %u flags %u blend %.1f from %.1f", animation, flags, blend, start);
      g_calls.push_back(text);
    };
    animated.setParent = [](Kovan_Animation_HierarchyInstance* instance, Kovan_Animation_HierarchyInstance* parent) {
      Fake(instance)->parent = parent;
    };
    animated.setTimeScale = [](Kovan_Animation_HierarchyInstance* instance, float scale) {
      Fake(instance)->timeScale = scale;
    };
    Kovan_Render_SetAnimatedFunctions(animated);
  }
  void TearDown() override {
    g_instances.clear();
    Kovan_Render_ObjectInstance_ResetFunctions();
  }
};

TEST_F(ObjectAnimationTest, SetAnimationCreatesBindsAndBlendsAsTheModelAndAnimationChange) {
  FakeInstance parentRecord;
  auto* parent = reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&parentRecord);
  Kovan_Render_ObjectInstance object;
  object.m_uShapeId = 77;
  object.SetParent(parent);
  object.SetAnimation(10, 1, 2, 1.5f);  // no instance: made, played at once from -start
  EXPECT_EQ(object.m_uShapeId, 0u);
  ASSERT_NE(object.m_pxAnimated, nullptr);
  EXPECT_EQ(Fake(object.m_pxAnimated)->parent, parent);
  object.SetAnimation(10, 1, 2, 0.0f);  // the same model and animation: nothing
  object.SetAnimation(10, 3, 0, 0.5f);  // another animation: blended over 0.2 s
  object.SetAnimation(20, 3, 0, 0.0f);  // another model: bound, started at once
  g_bBindGivesModel = false;
  object.SetAnimation(30, 4, 0, 0.0f);  // bound but no model: not played
  EXPECT_EQ(g_calls, (std::vector<std::string>{"create 10", "play 1 flags 2 blend 0.0 from -1.5",
                                               "play 3 flags 0 blend 0.2 from -0.5", "bind 20",
                                               "play 3 flags 0 blend 0.0 from -0.0", "bind 30"}));
  EXPECT_EQ(g_instances.size(), 1u);
  object.SetAnimationSpeed(0.5f);
  EXPECT_EQ(Fake(object.m_pxAnimated)->timeScale, 0.5f);
  g_calls.clear();
  object.PlayAnimation(9, 1, 0.3f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"play 9 flags 1 blend 0.3 from 0.0"}));
  g_calls.clear();
  object.SetShape(0);  // a shape again: the instance goes
  EXPECT_EQ(g_calls, (std::vector<std::string>{"destroy"}));
  EXPECT_EQ(object.m_pxAnimated, nullptr);
}

TEST_F(ObjectAnimationTest, WithoutTheLayersFunctionsNothingHappens) {
  Kovan_Render_ObjectInstance_ResetFunctions();
  Kovan_Render_ObjectInstance object;
  object.SetAnimation(10, 1, 0, 0.0f);
  object.PlayAnimation(1, 0, 0.0f);
  object.SetAnimationSpeed(2.0f);
  EXPECT_EQ(object.m_pxAnimated, nullptr);
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
