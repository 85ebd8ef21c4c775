#pragma once
// The property sets the game's objects read, one set per category as a "BLUE" chunk
// carries it: an object's tuning set (category 0x6B08945D), a surface's absorption
// (0xAD905FB5, key 0xFB00F911), a pickup's item (0xDD8C4577), a weapon (0xFE9347E4) and a
// damage multiplier (category "Damage"), and the "Explosions" database of explosion
// templates.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

Kovan_PropertyCategoryDesc Kovan_GameProperties_Object(uint32_t set, std::vector<Kovan_PropertyEntryDesc> entries);
Kovan_PropertyCategoryDesc Kovan_GameProperties_Surface(uint32_t set, float absorption);
// Kind 0 is a weapon pickup naming its weapon.
Kovan_PropertyCategoryDesc Kovan_GameProperties_Pickup(uint32_t item, int32_t kind, uint32_t weapon);
// A pickup characters can reach: kind 0 names its weapon, kind 2 its ammunition kind, and
// the radius within which it is taken.
Kovan_PropertyCategoryDesc Kovan_GameProperties_ReachablePickup(uint32_t item, int32_t kind, uint32_t value,
                                                               float radius);
Kovan_PropertyCategoryDesc Kovan_GameProperties_Weapon(uint32_t weapon, uint32_t skin, int32_t maximumAmount);
Kovan_PropertyCategoryDesc Kovan_GameProperties_Damage(uint32_t set, uint32_t damageType, float multiplier);

// One explosion template: the "Explosions" category with its base "BaseExplosion" (every
// template is derived from it) and the template `name` with its damage, force and radii.
struct Kovan_ExplosionTemplateDesc {
  const char* m_pszName = "Explosion";
  float m_fDamage = 0.0f;
  float m_fForce = 0.0f;
  float m_fInnerRadius = 0.0f;
  float m_fOuterRadius = 0.0f;
  const char* m_pszDebris = nullptr;  // its first debris set, by name ("DebrisA")
};
// A debris set derived from "BaseDebris": its pieces' model, how many, how fast and how long.
struct Kovan_DebrisTemplateDesc {
  const char* m_pszName = "Debris";
  uint32_t m_uSkin = 0;
  int32_t m_iCountMin = 0;
  int32_t m_iCountMax = 0;
  float m_afSpeed[2] = {0.0f, 0.0f};
  float m_afLifetime[2] = {0.0f, 0.0f};
};
Kovan_PropertyCategoryDesc Kovan_GameProperties_Explosions(const std::vector<Kovan_ExplosionTemplateDesc>& templates,
                                                           const std::vector<Kovan_DebrisTemplateDesc>& debris = {});
