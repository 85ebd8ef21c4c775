/*
 * Keeps the user's quality choices, exposes them as console variables and carries them into the
 * graphics settings, the shadow switch and the device state. Control runs in two directions: the
 * basic apply expands preset numbers into the advanced groups and applies those, while the
 * advanced apply uses the groups as they stand and works the preset numbers back out of them. Both
 * share one options record, which the console variables write to directly, so a changed variable
 * has no effect here until one of the apply commands runs. The game's hooks are asked at every
 * apply.
 */
#include "engine/render/Kovan_GraphicsOptions.h"

#include <algorithm>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/render/Kovan_GraphicsSettings.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/lighting/Kovan_Shadows.h"

namespace {

constexpr int32_t kScopePermanent = 0;
// The basic variables run from 0 to 3, one past the presets, because 3 stands for custom.
constexpr int32_t kPresetCount = 3;

// Fields are detail, trilinear and anisotropy. Preset 2 equals the default group, so untouched
// options read back as 2; the same holds for the shadow presets.
constexpr Kovan_TextureOptionGroup kTexturePresets[kPresetCount] = {
    {0, false, 0}, {2, true, 2}, {3, true, 4}};
// Fields are shadows, filtering and blob shadows; preset 0 has blobs in place of real shadows.
constexpr Kovan_ShadowOptionGroup kShadowPresets[kPresetCount] = {
    {false, false, true}, {true, false, false}, {true, true, false}};
constexpr bool kSimplifyPresets[kPresetCount] = {true, false, false};

Kovan_GraphicsOptionHooks g_xHooks;

bool Allowed(bool (*hook)()) { return hook == nullptr || hook(); }

// Compares the whole group. A field added to the struct has to be added here too, or groups that
// differ in it alone would count as the same preset.
bool SameTexture(const Kovan_TextureOptionGroup& a, const Kovan_TextureOptionGroup& b) {
  return a.m_iDetail == b.m_iDetail && a.m_bTrilinear == b.m_bTrilinear && a.m_iAnisotropy == b.m_iAnisotropy;
}

bool SameShadow(const Kovan_ShadowOptionGroup& a, const Kovan_ShadowOptionGroup& b) {
  return a.m_bShadows == b.m_bShadows && a.m_bFiltering == b.m_bFiltering && a.m_bBlobShadows == b.m_bBlobShadows;
}

// Rejects kKovanOptionCustom, which is how a custom basic option leaves its advanced values alone.
bool IsPreset(int32_t value) { return value >= 0 && value < kPresetCount; }

// Presets 1 and 2 both leave full-screen effects whole; the higher one is kept so that
// the default (2) reads back unchanged.
int32_t VisualToPreset(bool simplify) { return simplify ? 0 : 2; }

}  // namespace

// Replaces the whole set, so a hook left null in the new record goes back to allowing its option.
void Kovan_GraphicsOptions_SetHooks(const Kovan_GraphicsOptionHooks& hooks) { g_xHooks = hooks; }

const Kovan_GraphicsOptionHooks& Kovan_GraphicsOptions_GetHooks() { return g_xHooks; }

// The console variables hold addresses inside this object, so it must stay in place for as long as
// they are registered. That is why the reset assigns to it and does not build another.
Kovan_GraphicsUserOptions& Kovan_GraphicsOptions_Get() {
  static Kovan_GraphicsUserOptions s_xOptions;
  return s_xOptions;
}

void Kovan_GraphicsOptions_Reset() {
  Kovan_GraphicsOptions_Get() = Kovan_GraphicsUserOptions();
  g_xHooks = Kovan_GraphicsOptionHooks();
}

