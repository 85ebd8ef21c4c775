#pragma once
// The user-facing quality options under "Render.UserOptions.": four basic options that
// pick presets, and the advanced values in three groups (texture, shadow, visual) that
// the presets set. Applying the texture group re-limits the mip levels of loaded
// textures; applying the shadow group switches the shadow passes. The game decides
// through its hooks whether each option may be applied (a null hook allows).
//
// Main thread only.

#include <cstdint>

struct Kovan_TextureOptionGroup {
  int32_t m_iDetail = 3;
  bool m_bTrilinear = true;
  int32_t m_iAnisotropy = 4;
};

struct Kovan_ShadowOptionGroup {
  bool m_bShadows = true;
  bool m_bFiltering = true;
  bool m_bBlobShadows = false;
};

struct Kovan_GraphicsOptionHooks {
  bool (*textureDetailAllowed)() = nullptr;
  bool (*trilinearAllowed)() = nullptr;
  bool (*anisotropyAllowed)() = nullptr;
  bool (*shadowsAllowed)() = nullptr;
};
void Kovan_GraphicsOptions_SetHooks(const Kovan_GraphicsOptionHooks& hooks);
const Kovan_GraphicsOptionHooks& Kovan_GraphicsOptions_GetHooks();

// The basic options' value for "custom": the advanced values match no preset.
inline constexpr int32_t kKovanOptionCustom = 3;

struct Kovan_GraphicsUserOptions {
  int32_t m_iBasicTextureDetail = 2;
  int32_t m_iBasicShaderQuality = 2;
  int32_t m_iBasicShadowQuality = 2;
  int32_t m_iBasicVisualDetail = 2;
  Kovan_TextureOptionGroup m_xTexture;
  Kovan_ShadowOptionGroup m_xShadow;
  bool m_bSimplifyFullScreenEffects = false;
};
// The values the console variables point at.
Kovan_GraphicsUserOptions& Kovan_GraphicsOptions_Get();
// Back to the defaults (tests and restarts; the variables stay registered).
void Kovan_GraphicsOptions_Reset();

// Registers the variables and the two Apply commands (permanent scope); the advanced
// anisotropy's range ends at the device's maximum at this moment.
void Kovan_GraphicsOptions_Register();

bool Kovan_GraphicsOptions_ApplyBasic(bool help);
bool Kovan_GraphicsOptions_ApplyAdvanced(bool help);

void Kovan_TextureOptions_Apply(const Kovan_TextureOptionGroup& group);
void Kovan_ShadowOptions_Apply(const Kovan_ShadowOptionGroup& group);
// Preset 0..2 <-> group; ToPreset answers kKovanOptionCustom for a group matching none.
Kovan_TextureOptionGroup Kovan_TextureOptions_FromPreset(int32_t preset);
int32_t Kovan_TextureOptions_ToPreset(const Kovan_TextureOptionGroup& group);
Kovan_ShadowOptionGroup Kovan_ShadowOptions_FromPreset(int32_t preset);
int32_t Kovan_ShadowOptions_ToPreset(const Kovan_ShadowOptionGroup& group);
