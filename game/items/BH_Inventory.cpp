/*
 * Holds a character's item groups by key together with his ammunition store, and passes updates,
 * activation and messages on to the groups. Groups are made on demand, from the holder's loadout,
 * from another inventory or from a checkpoint, and each is tied to the inventory that owns it.
 * Lookups go through FindGroup and give null or 0 when a group is missing. Reading and writing
 * must keep the same order: version, group count, each key with its group, then the ammunition.
 */
#include "game/items/BH_Inventory.h"

#include <utility>

#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/flow/BH_GameSetup.h"
#include "game/items/BH_Item.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ItemNotice.h"
#include "game/items/BH_Weapon.h"

namespace {

// A group key and the smallest group record (version, count, selected).
constexpr int64_t kSmallestGroupEntry = 4 + 12;

}  // namespace

BH_Inventory::BH_Inventory(BH_ItemHolder* holder, BH_InventorySide side)
    : m_pxHolder(holder),
      m_eSide(side),
      m_uHolderGuid(holder != nullptr ? holder->GetGuid() : kBHItemNoHolder),
      m_pxAmmo(std::make_unique<BH_AmmoStore>()) {}

// The groups go before the store their items may still reach.
BH_Inventory::~BH_Inventory() { m_xGroups.clear(); }

bool BH_Inventory::IsLocalPlayerCharacter() const {
  return IsLocal() && m_pxHolder != nullptr && m_pxHolder->IsPlayerCharacter();
}

// Takes ownership even when it refuses: a null group or a key in use gives false, and the refused
// group is destroyed on return. A raw pointer kept by the caller is then dead, which is why CopyTo
// and Read test the result before using theirs.
bool BH_Inventory::AddGroup(uint32_t key, std::unique_ptr<BH_ItemGroup> group) {
  if (group == nullptr || m_xGroups.count(key) != 0) return false;
  group->SetKey(key);
  m_xGroups.emplace(key, std::move(group));
  return true;
}

bool BH_Inventory::RemoveGroup(uint32_t key) { return m_xGroups.erase(key) != 0; }

BH_ItemGroup* BH_Inventory::FindGroup(uint32_t key) const {
  const auto found = m_xGroups.find(key);
  return found == m_xGroups.end() ? nullptr : found->second.get();
}

// Makes the group on first use, so callers get a reference without having to check for it.
BH_ItemGroup& BH_Inventory::GetPermanentGroup() {
  if (FindGroup(kBHPermanentGroupKey) == nullptr)
    AddGroup(kBHPermanentGroupKey, BH_ItemGroup_MakeForKey(this, kBHPermanentGroupKey, "PermanentlyActive"));
  return *FindGroup(kBHPermanentGroupKey);
}

// Gives null both when the group is missing and when the one under that key is of another type.
BH_WeaponGroup* BH_Inventory::GetWeaponGroup() const { return dynamic_cast<BH_WeaponGroup*>(FindGroup(kBHWeaponGroupKey)); }

BH_ExplosiveGroup* BH_Inventory::GetExplosiveGroup() const {
  return dynamic_cast<BH_ExplosiveGroup*>(FindGroup(kBHExplosiveGroupKey));
}

uint32_t BH_Inventory::GetSelectedItemKey(uint32_t category) const {
  const BH_ItemGroup* group = FindGroup(category);
  return group != nullptr ? group->GetSelected() : 0;
}

BH_Item* BH_Inventory::GetSelectedItem(uint32_t category) const {
  const BH_ItemGroup* group = FindGroup(category);
  return group != nullptr ? group->GetSelectedItem() : nullptr;
}

BH_Weapon* BH_Inventory::GetSelectedWeapon() const {
  return dynamic_cast<BH_Weapon*>(GetSelectedItem(kBHWeaponGroupKey));
}

BH_Item* BH_Inventory::FindItem(uint32_t key) const {
  for (const auto& [groupKey, group] : m_xGroups)
    if (BH_Item* item = group->FindItem(key)) return item;
  return nullptr;
}

int32_t BH_Inventory::CountSelectableItems(uint32_t category) const {
  const BH_ItemGroup* group = FindGroup(category);
  return group != nullptr ? group->CountSelectable() : 0;
}

void BH_Inventory::ActivateAll() {
  // Makes sure the permanent group exists before the loop starts, so the container does not change
  // while it is walked. The loop leaves that group out, while DeactivateAll covers it too.
  GetPermanentGroup();
  for (auto& [key, group] : m_xGroups)
    if (key != kBHPermanentGroupKey) group->ActivateSelected();
}

void BH_Inventory::DeactivateAll() {
  for (auto& [key, group] : m_xGroups) group->DeactivateSelected();
}

