// Movies as objects: opening on a texture slot, the play and pause states, the game's
// pause and speed, the end of a movie, seeking, release and the module's console
// variable, where a full-screen movie is placed for each scaling mode, and the frames a
// movie shows in its texture slot.

#include <algorithm>
#include <cmath>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "tests/movie/Kovan_MovieTestSupport.h"

namespace {

class Kovan_MovieObjectTest : public Kovan_MovieTest {
 protected:
  void TearDown() override {
    Kovan_Time_SetPaused(false);
    Kovan_Time_SetTimeScale(1.0f);
    Kovan_RenderCamera_SetAspectRatio(4.0f / 3.0f);
    Kovan_MovieTest::TearDown();
  }
};

}  // namespace

TEST_F(Kovan_MovieObjectTest, ASlotThatAPlayingMovieShowsRefusesASecondMovie) {
  WriteMovie("Screen", 4);
  Kovan_Movie* first = Opened("Screen", 5);
  ASSERT_TRUE(Kovan_Movie_Play(first));
  Kovan_Movie* second = Kovan_Movie_Create();
  EXPECT_FALSE(Kovan_Movie_Open(second, "Screen", 5, 0));
  EXPECT_EQ(second->m_uState, kKovanMovieFailed);
  EXPECT_EQ(first->m_uState, kKovanMoviePlaying);
  EXPECT_NE(first->m_pxTexture, nullptr);
  Kovan_Movie* third = Kovan_Movie_Create();
  EXPECT_TRUE(Kovan_Movie_Open(third, "Screen", 6, 0));
  // A movie without a texture has nowhere to show.
  Kovan_Movie* hidden = Kovan_Movie_Create();
  EXPECT_FALSE(Kovan_Movie_Open(hidden, "Screen", kKovanMovieNoTexture, 0));
  EXPECT_EQ(Kovan_Movie_GetLiveCount(), 4);
}

TEST_F(Kovan_MovieObjectTest, PlayAndPauseMoveThroughTheStates) {
  WriteMovie("Screen", 4);
  Kovan_Movie* movie = Kovan_Movie_Create();
  EXPECT_FALSE(Kovan_Movie_Play(movie));  // created, not opened
  EXPECT_FALSE(Kovan_Movie_Pause(movie));
  ASSERT_TRUE(Kovan_Movie_Open(movie, "Screen", 5, 0));
  EXPECT_EQ(movie->m_uState, kKovanMovieReady);
  EXPECT_EQ(movie->m_fDuration, 0.5f);
  EXPECT_TRUE(Kovan_Movie_Play(movie));
  EXPECT_EQ(movie->m_uState, kKovanMoviePlaying);
  EXPECT_TRUE(Kovan_Movie_Pause(movie));
  EXPECT_EQ(movie->m_uState, kKovanMoviePaused);
  Frame();
  EXPECT_EQ(Kovan_Movie_GetPosition(movie), 0.0f);
  EXPECT_TRUE(Kovan_Movie_Play(movie));
  Frame();
  EXPECT_EQ(Kovan_Movie_GetPosition(movie), 1.0f / 32.0f);
}

TEST_F(Kovan_MovieObjectTest, AMovieFollowingTheGamePausesWithItAndGoesOnFromTheSameFrame) {
  WriteMovie("Screen", 4);
  Kovan_Movie* movie = Opened("Screen", 5);
  Kovan_Movie_Play(movie);
  for (int i = 0; i < 3; ++i) Frame();
  Kovan_Time_SetPaused(true);
  Frame();
  EXPECT_EQ(movie->m_uState, kKovanMoviePaused);
  const float position = Kovan_Movie_GetPosition(movie);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Kovan_Movie_GetPosition(movie), position);
  Kovan_Time_SetPaused(false);
  Frame();
  EXPECT_EQ(movie->m_uState, kKovanMoviePlaying);
  EXPECT_EQ(Kovan_Movie_GetPosition(movie), position + 1.0f / 32.0f);
}

