// Key edges arriving between frames, as the frames and a pressed-once binding see them:
// no press is lost however many come between two frames, the order of keys is kept, a
// held key's repeats change nothing, and a queue that overflows applies its oldest edge
// at once and counts it.
#include "engine/app/input/Kovan_InputEdges.h"

#include <string>
#include <vector>

#include "engine/app/input/Kovan_InputActionMap.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputState.h"
#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

constexpr int32_t kDown = 'd', kReturn = 'r';
constexpr uint32_t kOwner = 9;

class InputEdgesTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    StartInput();
    ASSERT_TRUE(Kovan_Input_CreateOwner(kOwner, &m_xMap));
    m_xMap.AddKeyBinding(0, kDown, Kovan_Input_KeyBinding::kPressed, 1.0f);
    m_xMap.AddKeyBinding(1, kReturn, Kovan_Input_KeyBinding::kPressed, 1.0f);
    Frame();  // both keys seen up once, so their bindings count from now on
  }
  // Each frame's edges ("D" press Down, "d" release it, "R"/"r" Return), then the frame;
  // what each frame showed: "D" Down's binding fired, "R" Return's, "." neither.
  std::string Run(const std::vector<std::string>& frames) {
    std::string shown;
    for (const std::string& edges : frames) {
      for (const char edge : edges) {
        const int32_t code = (edge == 'D' || edge == 'd') ? kDown : kReturn;
        if (edge == 'D' || edge == 'R') Kovan_Input_PressKey(code);
        else Kovan_Input_ReleaseKey(code);
      }
      Frame();
      std::string frame;
      if (m_xMap.GetValue(0) != 0.0f) frame += 'D';
      if (m_xMap.GetValue(1) != 0.0f) frame += 'R';
      shown += frame.empty() ? "." : frame;
      shown += ' ';
    }
    return shown;
  }
  Kovan_Input_ActionMap m_xMap{2};
};

TEST_F(InputEdgesTest, EveryPressBetweenTwoFramesReachesTheBindingsInOrder) {
  const struct {
    const char* m_pcName;
    std::vector<std::string> m_asFrames;
    const char* m_pcShown;
  } cases[] = {
      {"a tap inside one frame presses", {"Dd", "", ""}, "D . . "},
      {"two taps in one frame press twice, an up frame between", {"DdDd", "", "", ""}, "D . D . "},
      {"three taps in one frame press three times", {"DdDdDd", "", "", "", "", ""}, "D . D . D . "},
      {"two taps then Return keep their order", {"DdDdRr", "", "", "", ""}, "D . D R . "},
      {"Return after a backlog waits its turn", {"DdDd", "Rr", "", "", ""}, "D . D R . "},
      {"a key held across frames presses once", {"D", "", "", "d", ""}, "D . . . . "},
      {"held repeats change nothing", {"D", "DD", "D", "d", ""}, "D . . . . "},
      {"released and pressed again at a frame's edge presses again", {"D", "dD", "", "d"}, "D . D . "},
      {"two keys in one frame both press", {"DR", "dr", ""}, "DR . . "},
      {"a release alone shows nothing", {"d", ""}, ". . "},
  };
  for (const auto& c : cases) {
    Kovan_Input_ResetState();
    Frames(2);
    EXPECT_EQ(Run(c.m_asFrames), c.m_pcShown) << c.m_pcName;
    EXPECT_EQ(Kovan_Input_GetQueuedEdgeCount(), 0) << c.m_pcName;
  }
}

TEST_F(InputEdgesTest, AFullQueueAppliesItsOldestEdgeAtOnceAndCountsIt) {
  const uint32_t before = Kovan_Input_GetEdgeOverflowCount();
  for (int32_t i = 0; i < Kovan_Input_EdgeQueue::kCapacity / 2 + 1; ++i) {
    Kovan_Input_PressKey(kDown);
    Kovan_Input_ReleaseKey(kDown);
  }
  EXPECT_EQ(Kovan_Input_GetQueuedEdgeCount(), Kovan_Input_EdgeQueue::kCapacity);
  EXPECT_EQ(Kovan_Input_GetEdgeOverflowCount(), before + 2);
  Kovan_Input_ClearKeys();
  EXPECT_EQ(Kovan_Input_GetQueuedEdgeCount(), 0);
}

// The window asks whether a key is down as its own latest message left it.
TEST(InputEdgeQueue, AKeyIsDownAsItsLatestQueuedEdgeSays) {
  Kovan_Input_EdgeQueue queue;
  EXPECT_TRUE(queue.IsDownAfterQueue(kDown, true));
  queue.Push({kDown, false});
  EXPECT_FALSE(queue.IsDownAfterQueue(kDown, true));
  queue.Push({kDown, true});
  EXPECT_TRUE(queue.IsDownAfterQueue(kDown, false));
  EXPECT_FALSE(queue.IsDownAfterQueue(kReturn, false));
}

}  // namespace
