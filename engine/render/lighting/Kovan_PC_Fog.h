#pragma once
// The current fog as the shaders see it: a 128 x 1 texture whose texel i holds, in its
// alpha byte, the fog amount at near + i x (far - near) / 127 (0 while fog is off),
// rebuilt whenever the current fog changes, with the full-screen fog pass's parameters
// (the colour, near plane, inverse range, target size, far clip plane and the texture)
// copied into a new set of static binders bound to the effect "Fog".
//
// Main thread only.

#include <cstdint>

#include "platform/gfx/Kovan_D3DX9Effect.h"

class IDirect3DTexture9;
class Kovan_PC_EffectParameterSet;
struct Kovan_PC_Effect;
struct Kovan_RenderMaterial;

// Refills the fog texture (creating it first); nothing without a device.
void Kovan_PC_UpdateFogTexture();
IDirect3DTexture9* Kovan_PC_Fog_GetTexture();
Kovan_PC_EffectParameterSet* Kovan_PC_Fog_GetParameters();
// Renderer start-up, reset and shutdown.
void Kovan_PC_Fog_Init();
void Kovan_PC_Fog_Reset();
void Kovan_PC_Fog_Shutdown();

// The fog as another pass's effect reads it: "g_bFogEnabled", "g_xFogTexture", "g_xFogParams"
// (near, 1 / (far - near), 0, 0) and "g_xFogColour" (red, green, blue; its fourth value is the
// effect's own). Additive draws take black fog, so the fog fades what they add instead of
// adding its colour.
struct Kovan_PC_FogParameterHandles {
  Kovan_PC_Effect* m_pxEffect = nullptr;
  D3DXHANDLE m_hEnabled = nullptr;
  D3DXHANDLE m_hTexture = nullptr;
  D3DXHANDLE m_hParams = nullptr;
  D3DXHANDLE m_hColour = nullptr;

  // Keeps the effect and, when it is loaded, looks the four parameters up.
  void Bind(Kovan_PC_Effect* effect);
  // Nothing without an effect. Off when `enable` is false; else the global switch, and while
  // fog is on its values, black for the special effects' additive kinds (2 and 5).
  void Apply(bool enable, int32_t kind) const;
};
inline constexpr int32_t kKovanFogAdditiveKinds[] = {2, 5};

// The same for a material's draw through the effect's cached handles: off when `enable` is
// false; with a material the global switch and, while fog is on, its values, black for an
// additive material; with `enable` and no material nothing is set.
void Kovan_PC_Fog_SetMaterialEffectParameters(bool enable, const Kovan_RenderMaterial* material,
                                              Kovan_PC_Effect* effect);
