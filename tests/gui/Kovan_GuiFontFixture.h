#pragma once
// Menus drawn into pixels: a fresh console and menu manager over the font fixture's
// software device, silent, with a steady 0.1 s frame and no input; a menu file loaded by
// name, and the frame a screen comparison reads.

#include <string>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "tests/render/font_fixture.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

class Kovan_GuiFontFixture : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Console_Init();
  }
  // After the console's own entries are in: the device, the font and the menus.
  void StartMenus(const Kovan_FontDesign& design) {
    CreateDevice(640, 480);
    ASSERT_EQ(Load(Kovan_FontBuilder_Build(design)), 0);
    static const Kovan_GUIMenu_SoundLink silent{[](uint32_t) { return true; }};
    Kovan_GUIMenu_SetSoundLink(&silent);
    Kovan_GUIMenu_SetFrameTimeSource([] { return 0.1f; });
    Kovan_GUIMenu_SetInputSource([] { return 0u; });
    Kovan_GUIMenu_Init();
  }
  void TearDown() override {
    Kovan_GUIMenu_Shutdown();
    Kovan_GUIMenu_SetInputSource(nullptr);
    Kovan_GUIMenu_SetFrameTimeSource(nullptr);
    Kovan_GUIMenu_SetSoundLink(nullptr);
    Kovan_GUIMenu_SetTargetResolution(0.0f, 0.0f);
    Kovan_GUIMenu_SetBackBufferSize(640.0f, 480.0f);
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    FontFixture::TearDown();
  }
  bool LoadMenu(const Kovan_ChunkWriter& chunks, const std::string& name = "menu.kvr") {
    WriteFile(name, chunks.FinishContainer());
    return Kovan_Resource_LoadFilePlain(name.c_str());
  }
  static void Frame() {
    Kovan_GUIMenu_Update();
    Kovan_GUIMenu_Render();
  }
  // Two frames to settle, then the last alone on a cleared target, so what blends does
  // so over black once.
  void DrawSettledFrame() {
    Frame();
    Frame();
    Kovan_PC_BeginFrame();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Frame();
    Kovan_PC_FlushBatches();
  }
};
