#pragma once
// A 64 x 64 software device cleared to black for the debug drawing tests, with the line
// batches installed and world lines deferred. No camera service is installed, so the
// transforms stay identity: a world point is its clip position, x -1..1 covering the
// pixels left to right and y -1..1 bottom to top.

#include <vector>

#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderDebugDraw.h"
#include "tests/render/render_fixture.h"

inline constexpr float kPi = 3.14159265f;
inline constexpr float kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

class DebugDrawTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_DebugLines_InstallServices();
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 64;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_RenderCamera_ResetViews();
    Kovan_Render_SetLineDeferral(true);
    Kovan_PC_BeginFrame();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Kovan_Gfx_GetControl().logDraws = true;
  }
  void TearDown() override {
    Kovan_Render_SetLineDeferral(true);
    Kovan_RenderCamera_ResetViews();
    RenderFixture::TearDown();
  }
  static std::vector<Kovan_GfxDrawRecord> Draws() {
    std::vector<Kovan_GfxDrawRecord> draws;
    for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog)
      if (record.kind == Kovan_GfxRecordKind::Draw) draws.push_back(record);
    return draws;
  }
  // Views 0..count-1 at the origin looking along +z with a quarter-turn field of view.
  static void SetUpViews(int32_t count) {
    Kovan_RenderCamera_SetViewCount(count);
    for (int32_t view = 0; view < count; ++view) {
      Kovan_RenderCamera_SelectViewport(view);
      Kovan_RenderCamera_Reset();
      Kovan_RenderCamera_SetHorizontalFov(kPi / 2, 1.0f);
    }
    Kovan_RenderCamera_SelectViewport(0);
  }
};

