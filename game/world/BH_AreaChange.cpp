/*
 * Carries out a change of area: both property sets are looked up, the old area's effect is faded
 * out, then the new area's effect, material remap, lighting and render switches are applied.
 * Lighting travels as a block of words that starts as a copy of the current viewport's and is
 * overlaid key by key, so a key the area lacks keeps the value already there. File-level state
 * remembers the last area's block, an override block with its flag, and whether the override is
 * allowed. Viewports and effects are reached through the world services.
 */
#include "game/world/BH_AreaChange.h"

#include <cstring>
#include <strings.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "game/world/BH_GameFlowLink.h"

namespace {

constexpr uint32_t kKeyEffect = 0x7A1617D9;
constexpr uint32_t kKeyStrength = 0x705138B4;
constexpr uint32_t kKeyFadeIn = 0xE839D6A8;
constexpr uint32_t kKeyRemapSet = 0x44A269F3;
constexpr uint32_t kKeyOverrideAllowed = 0x5AF8F095;
constexpr uint32_t kKeyDisableExtraLighting = 0x9580FDF4;
constexpr float kDefaultStrength = 1.0f;
constexpr float kDefaultFadeIn = 0.35f;
constexpr float kFadeOutSeconds = 0.1f;
constexpr int32_t kLightingKeys = 12;

// A key's index is the number of the word it fills, so the order here and in the level table must
// follow the layout of the lighting block.
constexpr uint32_t kAreaLightingKeys[kLightingKeys] = {0x16A3E3C4, 0x16A3E3C5, 0x16A42810, 0x16A42811,
                                                       0x438C3662, 0x1BA140E9, 0x88566CDC, 0x6C0F420A,
                                                       0x44CD927D, 0xD3C2C467, 0xC436AC7A, 0x8DE39090};
constexpr uint32_t kLevelLightingKeys[kLightingKeys] = {0x046E81FA, 0x046E81FB, 0x046EC646, 0x046EC647,
                                                        0xE08B4993, 0x098DDF86, 0x96379AE6, 0x79F07014,
                                                        0x1056BB07, 0x9F4BECF1, 0xDE848004, 0xBD502E46};
constexpr const char* kLevelSuffixes[] = {"_MP", "_SP", "_SW", "_TD", "_D", "_TEST"};

BH_LightingBlock g_xAreaStore;
BH_LightingBlock g_xOverride;
bool g_bOverrideActive = false;
bool g_bOverrideAllowed = false;

BH_WorldServices& Services() { return BH_WorldServices_Get(); }

uint32_t VisionModeArea() {
  static const uint32_t hash = Kovan_Hash_NameNoCase("VisionMode");
  return hash;
}

// Word 11 holds a bool in its low byte; the others take the key's 32 bits.
void PutKey(BH_LightingBlock* block, int32_t word, const Kovan_PropertyVariant& value) {
  if (word == kBHLightingBoolWord) {
    // The upper three bytes are kept: 0xAABBCC05 with true becomes 0xAABBCC01.
    block->m_auWords[word] = (block->m_auWords[word] & ~0xFFu) | (value.AsBool() ? 1u : 0u);
  } else {
    block->m_auWords[word] = value.AsHash();
  }
}

// Every key read into the block; false as soon as one is missing.
bool ReadAllKeys(const Kovan_PropertySet& set, const uint32_t (&keys)[kLightingKeys], BH_LightingBlock* block) {
  for (int32_t word = 0; word < kLightingKeys; ++word) {
    Kovan_PropertyVariant value;
    // The words before the missing key are already overwritten by now, so the caller must replace
    // the whole block when this answers false.
    if (!set.Lookup(keys[word], &value)) return false;
    PutKey(block, word, value);
  }
  return true;
}

// No area is a valid answer, true with a null set; false is kept for a non-zero id that has no
// set.
bool FindArea(uint32_t id, const Kovan_PropertySet** out) {
  *out = id == kBHAreaNone ? nullptr : Kovan_PropertySet_Find(kBHAreaCategory, id);
  return id == kBHAreaNone || *out != nullptr;
}

void SetExtraLightingSwitches(bool on) {
  Kovan_Render_SwitchBlock& switches = Kovan_Render_GetSwitches();
  switches.m_abSwitch[kKovanSwitchCoronas] = on;
  switches.m_abSwitch[kKovanSwitchLightShafts] = on;
  switches.m_abSwitch[kKovanSwitchPhotons] = on;
  switches.m_abSwitch[kKovanSwitchShadows] = on;
}

// The set named after the level, else the fallback set.
const Kovan_PropertySet* LevelSet() {
  char baseName[kBHLevelBaseNameSize];
  BH_Level_GetBaseName(baseName, sizeof(baseName));
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHLevelLightingCategory, Kovan_Hash_NameNoCase(baseName));
  return set != nullptr ? set : Kovan_PropertySet_Find(kBHLevelLightingCategory, kBHLevelLightingFallbackSet);
}

}  // namespace

BH_LightingBlock& BH_Lighting_AreaStore() { return g_xAreaStore; }
BH_LightingBlock& BH_Lighting_OverrideBlock() { return g_xOverride; }
bool& BH_Lighting_OverrideActive() { return g_bOverrideActive; }

