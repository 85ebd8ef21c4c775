#pragma once
// The shadow block of a light or projector as entities store it: version, flags,
// strength, height offset and (from version 1) softness, little-endian.

#include "engine/render/lighting/Kovan_Light.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanShadowSettingsVersion = 1;

// False, with `settings` untouched, when the stream ends or fails before the block does.
bool Kovan_ShadowSettings_Read(Kovan_Stream& stream, Kovan_ShadowSettings* settings);
void Kovan_ShadowSettings_Write(Kovan_Stream& stream, const Kovan_ShadowSettings& settings);