TEST_F(Kovan_MovieObjectTest, SlowSpeedsDivideTheRateAndFastOnesKeepIt) {
  struct Case {
    float m_fTimeScale;
    float m_fAfterFourFrames;
  };
  const Case cases[] = {{1.0f, 4.0f / 32.0f}, {0.5f, 2.0f / 32.0f}, {0.3f, 4.0f / 96.0f}, {2.0f, 4.0f / 32.0f}};
  WriteMovie("Screen", 8);
  for (const Case& c : cases) {
    Kovan_Time_SetTimeScale(c.m_fTimeScale);
    Kovan_Movie* movie = Opened("Screen", 5);
    Kovan_Movie_Play(movie);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_FLOAT_EQ(Kovan_Movie_GetPosition(movie), c.m_fAfterFourFrames) << c.m_fTimeScale;
    Kovan_Movie_Release(movie, true);
  }
}

TEST_F(Kovan_MovieObjectTest, AMovieStopsOnItsLastFrameUnlessItLoops) {
  WriteMovie("Screen", 2);  // 0.25 s: 8 frames of the clock
  Kovan_Movie* once = Opened("Screen", 5);
  Kovan_Movie* looping = Opened("Screen", 6);
  looping->m_uFlags |= kKovanMovieFlagLoop;
  Kovan_Movie_Play(once);
  Kovan_Movie_Play(looping);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(once->m_uState, kKovanMovieFinished);
  EXPECT_EQ(Kovan_Movie_GetPosition(once), 0.25f);  // not rewound
  EXPECT_EQ(looping->m_uState, kKovanMoviePlaying);
  EXPECT_EQ(Kovan_Movie_GetPosition(looping), 2.0f / 32.0f);
  EXPECT_TRUE(Kovan_Movie_Play(once));  // a finished movie stays finished
  EXPECT_EQ(once->m_uState, kKovanMovieFinished);
}

TEST_F(Kovan_MovieObjectTest, SeekingGoesToTheNearestFrameAndNoFurtherThanTheLast) {
  struct Case {
    float m_fSeconds;
    float m_fPosition;
  };
  const Case cases[] = {{0.0f, 0.0f}, {0.2f, 0.25f}, {0.3f, 0.25f}, {0.33f, 0.375f}, {5.0f, 0.375f}, {-1.0f, 0.0f}};
  WriteMovie("Screen", 4);
  Kovan_Movie* movie = Opened("Screen", 5);
  for (const Case& c : cases) {
    EXPECT_TRUE(Kovan_Movie_Seek(movie, c.m_fSeconds));
    EXPECT_EQ(Kovan_Movie_GetPosition(movie), c.m_fPosition) << c.m_fSeconds;
  }
  EXPECT_FALSE(Kovan_Movie_Seek(Kovan_Movie_Create(), 0.2f));
}

TEST_F(Kovan_MovieObjectTest, AReleasedMovieGoesAtTheNextUpdateAndReleasingAgainIsHarmless) {
  WriteMovie("Screen", 4);
  Kovan_Movie* later = Opened("Screen", 5);
  Kovan_Movie* now = Opened("Screen", 6);
  Kovan_Movie_Release(later, false);
  Kovan_Movie_Release(later, false);
  EXPECT_EQ(later->m_uState, kKovanMovieReleased);
  Kovan_Movie_Release(now, true);
  Kovan_Movie_Release(now, true);  // no longer live: ignored
  Kovan_Movie_Release(nullptr, true);
  EXPECT_EQ(Kovan_Movie_GetLiveCount(), 1);
  Frame();
  EXPECT_EQ(Kovan_Movie_GetLiveCount(), 0);
}

TEST_F(Kovan_MovieObjectTest, TheDebugVariableIsRegisteredOnceAndGoesWithTheReset) {
  EXPECT_EQ(Kovan_Console_FindVar(u"FMV.DisplayDebugInfo"), nullptr);
  Kovan_Movie_Init();
  Kovan_Movie_Init();
  EXPECT_NE(Kovan_Console_FindVar(u"FMV.DisplayDebugInfo"), nullptr);
  WriteMovie("Screen", 4);
  Opened("Screen", 5);
  Kovan_Movie_Shutdown();
  EXPECT_EQ(Kovan_Movie_GetLiveCount(), 0);
  EXPECT_NE(Kovan_Console_FindVar(u"FMV.DisplayDebugInfo"), nullptr);
  Kovan_Movie_Reset();
  EXPECT_EQ(Kovan_Console_FindVar(u"FMV.DisplayDebugInfo"), nullptr);
  Kovan_Movie_Update();  // the per-frame update starts the module again
  EXPECT_NE(Kovan_Console_FindVar(u"FMV.DisplayDebugInfo"), nullptr);
}

