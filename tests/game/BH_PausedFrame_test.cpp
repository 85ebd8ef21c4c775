// The paused level's frame: drawn once and held, the held frame shown after, drawn again
// after a second of held frames or when the held one cannot be shown, and let go when play resumes.

#include "game/flow/BH_PausedFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FakeDevice {
  std::string calls;
  bool holds = true;
  bool shows = true;
};
FakeDevice g_xDevice;

const BH_PausedFrameLink kFakeLink{[] { g_xDevice.calls += "draw "; },
                                   [] {
                                     g_xDevice.calls += "hold ";
                                     return g_xDevice.holds;
                                   },
                                   [] {
                                     g_xDevice.calls += "show ";
                                     return g_xDevice.shows;
                                   },
                                   [] { g_xDevice.calls += "release "; }};

struct FrameStep {
  bool m_bPaused;
  float m_fSeconds;
};

TEST(BH_PausedFrame, APausedLevelIsDrawnOnceAndItsHeldFrameShownUntilPlayResumes) {
  const struct {
    const char* m_pcName;
    std::vector<FrameStep> m_axFrames;
    bool m_bHolds, m_bShows;
    const char* m_pcCalls;
  } cases[] = {
      {"play draws every frame", {{false, 0.02f}, {false, 0.02f}}, true, true, "draw draw "},
      {"paused: drawn and held once, then shown",
       {{true, 0.02f}, {true, 0.02f}, {true, 0.02f}},
       true,
       true,
       "draw hold show show "},
      {"paused a second: drawn again",
       {{true, 0.02f}, {true, 0.6f}, {true, 0.6f}, {true, 0.6f}, {true, 0.02f}},
       true,
       true,
       "draw hold show show draw hold show "},
      {"a long frame that drew does not count", {{true, 0.02f}, {true, 5.0f}, {true, 0.02f}}, true, true,
       "draw hold show show "},
      {"resumed: the held frame goes and play draws",
       {{true, 0.02f}, {true, 0.02f}, {false, 0.02f}, {false, 0.02f}},
       true,
       true,
       "draw hold show release draw draw "},
      {"a device that cannot hold draws every frame", {{true, 0.02f}, {true, 0.02f}}, false, true,
       "draw hold draw hold "},
      {"a held frame that cannot be shown is drawn again", {{true, 0.02f}, {true, 0.02f}}, true, false,
       "draw hold show draw hold "},
  };
  for (const auto& c : cases) {
    g_xDevice = FakeDevice{"", c.m_bHolds, c.m_bShows};
    BH_PausedFrame frame;
    for (const FrameStep& step : c.m_axFrames) frame.Render(kFakeLink, step.m_bPaused, step.m_fSeconds);
    EXPECT_EQ(g_xDevice.calls, c.m_pcCalls) << c.m_pcName;
  }
}

}  // namespace