bool BH_Inventory::HandleMessage(const Kovan_Message& message) {
  // Use and start notices name their group, so only that group gets them; a notice that does not
  // decode, or names a group not held, is unhandled.
  if (message.m_uId == kBHMsgItemUseNotice || message.m_uId == kBHMsgItemStartNotice) {
    BH_ItemNotice notice;
    if (!BH_ItemNotice::Decode(message.m_pPayload, message.m_uLength, &notice)) return false;
    BH_ItemGroup* group = FindGroup(notice.m_uGroup);
    return group != nullptr && group->HandleMessage(message);
  }
  bool handled = false;
  // The group's call stands before the || so that it runs for every group; the other way round,
  // the first group to handle the message would keep it from the rest.
  for (auto& [key, group] : m_xGroups) handled = group->HandleMessage(message) || handled;
  return handled;
}

void BH_Inventory::Update(float dt) {
  for (auto& [key, group] : m_xGroups) group->Update(dt);
}

void BH_Inventory::FillFromLoadout(const Kovan_PropertySet& holderSet) {
  for (auto [key, prefix] : {std::pair{kBHWeaponGroupKey, "Weapon"}, std::pair{kBHExplosiveGroupKey, "Explosive"}}) {
    // A group that is already there is filled again, not replaced.
    if (FindGroup(key) == nullptr) AddGroup(key, BH_ItemGroup_MakeForKey(this, key, prefix));
    BH_ItemGroup& group = *FindGroup(key);
    group.SetKeepEmptySelectable(true);
    group.FillFromLoadout(holderSet, prefix);
  }
  BH_ItemGroup& weapons = *FindGroup(kBHWeaponGroupKey);
  // The selection waits until the groups are filled, because the default item is known only then;
  // 0 means there is none.
  if (weapons.GetDefaultItem() != 0) weapons.Select(weapons.GetDefaultItem(), false, false);
}

void BH_Inventory::CopyTo(BH_Inventory& target) const {
  // Copying onto itself would otherwise clear the source first.
  if (&target == this) return;
  target.Clear();
  for (const auto& [key, group] : m_xGroups) {
    // The new group is made for the target, not for this inventory, so the copied items belong to
    // the right owner.
    std::unique_ptr<BH_ItemGroup> copy = BH_ItemGroup_MakeForKey(&target, key, group->GetName().c_str());
    BH_ItemGroup* made = copy.get();
    if (!target.AddGroup(key, std::move(copy))) continue;
    group->CopyTo(*made);
  }
  m_pxAmmo->CopyTo(*target.m_pxAmmo);
}

bool BH_Inventory::Read(Kovan_Stream& stream) {
  // Clearing comes before the version check, so a refused stream does not bring the earlier
  // content back.
  Clear();
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError() || version != kBHInventoryVersion) return false;
  // Outside a checkpoint restore for the player's character on the server side, the version is all
  // that is read, and the result is still true. Write stops after the version in the matching way,
  // on the client side while a checkpoint is being saved.
  if (!BH_GameFlow_GetOutcome().m_bRestoreCheckpoint || !IsServerSide() || m_pxHolder == nullptr ||
      !m_pxHolder->IsPlayerCharacter())
    return true;
  int32_t count = 0;
  stream.ReadInt32(count);
  // Each group takes at least 16 bytes, so a count of 3 needs 48 left in the stream. The constant
  // is 64 bits wide, so the product cannot overflow, and a damaged count is refused before any
  // group is made.
  if (stream.IsInError() || count < 0 || count * kSmallestGroupEntry > stream.GetDataEnd() - stream.Tell())
    return false;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t key = 0;
    stream.ReadUInt32(key);
    if (stream.IsInError()) return false;
    std::unique_ptr<BH_ItemGroup> group = BH_ItemGroup_MakeForKey(this, key, "PermanentlyActive");
    BH_ItemGroup* made = group.get();
    // A key read twice is a broken record: the read stops there.
    const bool added = AddGroup(key, std::move(group));
    if (!added) return false;
    if (!made->Read(stream)) return false;
  }
  return m_pxAmmo->Read(stream);
}

void BH_Inventory::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHInventoryVersion);
  if (!BH_GameFlow_GetOutcome().m_bCheckpointSaving || !IsClientSide() || m_pxHolder == nullptr ||
      !m_pxHolder->IsPlayerCharacter())
    return;
  stream.WriteInt32(static_cast<int32_t>(m_xGroups.size()));
  for (const auto& [key, group] : m_xGroups) {
    stream.WriteUInt32(key);
    group->Write(stream);
  }
  // The ammunition goes last, after the groups, because Read expects it there.
  m_pxAmmo->Write(stream);
}
