#include "tools/characters/Kovan_CharacterPropertyWriter.h"

namespace {

constexpr uint32_t kCollisionBoxCategory = 0xE85F76A6;
constexpr uint32_t kMinKeys[3] = {0x47E96FB3, 0x47E9E412, 0x47EA5871};
constexpr uint32_t kMaxKeys[3] = {0x47E96EC5, 0x47E9E324, 0x47EA5783};
constexpr uint32_t kCollisionProxyKey = 0xED23327C;

}  // namespace

Kovan_PropertyCategoryDesc Kovan_CharacterProperties_CollisionBox(uint32_t resourceKey, const Kovan_CollisionBoxDesc& box) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = resourceKey;
  for (int axis = 0; axis < 3; ++axis) {
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kMinKeys[axis], Kovan_PropertyVariant::FromFloat(box.m_afMin[axis])));
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kMaxKeys[axis], Kovan_PropertyVariant::FromFloat(box.m_afMax[axis])));
  }
  set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kCollisionProxyKey, Kovan_PropertyVariant::FromInt(box.m_iCollisionProxy)));
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kCollisionBoxCategory;
  category.m_axSets.push_back(std::move(set));
  return category;
}
