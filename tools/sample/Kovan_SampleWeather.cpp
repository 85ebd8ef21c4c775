#include "tools/sample/Kovan_SampleWeather.h"

#include "tools/fx/Kovan_EnvironmentChunkWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint16_t kMsgWorldEnvironment = 0x804A;
constexpr uint32_t kRouteAllReceivers = 5;
constexpr uint32_t kSetWeather = 0x4, kWeatherOn = 0x8;
constexpr float kStartDelay = 3.0f, kBlendSeconds = 2.0f;
constexpr uint32_t kStreakColour = 0xD0E0F0;

}  // namespace

// The ring's default shape (radius 1, bands at 1, 5 and 10 up, 16 segments, a quarter
// opaque, the texture scrolling twice a second), the rain as its first texture.
Kovan_WeatherDesc Kovan_SampleWeather_Level() {
  Kovan_WeatherDesc weather;
  weather.m_afVector[0] = 4.0f;
  weather.m_afVector[1] = 1.0f;
  weather.m_afVector[2] = 5.0f;
  const float values[6] = {10.0f, 0.25f, 2.0f, 0.4f, 0.0f, 0.5f};
  std::copy(values, values + 6, weather.m_afValues);
  weather.m_auWords[0] = 12;  // the texture twelve times round, so a view sees many streaks
  weather.m_auWords[1] = 16;
  weather.m_asTextures[0] = kKovanSampleRainTexture;
  Kovan_ShapeDesc store;
  store.m_xBox = {10.0f, 20.0f, -4.0f, 0.5f, 0.0f, 10.0f};
  weather.m_xVolumes = Kovan_ShapeList_Write({store}, 1, false);
  weather.m_axVolumeWords = {{}};
  return weather;
}

Kovan_TextureImage Kovan_SampleWeather_RainImage() {
  constexpr uint32_t kWidth = 16, kHeight = 32;
  // Clear texels of the streaks' own colour, so that filtering a streak's edge only thins
  // it and never whitens it.
  Kovan_TextureImage image = Kovan_TextureImage_Solid(kWidth, kHeight, kStreakColour);
  // Streaks of different lengths, each a column, brightest at its foot.
  const uint32_t streaks[6][3] = {{1, 4, 14}, {4, 18, 30}, {7, 12, 26}, {9, 0, 8}, {12, 1, 9}, {14, 20, 31}};
  for (const auto& streak : streaks) {
    for (uint32_t y = streak[1]; y <= streak[2]; ++y) {
      const uint32_t alpha = 0x40 + 0xB0 * (y - streak[1]) / (streak[2] - streak[1]);
      image.m_auPixels[y * kWidth + streak[0]] = alpha << 24 | kStreakColour;
    }
  }
  return image;
}

std::vector<Kovan_EventActionDesc> Kovan_SampleWeather_StartActions() {
  Kovan_EnvWorldChange change;
  change.m_fBlendTime = kBlendSeconds;
  change.m_uFlags = kSetWeather | kWeatherOn;
  return {Kovan_EventActionDesc{kMsgWorldEnvironment, kRouteAllReceivers, kStartDelay, 1.0f, 0,
                                Kovan_EnvMessage_WorldChange(change)}};
}
