// The full-screen player on a fake clock of 32 passes a second, with movies of 8 frames a
// second: a movie of 4 frames lasts 16 passes, each frame shown for 4 of them.

#include "engine/audio/Kovan_SoundManager.h"
#include "tests/movie/Kovan_MovieTestSupport.h"

namespace {

constexpr int32_t kEnter = 13, kEscape = 27, kPadButton0 = 451;

}  // namespace

TEST_F(Kovan_MovieTest, AFullScreenMovieShowsEveryFrameForItsLengthThenEnds) {
  WriteMovie("Logo", 4);
  // Each pass's pump sees what the pass before it presented.
  static std::vector<uint32_t> seen;
  seen.clear();
  Kovan_Test_MovieScript().m_pfnAtPump = [](int32_t pass) {
    if (pass > 1) seen.push_back(PixelAt(10, 20));
  };
  const uint32_t presents = Device()->FrameCount();
  EXPECT_TRUE(Kovan_Movie_PlayFullScreen("Logo", 0, 7200.0f, 0, false));
  // 16 passes of movie, then the pass that finds it finished, drawn black.
  EXPECT_EQ(Kovan_Test_MovieScript().m_iPass, 17);
  EXPECT_EQ(Device()->FrameCount() - presents, 17u);
  EXPECT_EQ(MovieDraws(), 16);
  ASSERT_EQ(seen.size(), 16u);
  for (uint32_t pass = 1; pass <= 16; ++pass)
    EXPECT_EQ(seen[pass - 1], Kovan_MovieWriter_SamplePixel((pass - 1) / 4, 10, 20, kMovieTestWidth) & 0xFFFFFF)
        << "pass " << pass;
  EXPECT_EQ(PixelAt(10, 20), 0u);  // the last pass is black
  EXPECT_EQ(Kovan_Movie_GetLiveCount(), 0);
  EXPECT_EQ(Kovan_Test_MovieScript().m_auAudioFlags, std::vector<uint32_t>(17, kKovanAudioUpdateAll));
}

TEST_F(Kovan_MovieTest, AMovieWhosePassesAreLateKeepsToItsOwnRateBySkippingFrames) {
  // One second of movie (8 frames) whose passes last 0.25 s each, longer than the frame
  // clock's longest game frame (0.2 s): the movie still lasts one second of real time.
  WriteMovie("Logo", 8);
  static std::vector<uint32_t> seen;
  seen.clear();
  Kovan_Test_MovieScript().m_pfnAtPump = [](int32_t pass) {
    Kovan_Test_MovieScript().m_iTicks += kKovanTimerTicksPerSecond / 4 - kMovieTestTicksPerPass;
    if (pass > 1) seen.push_back(PixelAt(10, 20));
  };
  EXPECT_TRUE(Kovan_Movie_PlayFullScreen("Logo", 0, 7200.0f, 0, false));
  EXPECT_EQ(Kovan_Test_MovieScript().m_iPass, 5) << "four drawn passes, then the one that finds the end";
  std::vector<uint32_t> expected;
  for (uint32_t frame : {0u, 2u, 4u, 6u, 6u})
    expected.push_back(Kovan_MovieWriter_SamplePixel(frame, 10, 20, kMovieTestWidth) & 0xFFFFFF);
  expected.back() = 0u;  // the pass that found the end drew black
  seen.push_back(PixelAt(10, 20));
  EXPECT_EQ(seen, expected);
}

TEST_F(Kovan_MovieTest, AKeyPressedAfterTheSkipTimeEndsTheMovieOnceEveryKeyIsUp) {
  struct Case {
    const char* m_pcName;
    int32_t m_iCode;
    int32_t m_iPressPass, m_iReleasePass;
    int32_t m_iPasses;  // passes the loop ran, the last one ending it without a draw
  };
  // The skip time is 0.25 s, which pass 10 sees (8 / 32 s).
  const Case cases[] = {
      {"before the skip time", kEnter, 3, 4, 17},
      {"held across the skip time", kEscape, 8, 12, 17},
      {"at the skip time", kEnter, 10, 11, 11},
      {"held after the press", kPadButton0, 11, 14, 14},
      {"not a skip key", 'A', 11, 12, 17},
  };
  WriteMovie("Logo", 4);
  for (const Case& c : cases) {
    const int64_t ticks = Kovan_Test_MovieScript().m_iTicks;
    Kovan_Test_MovieScript() = Kovan_MovieScript{};
    Kovan_Test_MovieScript().m_iTicks = ticks;
    Kovan_Input_ResetState();
    Kovan_Test_MovieScript().m_axPresses[c.m_iPressPass] = {c.m_iCode};
    Kovan_Test_MovieScript().m_axReleases[c.m_iReleasePass] = {c.m_iCode};
    Kovan_Gfx_GetControl().drawLog.clear();
    EXPECT_TRUE(Kovan_Movie_PlayFullScreen("Logo", 0, 0.25f, 0, false)) << c.m_pcName;
    EXPECT_EQ(Kovan_Test_MovieScript().m_iPass, c.m_iPasses) << c.m_pcName;
    EXPECT_EQ(MovieDraws(), std::min(c.m_iPasses - 1, 16)) << c.m_pcName;
  }
}

