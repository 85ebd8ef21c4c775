#include "engine/world_types/Kovan_TempModelClientEntity.h"

#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"

namespace {

constexpr uint32_t kStaticShape = 7;

// The render objects' animated instances of the two-bone rig, the model id naming the
// animation "Walk"; the id of a static shape makes none.
class TempModelTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Test_LoadRigAnd({Kovan_Test_Motion("Walk")});
    Kovan_Render_AnimatedFunctions functions;
    functions.create = [](uint32_t modelId) {
      return modelId == kStaticShape ? nullptr : new Kovan_Animation_HierarchyInstance("Rig");
    };
    functions.destroy = [](Kovan_Animation_HierarchyInstance* instance) { delete instance; };
    functions.play = [](Kovan_Animation_HierarchyInstance* instance, uint32_t animation, uint32_t flags,
                        float blend,
                        float offset) { instance->Play().Play(animation, flags, blend, offset); };
    Kovan_Render_SetAnimatedFunctions(functions);
  }
  void TearDown() override {
    Kovan_WorldTypesTest::TearDown();
    Kovan_Render_ObjectInstance_ResetFunctions();
    Kovan_Animation_GetRegistry().Clear();
  }
};

struct FadeCase {
  const char* m_pszWhat;
  uint32_t m_uModel;
  float m_fNormalisedTime;  // set before the updates; below 0 leaves the animation as it started
  std::vector<double> m_adFrames;
  float m_fTimer;
  bool m_bDeleted;
};

// The timer falls only while the animation stands exactly at its end, and the alpha
// follows it (never above 1); a frame longer than what is left deletes the model in
// that update. (The frame clock holds every frame to 0.2 s at most.)
TEST_F(TempModelTest, TheModelFadesOnlyOnceItsAnimationHasEnded) {
  const uint32_t walk = Kovan_Hash_NameNoCase("Walk");
  const FadeCase cases[] = {
      {"a static shape goes at its first update", kStaticShape, -1.0f, {0.1}, 0.0f, true},
      {"an animation short of its end stays opaque", walk, 0.99f, {0.5, 0.5, 0.5}, 1.0f, false},
      {"an animation at its end fades", walk, 1.0f, {0.2, 0.2}, 0.6f, false},
      {"a frame longer than what is left deletes it at once",
       walk,
       1.0f,
       {0.2, 0.2, 0.2, 0.2, 0.2, 0.2},
       0.0f,
       true},
  };
  for (const FadeCase& row : cases) {
    SCOPED_TRACE(row.m_pszWhat);
    auto* model = new Kovan_TempModelClientEntity(row.m_uModel, row.m_uModel, {1.0f, 2.0f, 3.0f},
                                                  Kovan_Matrix33::Identity());
    EXPECT_EQ(model->GetObject().GetPosition()[2], 3.0f);
    EXPECT_EQ(model->GetPositionRef().z, 0.0f);  // only the render object is placed
    if (row.m_fNormalisedTime >= 0.0f) model->GetObject().m_pxAnimated->Play().SetTime(row.m_fNormalisedTime);
    for (const double frame : row.m_adFrames) {
      StepClock(frame);
      model->FrameUpdate();
    }
    EXPECT_FLOAT_EQ(model->GetFadeTimer(), row.m_fTimer);
    EXPECT_EQ(model->IsDeleted(), row.m_bDeleted);
    if (!row.m_bDeleted) {
      EXPECT_FLOAT_EQ(model->GetObject().GetAlpha(), row.m_fTimer);
    }
  }
}

// The fade runs on the frame's time: a paused or slowed game still sees the model go.
TEST_F(TempModelTest, TheFadeRunsOnFrameTimeWhileTheGameIsPausedOrSlowed) {
  const uint32_t walk = Kovan_Hash_NameNoCase("Walk");
  for (const bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused" : "at half speed");
    Kovan_Time_SetPaused(paused);
    Kovan_Time_SetTimeScale(paused ? 1.0f : 0.5f);
    auto* model = new Kovan_TempModelClientEntity(walk, walk, {}, Kovan_Matrix33::Identity());
    model->GetObject().m_pxAnimated->Play().SetTime(1.0f);
    StepClock(0.2);
    model->FrameUpdate();
    EXPECT_FLOAT_EQ(model->GetFadeTimer(), 0.8f);
  }
  Kovan_Time_SetPaused(false);
  Kovan_Time_SetTimeScale(1.0f);
}

}  // namespace