TEST_F(Kovan_MovieObjectTest, AFullScreenMovieIsFittedToTheBackBufferByItsScalingMode) {
  struct Case {
    const char* m_pcName;
    uint32_t m_uWidth, m_uHeight;  // of the movie, on the 64 x 36 back buffer of a 16:9 screen
    uint32_t m_uMode;
    float m_afRect[4];  // x, y, width, height
  };
  const Case cases[] = {
      {"stretched", 16, 16, 0, {0.0f, 0.0f, 64.0f, 36.0f}},
      {"narrower: pillarboxed", 16, 16, 2, {14.0f, 0.0f, 36.0f, 36.0f}},
      {"narrower, mode 1: pillarboxed", 16, 16, 1, {14.0f, 0.0f, 36.0f, 36.0f}},
      {"wider, mode 2: filling the height", 32, 8, 2, {-40.0f, 0.0f, 144.0f, 36.0f}},
      {"wider, mode 1: letterboxed", 32, 8, 1, {0.0f, 10.0f, 64.0f, 16.0f}},
      {"wider, other modes: stretched", 32, 8, 3, {0.0f, 0.0f, 64.0f, 36.0f}},
  };
  Kovan_RenderCamera_SetAspectRatio(64.0f / 36.0f);
  ASSERT_TRUE(Kovan_RenderCamera_IsWidescreen());
  for (const Case& c : cases) {
    WriteMovie("Fit", 1, c.m_uWidth, c.m_uHeight);
    Kovan_Movie* movie = Kovan_Movie_Create();
    movie->m_uScalingMode = c.m_uMode;
    ASSERT_TRUE(Kovan_Movie_Open(movie, "Fit", kKovanMovieFullScreen, 0)) << c.m_pcName;
    Kovan_Movie_Play(movie);
    const Kovan_Render_ScreenQuadCorner* corners = movie->m_xScreenQuad.corners;
    EXPECT_NEAR(corners[0].x, c.m_afRect[0], 1e-4f) << c.m_pcName;
    EXPECT_NEAR(corners[0].y, c.m_afRect[1], 1e-4f) << c.m_pcName;
    EXPECT_NEAR(corners[2].x - corners[0].x, c.m_afRect[2], 1e-4f) << c.m_pcName;
    EXPECT_NEAR(corners[2].y - corners[0].y, c.m_afRect[3], 1e-4f) << c.m_pcName;
    EXPECT_EQ(corners[2].u, 1.0f) << c.m_pcName;
    EXPECT_EQ(corners[2].v, 1.0f) << c.m_pcName;
    Kovan_Movie_Release(movie, true);
  }
}

TEST_F(Kovan_MovieObjectTest, AMovieShowsItsFramesInItsTextureSlotAndGivesTheSlotBackWhenItGoes) {
  WriteMovie("Screen", 4, 8, 4);
  constexpr int32_t kSlot = 7;
  IDirect3DBaseTexture9* own = Kovan_PC_GetTexture(kSlot);
  const auto lookup = Kovan_PC_GetRenderServices().getStreamedTexture;
  Kovan_Movie* movie = Opened("Screen", kSlot);
  Kovan_Movie_Play(movie);
  Kovan_Movie_DrawOverlays();
  EXPECT_EQ(Kovan_PC_GetTexture(kSlot), movie->m_pxTexture);
  EXPECT_EQ(Kovan_PC_GetTexture(kSlot + 1), own) << "other slots keep their own";
  for (int i = 0; i < 9; ++i) Frame();  // 9 / 32 s: frame 2
  Kovan_Movie_DrawOverlays();
  auto* texture = static_cast<IDirect3DTexture9*>(Kovan_PC_GetTexture(kSlot));
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint32_t wrong = 0;
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 8; ++x) {
      const uint32_t pixel =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
      if ((pixel & 0xFFFFFF) != (Kovan_MovieWriter_SamplePixel(2, x, y, 8) & 0xFFFFFF)) ++wrong;
    }
  texture->UnlockRect(0);
  EXPECT_EQ(wrong, 0u);
  Kovan_Movie_Release(movie, true);
  EXPECT_EQ(Kovan_PC_GetTexture(kSlot), own);
  EXPECT_EQ(Kovan_PC_GetRenderServices().getStreamedTexture, lookup) << "the renderer's lookup is back";
}
