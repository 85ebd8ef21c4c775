// Cutscene cameras: the camera animation's clock, the shake of a still camera, shake
// blends, and the field-of-view change.

#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/cutscene/Kovan_CutsceneTestSupport.h"

namespace {

// Steps a cutscene with a single camera and checks its animation clock, orientation, shake record
// and field of view. Events reach the camera by the name "Cam", which AddCamera gives to each one
// it makes. The shake blend is checked on bare records, without playing the cutscene.
class Kovan_CutsceneCameraTest : public Kovan_CutsceneTest {
 protected:
  void SetUp() override {
    Kovan_CutsceneTest::SetUp();
    m_pxCutscene = std::make_unique<Kovan_Cutscene>("Cams");
    m_pxCutscene->SetDuration(20.0f);
  }
  void TearDown() override {
    m_pxCutscene.reset();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_CutsceneTest::TearDown();
  }
  // One time makes a camera that stands still; two make one that moves along its track.
  Kovan_CutsceneCamera* AddCamera(std::vector<float> times) {
    auto cam = std::make_unique<Kovan_CutsceneCamera>(m_pxCutscene.get());
    cam->SetName("Cam");
    cam->AddTrack(Kovan_Test_Track(std::move(times)));
    return static_cast<Kovan_CutsceneCamera*>(m_pxCutscene->AddActor(std::move(cam)));
  }
  std::unique_ptr<Kovan_Cutscene> m_pxCutscene;
};

TEST_F(Kovan_CutsceneCameraTest, ALoopingCameraAnimationWrapsItsClock) {
  Kovan_Test_LoadRigAnd({Kovan_Test_Motion("CamMove")});  // two seconds long
  Kovan_CutsceneCamera* camera = AddCamera({0.0f, 10.0f});
  const int32_t index = m_pxCutscene->Pool(kKovanPoolAnimationNames).Add("CamMove");
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_PlayAnimation>(*m_pxCutscene, kKovanEventPlayAnimation, 1.0f, "Cam")
      ->SetAnimation(index, kKovanCameraAnimLoop, 0.0f);
  m_pxCutscene->Start();
  m_pxCutscene->Update(1.0f);
  ASSERT_NE(camera->GetCameraAnimation(), nullptr);
  // The animation began with its clock at 0 in the update that reached 1 s. After 2.5 s more, one
  // full length of 2 s is taken off and 0.5 s is left.
  m_pxCutscene->Update(2.5f);
  EXPECT_FLOAT_EQ(camera->GetAnimationTime(), 0.5f);  // normalised 0.25
}

TEST_F(Kovan_CutsceneCameraTest, TheMinimumIntensityShakesAStillCamera) {
  for (bool on : {false, true}) {
    Kovan_CutsceneCamera* camera = AddCamera({0.0f});
    Kovan_CameraShake shake;
    shake.m_uFlags = on ? 1u : 0u;
    camera->SetFileShake(shake);
    m_pxCutscene->Start();
    m_pxCutscene->Update(0.7f);
    // With no speed along the track, movement cannot be what shakes the camera; only the record's
    // own minimum can.
    EXPECT_EQ(camera->GetTrackSpeed(), 0.0f);
    EXPECT_EQ(!camera->GetOrientation().NearlyEquals(Kovan_Matrix33::Identity(), 1e-6f), on);
    m_pxCutscene->Stop();
    // Removes this round's camera, so the next round does not add a second actor called "Cam".
    m_pxCutscene->Actors().clear();
  }
}

TEST_F(Kovan_CutsceneCameraTest, AShakeWithoutBlendTimeTakesOverAtOnce) {
  Kovan_CutsceneCamera* camera = AddCamera({0.0f, 10.0f});
  Kovan_CameraShake shake;
  shake.m_uFlags = 1;
  shake.m_fFrequency = 9.0f;
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_CameraShake>(*m_pxCutscene, kKovanEventCameraShake, 1.0f, "Cam")
      ->SetShake(shake, 0.0f);
  m_pxCutscene->Start();
  m_pxCutscene->Update(0.5f);
  // No file shake was set, so 4 is the frequency of a default record.
  EXPECT_EQ(camera->CurrentShake().m_fFrequency, 4.0f);  // the file's
  m_pxCutscene->Update(0.5f);
  EXPECT_EQ(camera->CurrentShake().m_fFrequency, 9.0f);  // the event's, in the update that fires it
}

TEST_F(Kovan_CutsceneCameraTest, ShakeBlendFadesTheAmplitudesOfARecordThatIsOff) {
  Kovan_CameraShake previous;
  previous.m_uFlags = 1;
  Kovan_CameraShake target;
  target.m_fFrequency = 8.0f;
  // The target is off, so it counts as amplitude 0 and its frequency is ignored: the result keeps
  // the 4 of previous. Once the target is on, both frequencies count and (4 + 8) / 2 gives 6.
  const Kovan_CameraShake half = Kovan_CameraShake::Blend(previous, target, 0.5f);
  EXPECT_TRUE(half.IsOn());
  EXPECT_FLOAT_EQ(half.m_fAmplitude1, 0.05f);
  EXPECT_FLOAT_EQ(half.m_fFrequency, 4.0f);
  target.m_uFlags = 1;
  EXPECT_FLOAT_EQ(Kovan_CameraShake::Blend(previous, target, 0.5f).m_fFrequency, 6.0f);
}

TEST_F(Kovan_CutsceneCameraTest, FieldOfViewMovesToItsTargetOverTheDuration) {
  Kovan_CutsceneCamera* camera = AddCamera({0.0f, 10.0f});
  // The camera keeps its angle in radians, while the event below takes its target in degrees.
  camera->SetFileFov(60.0f * 3.14159265f / 180.0f);
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_FieldOfView>(*m_pxCutscene, kKovanEventFieldOfView, 1.0f, "Cam")
      ->SetChange(2.0f, 40.0f);
  m_pxCutscene->Start();
  m_pxCutscene->Update(1.0f);
  // One of the change's two seconds has passed since it began at 1 s, so the angle is 60 + 0.5 *
  // (40 - 60) = 50 degrees. The last update goes to 4 s, past the end at 3 s, and the angle stays
  // at 40.
  m_pxCutscene->Update(1.0f);
  EXPECT_NEAR(camera->GetFov() * 180.0f / 3.14159265f, 50.0f, 1e-3f);
  m_pxCutscene->Update(2.0f);
  EXPECT_NEAR(camera->GetFov() * 180.0f / 3.14159265f, 40.0f, 1e-3f);
}

}  // namespace
