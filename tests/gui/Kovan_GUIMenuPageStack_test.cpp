// The stack of pages opened over one another: what each covers after a run of openings and
// closings, the focus never looping back up, and a page closed from the middle handing the
// ones over it down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/Kovan_GUIMenuPageStack.h"

namespace {

// "a>b": page a opened over b; "-a": page a closed, answering the page it covered.
struct StackCase {
  const char* m_pcName;
  std::vector<std::string> m_asSteps;
  uint32_t m_uLastRemoved;
  std::vector<std::pair<uint32_t, uint32_t>> m_axCovers;
};

uint32_t PageOf(char name) { return static_cast<uint32_t>(name); }

TEST(GuiPageStack, OpeningsAndClosingsLeaveEachPageCoveringTheRightOne) {
  constexpr uint32_t a = 'a', b = 'b', c = 'c';
  const StackCase cases[] = {
      {"one over another", {"b>a"}, 0, {{b, a}}},
      {"closing the top gives back the one below", {"b>a", "-b"}, a, {}},
      {"a page replacing its opener leads back past it", {"b>a", "c>b", "-b"}, a, {{c, a}}},
      {"focus going back down records nothing", {"b>a", "a>b"}, 0, {{b, a}}},
      {"focus going back two pages down records nothing", {"b>a", "c>b", "a>c"}, 0, {{b, a}, {c, b}}},
      {"a page opened again over another covers only the newer", {"b>a", "b>c"}, 0, {{b, c}}},
      {"a page over itself is no cover", {"a>a"}, 0, {}},
      {"closing a page that covers none", {"b>a", "-c"}, 0, {{b, a}}},
      {"closing the bottom page leaves the one over it uncovering", {"b>a", "-a"}, 0, {}},
  };
  for (const StackCase& c : cases) {
    Kovan_GUIMenu_PageStack stack;
    uint32_t removed = 0;
    for (const std::string& step : c.m_asSteps) {
      if (step[0] == '-') removed = stack.Remove(PageOf(step[1]));
      else stack.Cover(PageOf(step[0]), PageOf(step[2]));
    }
    EXPECT_EQ(removed, c.m_uLastRemoved) << c.m_pcName;
    EXPECT_EQ(stack.Covers(), c.m_axCovers) << c.m_pcName;
  }
}

TEST(GuiPageStack, APageLiesUnderEveryPageAboveItOnly) {
  Kovan_GUIMenu_PageStack stack;
  stack.Cover('b', 'a');
  stack.Cover('c', 'b');
  EXPECT_TRUE(stack.LiesUnder('a', 'c'));
  EXPECT_TRUE(stack.LiesUnder('b', 'c'));
  EXPECT_FALSE(stack.LiesUnder('c', 'a'));
  EXPECT_FALSE(stack.LiesUnder('d', 'c'));
  EXPECT_EQ(stack.Below('c'), uint32_t{'b'});
  stack.Clear();
  EXPECT_EQ(stack.Below('c'), 0u);
}

}  // namespace
