/*
 * Fills an actor's weapon and explosive records from its resource and joins each to the item the
 * character's inventory makes for it. Where a record has such an item, its clip, clip size and
 * ammunition kind are read from and written to the item; otherwise the record's own fields hold
 * them. Ammunition is divided the same way: a kind the store finds is counted there, any other in
 * m_xOtherAmmo. A selection is decided on the records first and goes on to the inventory when the
 * chosen record has an item.
 */
#include "game/characters/BH_ActorInventory.h"

#include <algorithm>
#include <cmath>

#include "engine/core/props/Kovan_PropertySet.h"
#include "game/items/BH_Item.h"
#include "game/items/BH_Detonator.h"
#include "game/items/BH_NightVision.h"
#include "game/items/BH_Torch.h"
#include "game/items/BH_Weapon.h"

namespace {

class GroupFiller final : public Kovan_PropertySet_NumberedKeyVisitor {
 public:
  explicit GroupFiller(BH_ActorItemGroup& group) : m_xGroup(group) {}
  bool Visit(int32_t, const char*, const Kovan_PropertyVariant& value) override {
    // The hash serves as both id and pickup key, so for items listed in the resource the two are
    // equal. A key listed twice ends as one record, because Add returns the one already there.
    m_xGroup.Add(value.AsHash()).m_uPickupKey = value.AsHash();
    return true;
  }

 private:
  BH_ActorItemGroup& m_xGroup;
};

std::unique_ptr<BH_Inventory> MakeItems(BH_ItemHolder* holder, BH_InventorySide side) {
  auto items = std::make_unique<BH_Inventory>(holder, side);
  for (const uint32_t key : {kBHWeaponGroupKey, kBHExplosiveGroupKey})
    items->AddGroup(key, BH_ItemGroup_MakeForKey(items.get(), key, nullptr));
  return items;
}

// Quantities are floats, so they are rounded to the nearest round rather than cut off: 29.9 gives
// 30, where a plain cast would give 29.
int32_t Rounds(float quantity) { return static_cast<int32_t>(std::lround(quantity)); }

}  // namespace

int32_t BH_ActorItem::GetClip() const { return m_pxItem != nullptr ? Rounds(m_pxItem->GetQuantity()) : m_iClip; }

void BH_ActorItem::SetClip(int32_t rounds) {
  if (m_pxItem != nullptr)
    m_pxItem->SetQuantity(static_cast<float>(rounds));
  else
    m_iClip = rounds;
}

int32_t BH_ActorItem::GetClipSize() const {
  return m_pxItem != nullptr ? Rounds(m_pxItem->GetMaximum()) : m_iClipSize;
}

void BH_ActorItem::SetClipSize(int32_t rounds) {
  if (m_pxItem != nullptr)
    m_pxItem->SetMaximum(static_cast<float>(rounds));
  else
    m_iClipSize = rounds;
}

uint32_t BH_ActorItem::GetAmmoKind() const { return m_pxItem != nullptr ? m_pxItem->GetAmmoKind() : m_uAmmoKind; }

void BH_ActorItem::SetAmmoKind(uint32_t kind) {
  if (m_pxItem != nullptr)
    m_pxItem->SetAmmoKind(kind);
  else
    m_uAmmoKind = kind;
}

BH_Weapon* BH_ActorItem::GetWeapon() const {
  // The kind check is what makes the static_cast valid, so it has to come first.
  return m_pxItem != nullptr && m_pxItem->GetKind() == kBHItemWeapon ? static_cast<BH_Weapon*>(m_pxItem) : nullptr;
}

BH_ActorItem& BH_ActorItemGroup::Add(uint32_t id) {
  if (BH_ActorItem* item = FindItem(id)) return *item;
  BH_ActorItem record;
  record.m_uId = id;
  if (m_pxItems != nullptr && id != kBHNoItem) {
    // The index is the record's place in the list, and records without an item use up a place too.
    // If the second of three records has no item, the other two get the orders 0 and 2.
    const int32_t index = static_cast<int32_t>(m_axItems.size());
    record.m_pxItem = m_pxItems->CreateItem(id, 0.0f, index);
    if (record.m_pxItem != nullptr) record.m_pxItem->SetOrder(static_cast<uint32_t>(index));
  }
  m_axItems.push_back(record);
  // The reference points into the vector, so a later Add that makes it grow leaves the reference
  // dangling; use it before adding again.
  return m_axItems.back();
}

BH_ActorItem* BH_ActorItemGroup::FindItem(uint32_t id) {
  for (BH_ActorItem& item : m_axItems) {
    if (item.m_uId == id) return &item;
  }
  return nullptr;
}

