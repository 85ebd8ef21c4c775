// The sample figure's collision proxy through the engine's own start-up: the level's
// record names bone 1 of the two-bone model, and after the first frames the host's
// server object holds a kinematic body on that bone's box; the figure plays no
// animation, so the body stands where the model this machine shows stands.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleCharacter.h"

namespace {

// The static figure of the hall that shows the two-bone model.
constexpr uint32_t kFigure = 100012;

struct ProxyRun {
  bool loaded = false;
  bool figure = false;
  bool body = false;
  int32_t motion = -1;
  uint32_t owner = 0;
  uint32_t retries = 99;
  bool model = false;
  bool boneShown = false;
  Kovan_Vector3 bodyAt;
  Kovan_Vector3 boneAt;
  Kovan_Vector3 modelAt;
};

ProxyRun g_xRun;

bool ProxyFrame() {
  ProxyRun& run = g_xRun;
  if (BH_SampleRun_Begin()) {
    run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
    for (int frame = 0; frame < 5; ++frame) {
      BH_SampleRun_AdvanceClock(0.05);
      Kovan_Entity_FrameStep();
      Kovan_Net_EndFrame();
    }
    if (const BH_ServerObject* figure = BH_GameServerObject_Find(kFigure)) {
      run.figure = true;
      run.retries = figure->GetProxies().GetRetries();
      if (Kovan_Physics_Object* body = figure->GetProxies().GetBody(0)) {
        run.body = true;
        run.motion = body->GetMotionType();
        run.owner = body->GetOwnerEntity();
        run.bodyAt = *body->GetPosition();
      }
      const BH_ClientObject* client = BH_GameClientObject_Find(kFigure);
      Kovan_ModelInstance* model = client != nullptr ? client->GetModelInstance() : nullptr;
      Kovan_Matrix33 turn;
      run.model = model != nullptr;
      run.boneShown = model != nullptr && model->EvaluatePose() && model->GetBoneTransform(1, &run.boneAt, &turn);
      Kovan_Quaternion rotation;
      if (model != nullptr) model->GetWorldTransform(&run.modelAt, &rotation);
    }
  }
  BH_SampleRun_End();
  return false;
}

TEST(BH_SampleProxy, TheFiguresProxyIsAKinematicBodyOnItsSecondBonesBox) {
  g_xRun = ProxyRun{};
  BH_RunSampleFrame(ProxyFrame);
  const ProxyRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  ASSERT_TRUE(run.figure);
  ASSERT_TRUE(run.body);
  EXPECT_EQ(run.motion, kKovanMotionKinematic);
  EXPECT_EQ(run.owner, kFigure);
  EXPECT_EQ(run.retries, 0u) << "the bone's box was found";
  ASSERT_TRUE(run.model);
  // The figure plays no animation: whether or not its model has a pose by now (the
  // characters' resting probes cast rays through the entities every frame), its bone
  // stands at the model's place, and so does the body.
  if (run.boneShown) {
    EXPECT_NEAR((run.boneAt - run.modelAt).Length(), 0.0f, 1e-4f);
  }
  EXPECT_NEAR(run.bodyAt.x, run.modelAt.x, 1e-4f);
  EXPECT_NEAR(run.bodyAt.y, run.modelAt.y, 1e-4f);
  EXPECT_NEAR(run.bodyAt.z, run.modelAt.z, 1e-4f);
}

// The figure, hidden (so that no draw poses it), made to play the two-bone swing: each of
// its client object's draws over a second of frames runs only its animation step, and the
// engine's model gives the bone a pose at the first step and a new one only at later
// steps, half a period to a period apart.
struct StepRun {
  bool model = false;
  bool posedAtFirst = false;
  int poses = 0;
  int frames = 0;
  Kovan_Vector3 boneAt;
  Kovan_Vector3 figureAt;
};

StepRun g_xSteps;

bool StepFrame() {
  StepRun& run = g_xSteps;
  if (BH_SampleRun_Begin() && Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc")) {
    for (int frame = 0; frame < 5; ++frame) {
      BH_SampleRun_AdvanceClock(0.05);
      Kovan_Entity_FrameStep();
      Kovan_Net_EndFrame();
    }
    BH_ClientObject* client = BH_GameClientObject_Find(kFigure);
    Kovan_ModelInstance* model = client != nullptr ? client->GetModelInstance() : nullptr;
    run.model = model != nullptr;
    if (model != nullptr) {
      client->SetHidden(0, true);
      model->Play(Kovan_Hash_NameNoCase(kKovanSampleCharacterSwing), 0, 0.0f);
      Kovan_Matrix33 last;
      for (; run.frames < 20; ++run.frames) {
        BH_SampleRun_AdvanceClock(0.05);
        client->Render();
        Kovan_Vector3 at;
        Kovan_Matrix33 turn;
        const bool posed = model->GetBoneTransform(1, &at, &turn);
        if (run.frames == 0) {
          run.posedAtFirst = posed;
          run.boneAt = at;
          run.figureAt = client->GetPositionRef();
        }
        if (posed && (run.poses == 0 || std::memcmp(&turn, &last, sizeof(turn)) != 0)) ++run.poses;
        last = turn;
      }
    }
  }
  BH_SampleRun_End();
  return false;
}

TEST(BH_SampleProxy, TheFiguresModelIsPosedOnlyAtItsAnimationSteps) {
  g_xSteps = StepRun{};
  BH_RunSampleFrame(StepFrame);
  ASSERT_TRUE(g_xSteps.model);
  EXPECT_TRUE(g_xSteps.posedAtFirst) << "the timer starts run out";
  EXPECT_GE(g_xSteps.poses, 2) << "a second holds at least two steps";
  EXPECT_LE(g_xSteps.poses, 4) << "steps at least 0.33 s apart, not every frame";
  // The swing turns the second bone about the model's origin, where the figure stands.
  EXPECT_NEAR(g_xSteps.boneAt.x, g_xSteps.figureAt.x, 1e-3f);
  EXPECT_NEAR(g_xSteps.boneAt.y, g_xSteps.figureAt.y, 1e-3f);
  EXPECT_NEAR(g_xSteps.boneAt.z, g_xSteps.figureAt.z, 1e-3f);
}

}  // namespace
