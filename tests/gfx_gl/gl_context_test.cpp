// Making the card backend's context: a forced failure, as on a machine without OpenGL,
// gives no context and a reason to report, never a half-made one.

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx_gl/Kovan_GlContext.h"

TEST(GlContextTest, ForcedFailureGivesNoContextAndSaysWhy) {
  Kovan_GlContext_ForceFailure(true);
  std::string why;
  const std::unique_ptr<Kovan_GlContext> context = Kovan_GlContext_MakeHeadless(&why);
  Kovan_GlContext_ForceFailure(false);
  EXPECT_EQ(context, nullptr);
  EXPECT_NE(why.find("forced"), std::string::npos) << why;
}
