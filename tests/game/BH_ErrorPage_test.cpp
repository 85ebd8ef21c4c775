// The error page's two lines from the log's message: split after the quoted file name,
// the reason without its colon; a message without a file name stays on the first line.

#include "game/frontend/BH_ErrorPage.h"

#include <gtest/gtest.h>

namespace {

TEST(BH_ErrorPage, TheMessageSplitsAfterItsQuotedFileName) {
  const struct {
    const char* m_pcMessage;
    const char16_t* m_pcFirst;
    const char16_t* m_pcSecond;
  } cases[] = {
      {"cannot load \"Envs\\M01_Snafu.pc\": not a resource container", u"cannot load \"Envs\\M01_Snafu.pc\"",
       u"not a resource container"},
      {"cannot load \"a.pc\"", u"cannot load \"a.pc\"", u""},
      {"no file named here", u"no file named here", u""},
      {"an \"unclosed quote", u"an \"unclosed quote", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BH_ErrorPage_Line(c.m_pcMessage, 0), c.m_pcFirst) << c.m_pcMessage;
    EXPECT_EQ(BH_ErrorPage_Line(c.m_pcMessage, 1), c.m_pcSecond) << c.m_pcMessage;
  }
}

}  // namespace
