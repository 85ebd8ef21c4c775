/*
 * Serves box definitions from one file-wide map: BH_CollisionBoxDef_Get looks there first and has
 * Read build an entry for a key it does not find. The lock and the clear are independent, so
 * emptying the map leaves a locked cache locked.
 */
#include "game/player/BH_CollisionBoxDefs.h"

#include <map>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"

namespace {

constexpr uint32_t kMinX = 0x47E96FB3, kMaxX = 0x47E96EC5;
constexpr uint32_t kMinY = 0x47E9E412, kMaxY = 0x47E9E324;
constexpr uint32_t kMinZ = 0x47EA5871, kMaxZ = 0x47EA5783;
constexpr uint32_t kCollisionProxy = 0xED23327C;
constexpr float kHalfExtent = 0.1f;
constexpr int32_t kShapeModes = 4;

struct Cache {
  std::map<uint32_t, BH_CollisionBoxDef> m_xDefs;
  bool m_bLocked = false;
};
Cache g_xCache;

BH_CollisionBoxDef Read(uint32_t key) {
  BH_CollisionBoxDef def;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHCollisionBoxCategory, key);
  auto value = [set](uint32_t entry, float fallback) { return set != nullptr ? set->GetFloat(entry, fallback) : fallback; };
  def.m_pxShape = std::make_unique<Kovan_BoxVolume>(value(kMinX, -kHalfExtent), value(kMaxX, kHalfExtent),
                                                    value(kMinY, -kHalfExtent), value(kMaxY, kHalfExtent),
                                                    value(kMinZ, -kHalfExtent), value(kMaxZ, kHalfExtent));
  const int32_t mode = set != nullptr ? set->GetInt(kCollisionProxy, kBHDefaultShapeMode) : kBHDefaultShapeMode;
  // The unsigned comparison rejects negative modes along with those of 4 and up: -1 becomes
  // 0xFFFFFFFF, so the definition keeps mode 2.
  if (static_cast<uint32_t>(mode) < static_cast<uint32_t>(kShapeModes)) def.m_iShapeMode = mode;
  return def;
}

}  // namespace

const BH_CollisionBoxDef* BH_CollisionBoxDef_Get(uint32_t resourceKey) {
  const auto found = g_xCache.m_xDefs.find(resourceKey);
  if (found != g_xCache.m_xDefs.end()) return &found->second;
  if (g_xCache.m_bLocked) return nullptr;
  // Map nodes do not move, so the pointer stays valid while other keys are added and dies at the
  // clear. A key without a property set is cached too, with its defaults.
  return &g_xCache.m_xDefs.emplace(resourceKey, Read(resourceKey)).first->second;
}

void BH_CollisionBoxDefs_SetLocked(bool locked) { g_xCache.m_bLocked = locked; }
void BH_CollisionBoxDefs_Clear() { g_xCache.m_xDefs.clear(); }
int32_t BH_CollisionBoxDefs_Count() { return static_cast<int32_t>(g_xCache.m_xDefs.size()); }
