#pragma once
// The weather ring: a translucent textured cylinder around each view's camera whose
// texture scrolls down it (rain or snow streaks), faded in at its top, cross-fading from
// the previous weather texture to the current one. Its settings come with the level's
// weather ("wthr"); the world environment decides how strongly each view shows it.
//
// Mesh: segments + 1 columns round the axis, four vertices a column from the ring's top
// (y = -height 3, y points down) to its origin (y = 0), alpha 0 at the top and 1 below;
// one triangle strip over the three bands with degenerate joins.
// Main thread only.

#include <cstdint>
#include <vector>

struct BH_WeatherRingSettings {
  float m_fRadius = 1.0f;
  float m_fHeight1 = 1.0f;
  float m_fHeight2 = 5.0f;
  float m_fHeight3 = 10.0f;
  uint32_t m_uURepeat = 1;
  float m_fVScale = 0.25f;
  float m_fScrollSpeed = 2.0f;  // turns of the texture a second
  uint32_t m_uSegments = 16;
  float m_fOpacity = 0.25f;
  float m_fScrollPosition = 0.0f;  // 0..1
  uint32_t m_auTextures[4] = {0, 0, 0, 0};  // name hashes (0 none)
  uint32_t m_uTexture = 0;                  // the current and previous of the four
  uint32_t m_uPreviousTexture = 0;
  float m_fIndoorFadeTime = 0.5f;  // seconds
};

// 36 bytes: position, colour (r, g, b, a), texture coordinate.
struct BH_WeatherRingVertex {
  float m_afPosition[3];
  float m_afColour[4];
  float m_afTexcoord[2];
};

// More segments than a 16-bit strip can index are refused.
inline constexpr uint32_t kBHWeatherRingMostSegments = 4096;

// The ring's vertices (4 x segments + 4) and strip indices (6 x segments + 10); false
// (both empty) for no segments or too many.
bool BH_WeatherRing_BuildMesh(const BH_WeatherRingSettings& settings, std::vector<BH_WeatherRingVertex>* vertices,
                              std::vector<uint16_t>* indices);

// What one draw asks: the cross-fade of the textures and, per view, the ring's alpha
// (outdoor fade x opacity x the weather's fade; 0 draws nothing in that view).
inline constexpr int32_t kBHWeatherRingViews = 4;
struct BH_WeatherRingDraw {
  float m_fCrossFade = 1.0f;
  float m_afAlpha[kBHWeatherRingViews] = {0, 0, 0, 0};
  float m_fRingOffset = 2.0f;  // added to the camera's y: the ring's origin below the eyes
};

// The device's buffers, the programs and the "WeatherEffect" effect; false (nothing made)
// without any of them or for a mesh that cannot be built.
bool BH_WeatherRing_Create(const BH_WeatherRingSettings& settings);
void BH_WeatherRing_Release();
bool BH_WeatherRing_IsReady();
// Draws the ring in every enabled view whose alpha is above 0; the views drawn.
int32_t BH_WeatherRing_Draw(const BH_WeatherRingSettings& settings, const BH_WeatherRingDraw& draw);

// Registers the "WeatherEffect" effect with the renderer's built-in forms (before the
// renderer makes its effects, once).
void BH_WeatherRing_RegisterEffect();
