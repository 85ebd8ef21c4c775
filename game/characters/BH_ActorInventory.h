#pragma once
// BH_ActorInventory: the stand-in for a client actor's inventory until the player's
// inventory and item groups exist. It holds what the actor's network state and pickups
// read and change: the "Weapon" and "Explosive" groups (items by id, the current item,
// the two weapon slots, each select request kept in order), the ammunition store by kind,
// the flag word whose bit 0 says the inventory belongs to a controlled actor, and the
// equipment a human carries beside its weapons (torch, detonator, night-vision goggles).
// The server actor and its client twin each hold one: the server's selection is what the
// snapshot tells every machine.

#include <cstdint>
#include <map>
#include <vector>

#include "game/items/BH_ItemNotice.h"

// The stand-in's action of a use notice for a round fired.
inline constexpr uint8_t kBHItemActionFired = 1;

class Kovan_PropertySet;

inline constexpr uint32_t kBHGroupWeapon = 0xD0CDC21C;
inline constexpr uint32_t kBHGroupExplosive = 0x13E433E5;
inline constexpr uint32_t kBHInventoryControlled = 0x1;
inline constexpr uint32_t kBHNoItem = 0;

struct BH_ActorItem {
  uint32_t m_uId = kBHNoItem;
  float m_fAmount = 0.0f;
  uint32_t m_uPickupKey = 0;
  uint32_t m_uAmmoKind = 0;
  int32_t m_iClip = 0;      // rounds loaded
  int32_t m_iClipSize = 0;  // rounds a full clip holds (0: the weapon counts no rounds)
  bool m_bDropped = false;
};

// A piece of equipment: its kind (the name hash of "Torch", "Detonator", "NightVision")
// and the resource values it was made with (the goggles take two).
struct BH_EquipmentItem {
  uint32_t m_uKind = 0;
  int32_t m_aiValues[2] = {0, 0};
};

// One select request as the group was asked it: (item id, first flag, second value).
struct BH_ItemSelect {
  uint32_t m_uId;
  bool m_bFlag;
  int32_t m_iValue;
  bool operator==(const BH_ItemSelect&) const = default;
};

class BH_ActorItemGroup {
 public:
  // The item of the id joins the group (a second add of the same id keeps the first).
  BH_ActorItem& Add(uint32_t id);
  BH_ActorItem* FindItem(uint32_t id);
  // The group decides: an id it does not hold leaves the current item.
  void Select(uint32_t id, bool flag, int32_t value);
  bool IsEmpty() const { return m_axItems.empty(); }
  const std::vector<BH_ActorItem>& GetItems() const { return m_axItems; }
  uint32_t GetCurrentId() const { return m_uCurrent; }
  BH_ActorItem* GetSelectedItem() { return FindItem(m_uCurrent); }
  // The selected item's pickup key; 0 without one.
  uint32_t GetSelectedItemKey();
  // A weapon held in one of the two slots.
  bool IsInSlot(uint32_t id) const { return id != kBHNoItem && (m_auSlots[0] == id || m_auSlots[1] == id); }
  void SetSlot(int32_t slot, uint32_t id) { m_auSlots[slot & 1] = id; }
  const std::vector<BH_ItemSelect>& GetSelects() const { return m_axSelects; }

 private:
  std::vector<BH_ActorItem> m_axItems;
  std::vector<BH_ItemSelect> m_axSelects;
  uint32_t m_uCurrent = kBHNoItem;
  uint32_t m_auSlots[2] = {kBHNoItem, kBHNoItem};
};

class BH_ActorInventory {
 public:
  // The resource's numbered "Weapon01", "Weapon02", ... keys give the weapons, and, when
  // asked, its "Explosive01", ... keys the explosives (each item's id is its key).
  void AddResourceItems(const Kovan_PropertySet& resource, bool explosives);
  BH_ActorItemGroup& Weapons() { return m_xWeapons; }
  BH_ActorItemGroup& Explosives() { return m_xExplosives; }
  const BH_ActorItemGroup& Weapons() const { return m_xWeapons; }
  void AddAmmo(uint32_t kind, float amount) { m_xAmmo[kind] += amount; }
  float GetAmmo(uint32_t kind) const;
  // Takes up to the amount from the store of the kind; what it took.
  float TakeAmmo(uint32_t kind, float amount);
  uint32_t GetFlags() const { return m_uFlags; }
  void SetControlled(bool on) {
    m_uFlags = on ? (m_uFlags | kBHInventoryControlled) : (m_uFlags & ~kBHInventoryControlled);
  }
  bool IsControlled() const { return (m_uFlags & kBHInventoryControlled) != 0; }
  // A second item of a kind replaces the first: a human carries one of each.
  void AddEquipment(const BH_EquipmentItem& item);
  const BH_EquipmentItem* FindEquipment(uint32_t kind) const;
  const std::vector<BH_EquipmentItem>& GetEquipment() const { return m_axEquipment; }

 private:
  BH_ActorItemGroup m_xWeapons;
  BH_ActorItemGroup m_xExplosives;
  std::map<uint32_t, float> m_xAmmo;
  std::vector<BH_EquipmentItem> m_axEquipment;
  uint32_t m_uFlags = 0;
};
