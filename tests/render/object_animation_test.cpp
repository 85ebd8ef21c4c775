// A render object switched to an animated model: what it asks the animation layer to do
// (create, bind, play with which blend and start offset, parent), recorded by functions
// of the test's own; then the same through the animation layer's own instances.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render_physics/Kovan_Render_AnimatedObjects.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

// Stands behind the opaque instance pointer: the recording functions cast a FakeInstance to
// Kovan_Animation_HierarchyInstance* and back, so while they are installed no member of the real
// class may be used on such a pointer. Parent and time scale are stored here, not logged, and the
// tests read them from the record.
struct FakeInstance {
  uint32_t model = 0;
  Kovan_Animation_HierarchyInstance* parent = nullptr;
  float timeScale = 1.0f;
};
// Keeps a pointer for each instance made in the running test. Destroying an instance leaves its
// pointer here, dangling, so after that only the size is usable.
std::vector<FakeInstance*> g_instances;
std::vector<std::string> g_calls;
// The result of bindModel. SetUp sets it back to true, because a test may end with it false.
bool g_bBindGivesModel = true;

FakeInstance* Fake(Kovan_Animation_HierarchyInstance* instance) { return reinterpret_cast<FakeInstance*>(instance); }

class ObjectAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_bBindGivesModel = true;
    Kovan_Render_AnimatedFunctions animated;
    // Only the model is given; the parent and the time scale take their member defaults. A new
    // instance has its model from here, so no "bind" entry follows a "create".
    animated.create = [](uint32_t model) {
      g_instances.push_back(new FakeInstance{model});
      g_calls.push_back("create " + std::to_string(model));
      return reinterpret_cast<Kovan_Animation_HierarchyInstance*>(g_instances.back());
    };
    // The delete must go through FakeInstance, the type that was allocated.
    animated.destroy = [](Kovan_Animation_HierarchyInstance* instance) {
      g_calls.push_back("destroy");
      delete Fake(instance);
    };
    animated.modelId = [](const Kovan_Animation_HierarchyInstance* instance) {
      return reinterpret_cast<const FakeInstance*>(instance)->model;
    };
    // The model is recorded even when the result is false, so the result alone tells the object
    // that there is nothing to play.
    animated.bindModel = [](Kovan_Animation_HierarchyInstance* instance, uint32_t model) {
      g_calls.push_back("bind " + std::to_string(model));
      Fake(instance)->model = model;
      return g_bBindGivesModel;
    };
    // The offset is printed with its sign, and a negated zero comes out as "-0.0", which the
    // expected lists have to spell that way.
    animated.play = [](Kovan_Animation_HierarchyInstance*, uint32_t animation, uint32_t flags, float blend, float start) {
      char text[80];
      std::snprintf(text, sizeof(text), "play %u flags %u blend %.1f from %.1f", animation, flags, blend, start);
      g_calls.push_back(text);
    };
    animated.setParent = [](Kovan_Animation_HierarchyInstance* instance, Kovan_Animation_HierarchyInstance* parent) {
      Fake(instance)->parent = parent;
    };
    animated.playRange = [](Kovan_Animation_HierarchyInstance*, uint32_t animation, uint32_t flags, float blend,
                            float from, float to) {
      char text[80];
      std::snprintf(text, sizeof(text), "range %u flags %u blend %.1f %.1f..%.1f", animation, flags, blend, from, to);
      g_calls.push_back(text);
    };
    animated.setTimeScale = [](Kovan_Animation_HierarchyInstance* instance, float scale) {
      Fake(instance)->timeScale = scale;
    };
    Kovan_Render_SetAnimatedFunctions(animated);
  }
  void TearDown() override {
    // This drops pointers and frees no record; records are freed by the destroy function. The
    // test's local objects have ended by now, so the functions can be reset after it.
    g_instances.clear();
    Kovan_Render_ObjectInstance_ResetFunctions();
  }
};

