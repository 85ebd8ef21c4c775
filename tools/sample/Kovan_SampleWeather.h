#pragma once
// The sample level's weather: a rain ring round the camera, off when the level starts and
// switched on by the start event over two seconds, and the store (x 10 to 20) as an
// indoor zone where the ring fades out. Its rain texture is one of the level's textures.

#include <vector>

#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameChunkWriter.h"
#include "tools/textures/Kovan_TextureWriter.h"

inline constexpr const char* kKovanSampleRainTexture = "\\Textures\\rain.dds";

// The level's "wthr" record.
Kovan_WeatherDesc Kovan_SampleWeather_Level();
// Light streaks falling down the ring, clear between them.
Kovan_TextureImage Kovan_SampleWeather_RainImage();
// The world change that starts the rain, to every local player.
std::vector<Kovan_EventActionDesc> Kovan_SampleWeather_StartActions();
