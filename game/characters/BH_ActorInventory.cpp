#include "game/characters/BH_ActorInventory.h"

#include <algorithm>

#include "engine/core/stream/Kovan_LittleEndian.h"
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

void BH_ItemNotice::Encode(uint8_t* bytes) const {
  Kovan_StoreLittleEndian32(0, bytes);
  Kovan_StoreLittleEndian32(m_uGroup, bytes + 4);
  Kovan_StoreLittleEndian32(m_uItem, bytes + 8);
  bytes[12] = m_uArgument;
  bytes[13] = m_uAction;
  bytes[14] = static_cast<uint8_t>(m_uQuantity & 0xFF);
  bytes[15] = static_cast<uint8_t>(m_uQuantity >> 8);
}

bool BH_ItemNotice::Decode(const uint8_t* bytes, uint32_t length, BH_ItemNotice* out) {
  if (bytes == nullptr || length < kBHItemNoticeBytes) return false;
  out->m_uGroup = Kovan_LoadLittleEndian32(bytes + 4);
  out->m_uItem = Kovan_LoadLittleEndian32(bytes + 8);
  out->m_uArgument = bytes[12];
  out->m_uAction = bytes[13];
  out->m_uQuantity = static_cast<uint16_t>(bytes[14] | (bytes[15] << 8));
  return true;
}
