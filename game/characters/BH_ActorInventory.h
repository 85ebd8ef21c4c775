#pragma once
// BH_ActorInventory: a client or server actor's items as the actor's network state,
// pickups and moves read them, kept over the character's inventory (BH_Inventory). Each
// weapon the actor carries is a record of what the network and the pickups know of it
// (its pickup key, the amount it came with, whether it was let go of) joined to the
// inventory's weapon of that definition, which draws, fires and reloads; a record whose
// definition is no weapon set has no such item and counts its clip itself. The
// ammunition of the kinds derived from "AmmoType" is the inventory's store; other kinds
// are counted beside it. The equipment a human carries beside its weapons (torch,
// detonator, night-vision goggles) is kept here too. The server actor and its client twin
// each hold one: the server's selection is what the snapshot tells every machine.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/items/BH_Inventory.h"
#include "game/items/BH_ItemNotice.h"

class BH_Item;
class BH_ItemHolder;
class BH_Weapon;
class Kovan_PropertySet;

inline constexpr uint32_t kBHGroupWeapon = kBHWeaponGroupKey;
inline constexpr uint32_t kBHGroupExplosive = kBHExplosiveGroupKey;
inline constexpr uint32_t kBHInventoryControlled = kBHInventoryLocal;
inline constexpr uint32_t kBHNoItem = 0;

struct BH_ActorItem {
  uint32_t m_uId = kBHNoItem;
  float m_fAmount = 0.0f;
  uint32_t m_uPickupKey = 0;
  bool m_bDropped = false;
  // The inventory's item of the record's definition; null when the definition makes none.
  BH_Item* m_pxItem = nullptr;

  // Rounds loaded, and the rounds a full clip holds (0: the weapon counts no rounds).
  int32_t GetClip() const;
  void SetClip(int32_t rounds);
  int32_t GetClipSize() const;
  void SetClipSize(int32_t rounds);
  uint32_t GetAmmoKind() const;
  void SetAmmoKind(uint32_t kind);
  // The inventory's weapon; null for a record without one.
  BH_Weapon* GetWeapon() const;

 private:
  int32_t m_iClip = 0;
  int32_t m_iClipSize = 0;
  uint32_t m_uAmmoKind = 0;
};

// A piece of equipment: its kind (the name hash of "Torch", "Detonator", "NightVision")
// and the resource values it was made with (the goggles take two).
struct BH_EquipmentItem {
  uint32_t m_uKind = 0;
  int32_t m_aiValues[2] = {0, 0};
};

// One select request as the group was asked it: (item id, immediate, second value).
struct BH_ItemSelect {
  uint32_t m_uId;
  bool m_bFlag;
  int32_t m_iValue;
  bool operator==(const BH_ItemSelect&) const = default;
};

class BH_ActorItemGroup {
 public:
  explicit BH_ActorItemGroup(BH_ItemGroup* items) : m_pxItems(items) {}
  BH_ActorItemGroup(const BH_ActorItemGroup&) = delete;
  BH_ActorItemGroup& operator=(const BH_ActorItemGroup&) = delete;

  // The item of the id joins the group (a second add of the same id keeps the first); the
  // inventory's group makes its item of that definition when it makes one.
  BH_ActorItem& Add(uint32_t id);
  BH_ActorItem* FindItem(uint32_t id);
  // The group decides: an id it does not hold leaves the current item. The inventory's
  // group switches to the item too (at once when `flag` says so).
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
  BH_ItemGroup* m_pxItems;
  std::vector<BH_ActorItem> m_axItems;
  std::vector<BH_ItemSelect> m_axSelects;
  uint32_t m_uCurrent = kBHNoItem;
  uint32_t m_auSlots[2] = {kBHNoItem, kBHNoItem};
};

class BH_ActorInventory {
 public:
  // The holder answers the items' questions (null: a holder that shows and asks nothing).
  explicit BH_ActorInventory(BH_ItemHolder* holder = nullptr, BH_InventorySide side = BH_InventorySide::Client);
  BH_ActorInventory(const BH_ActorInventory&) = delete;
  BH_ActorInventory& operator=(const BH_ActorInventory&) = delete;

  // The resource's numbered "Weapon01", "Weapon02", ... keys give the weapons, and, when
  // asked, its "Explosive01", ... keys the explosives (each item's id is its key).
  void AddResourceItems(const Kovan_PropertySet& resource, bool explosives);
  BH_ActorItemGroup& Weapons() { return m_xWeapons; }
  BH_ActorItemGroup& Explosives() { return m_xExplosives; }
  const BH_ActorItemGroup& Weapons() const { return m_xWeapons; }
  void AddAmmo(uint32_t kind, float amount);
  float GetAmmo(uint32_t kind) const;
  // Takes up to the amount from the store of the kind; what it took.
  float TakeAmmo(uint32_t kind, float amount);
  uint32_t GetFlags() const { return IsControlled() ? kBHInventoryControlled : 0u; }
  void SetControlled(bool on) { m_pxItems->SetLocal(on); }
  bool IsControlled() const { return m_pxItems->IsLocal(); }
  // A second item of a kind replaces the first: a human carries one of each.
  void AddEquipment(const BH_EquipmentItem& item);
  const BH_EquipmentItem* FindEquipment(uint32_t kind) const;
  const std::vector<BH_EquipmentItem>& GetEquipment() const { return m_axEquipment; }
  // The selected weapon of the inventory; null when the selected record has none.
  BH_Weapon* GetSelectedWeapon();
  // Runs the items' state machines one frame.
  void Update(float dt) { m_pxItems->Update(dt); }
  BH_Inventory& GetItems() { return *m_pxItems; }

 private:
  std::unique_ptr<BH_Inventory> m_pxItems;
  BH_ActorItemGroup m_xWeapons;
  BH_ActorItemGroup m_xExplosives;
  // Rounds of the kinds the store does not track.
  std::map<uint32_t, float> m_xOtherAmmo;
  std::vector<BH_EquipmentItem> m_axEquipment;
};