TEST_F(Kovan_MovieTest, TheSkipDelayHookDecidesHowSoonAMovieMaySkip) {
  WriteMovie("Tes", 4);
  static std::string asked;
  static float requested;
  asked.clear();
  Kovan_Movie_SetSkipDelayHook([](const char* name, float seconds) {
    asked = name;
    requested = seconds;
    return 0.125f;
  });
  Kovan_Test_MovieScript().m_axPresses[6] = {kEnter};  // position 4 / 32 s
  Kovan_Test_MovieScript().m_axReleases[7] = {kEnter};
  EXPECT_TRUE(Kovan_Movie_PlayFullScreen("Tes", 0, 7200.0f, 2, false));
  EXPECT_EQ(asked, "Tes");
  EXPECT_EQ(requested, 7200.0f);
  EXPECT_EQ(Kovan_Test_MovieScript().m_iPass, 7);
}

TEST_F(Kovan_MovieTest, AQuitRequestEndsTheLoopBeforeItsPassIsDrawn) {
  WriteMovie("Logo", 4);
  Kovan_Test_MovieScript().m_iQuitAtPass = 5;
  const uint32_t presents = Device()->FrameCount();
  EXPECT_TRUE(Kovan_Movie_PlayFullScreen("Logo", 0, 7200.0f, 2, true));
  EXPECT_EQ(Device()->FrameCount() - presents, 4u);
  EXPECT_EQ(Kovan_Movie_GetLiveCount(), 0);
}

TEST_F(Kovan_MovieTest, ALoopingMovieStartsOverUntilItIsStopped) {
  WriteMovie("Attract", 2);  // 8 passes long
  static std::vector<uint32_t> seen;
  seen.clear();
  Kovan_Test_MovieScript().m_iQuitAtPass = 21;
  Kovan_Test_MovieScript().m_pfnAtPump = [](int32_t pass) {
    if (pass > 1) seen.push_back(PixelAt(3, 3));
  };
  EXPECT_TRUE(Kovan_Movie_PlayFullScreen("Attract", 0, 7200.0f, 0, true));
  ASSERT_EQ(seen.size(), 20u);
  for (uint32_t pass = 1; pass <= 20; ++pass)
    EXPECT_EQ(seen[pass - 1], Kovan_MovieWriter_SamplePixel((pass - 1) / 4 % 2, 3, 3, kMovieTestWidth) & 0xFFFFFF)
        << "pass " << pass;
}

TEST_F(Kovan_MovieTest, AMovieThatCannotBePlayedEndsWithFalseAtTheFrameThatFails) {
  struct Case {
    const char* m_pcName;
    Kovan_Bytes m_xBytes;  // empty: no file
    uint32_t m_uPresents;
    int32_t m_iMovieDraws;
  };
  const Kovan_MovieDesc desc = Kovan_MovieWriter_Sample(8, 8, 4, 8, false);
  Kovan_Bytes cut = Kovan_MovieWriter_Write(desc);
  cut.resize(cut.size() - 5);
  // Frame 1's stream broken after its zlib header: it fails when it is due, at pass 5.
  Kovan_Bytes brokenFrame = Kovan_MovieWriter_Write(desc);
  const size_t frame1 = 32 + 4 + (brokenFrame[32] | brokenFrame[33] << 8);
  brokenFrame[frame1 + 4 + 2] ^= 0xFF;
  const Case cases[] = {{"missing", {}, 1, 0}, {"cut short", cut, 1, 0}, {"a broken frame", brokenFrame, 5, 4}};
  for (const Case& c : cases) {
    if (!c.m_xBytes.empty()) WriteFile("FMV/Broken", c.m_xBytes);
    Kovan_Test_MovieScript().m_iPass = 0;
    Kovan_Gfx_GetControl().drawLog.clear();
    const uint32_t presents = Device()->FrameCount();
    const int32_t reports = Kovan_Movie_GetReportCount();
    EXPECT_FALSE(Kovan_Movie_PlayFullScreen("Broken", 0, 0.5f, 2, false)) << c.m_pcName;
    EXPECT_EQ(Device()->FrameCount() - presents, c.m_uPresents) << c.m_pcName;
    EXPECT_EQ(MovieDraws(), c.m_iMovieDraws) << c.m_pcName;
    EXPECT_EQ(Kovan_Movie_GetReportCount(), reports + 1) << c.m_pcName;
    EXPECT_EQ(Kovan_Movie_GetLiveCount(), 0) << c.m_pcName;
  }
}
