// The paused level's frame: drawn once and held, the held frame shown for as long as the
// pause lasts, drawn again only when the render settings change or the held one cannot be
// shown, let go when play resumes; a minimised window's world is not drawn at all.

#include "game/flow/BH_PausedFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each link callback adds its own word and a trailing space to calls, so one string comparison
// checks both which calls were made and their order. The two flags are what hold and show answer.
struct FakeDevice {
  std::string calls;
  bool holds = true;
  bool shows = true;
  BH_RenderSettings settings{};
};
// Global so that the link's lambdas, which capture nothing, can reach it.
FakeDevice g_xDevice;

// The entries go by position: draw, hold, show, release, settings. The settings come back by
// reference, so a change made between two frames is seen by the next Render.
const BH_PausedFrameLink kFakeLink{[] { g_xDevice.calls += "draw "; },
                                   [] {
                                     g_xDevice.calls += "hold ";
                                     return g_xDevice.holds;
                                   },
                                   [] {
                                     g_xDevice.calls += "show ";
                                     return g_xDevice.shows;
                                   },
                                   [] { g_xDevice.calls += "release "; },
                                   []() -> const BH_RenderSettings& { return g_xDevice.settings; }};

// One frame: paused or playing, minimised or not, and a render setting changed before it.
struct FrameStep {
  // Has no default, unlike the two below, so a step such as {false, true} reads as playing and
  // minimised, and {true, false, true} as paused with the gamma changed.
  bool m_bPaused;
  bool m_bMinimised = false;
  bool m_bGammaChanges = false;
};
constexpr FrameStep kPlay{false};
constexpr FrameStep kPaused{true};

TEST(BH_PausedFrame, APausedLevelIsDrawnOnceAndItsHeldFrameShownUntilThePictureChanges) {
  const struct {
    const char* m_pcName;
    std::vector<FrameStep> m_axFrames;
    bool m_bHolds, m_bShows;
    // Null for a run too long to spell out; the frame's counts are checked instead.
    const char* m_pcCalls;
  } cases[] = {
      {"play draws every frame", {kPlay, kPlay}, true, true, "draw draw "},
      {"paused: drawn and held once, then shown", {kPaused, kPaused, kPaused}, true, true, "draw hold show show "},
      {"a long pause is never drawn again",
       std::vector<FrameStep>(200, kPaused),
       true,
       true,
       nullptr},
      {"a render setting changed while paused draws once more",
       {kPaused, kPaused, {true, false, true}, kPaused},
       true,
       true,
       "draw hold show draw hold show "},
      {"resumed: the held frame goes and play draws",
       {kPaused, kPaused, kPlay, kPlay},
       true,
       true,
       "draw hold show release draw draw "},
      {"a device that cannot hold draws every frame", {kPaused, kPaused}, false, true, "draw hold draw hold "},
      {"a held frame that cannot be shown is drawn again", {kPaused, kPaused}, true, false,
       "draw hold show draw hold "},
      {"minimised in play: nothing drawn", {kPlay, {false, true}, {false, true}, kPlay}, true, true, "draw draw "},
      {"minimised in play after a pause: the held frame goes, the next pause draws",
       {kPaused, {false, true}, kPaused},
       true,
       true,
       "draw hold release draw hold "},
      {"minimised while paused: the held frame kept for the restore",
       {kPaused, {true, true}, {true, true}, kPaused},
       true,
       true,
       "draw hold show "},
  };
  for (const auto& c : cases) {
    // A new device and a new BH_PausedFrame for each case keep calls, settings and a held frame
    // from carrying over into the next.
    g_xDevice = FakeDevice{"", c.m_bHolds, c.m_bShows, {}};
    BH_PausedFrame frame;
    for (const FrameStep& step : c.m_axFrames) {
      // Changed before Render, so this same frame must already draw again instead of showing the
      // held picture.
      if (step.m_bGammaChanges) g_xDevice.settings.m_fGamma += 0.1f;
      frame.Render(kFakeLink, {step.m_bPaused, step.m_bMinimised});
    }
    if (c.m_pcCalls != nullptr) {
      EXPECT_EQ(g_xDevice.calls, c.m_pcCalls) << c.m_pcName;
      continue;
    }
    // For the 200 paused frames this means 1 drawn and 199 shown.
    EXPECT_EQ(frame.Counts().m_uDrawn, 1u) << c.m_pcName;
    EXPECT_EQ(frame.Counts().m_uShownHeld, c.m_axFrames.size() - 1) << c.m_pcName;
  }
}

TEST(BH_PausedFrame, CountsSayHowEachFrameWasDrawnAndTheEndLetsTheHeldFrameGo) {
  g_xDevice = FakeDevice{};
  BH_PausedFrame frame;
  // Play draws; minimised play draws nothing; the first pause draws and holds; the next two show
  // the held frame; the minimised pause does neither. That gives 2 drawn, 1 of them paused, 2
  // shown and 2 minimised.
  for (const FrameStep& step : {kPlay, FrameStep{false, true}, kPaused, kPaused, kPaused, FrameStep{true, true}}) {
    frame.Render(kFakeLink, {step.m_bPaused, step.m_bMinimised});
  }
  const BH_PausedFrameCounts& counts = frame.Counts();
  EXPECT_EQ(counts.m_uDrawn, 2u);
  EXPECT_EQ(counts.m_uDrawnPaused, 1u);
  EXPECT_EQ(counts.m_uShownHeld, 2u);
  EXPECT_EQ(counts.m_uMinimised, 2u);
  // Emptied so that the next check sees only what End calls.
  g_xDevice.calls.clear();
  frame.End(kFakeLink);
  EXPECT_EQ(g_xDevice.calls, "release ");
  // End also sets the counts back to zero.
  EXPECT_EQ(frame.Counts().m_uDrawn, 0u);
  // A new level's first paused frame draws: nothing is held any more.
  frame.Render(kFakeLink, {true, false});
  // The leading release is still End's, as calls was not cleared since; this Render adds only the
  // draw and the hold.
  EXPECT_EQ(g_xDevice.calls, "release draw hold ");
}

}  // namespace
