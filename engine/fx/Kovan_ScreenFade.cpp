/*
 * Runs a single fade to or from a colour and draws it as a flat rectangle over the current view.
 * Start records the fade, Update counts the time down and rewrites the colour's alpha, and Render
 * draws the colour as it stands. A fade to the colour holds at its peak until it is stopped or
 * replaced, while a fade from it switches itself off.
 */
#include "engine/fx/Kovan_ScreenFade.h"

#include <cmath>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"

namespace {

struct FadeState {
  int32_t m_iMode = kKovanFadeOff;
  float m_fDuration = 0.0f;
  float m_fRemaining = 0.0f;
  // On the byte scale of 0 to 255, taken from the top byte of the starting colour.
  float m_fPeakAlpha = 0.0f;
  uint32_t m_uColour = 0;
};

FadeState g_xFade;

void SetAlpha(float alpha) {
  // Halves go to even, as the frame's float-to-byte conversion rounds.
  const auto byte = static_cast<uint32_t>(std::nearbyint(alpha));
  g_xFade.m_uColour = (g_xFade.m_uColour & 0x00FFFFFFu) | (byte << 24);
}

// The share of the peak alpha shown: rising in mode 1, falling in mode 2.
float Progress() {
  const bool rising = g_xFade.m_iMode != kKovanFadeFromColour;
  // A fade without duration goes straight to its end, which also avoids dividing by zero.
  if (g_xFade.m_fDuration <= 0.0f) return rising ? 1.0f : 0.0f;
  const float left = g_xFade.m_fRemaining / g_xFade.m_fDuration;
  // With 0.5 left of 2 seconds, rising gives 0.75 and falling 0.25, so a peak of 200 shows as 150
  // or 50.
  return rising ? 1.0f - left : left;
}

}  // namespace

void Kovan_ScreenFade_Start(int32_t mode, float duration, uint32_t argb) {
  g_xFade = {mode, duration, duration, static_cast<float>(argb >> 24), argb};
  // Otherwise the full colour would show until the first update.
  if (mode == kKovanFadeToColour) SetAlpha(0.0f);
}

void Kovan_ScreenFade_Stop() { g_xFade.m_iMode = kKovanFadeOff; }

bool Kovan_ScreenFade_IsIdle() {
  // A finished fade to the colour counts as idle although it is still drawn.
  return g_xFade.m_iMode == kKovanFadeOff || (g_xFade.m_iMode == kKovanFadeToColour && g_xFade.m_fRemaining <= 0.0f);
}

void Kovan_ScreenFade_Update(float dt) {
  if (g_xFade.m_iMode == kKovanFadeOff) return;
  g_xFade.m_fRemaining -= dt;
  if (g_xFade.m_fRemaining <= 0.0f) {
    if (g_xFade.m_iMode == kKovanFadeFromColour) {
      g_xFade.m_iMode = kKovanFadeOff;
      return;
    }
    // Held at zero so that the alpha rests exactly at its peak and cannot pass it.
    g_xFade.m_fRemaining = 0.0f;
  }
  SetAlpha(g_xFade.m_fPeakAlpha * Progress());
}

void Kovan_ScreenFade_Render() {
  if (g_xFade.m_iMode == kKovanFadeOff) return;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  // The viewport is in fractions of the back buffer, scaled to pixels below. Without a camera the
  // default viewport is used.
  const Kovan_RenderViewport view = camera != nullptr ? camera->m_xViewport : Kovan_RenderViewport{};
  const auto width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const auto height = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  // Blended by its alpha: the fade darkens the frame under it rather than replacing it.
  Kovan_Render_DrawFlatRect(view.m_fOffsetX * width, view.m_fOffsetY * height, view.m_fScaleX * width,
                            view.m_fScaleY * height, g_xFade.m_uColour);
}

int32_t Kovan_ScreenFade_GetMode() { return g_xFade.m_iMode; }

uint32_t Kovan_ScreenFade_GetColour() { return g_xFade.m_uColour; }