void BH_ActorItemGroup::Select(uint32_t id, bool flag, int32_t value) {
  // The request is recorded before the lookup, so GetSelects also lists requests for ids the group
  // does not hold.
  m_axSelects.push_back({id, flag, value});
  const BH_ActorItem* item = FindItem(id);
  if (item == nullptr) return;
  m_uCurrent = id;
  if (item->m_pxItem != nullptr) m_pxItems->Select(id, flag, false);
}

uint32_t BH_ActorItemGroup::GetSelectedItemKey() {
  const BH_ActorItem* item = GetSelectedItem();
  return item != nullptr ? item->m_uPickupKey : 0;
}

// The two groups are built from what m_pxItems holds, so m_pxItems must stay declared before them
// in the class.
BH_ActorInventory::BH_ActorInventory(BH_ItemHolder* holder, BH_InventorySide side)
    : m_pxItems(MakeItems(holder, side)),
      m_xWeapons(m_pxItems->GetWeaponGroup()),
      m_xExplosives(m_pxItems->GetExplosiveGroup()) {}

void BH_ActorInventory::AddResourceItems(const Kovan_PropertySet& resource, bool explosives) {
  GroupFiller weapons(m_xWeapons);
  resource.CountNumberedText("Weapon", 2, weapons);
  if (!explosives) return;
  GroupFiller explosive(m_xExplosives);
  resource.CountNumberedText("Explosive", 2, explosive);
}

void BH_ActorInventory::AddAmmo(uint32_t kind, float amount) {
  BH_AmmoStore& store = m_pxItems->GetAmmo();
  if (store.Find(kind) != nullptr)
    store.AddQuantity(amount, kind);
  else
    m_xOtherAmmo[kind] += amount;
}

float BH_ActorInventory::TakeAmmo(uint32_t kind, float amount) {
  // Written as a negated comparison so that a NaN amount is turned away along with zero and
  // negative ones.
  if (!(amount > 0.0f)) return 0.0f;
  BH_AmmoStore& store = m_pxItems->GetAmmo();
  if (store.Find(kind) != nullptr) {
    // Asking for 30 with 12 left takes 12; an unlimited kind hands out the full 30 whatever its
    // quantity says.
    const float taken = store.IsUnlimited(kind) ? amount : std::min(amount, store.GetQuantity(kind));
    store.RemoveQuantity(taken, kind);
    return taken;
  }
  const auto found = m_xOtherAmmo.find(kind);
  if (found == m_xOtherAmmo.end()) return 0.0f;
  const float taken = std::min(amount, found->second);
  found->second -= taken;
  return taken;
}

float BH_ActorInventory::GetAmmo(uint32_t kind) const {
  const BH_AmmoStore& store = m_pxItems->GetAmmo();
  if (store.Find(kind) != nullptr) return store.GetQuantity(kind);
  // Looked up with find, since operator[] would add an entry and cannot be used in a const method.
  const auto found = m_xOtherAmmo.find(kind);
  return found != m_xOtherAmmo.end() ? found->second : 0.0f;
}

void BH_ActorInventory::AddEquipment(const BH_EquipmentItem& item) {
  for (BH_EquipmentItem& held : m_axEquipment) {
    // A repeat of a held kind ends in this branch, so the constructions below run once for each
    // kind.
    if (held.m_uKind == item.m_uKind) {
      held = item;
      return;
    }
  }
  m_axEquipment.push_back(item);
  // The torch and the detonator are items of the permanently active group, used in place.
  const auto definition = static_cast<uint32_t>(item.m_aiValues[0]);
  if (item.m_uKind == kBHTorchKey) new BH_Torch(&m_pxItems->GetPermanentGroup(), definition);
  if (item.m_uKind == kBHDetonatorKey) new BH_Detonator(&m_pxItems->GetPermanentGroup(), definition);
  if (item.m_uKind == kBHNightVisionKey)
    new BH_NightVision(&m_pxItems->GetPermanentGroup(), definition, item.m_aiValues[1]);
}

const BH_EquipmentItem* BH_ActorInventory::FindEquipment(uint32_t kind) const {
  for (const BH_EquipmentItem& held : m_axEquipment) {
    if (held.m_uKind == kind) return &held;
  }
  return nullptr;
}

BH_Weapon* BH_ActorInventory::GetSelectedWeapon() {
  const BH_ActorItem* item = m_xWeapons.GetSelectedItem();
  return item != nullptr ? item->GetWeapon() : nullptr;
}
