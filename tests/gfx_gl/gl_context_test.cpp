// Making the card backend's context and choosing the device at start-up: a forced failure,
// as on a machine without OpenGL, gives no context and a reason to report, and the choice
// falls back to the software device saying so.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "platform/gfx_gl/Kovan_GlChoice.h"
#include "platform/gfx_gl/Kovan_GlContext.h"

TEST(GlContextTest, ForcedFailureGivesNoContextAndSaysWhy) {
  Kovan_GlContext_ForceFailure(true);
  std::string why;
  const std::unique_ptr<Kovan_GlContext> context = Kovan_GlContext_MakeHeadless(&why);
  Kovan_GlContext_ForceFailure(false);
  EXPECT_EQ(context, nullptr);
  EXPECT_NE(why.find("forced"), std::string::npos) << why;
}

// The arguments' choice: the value after "-gfx" in any letter case, the default without
// one or for a value it does not know; the setting where the arguments make none.
TEST(GlChoiceTest, ArgumentsChooseTheDevice) {
  unsetenv("KOVAN_GFX");
  struct Case {
    std::vector<const char*> arguments;
    Kovan_GfxChoice choice;
  };
  const Case cases[] = {
      {{"brakenhollow"}, Kovan_GfxChoice::Default},
      {{"brakenhollow", "-gfx", "gl"}, Kovan_GfxChoice::OpenGl},
      {{"brakenhollow", "-GFX", "Software"}, Kovan_GfxChoice::Software},
      {{"brakenhollow", "-gfx", "vulkan"}, Kovan_GfxChoice::Default},
      {{"brakenhollow", "-gfx"}, Kovan_GfxChoice::Default},
      {{"brakenhollow", "-subwindow", "-gfx", "gl", "level.pc"}, Kovan_GfxChoice::OpenGl},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Kovan_GlChoice_FromArguments(static_cast<int>(c.arguments.size()), c.arguments.data()), c.choice)
        << c.arguments.size();
  setenv("KOVAN_GFX", "gl", 1);
  const char* plain[] = {"brakenhollow"};
  const char* software[] = {"brakenhollow", "-gfx", "software"};
  EXPECT_EQ(Kovan_GlChoice_FromArguments(1, plain), Kovan_GfxChoice::OpenGl);
  EXPECT_EQ(Kovan_GlChoice_FromArguments(3, software), Kovan_GfxChoice::Software);
  unsetenv("KOVAN_GFX");
}

// The software device draws unless OpenGL is asked for; a context that cannot be made falls
// back to the software device with its one line.
TEST(GlChoiceTest, FailedContextFallsBackToSoftwareWithItsLine) {
  EXPECT_FALSE(Kovan_GlChoice_Start(Kovan_GfxChoice::Default));
  EXPECT_FALSE(Kovan_GlChoice_Start(Kovan_GfxChoice::Software));
  EXPECT_EQ(Kovan_Gfx_DrawingDeviceName(), "software");
  Kovan_GlContext_ForceFailure(true);
  std::string line;
  EXPECT_FALSE(Kovan_GlChoice_Start(Kovan_GfxChoice::OpenGl, &line));
  Kovan_GlContext_ForceFailure(false);
  EXPECT_EQ(line, "graphics: no OpenGL 3.3 core context (context creation is forced to fail); the software device draws");
  EXPECT_EQ(Kovan_Gfx_AttachedBackend(), nullptr);
}
