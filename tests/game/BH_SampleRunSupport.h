#pragma once
// Runs the engine's own start-up over the sample game written into a fresh content root,
// with a game whose first frame is the test's: the frame returns false to end the
// program, which then shuts down in its order. The folder goes afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/program/Kovan_App.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "tools/sample/Kovan_SampleContent.h"

inline void BH_RunSampleFrame(bool (*frame)()) {
  char pattern[] = "/tmp/kovan_sample_run_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  std::string error;
  ASSERT_TRUE(Kovan_SampleContent_Write(root, &error)) << error;
  Kovan_Platform_SetCurrentDirectory(root.c_str());
  Kovan_App_GameLink game;
  game.frame = frame;
  Kovan_App_SetGameLink(game);
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
  Kovan_App_SetGameLink(Kovan_App_GameLink{});
  Kovan_Platform_SetCurrentDirectory(nullptr);
  std::filesystem::remove_all(root);
}