void Kovan_GraphicsOptions_Register() {
  Kovan_GraphicsUserOptions& o = Kovan_GraphicsOptions_Get();
  Kovan_Console_RegisterCommandNoArg({u"Render.UserOptions.Basic.Apply", Kovan_GraphicsOptions_ApplyBasic,
                                      kScopePermanent, 0});
  Kovan_Console_RegisterUIntVar(u"Render.UserOptions.Basic.TextureDetail", &o.m_iBasicTextureDetail, 0, 3,
                                kScopePermanent, 0);
  Kovan_Console_RegisterUIntVar(u"Render.UserOptions.Basic.ShaderQuality", &o.m_iBasicShaderQuality, 0, 3,
                                kScopePermanent, 0);
  Kovan_Console_RegisterUIntVar(u"Render.UserOptions.Basic.ShadowQuality", &o.m_iBasicShadowQuality, 0, 3,
                                kScopePermanent, 0);
  Kovan_Console_RegisterUIntVar(u"Render.UserOptions.Basic.VisualDetail", &o.m_iBasicVisualDetail, 0, 3,
                                kScopePermanent, 0);
  Kovan_Console_RegisterCommandNoArg({u"Render.UserOptions.Advanced.Apply", Kovan_GraphicsOptions_ApplyAdvanced,
                                      kScopePermanent, 0});
  Kovan_Console_RegisterUIntVar(u"Render.UserOptions.Advanced.TextureDetail", &o.m_xTexture.m_iDetail, 0, 3,
                                kScopePermanent, 0);
  Kovan_Console_RegisterBoolVar(u"Render.UserOptions.Advanced.TrilinearFiltering", &o.m_xTexture.m_bTrilinear,
                                kScopePermanent, 0);
  // The upper end is fixed when this runs, so the device's maximum has to be known by then.
  // Kovan_TextureOptions_Apply clamps again with the maximum of its own moment.
  Kovan_Console_RegisterUIntVar(u"Render.UserOptions.Advanced.AnisotropicFiltering", &o.m_xTexture.m_iAnisotropy,
                                0, static_cast<int32_t>(Kovan_GraphicsSettings_GetMaxAnisotropy()),
                                kScopePermanent, 0);
  Kovan_Console_RegisterBoolVar(u"Render.UserOptions.Advanced.EnableShadows", &o.m_xShadow.m_bShadows,
                                kScopePermanent, 0);
  Kovan_Console_RegisterBoolVar(u"Render.UserOptions.Advanced.EnableShadowFiltering", &o.m_xShadow.m_bFiltering,
                                kScopePermanent, 0);
  Kovan_Console_RegisterBoolVar(u"Render.UserOptions.Advanced.EnableBlobShadows", &o.m_xShadow.m_bBlobShadows,
                                kScopePermanent, 0);
  Kovan_Console_RegisterBoolVar(u"Render.UserOptions.Advanced.SimplifyFSFX", &o.m_bSimplifyFullScreenEffects,
                                kScopePermanent, 0);
}

// With help set it prints the usage and changes nothing.
bool Kovan_GraphicsOptions_ApplyBasic(bool help) {
  if (help) {
    Kovan_Console_PrintfA("Render.UserOptions.Basic.Apply\n");
    Kovan_Console_PrintfA("Apply basic graphics settings and update advanced settings as appropriate.\n");
    return true;
  }
  Kovan_GraphicsUserOptions& o = Kovan_GraphicsOptions_Get();
  if (IsPreset(o.m_iBasicTextureDetail)) {
    // The advanced group is overwritten first and then applied, so both views agree: detail 1
    // stores {2, true, 2}. The stored values change even if a hook then refuses to apply them.
    o.m_xTexture = Kovan_TextureOptions_FromPreset(o.m_iBasicTextureDetail);
    Kovan_TextureOptions_Apply(o.m_xTexture);
  }
  // Shader quality has no settings of its own.
  if (IsPreset(o.m_iBasicShadowQuality)) {
    o.m_xShadow = Kovan_ShadowOptions_FromPreset(o.m_iBasicShadowQuality);
    Kovan_ShadowOptions_Apply(o.m_xShadow);
  }
  // This flag is just stored; no apply function is called for it here.
  if (IsPreset(o.m_iBasicVisualDetail)) o.m_bSimplifyFullScreenEffects = kSimplifyPresets[o.m_iBasicVisualDetail];
  return true;
}

