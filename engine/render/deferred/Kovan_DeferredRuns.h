#pragma once
// The deferred frame lights and projects in two runs around the darkening shadows: a
// source whose shadows darken the scene as a whole (or that feeds the averaged shadow)
// must be added before the darkening, one with a shadow mask of its own after it. Lights
// and projectors choose their run from their shadow flags by the same rule.

#include <cstdint>

inline constexpr uint32_t kKovanShadowAveraged = 0x01;
inline constexpr uint32_t kKovanShadowIndividual = 0x02;
inline constexpr uint32_t kKovanShadowDarkening = 0x04;
inline constexpr uint32_t kKovanShadowWeighted = 0x08;
inline constexpr uint32_t kKovanShadowEnvironment = 0x10;
inline constexpr uint32_t kKovanShadowNoise = 0x20;

// Whether a source with these shadow flags is drawn in the run: `first` before the
// darkening, `second` after it; `plain` also takes the sources without any of the flags
// 0x01, 0x02 and 0x10.
bool Kovan_Deferred_IsInRun(uint32_t shadowFlags, bool first, bool second, bool plain);

struct Kovan_Bounds;
struct Kovan_Light;

// The box against the current views through the owner's visibility cell cache.
bool Kovan_Deferred_IsBoxInView(const Kovan_Bounds& box, uint32_t* cell);
// A light that is on, has a radius and whose sphere the current views may see.
bool Kovan_Deferred_IsLightVisible(Kovan_Light& light);
