// The cutscene clock: the end of a cutscene, loops, the soundtrack's hold on the clock
// and its bounded wait, seeking and skipping, who takes the view, the letterbox.

#include <cmath>

#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/cutscene/Kovan_Letterbox.h"
#include "tests/cutscene/Kovan_CutsceneTestSupport.h"

namespace {

class Kovan_CutscenePlaybackTest : public Kovan_CutsceneTest {
 protected:
  // A cutscene with one locator whose track runs from 0 to 20 s along x, and a camera
  // unless asked otherwise.
  Kovan_Cutscene& Make(float duration, uint32_t flags, bool camera = true) {
    m_pxCutscene = std::make_unique<Kovan_Cutscene>("Clock");
    m_pxCutscene->SetDuration(duration);
    m_pxCutscene->SetFlags(flags);
    m_pxCutscene->SetFinishEvent(5);
    auto locator = std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, m_pxCutscene.get());
    locator->SetName("Loc");
    locator->AddTrack(Kovan_Test_Track({0.0f, 20.0f}));
    m_pxLocator = m_pxCutscene->AddActor(std::move(locator));
    if (camera) {
      auto cam = std::make_unique<Kovan_CutsceneCamera>(m_pxCutscene.get());
      cam->SetName("Cam");
      cam->AddTrack(Kovan_Test_Track({0.0f, 20.0f}, 3.0f));
      m_pxCutscene->AddActor(std::move(cam));
    }
    return *m_pxCutscene;
  }
  void TearDown() override {
    if (m_pxCutscene) m_pxCutscene->Stop();
    m_pxCutscene.reset();
    Kovan_RenderCamera_SetAspectRatio(4.0f / 3.0f);
    Kovan_CutsceneTest::TearDown();
  }
  size_t Finishes() const {
    size_t n = 0;
    for (const auto& [id, value] : m_xServices.m_axTriggers) n += id == 5 ? 1 : 0;
    return n;
  }

  std::unique_ptr<Kovan_Cutscene> m_pxCutscene;
  Kovan_CutsceneActor* m_pxLocator = nullptr;
};

TEST_F(Kovan_CutscenePlaybackTest, StopsOnTheUpdateAfterReachingItsDuration) {
  Kovan_Cutscene& c = Make(2.0f, 0);
  c.Start();
  c.Update(1.5f);
  EXPECT_FLOAT_EQ(m_pxLocator->GetLocalTime(), 1.5f);
  c.Update(1.5f);
  EXPECT_FLOAT_EQ(c.GetTime(), 2.0f);
  EXPECT_FLOAT_EQ(m_pxLocator->GetLocalTime(), 2.0f);  // the actors moved by 0.5 only
  EXPECT_TRUE(c.IsPlaying());
  EXPECT_EQ(Finishes(), 0u);
  c.Update(1.5f);
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_EQ(Finishes(), 1u);
}

TEST_F(Kovan_CutscenePlaybackTest, LoopRestartsFromItsStartOffset) {
  Kovan_Cutscene& c = Make(3.0f, kKovanCutsceneLoop | kKovanCutsceneLoopFromOffset);
  c.SetStartOffset(1.0f);
  c.Start();
  EXPECT_FLOAT_EQ(c.GetTime(), 1.0f);
  c.Update(1.5f);
  EXPECT_FLOAT_EQ(c.GetTime(), 2.5f);
  c.Update(1.0f);
  EXPECT_TRUE(c.IsPlaying());
  EXPECT_FLOAT_EQ(c.GetTime(), 1.5f);
  EXPECT_FLOAT_EQ(m_pxLocator->GetLocalTime(), 1.5f);  // restarted at 0, then moved on
  EXPECT_EQ(Finishes(), 0u);
}