bool Kovan_GraphicsOptions_ApplyAdvanced(bool help) {
  if (help) {
    Kovan_Console_PrintfA("Render.UserOptions.Advanced.Apply\n");
    Kovan_Console_PrintfA("Apply advanced graphics settings and update basic settings to custom as appropriate.\n");
    return true;
  }
  Kovan_GraphicsUserOptions& o = Kovan_GraphicsOptions_Get();
  Kovan_TextureOptions_Apply(o.m_xTexture);
  Kovan_ShadowOptions_Apply(o.m_xShadow);
  // Matches the group as requested, not as clamped for the device. {3, true, 4} is still preset 2
  // where the maximum is 2, while {3, true, 2} matches none and gives custom.
  o.m_iBasicTextureDetail = Kovan_TextureOptions_ToPreset(o.m_xTexture);
  o.m_iBasicShadowQuality = Kovan_ShadowOptions_ToPreset(o.m_xShadow);
  // A visual detail of 1 comes back as 2 here, since both leave the flag false.
  o.m_iBasicVisualDetail = VisualToPreset(o.m_bSimplifyFullScreenEffects);
  // No advanced value stands behind shader quality, so there is nothing to match and it returns to
  // its default.
  o.m_iBasicShaderQuality = 2;
  return true;
}

void Kovan_TextureOptions_Apply(const Kovan_TextureOptionGroup& group) {
  if (Allowed(g_xHooks.textureDetailAllowed)) {
    // Stored before the reapply, which takes no argument and so has to find the new detail in the
    // settings.
    Kovan_GraphicsSettings_SetTextureDetail(group.m_iDetail);
    Kovan_Texture_ReapplyDetail();
  }
  if (Allowed(g_xHooks.trilinearAllowed)) Kovan_GraphicsSettings_SetTrilinear(group.m_bTrilinear);
  if (Allowed(g_xHooks.anisotropyAllowed)) {
    const int32_t maximum = static_cast<int32_t>(Kovan_GraphicsSettings_GetMaxAnisotropy());
    // The setter ignores a value above the maximum, so without the clamp a request for 16 on a
    // device that allows 8 would leave the old value; with it, 8 is set.
    Kovan_GraphicsSettings_SetAnisotropy(std::clamp(group.m_iAnisotropy, 0, maximum));
  }
  // Needed for the trilinear change, which the setter publishes without touching the device. The
  // anisotropy setter refreshes the state itself, but it is skipped when its hook refuses.
  Kovan_PC_SetDefaultDeviceState();
}

void Kovan_ShadowOptions_Apply(const Kovan_ShadowOptionGroup& group) {
  // One hook guards both the shadow switch and the filtering.
  if (!Allowed(g_xHooks.shadowsAllowed)) return;
  Kovan_Shadows_Enabled() = group.m_bShadows;
  Kovan_GraphicsSettings_SetShadowFiltering(group.m_bFiltering);
}

Kovan_TextureOptionGroup Kovan_TextureOptions_FromPreset(int32_t preset) {
  // Custom (3) has no group of its own and would yield preset 2 here, so
  // Kovan_GraphicsOptions_ApplyBasic checks with IsPreset first.
  return kTexturePresets[std::clamp(preset, 0, kPresetCount - 1)];
}

int32_t Kovan_TextureOptions_ToPreset(const Kovan_TextureOptionGroup& group) {
  for (int32_t preset = 0; preset < kPresetCount; ++preset)
    if (SameTexture(group, kTexturePresets[preset])) return preset;
  return kKovanOptionCustom;
}

Kovan_ShadowOptionGroup Kovan_ShadowOptions_FromPreset(int32_t preset) {
  return kShadowPresets[std::clamp(preset, 0, kPresetCount - 1)];
}

int32_t Kovan_ShadowOptions_ToPreset(const Kovan_ShadowOptionGroup& group) {
  for (int32_t preset = 0; preset < kPresetCount; ++preset)
    if (SameShadow(group, kShadowPresets[preset])) return preset;
  return kKovanOptionCustom;
}
