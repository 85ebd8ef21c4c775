/*
 * Holds one global colour and strength as plain values, and turns a strength into the byte that
 * the glow's composite multiplies by.
 */
#include "engine/fx/Kovan_ScreenTint.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDefaultChannel = 0.5f;
constexpr float kDefaultStrength = 0.605f;
constexpr float kGlowFactorScale = 192.0f;

struct TintState {
  float m_afColour[3] = {kDefaultChannel, kDefaultChannel, kDefaultChannel};
  float m_fStrength = kDefaultStrength;
};

TintState g_xTint;

// Under the default rounding mode 0.5 becomes 128 / 255, about 0.502, so setting 0.5 here differs
// slightly from the start-up grey.
float ToByteStep(float channel) { return std::nearbyint(channel * 255.0f) / 255.0f; }

}  // namespace

void Kovan_ScreenTint_SetColour(float red, float green, float blue, float /*alpha*/) {
  Kovan_ScreenTint_SetColourRaw(ToByteStep(red), ToByteStep(green), ToByteStep(blue));
}

void Kovan_ScreenTint_SetColourRaw(float red, float green, float blue) {
  g_xTint.m_afColour[0] = red;
  g_xTint.m_afColour[1] = green;
  g_xTint.m_afColour[2] = blue;
}

Kovan_Vector4 Kovan_ScreenTint_GetColour() {
  return {g_xTint.m_afColour[0], g_xTint.m_afColour[1], g_xTint.m_afColour[2], 1.0f};
}

void Kovan_ScreenTint_SetStrength(float strength) { g_xTint.m_fStrength = strength; }

float Kovan_ScreenTint_GetStrength() { return g_xTint.m_fStrength; }

void Kovan_ScreenTint_Restore() { g_xTint = {}; }

uint8_t Kovan_ScreenGlow_TextureFactor(float strength) {
  // Clamping comes before the cast, which would be undefined out of range. The fraction is cut:
  // 0.605 x 192 = 116.16 gives 116.
  return static_cast<uint8_t>(std::clamp(strength * kGlowFactorScale, 0.0f, 255.0f));
}
