#pragma once
// The collision box definitions characters attach to their physics objects, one per
// resource key: a box from six extents and a shape mode, read once from the property
// database (category 0xE85F76A6, set = the key) and kept until the level session closes.
// Without a property set the defaults apply: a 0.2-wide cube and shape mode 2.

#include <cstdint>
#include <memory>

#include "engine/world/volume/Kovan_BoxVolume.h"

inline constexpr uint32_t kBHCollisionBoxCategory = 0xE85F76A6;
inline constexpr int32_t kBHDefaultShapeMode = 2;

struct BH_CollisionBoxDef {
  std::unique_ptr<Kovan_BoxVolume> m_pxShape;
  int32_t m_iShapeMode = kBHDefaultShapeMode;
};

// The cached definition, read on its first request; null while the cache is locked
// against new entries.
const BH_CollisionBoxDef* BH_CollisionBoxDef_Get(uint32_t resourceKey);
void BH_CollisionBoxDefs_SetLocked(bool locked);
// Every definition gone (the session's close); the next request reads again.
void BH_CollisionBoxDefs_Clear();
int32_t BH_CollisionBoxDefs_Count();
