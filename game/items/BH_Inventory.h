#pragma once
// BH_Inventory: a character's items sorted into item groups, one per category, and its
// spare ammunition. The server-side actor and the client-side character each own one; on
// a checkpoint restore the server-side inventory reads the record and copies itself into
// the client-side one.
//
// Checkpoint record (little-endian): version 1, then, only while the session saves a
// checkpoint and the holder is a player's character, the group count, each group's key
// and record, and the ammunition store's record.

#include <cstdint>
#include <map>
#include <memory>

#include "game/items/BH_AmmoStore.h"
#include "game/items/BH_ItemGroup.h"

class BH_Item;
class BH_ItemHolder;
class BH_Weapon;
class Kovan_Stream;
struct Kovan_Message;

inline constexpr uint32_t kBHInventoryVersion = 1;
inline constexpr uint32_t kBHInventoryLocal = 1u << 0;

enum class BH_InventorySide { Client, Server };

class BH_Inventory {
 public:
  BH_Inventory(BH_ItemHolder* holder, BH_InventorySide side);
  ~BH_Inventory();
  BH_Inventory(const BH_Inventory&) = delete;
  BH_Inventory& operator=(const BH_Inventory&) = delete;

  bool AddGroup(uint32_t key, std::unique_ptr<BH_ItemGroup> group);
  bool RemoveGroup(uint32_t key);
  BH_ItemGroup* FindGroup(uint32_t key) const;
  BH_ItemGroup& GetPermanentGroup();
  BH_WeaponGroup* GetWeaponGroup() const;
  BH_ExplosiveGroup* GetExplosiveGroup() const;
  uint32_t GetSelectedItemKey(uint32_t category) const;
  BH_Item* GetSelectedItem(uint32_t category) const;
  BH_Weapon* GetSelectedWeapon() const;
  BH_Item* FindItem(uint32_t key) const;
  int32_t CountSelectableItems(uint32_t category) const;
  int32_t GetGroupCount() const { return static_cast<int32_t>(m_xGroups.size()); }

  void ActivateAll();
  void DeactivateAll();
  // 0x809D and 0x809E reach only the group of the payload's category; every other
  // message reaches every group.
  bool HandleMessage(const Kovan_Message& message);
  void Update(float dt);
  void Clear() { m_xGroups.clear(); }
  void CopyTo(BH_Inventory& target) const;
  // False when the record is cut short or of another version: what was read stays.
  bool Read(Kovan_Stream& stream);
  void Write(Kovan_Stream& stream) const;
  // The weapon and explosive groups filled from the holder's "Weapon01".. and
  // "Explosive01".. keys, the first weapon selected.
  void FillFromLoadout(const Kovan_PropertySet& holderSet);

  BH_AmmoStore& GetAmmo() { return *m_pxAmmo; }
  const BH_AmmoStore& GetAmmo() const { return *m_pxAmmo; }
  BH_ItemHolder* GetHolder() const { return m_pxHolder; }
  uint32_t GetHolderGuid() const { return m_uHolderGuid; }
  bool IsClientSide() const { return m_eSide == BH_InventorySide::Client; }
  bool IsServerSide() const { return m_eSide == BH_InventorySide::Server; }
  // The holder is the local player's or the character it controls: its items send the
  // state notices.
  bool IsLocal() const { return (m_uFlags & kBHInventoryLocal) != 0; }
  void SetLocal(bool on) { m_uFlags = on ? (m_uFlags | kBHInventoryLocal) : (m_uFlags & ~kBHInventoryLocal); }
  // The local player's own character, whose camera aims its shots.
  bool IsLocalPlayerCharacter() const;

 private:
  BH_ItemHolder* m_pxHolder;
  BH_InventorySide m_eSide;
  uint32_t m_uHolderGuid;
  std::unique_ptr<BH_AmmoStore> m_pxAmmo;
  std::map<uint32_t, std::unique_ptr<BH_ItemGroup>> m_xGroups;
  uint32_t m_uFlags = 0;
};
