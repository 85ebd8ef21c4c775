#pragma once
// The device side of the light runs over a scene without a G-buffer albedo: each point light
// and spot lights the pixels its volume reaches, found from the scene set's depth texture,
// by adding the scene colour times the light's term at the pixel's world point (blend
// destination colour / one) over the current target 0, the scene's colour, in the current
// viewport (the camera's view). The pass is limited to the light's rectangle on the screen,
// a directional light's to the viewport.
// The arithmetic is in docs/LIGHTING.md, "Light pass without a G-buffer".
//
// Main thread only.

#include <cstdint>

struct Kovan_Light;
struct Kovan_PhotonVolume;
struct Kovan_PhotonConstants;

// Pixel registers of the light routine beside the scene point's (Kovan_ScenePoint.h): the
// light's position and inverse radius, colour, falloff (cone offset and scale in z and w),
// direction towards the light, (1 for a cone, 1 for a directional light, 0, 0), then from
// register 11 the light's own shadow maps (Kovan_ShadowMaps_Bind).
inline constexpr unsigned kKovanPhotonDrawPositionRegister = 4;
inline constexpr unsigned kKovanPhotonDrawColourRegister = 5;
inline constexpr unsigned kKovanPhotonDrawFalloffRegister = 6;
inline constexpr unsigned kKovanPhotonDrawDirectionRegister = 7;
inline constexpr unsigned kKovanPhotonDrawConeRegister = 8;
inline constexpr unsigned kKovanPhotonDrawShadowRegister = 11;

// A Kovan_PhotonDrawFunction. A directional light (pass 3) lights the whole viewport; a light
// with a shadow of its own is shadowed by the maps its casters drew this frame.
void Kovan_PhotonDraw_Light(const Kovan_Light& light, const Kovan_PhotonVolume& volume,
                            const Kovan_PhotonConstants& constants, int32_t pass, bool ownShadow);