TEST_F(Kovan_CutscenePlaybackTest, SoundtrackHoldsTheClockForTwoUpdates) {
  Kovan_Cutscene& c = Make(10.0f, 0);
  c.SetSoundtrack("Music\\theme");
  m_xServices.m_iStreamVoice = 3;
  m_xServices.m_iPreparePolls = 2;
  c.Start();
  EXPECT_EQ(m_xServices.m_auStreams, std::vector<uint32_t>{Kovan_Hash_NameNoCase("Music\\theme")});
  EXPECT_EQ(m_xServices.m_iYields, 2);
  EXPECT_EQ(m_xServices.m_iVoiceStarts, 1);
  EXPECT_EQ(m_xServices.m_iAmbienceStops, 1);
  EXPECT_EQ(Kovan_Cutscene_GetSoundtrackOwner(), &c);
  EXPECT_TRUE(Kovan_Cutscene_SoundtrackSilencesAmbience());
  c.Update(0.5f);
  c.Update(0.5f);
  EXPECT_EQ(c.GetTime(), 0.0f);
  c.Update(0.5f);
  EXPECT_FLOAT_EQ(c.GetTime(), 0.5f);
  c.Stop();
  EXPECT_EQ(Kovan_Cutscene_GetSoundtrackOwner(), nullptr);
}

TEST_F(Kovan_CutscenePlaybackTest, AVoiceThatNeverPreparesIsWaitedForOneSecondAtMost) {
  Kovan_Cutscene& c = Make(10.0f, 0);
  c.SetSoundtrack("Music\\theme");
  m_xServices.m_iStreamVoice = 3;
  m_xServices.m_iPreparePolls = -1;
  const double before = m_xServices.m_dNow;
  c.Start();
  EXPECT_GE(m_xServices.m_dNow - before, 1.0);
  EXPECT_LT(m_xServices.m_dNow - before, 1.0 + 2 * m_xServices.m_dYieldStep);
  EXPECT_EQ(m_xServices.m_iVoiceStarts, 1);
}

TEST_F(Kovan_CutscenePlaybackTest, ASoundtrackNameTooLongIsNotCutToAnother) {
  Kovan_Cutscene& c = Make(10.0f, 0);
  c.SetSoundtrack(std::string(300, 'a').c_str());
  m_xServices.m_iStreamVoice = 3;
  c.Start();
  EXPECT_TRUE(m_xServices.m_auStreams.empty());
  EXPECT_EQ(Kovan_Cutscene_GetLogCount(), 1);
  c.Update(0.5f);
  EXPECT_FLOAT_EQ(c.GetTime(), 0.5f);  // no voice: the clock runs
}

TEST_F(Kovan_CutscenePlaybackTest, WithoutDurationItNeverEndsAndSkipStopsItAtOnce) {
  Kovan_Cutscene& c = Make(0.0f, 0);
  c.Start();
  c.Update(100.0f);
  c.Update(100.0f);
  EXPECT_TRUE(c.IsPlaying());
  EXPECT_FALSE(c.IsRunningAt(50.0f));
  c.Skip();
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_EQ(Finishes(), 1u);
}

TEST_F(Kovan_CutscenePlaybackTest, SkipRunsToTheEndAndFinishes) {
  Kovan_Cutscene& c = Make(4.0f, 0);
  c.Start();
  c.Update(1.0f);
  EXPECT_TRUE(c.IsRunningAt(3.9f));
  c.Skip();
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_FLOAT_EQ(c.GetTime(), 4.0f);
  EXPECT_EQ(Finishes(), 1u);
}

TEST_F(Kovan_CutscenePlaybackTest, SeekingBackRestartsAndCatchesUpInOneUpdate) {
  Kovan_Cutscene& c = Make(10.0f, 0);
  c.Start();
  c.Update(3.0f);
  c.Seek(1.0f);
  EXPECT_FLOAT_EQ(c.GetTime(), 1.0f);
  EXPECT_FLOAT_EQ(m_pxLocator->GetLocalTime(), 1.0f);
  EXPECT_FALSE(c.IsSeeking());
}

TEST_F(Kovan_CutscenePlaybackTest, TakingTheViewAndTheRendererSwitch) {
  struct Case {
    uint32_t m_uFlags;
    bool m_bCamera;
    bool m_bTakes;
  };
  for (const Case& test : {Case{0, true, true}, Case{kKovanCutsceneNeverTakesCamera, true, false}, Case{0, false, false}}) {
    Kovan_Cutscene& c = Make(10.0f, test.m_uFlags, test.m_bCamera);
    c.Start();
    EXPECT_EQ(Kovan_Cutscene_IsCameraActive(), test.m_bTakes);
    EXPECT_EQ(c.OwnsView(), test.m_bTakes);
    EXPECT_TRUE(Kovan_Render_IsSwitchOn(kKovanRenderSwitchCutscene));
    c.Stop();
    EXPECT_FALSE(Kovan_Cutscene_IsCameraActive());
    EXPECT_FALSE(Kovan_Render_IsSwitchOn(kKovanRenderSwitchCutscene));
  }
}

