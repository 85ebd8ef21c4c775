/*
 * Works out how much of the screen height each bar takes from the target and screen aspects, then
 * hands that fraction to an installed drawer or draws two flat rectangles. The fraction is
 * computed anew on each call, so a changed aspect shows at the next draw.
 */
#include "engine/cutscene/Kovan_Letterbox.h"

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"

namespace {

float g_fTargetAspect = 2.35f;
Kovan_LetterboxDrawer g_pfnDrawer = nullptr;
constexpr uint32_t kBarColour = 0xFF000000u;

}  // namespace

void Kovan_Letterbox_SetAspect(float width, float height) {
  if (height > 0.0f) g_fTargetAspect = width / height;
}

float Kovan_Letterbox_GetBarFraction() {
  const float screen = Kovan_RenderCamera_GetAspectRatio();
  if (screen <= 0.0f) return 0.0f;
  // On a 16:9 screen with target 2.35, b is about 0.161 and each bar takes about 0.122 of the
  // height, some 131 of 1080 rows.
  const float b = (g_fTargetAspect / screen - 1.0f) * 0.5f;
  return b / (2.0f * b + 1.0f);
}

// Equals target over screen aspect, about 1.32 in that case.
float Kovan_Letterbox_GetScale() { return 1.0f / (1.0f - 2.0f * Kovan_Letterbox_GetBarFraction()); }

void Kovan_Letterbox_SetDrawer(Kovan_LetterboxDrawer drawer) { g_pfnDrawer = drawer; }

void Kovan_Letterbox_Draw() {
  const float fraction = Kovan_Letterbox_GetBarFraction();
  if (g_pfnDrawer != nullptr) {
    g_pfnDrawer(fraction);
    return;
  }
  Kovan_Render_ResetViewport();
  const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float height = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  Kovan_Render_DrawFlatRect(0.0f, 0.0f, width, fraction * height, kBarColour);
  Kovan_Render_DrawFlatRect(0.0f, (1.0f - fraction) * height, width, fraction * height, kBarColour);
  Kovan_PC_FlushBatches();
}
