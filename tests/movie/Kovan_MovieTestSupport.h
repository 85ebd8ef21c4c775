#pragma once
// The movie player's machine: a content root holding the movies written by the writer, a
// renderer over the software device (64 x 36), a frame clock stepping exactly 32 frames a
// second (the position a pass sees before its update is that of the pass before: pass n
// sees (n - 2) / 32 s), and the full-screen player's frame steps replaced by a script that presses and
// releases keys and asks to quit at chosen passes, and records the audio updates.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/kernel/Kovan_Timer.h"
#include "tests/files/Kovan_FilesTestSupport.h"
#include "tools/movie/Kovan_MovieWriter.h"

struct Kovan_MovieScript {
  int32_t m_iPass = 0;  // passes of the player's loop so far
  std::map<int32_t, std::vector<int32_t>> m_axPresses;  // pass -> codes pressed before its input frame
  std::map<int32_t, std::vector<int32_t>> m_axReleases;
  std::set<int32_t> m_aiPadDown;  // codes down; pad codes are set as the device layer does
  int32_t m_iQuitAtPass = -1;
  std::vector<uint32_t> m_auAudioFlags;
  // Called in the pump of each pass, before anything of that pass is drawn.
  void (*m_pfnAtPump)(int32_t pass) = nullptr;
  int64_t m_iTicks = 0;
};

inline Kovan_MovieScript& Kovan_Test_MovieScript() {
  static Kovan_MovieScript script;
  return script;
}

inline constexpr uint32_t kMovieTestWidth = 64, kMovieTestHeight = 36;
inline constexpr int64_t kMovieTestTicksPerPass = kKovanTimerTicksPerSecond / 32;

class Kovan_MovieTest : public Kovan_ContentRootTest {
 protected:
  void SetUp() override {
    Kovan_ContentRootTest::SetUp();
    Kovan_Test_MovieScript() = Kovan_MovieScript{};
    Kovan_Test_MovieScript().m_iTicks = 1000000;
    static const Kovan_Timer_Source source{
        [](int64_t* ticks) {
          *ticks = Kovan_Test_MovieScript().m_iTicks;
          return true;
        },
        [](int64_t units) {
          Kovan_Test_MovieScript().m_iTicks += units;
          return true;
        }};
    Kovan_Timer_SetSource(&source);
    Kovan_Time_SetFrameRateCap(0.0f);
    Kovan_Time_Init();
    Kovan_Input_ResetState();
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = true;  // these cases read the device's draw log
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_Clear();
    Kovan_GfxLog_SetEcho(false);
    Kovan_Console_Init();
    Kovan_RenderCamera_ResetViews();
    Kovan_PC_GetGraphicsOptions().width = kMovieTestWidth;
    Kovan_PC_GetGraphicsOptions().height = kMovieTestHeight;
    Kovan_Render_Init();
    Kovan_PC_InstallTextureServices();
    Kovan_RenderCamera_Reset();
    Kovan_Movie_SetReportsQuiet(true);
    static const Kovan_MovieFrameSteps steps{
        [] {
          Kovan_Test_MovieScript().m_iTicks += kMovieTestTicksPerPass;
          Kovan_Time_UpdateFrame();
        },
        [](uint32_t flags) { Kovan_Test_MovieScript().m_auAudioFlags.push_back(flags); },
        [] {
          Kovan_MovieScript& script = Kovan_Test_MovieScript();
          ++script.m_iPass;
          if (script.m_pfnAtPump != nullptr) script.m_pfnAtPump(script.m_iPass);
          return script.m_iPass == script.m_iQuitAtPass;
        },
        [] {
          Kovan_MovieScript& script = Kovan_Test_MovieScript();
          for (int32_t code : script.m_axPresses[script.m_iPass]) {
            if (code < kKovanInputHeldKeyCount) Kovan_Input_PressKey(code);
            script.m_aiPadDown.insert(code);
          }
          for (int32_t code : script.m_axReleases[script.m_iPass]) {
            if (code < kKovanInputHeldKeyCount) Kovan_Input_ReleaseKey(code);
            script.m_aiPadDown.erase(code);
          }
          Kovan_Input_BeginFrame();
          for (int32_t code : script.m_aiPadDown)
            if (code >= kKovanInputHeldKeyCount) Kovan_Input_SetKeyLevel(code, kKovanInputKeyDown);
        }};
    Kovan_Movie_SetFrameSteps(&steps);
  }
  void TearDown() override {
    Kovan_Movie_SetFrameSteps(nullptr);
    Kovan_Movie_SetSkipDelayHook(nullptr);
    Kovan_Movie_Reset();
    Kovan_Movie_SetReportsQuiet(false);
    Kovan_Render_ShutdownDevice();
    Kovan_Console_Shutdown();
    Kovan_RenderCamera_ResetViews();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    Kovan_Input_ResetState();
    Kovan_Time_Shutdown();
    Kovan_Timer_SetSource(nullptr);
    Kovan_ContentRootTest::TearDown();
  }

  // "FMV/<name>": the sample movie of the back buffer's size at 8 frames a second.
  void WriteMovie(const char* name, uint32_t frames, uint32_t width = kMovieTestWidth,
                  uint32_t height = kMovieTestHeight) const {
    WriteFile(std::string("FMV/") + name, Kovan_MovieWriter_Write(Kovan_MovieWriter_Sample(width, height, frames, 8, false)));
  }
  // One frame of the clock and of every live movie.
  static void Frame() {
    Kovan_Test_MovieScript().m_iTicks += kMovieTestTicksPerPass;
    Kovan_Time_UpdateFrame();
    Kovan_Movie_Update();
  }
  static Kovan_Movie* Opened(const char* name, int32_t slot) {
    Kovan_Movie* movie = Kovan_Movie_Create();
    EXPECT_TRUE(Kovan_Movie_Open(movie, name, slot, 0));
    return movie;
  }
  static IDirect3DDevice9* Device() { return Kovan_PC_GetD3DDevice(); }
  static uint32_t PixelAt(uint32_t x, uint32_t y) {
    IDirect3DSurface9* target = nullptr;
    Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    const uint32_t pixel = target->ReadPixel(x, y) & 0x00FFFFFF;
    target->Release();
    return pixel;
  }
  // Draws of the movie's four-corner fan so far.
  static int32_t MovieDraws() {
    int32_t draws = 0;
    for (const Kovan_GfxDrawRecord* record : Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw))
      if (record->primitive == D3DPT_TRIANGLEFAN && record->vertexCount == 4 && !record->indexed) ++draws;
    return draws;
  }
};