TEST_F(Kovan_CutscenePlaybackTest, TheActiveCameraDrivesTheRenderCamera) {
  Kovan_Cutscene& c = Make(10.0f, 0);
  c.Start();
  c.Update(2.0f);
  ASSERT_NE(c.GetActiveCamera(), nullptr);
  const Kovan_RenderCamera* render = Kovan_RenderCamera_GetCurrent();
  EXPECT_NEAR(render->m_afPosition[0], 2.0f, 1e-3f);
  EXPECT_NEAR(render->m_afPosition[1], 3.0f, 1e-3f);
}

TEST_F(Kovan_CutscenePlaybackTest, LetterboxBarsAtFourThreeAndSixteenNine) {
  Kovan_RenderCamera_SetAspectRatio(4.0f / 3.0f);
  EXPECT_NEAR(Kovan_Letterbox_GetBarFraction(), 0.2163f, 1e-4f);
  Kovan_RenderCamera_SetAspectRatio(16.0f / 9.0f);
  EXPECT_NEAR(Kovan_Letterbox_GetBarFraction(), 0.1217f, 1e-4f);
  EXPECT_NEAR(Kovan_Letterbox_GetScale(), 1.0f / (1.0f - 2.0f * 0.12175f), 1e-3f);
}

TEST_F(Kovan_CutscenePlaybackTest, TheOverlayDrawsTheLetterboxOnlyWhileACutsceneCameraDrivesTheView) {
  static float s_fDrawn = -1.0f;
  Kovan_Letterbox_SetDrawer([](float fraction) { s_fDrawn = fraction; });
  for (bool camera : {false, true}) {
    s_fDrawn = -1.0f;
    Kovan_Cutscene& c = Make(10.0f, kKovanCutsceneLetterbox, camera);
    c.Start();
    Manager().Update();
    Manager().DrawOverlay();
    EXPECT_EQ(s_fDrawn >= 0.0f, camera);
    c.Stop();
    Manager().Update();
  }
  EXPECT_NEAR(s_fDrawn, 0.2163f, 1e-4f);
  Kovan_Letterbox_SetDrawer(nullptr);
}

TEST_F(Kovan_CutscenePlaybackTest, ADeletedCutsceneLeavesThePlayingSet) {
  Kovan_Cutscene& c = Make(10.0f, 0);
  c.Start();
  Manager().Update();
  EXPECT_EQ(Manager().PlayingCount(), 1);
  m_pxCutscene.reset();
  Manager().Update();
  EXPECT_EQ(Manager().PlayingCount(), 0);
}

TEST_F(Kovan_CutscenePlaybackTest, MixerPresetQueuedWhilePlayingAndAgainOnTheNextStart) {
  Kovan_Cutscene& c = Make(10.0f, 0);
  const uint32_t tense = Kovan_Hash_NameNoCase("tense");
  c.SetMixerPresetHash(tense);
  c.Start();
  c.Stop();
  c.Start();
  EXPECT_EQ(m_xServices.m_auQueued, (std::vector<uint32_t>{tense, tense}));
  EXPECT_EQ(m_xServices.m_auUnqueued, std::vector<uint32_t>{tense});
  c.SetMixerPreset(Kovan_Hash_NameNoCase("default"));
  EXPECT_EQ(c.GetCurrentPreset(), 0u);
}

TEST_F(Kovan_CutscenePlaybackTest, StatisticsWithoutFramesDivideByOne) {
  Kovan_Cutscene& c = Make(10.0f, 0);
  c.Start();
  c.EnableStatistics(true);
  ASSERT_NE(c.GetStatistics(), nullptr);
  EXPECT_EQ(c.GetStatistics()->m_uFrameCount, 0u);
  c.Stop();  // prints the line without dividing by zero
  EXPECT_FALSE(c.GetStatistics()->m_bEnabled);
}

}  // namespace