TEST_F(ObjectAnimationTest, SetAnimationCreatesBindsAndBlendsAsTheModelAndAnimationChange) {
  // Lives on the stack and goes through neither create nor destroy. It is declared before the
  // object, so it outlives it.
  FakeInstance parentRecord;
  auto* parent = reinterpret_cast<Kovan_Animation_HierarchyInstance*>(&parentRecord);
  Kovan_Render_ObjectInstance object;
  // Set to a nonzero id so that the 0 expected below proves that switching to a model drops the
  // shape.
  object.m_uShapeId = 77;
  // No instance exists yet: the object has to remember the parent and hand it over when
  // SetAnimation makes one.
  object.SetParent(parent);
  object.SetAnimation(10, 1, 2, 1.5f);  // no instance: made, played at once from -start
  EXPECT_EQ(object.m_uShapeId, 0u);
  ASSERT_NE(object.m_pxAnimated, nullptr);
  EXPECT_EQ(object.GetModelId(), 10u);
  EXPECT_EQ(object.GetTextureId(), -1);  // an animated model has no single material
  EXPECT_EQ(Fake(object.m_pxAnimated)->parent, parent);
  // The start differs from the first call (0.0 against 1.5) and still nothing is logged, so the
  // start offset does not count as a change.
  object.SetAnimation(10, 1, 2, 0.0f);  // the same model and animation: nothing
  object.SetAnimation(10, 3, 0, 0.5f);  // another animation: blended over 0.2 s
  object.SetAnimation(20, 3, 0, 0.0f);  // another model: bound, started at once
  g_bBindGivesModel = false;
  object.SetAnimation(30, 4, 0, 0.0f);  // bound but no model: not played
  // Five calls give six entries: create and play, nothing, play, bind and play, bind alone. A
  // start of 1.5 arrives as -1.5 and a start of 0.0 as -0.0.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"create 10", "play 1 flags 2 blend 0.0 from -1.5",
                                               "play 3 flags 0 blend 0.2 from -0.5", "bind 20",
                                               "play 3 flags 0 blend 0.0 from -0.0", "bind 30"}));
  // Changing the model binds the existing instance again; it does not make a second one.
  EXPECT_EQ(g_instances.size(), 1u);
  object.SetAnimationSpeed(0.5f);
  EXPECT_EQ(Fake(object.m_pxAnimated)->timeScale, 0.5f);
  g_calls.clear();
  object.PlayAnimation(9, 1, 0.3f);
  // The range runs backwards, from 2.0 to 0.5, and must reach the layer in that order.
  object.PlayAnimationRange(8, 1, 0.1f, 2.0f, 0.5f);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"play 9 flags 1 blend 0.3 from 0.0", "range 8 flags 1 blend 0.1 2.0..0.5"}));
  g_calls.clear();
  // The shape id is 0 already, so an unchanged id must not keep the instance alive.
  object.SetShape(0);  // a shape again: the instance goes
  EXPECT_EQ(g_calls, (std::vector<std::string>{"destroy"}));
  EXPECT_EQ(object.m_pxAnimated, nullptr);
}

TEST_F(ObjectAnimationTest, WithoutTheLayersFunctionsNothingHappens) {
  // Takes away the functions SetUp installed. Each call below then has to cope with an empty
  // table, and the empty log shows that no recorder was reached.
  Kovan_Render_ObjectInstance_ResetFunctions();
  Kovan_Render_ObjectInstance object;
  object.SetAnimation(10, 1, 0, 0.0f);
  object.PlayAnimation(1, 0, 0.0f);
  object.PlayAnimationRange(1, 0, 0.0f, 1.0f, 0.0f);
  object.SetAnimationSpeed(2.0f);
  EXPECT_EQ(object.m_pxAnimated, nullptr);
  EXPECT_EQ(object.GetModelId(), 0u);
  EXPECT_TRUE(g_calls.empty());
}

// The same rules on the animation layer's instances: the instance SetAnimation makes is a
// real one bound to the model, and its player keeps running when asked again.
class ObjectAnimationInstanceTest : public Kovan_AnimRegistryTest {
 protected:
  // The base fixture is set up first and torn down last, so the render functions are installed
  // only while it is up.
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Test_LoadRigAnd({Kovan_Test_Motion("Walk"), Kovan_Test_Motion("Run")});
    Kovan_Render_AnimatedFunctions functions;
    // These instances are real ones, so a plain delete is right here, unlike for the fakes above.
    // The layer adds its functions to the same table before it is installed.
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
  // The time is a fraction of the motion, not seconds: 0.5 / 2 = 0.25.
  EXPECT_FLOAT_EQ(object.m_pxAnimated->Play().GetTime(0), 0.25f);  // 0.5 s into the 2 s motion
  Kovan_Animation_HierarchyInstance* first = object.m_pxAnimated;
  object.SetAnimation(rig, walk, kKovanPlayLoop, 0.0f);
  EXPECT_EQ(object.m_pxAnimated, first);
  // A restart from the requested 0.0 would have moved the time, so 0.25 shows that the player was
  // left alone.
  EXPECT_FLOAT_EQ(object.m_pxAnimated->Play().GetTime(0), 0.25f);
  object.SetAnimation(rig, run, kKovanPlayLoop, 0.0f);
  EXPECT_EQ(object.m_pxAnimated->Play().GetCurrentAnimation(), run);
}

}  // namespace