void BH_Game_ChangeArea(uint32_t newArea, uint32_t previousArea, bool withoutFading) {
  if (newArea == previousArea) return;
  const Kovan_PropertySet* area = nullptr;
  const Kovan_PropertySet* previous = nullptr;
  // Both ids are resolved before anything is changed, so an unknown one leaves the effect, remap
  // and lighting as they were.
  if (!FindArea(newArea, &area) || !FindArea(previousArea, &previous)) return;
  // The old effect is sent towards strength 0 before the new one starts; when both areas name the
  // same effect, the request with the new strength therefore comes last.
  if (previous != nullptr) BH_Fsfx_StartFromKey(previous, kKeyEffect, 0.0f, kFadeOutSeconds);
  // Going to no area ends here: the lighting, the stored block and the render switches stay as the
  // last area left them.
  if (area == nullptr) {
    Kovan_RenderMaterial_ClearRemapSet();
    return;
  }
  const float fade = withoutFading ? 0.0f : area->GetFloat(kKeyFadeIn, kDefaultFadeIn);
  BH_Fsfx_StartFromKey(area, kKeyEffect, area->GetFloat(kKeyStrength, kDefaultStrength), fade);
  Kovan_PropertyVariant remap;
  if (area->Lookup(kKeyRemapSet, &remap)) {
    Kovan_RenderMaterial_SelectRemapSet(remap.AsHash());
  } else {
    Kovan_RenderMaterial_ClearRemapSet();
  }
  // This must come before the lighting is set below, because it starts from the viewport's present
  // block. The result is stored even when the override or the level defaults are shown instead.
  BH_Lighting_ReadArea(area, &g_xAreaStore);
  // An area without this key inherits the answer of the area before it.
  g_bOverrideAllowed = area->GetBool(kKeyOverrideAllowed, g_bOverrideAllowed);
  // An active and allowed override wins over everything, then the VisionMode area takes the level
  // defaults, and any other area shows its own block.
  if (g_bOverrideActive && g_bOverrideAllowed) {
    Services().SetCurrentLighting(g_xOverride);
  } else if (newArea == VisionModeArea()) {
    BH_Lighting_ApplyLevelDefaults();
  } else {
    Services().SetCurrentLighting(g_xAreaStore);
  }
  // The key disables, hence the negation: an area without it turns all four switches on.
  SetExtraLightingSwitches(!area->GetBool(kKeyDisableExtraLighting, false));
}

void BH_Lighting_ReadArea(const Kovan_PropertySet* area, BH_LightingBlock* out) {
  Services().GetCurrentLighting(out);
  if (area == nullptr) return;
  for (int32_t word = 0; word < kLightingKeys; ++word) {
    Kovan_PropertyVariant value;
    if (area->Lookup(kAreaLightingKeys[word], &value)) PutKey(out, word, value);
  }
}

void BH_Lighting_ApplyLevelDefaults() {
  const Kovan_PropertySet* set = LevelSet();
  BH_LightingBlock block;
  // Reading the current block first gives the bool word its upper three bytes, which PutKey leaves
  // alone.
  Services().GetCurrentLighting(&block);
  // A set that lacks a key would leave a mixture of two lightings: the defaults instead.
  if (set == nullptr || !ReadAllKeys(*set, kLevelLightingKeys, &block)) Services().GetLightingDefaults(&block);
  const int32_t viewports = Services().ViewportCount();
  for (int32_t i = 0; i < viewports; ++i) {
    // Lighting is written to whichever viewport is selected, so each is selected before its write.
    Services().SelectViewport(i);
    Services().SetCurrentLighting(block);
  }
}

// For "levels/Harbor_MP.lvl" the name starts after the last slash, the last dot cuts it to
// "Harbor_MP" and the suffix leaves "Harbor". Case is ignored and one suffix at most goes, so
// "Yard_SP_MP" becomes "Yard_SP".
void BH_Level_BaseNameOf(const char* path, char* out, uint32_t size) {
  if (size == 0) return;
  out[0] = '\0';
  if (path == nullptr) return;
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') name = c + 1;
  }
  size_t length = std::strlen(name);
  if (const char* dot = std::strrchr(name, '.')) length = static_cast<size_t>(dot - name);
  for (const char* suffix : kLevelSuffixes) {
    const size_t suffixLength = std::strlen(suffix);
    if (length >= suffixLength && strncasecmp(name + length - suffixLength, suffix, suffixLength) == 0) {
      length -= suffixLength;
      break;
    }
  }
  // A name too long is cut to leave room for the terminator: "Harbor" in a buffer of 4 gives
  // "Har".
  if (length >= size) length = size - 1;
  std::memcpy(out, name, length);
  out[length] = '\0';
}

void BH_Level_GetBaseName(char* out, uint32_t size) { BH_Level_BaseNameOf(BH_GameFlow_LevelPath(), out, size); }

bool BH_Fsfx_StartFromKey(const Kovan_PropertySet* set, uint32_t key, float strength, float fade) {
  if (key == 0 || set == nullptr) return false;
  // A missing key and a stored 0 both mean that the set has no effect.
  const uint32_t effect = set->GetHash(key, 0);
  if (effect == 0) return false;
  Services().StartFullScreenEffect(effect, strength, fade);
  return true;
}

uint32_t BH_Level_StartEffect() {
  const Kovan_PropertySet* set = LevelSet();
  if (set == nullptr) return 0;
  const uint32_t effect = set->GetHash(kKeyEffect, 0);
  const float strength = set->GetFloat(kKeyStrength, kDefaultStrength);
  if (!BH_Fsfx_StartFromKey(set, kKeyEffect, strength, set->GetFloat(kKeyFadeIn, kDefaultFadeIn))) return 0;
  return effect;
}

bool BH_Fsfx_Start(uint32_t effect, float strength, float fade) {
  if (effect == 0) return false;
  Services().StartFullScreenEffect(effect, strength, fade);
  return true;
}

bool BH_Fsfx_RestartFromKey(const Kovan_PropertySet* set, uint32_t key) {
  if (set == nullptr) return false;
  const uint32_t effect = set->GetHash(key, 0);
  if (effect == 0) return false;
  Services().RestartFullScreenEffect(effect);
  return true;
}
