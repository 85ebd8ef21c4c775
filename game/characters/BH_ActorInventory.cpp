#include "game/characters/BH_ActorInventory.h"

#include <algorithm>

#include "engine/core/props/Kovan_PropertySet.h"

namespace {

class GroupFiller final : public Kovan_PropertySet_NumberedKeyVisitor {
 public:
  explicit GroupFiller(BH_ActorItemGroup& group) : m_xGroup(group) {}
  bool Visit(int32_t, const char*, const Kovan_PropertyVariant& value) override {
    m_xGroup.Add(value.AsHash()).m_uPickupKey = value.AsHash();
    return true;
  }

 private:
  BH_ActorItemGroup& m_xGroup;
};

}  // namespace

BH_ActorItem& BH_ActorItemGroup::Add(uint32_t id) {
  if (BH_ActorItem* item = FindItem(id)) return *item;
  m_axItems.push_back(BH_ActorItem{id});
  return m_axItems.back();
}

BH_ActorItem* BH_ActorItemGroup::FindItem(uint32_t id) {
  for (BH_ActorItem& item : m_axItems) {
    if (item.m_uId == id) return &item;
  }
  return nullptr;
}

void BH_ActorItemGroup::Select(uint32_t id, bool flag, int32_t value) {
  m_axSelects.push_back({id, flag, value});
  if (FindItem(id) != nullptr) m_uCurrent = id;
}

uint32_t BH_ActorItemGroup::GetSelectedItemKey() {
  const BH_ActorItem* item = GetSelectedItem();
  return item != nullptr ? item->m_uPickupKey : 0;
}

void BH_ActorInventory::AddResourceItems(const Kovan_PropertySet& resource, bool explosives) {
  GroupFiller weapons(m_xWeapons);
  resource.CountNumberedText("Weapon", 2, weapons);
  if (!explosives) return;
  GroupFiller explosive(m_xExplosives);
  resource.CountNumberedText("Explosive", 2, explosive);
}

float BH_ActorInventory::TakeAmmo(uint32_t kind, float amount) {
  const auto found = m_xAmmo.find(kind);
  if (found == m_xAmmo.end() || !(amount > 0.0f)) return 0.0f;
  const float taken = std::min(amount, found->second);
  found->second -= taken;
  return taken;
}

float BH_ActorInventory::GetAmmo(uint32_t kind) const {
  const auto found = m_xAmmo.find(kind);
  return found != m_xAmmo.end() ? found->second : 0.0f;
}

void BH_ActorInventory::AddEquipment(const BH_EquipmentItem& item) {
  for (BH_EquipmentItem& held : m_axEquipment) {
    if (held.m_uKind == item.m_uKind) {
      held = item;
      return;
    }
  }
  m_axEquipment.push_back(item);
}

const BH_EquipmentItem* BH_ActorInventory::FindEquipment(uint32_t kind) const {
  for (const BH_EquipmentItem& held : m_axEquipment) {
    if (held.m_uKind == kind) return &held;
  }
  return nullptr;
}
