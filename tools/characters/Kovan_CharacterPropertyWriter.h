#pragma once
// Writers of the characters' property sets: a collision box definition (category
// 0xE85F76A6, set = the resource key: six extents and the "CollisionProxy" shape mode),
// the body regions, the skin and the landing thresholds.

#include <cstdint>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

struct Kovan_CollisionBoxDesc {
  float m_afMin[3] = {-0.1f, -0.1f, -0.1f};
  float m_afMax[3] = {0.1f, 0.1f, 0.1f};
  int32_t m_iCollisionProxy = 2;
};
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_CollisionBox(uint32_t resourceKey, const Kovan_CollisionBoxDesc& box);

// A body region of a character: its index 0..14 and what its property set holds.
struct Kovan_BodyRegionDesc {
  int32_t m_iRegion = 0;
  uint32_t m_uSetHash = 0;
  float m_fHealth = 0.0f;  // 0 or less: no health key
  bool m_bFatal = false;
  float m_fMultiplier = 1.0f;
};
// The character's resource set naming each region's set, and the region sets, in the
// actor category.
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_Regions(uint32_t resourceKey,
                                                             const std::vector<Kovan_BodyRegionDesc>& regions);

// A character's skin in its resource set (actor category): the hierarchy hashes of the
// normal, alternate and second alternate models and the idle animations (normal,
// alternate); a zero leaves its key out.
struct Kovan_CharacterSkinDesc {
  uint32_t m_auModels[3] = {0, 0, 0};
  uint32_t m_auIdles[2] = {0, 0};
};
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_Skin(uint32_t resourceKey, const Kovan_CharacterSkinDesc& skin);

// A character's landing thresholds in its resource set, numbered from 01: the least drop,
// the damage and the first- and third-person animations of each.
struct Kovan_LandingDesc {
  float m_fMinDistance = 0.0f;
  float m_fDamage = 0.0f;
  uint32_t m_uFirstPerson = 0;
  uint32_t m_uThirdPerson = 0;
};
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_Landing(uint32_t resourceKey,
                                                             const std::vector<Kovan_LandingDesc>& thresholds);
