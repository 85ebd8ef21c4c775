#pragma once
// Writers of the characters' property sets: a collision box definition (category
// 0xE85F76A6, set = the resource key: six extents and the "CollisionProxy" shape mode).

#include <cstdint>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

struct Kovan_CollisionBoxDesc {
  float m_afMin[3] = {-0.1f, -0.1f, -0.1f};
  float m_afMax[3] = {0.1f, 0.1f, 0.1f};
  int32_t m_iCollisionProxy = 2;
};
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_CollisionBox(uint32_t resourceKey, const Kovan_CollisionBoxDesc& box);
