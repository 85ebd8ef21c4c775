/*
 * Fills a human's inventory from its property resource and runs the ammunition rules of the
 * weapons in it. BH_HumanItems_Create adds the equipment, and BH_HumanItems_LoadAmmo gives each
 * weapon its clip size, clip and ammo kind, which firing, reloading and the out-of-ammo test then
 * read; until it has run, a weapon with clip size 0 fires without counting. Rounds move from the
 * inventory's store, kept per ammo kind, into the clip of the selected weapon. The functions that
 * take an inventory pointer accept null and answer as if nothing were carried.
 */
#include "game/characters/BH_HumanItems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/characters/BH_WeaponAnims.h"

uint32_t BH_HumanItems_TorchKind() { return Kovan_Hash_NameNoCase("Torch"); }
uint32_t BH_HumanItems_DetonatorKind() { return Kovan_Hash_NameNoCase("Detonator"); }
uint32_t BH_HumanItems_NightVisionKind() { return Kovan_Hash_NameNoCase("NightVision"); }

namespace {

// Tells a missing key from a stored 0: without the key it returns false and leaves `out` as it
// was.
bool ReadInt(const Kovan_PropertySet& resource, uint32_t key, int32_t* out) {
  Kovan_PropertyVariant value;
  if (!resource.Lookup(key, &value)) return false;
  *out = value.AsInt();
  return true;
}

}  // namespace

void BH_HumanItems_Create(BH_ActorInventory& inventory, const Kovan_PropertySet& resource) {
  // The kind's hash serves both as the resource key to read and as the kind of the item made. The
  // key's presence decides, not its value, so a value of 0 still gives the item.
  for (const uint32_t kind : {BH_HumanItems_TorchKind(), BH_HumanItems_DetonatorKind()}) {
    BH_EquipmentItem item{kind};
    if (ReadInt(resource, kind, &item.m_aiValues[0])) inventory.AddEquipment(item);
  }
  BH_EquipmentItem goggles{BH_HumanItems_NightVisionKind()};
  // Both values must be read before anything is added; with one key missing the half-filled item
  // is simply dropped.
  if (ReadInt(resource, kBHGoggleKeys[0], &goggles.m_aiValues[0]) &&
      ReadInt(resource, kBHGoggleKeys[1], &goggles.m_aiValues[1]))
    inventory.AddEquipment(goggles);
}

const BH_EquipmentItem* BH_HumanItems_GetTorch(const BH_ActorInventory* inventory,
                                               const Kovan_PropertySet* resource) {
  int32_t key = 0;
  if (inventory == nullptr || resource == nullptr || !ReadInt(*resource, BH_HumanItems_TorchKind(), &key))
    return nullptr;
  const BH_EquipmentItem* torch = inventory->FindEquipment(BH_HumanItems_TorchKind());
  // Carrying a torch is not enough: the value it was made with must equal the resource's present
  // one, so a torch made with 5 is not returned for a resource that says 7.
  return torch != nullptr && torch->m_aiValues[0] == key ? torch : nullptr;
}

const Kovan_PropertySet* BH_HumanItems_GetWeaponProperties(BH_ActorInventory* inventory) {
  const BH_ActorItem* weapon = inventory != nullptr ? inventory->Weapons().GetSelectedItem() : nullptr;
  return weapon != nullptr ? Kovan_PropertySet_Find(kBHItemsCategory, weapon->m_uPickupKey) : nullptr;
}

BH_ActorItem* BH_HumanItems_GetAimingWeapon(BH_ActorInventory* inventory) {
  if (inventory == nullptr) return nullptr;
  BH_ActorItemGroup& weapons = inventory->Weapons();
  if (BH_ActorItem* selected = weapons.GetSelectedItem()) return selected;
  // front() needs a non-empty list, hence the IsEmpty test before it.
  return weapons.IsEmpty() ? nullptr : weapons.FindItem(weapons.GetItems().front().m_uId);
}

uint32_t BH_HumanItems_GetAimingWeaponKey(BH_ActorInventory* inventory) {
  const BH_ActorItem* weapon = BH_HumanItems_GetAimingWeapon(inventory);
  return weapon != nullptr ? weapon->m_uPickupKey : 0u;
}

uint32_t BH_HumanItems_GetWeaponModel(BH_ActorInventory* inventory, bool firstPerson) {
  const Kovan_PropertySet* weapon = BH_HumanItems_GetWeaponProperties(inventory);
  if (weapon == nullptr) return 0;
  // 0 stands for "no outside model" and falls through to "Skin", so first person skips the lookup
  // by using 0 directly.
  const uint32_t outside = firstPerson ? 0u : weapon->GetHash(Kovan_Hash_NameNoCase("SkinThirdPerson"), 0);
  return outside != 0 ? outside : weapon->GetHash(Kovan_Hash_NameNoCase("Skin"), 0);
}

// Safe to repeat for loaded weapons, because a clip size other than 0 marks them as done. For
// example, "ClipSize" 30 and "Ammo" 90 give a clip of 30 and add 90 to the store; a second call
// changes neither.
void BH_HumanItems_LoadAmmo(BH_ActorInventory& inventory) {
  for (const BH_ActorItem& held : inventory.Weapons().GetItems()) {
    const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHItemsCategory, held.m_uPickupKey);
    BH_ActorItem* weapon = inventory.Weapons().FindItem(held.m_uId);
    // A weapon loaded before (a level taken up again) keeps its rounds.
    if (set == nullptr || weapon == nullptr || weapon->GetClipSize() != 0) continue;
    // A negative clip size is raised to 0, which means that rounds are not counted.
    weapon->SetClipSize(std::max(set->GetInt(Kovan_Hash_NameNoCase("ClipSize"), 0), 0));
    weapon->SetClip(weapon->GetClipSize());
    // Weapons that name the same "AmmoType" draw on one store; without it the weapon's own key
    // keeps its rounds apart.
    weapon->SetAmmoKind(set->GetHash(Kovan_Hash_NameNoCase("AmmoType"), weapon->m_uPickupKey));
    const int32_t reserve = set->GetInt(Kovan_Hash_NameNoCase("Ammo"), 0);
    // A weapon without a clip size keeps 0 and so passes the check above on every call; the clip
    // test here stops its reserve from being added again each time.
    if (weapon->GetClipSize() > 0 && reserve > 0) inventory.AddAmmo(weapon->GetAmmoKind(), static_cast<float>(reserve));
  }
}

bool BH_HumanItems_Fire(BH_ActorInventory* inventory) {
  BH_ActorItem* weapon = inventory != nullptr ? inventory->Weapons().GetSelectedItem() : nullptr;
  if (weapon == nullptr) return false;
  // This must come before the clip test, since an uncounted weapon's clip was set to 0 on loading
  // and would read as empty.
  if (weapon->GetClipSize() == 0) return true;
  if (weapon->GetClip() <= 0) return false;
  weapon->SetClip(weapon->GetClip() - 1);
  return true;
}

// BH_HumanItems_CanReload has already ruled out a null inventory, no selected weapon and a full
// clip, so the pointers below hold and `wanted` is above 0. With 12 rounds in a clip of 30 it asks
// for 18; if the store hands over 10, the clip ends at 22 and 10 is returned.
int32_t BH_HumanItems_Reload(BH_ActorInventory* inventory) {
  if (!BH_HumanItems_CanReload(inventory)) return 0;
  BH_ActorItem* weapon = inventory->Weapons().GetSelectedItem();
  const float wanted = static_cast<float>(weapon->GetClipSize() - weapon->GetClip());
  const int32_t loaded = static_cast<int32_t>(inventory->TakeAmmo(weapon->GetAmmoKind(), wanted));
  weapon->SetClip(weapon->GetClip() + loaded);
  return loaded;
}

bool BH_HumanItems_CanReload(BH_ActorInventory* inventory) {
  BH_ActorItem* weapon = inventory != nullptr ? inventory->Weapons().GetSelectedItem() : nullptr;
  // The store is a float, and less than one whole round counts as empty because the reload would
  // cut it to 0. A weapon with clip size 0 fails the clip comparison and never reloads.
  return weapon != nullptr && weapon->GetClip() < weapon->GetClipSize() && inventory->GetAmmo(weapon->GetAmmoKind()) >= 1.0f;
}

bool BH_HumanItems_IsOutOfAmmo(BH_ActorInventory* inventory) {
  BH_ActorItem* weapon = inventory != nullptr ? inventory->Weapons().GetSelectedItem() : nullptr;
  // Without a selected weapon the answer is also false, so false does not promise that there is
  // something to fire.
  return weapon != nullptr && weapon->GetClipSize() > 0 && weapon->GetClip() <= 0 &&
         inventory->GetAmmo(weapon->GetAmmoKind()) < 1.0f;
}

int32_t BH_HumanItems_DropAmount(const BH_ActorInventory& inventory, const BH_ActorItem& weapon) {
  const float amount = weapon.GetClip() > 0 ? static_cast<float>(weapon.GetClip()) : inventory.GetAmmo(weapon.GetAmmoKind());
  // Subtracting a half before rounding up sends exact halves down: 2.5 gives ceil(2.0) = 2, 2.6
  // gives ceil(2.1) = 3, and a clip of 12 gives ceil(11.5) = 12.
  return static_cast<int32_t>(std::ceil(amount - 0.5f));
}

namespace {

// Selects the weapon after (before) the current one, round the ends; with none current the
// first (the last).
bool SelectWeaponStep(BH_ActorItemGroup& weapons, bool forward) {
  const std::vector<BH_ActorItem>& items = weapons.GetItems();
  if (items.empty()) return false;
  // Stepping back is done as size - 1 steps forward, which keeps the unsigned index from going
  // below 0: with three weapons, back from index 0 is (0 + 2) % 3 = 2.
  const size_t step = forward ? 1 : items.size() - 1;
  // This start value stands only when no item has the current id.
  size_t next = forward ? 0 : items.size() - 1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].m_uId == weapons.GetCurrentId()) next = (i + step) % items.size();
  }
  // With a single weapon that is already current the step lands on itself, so nothing is selected
  // and the caller learns that there was no change.
  if (items[next].m_uId == weapons.GetCurrentId()) return false;
  weapons.Select(items[next].m_uId, false, 0);
  return true;
}

}  // namespace

bool BH_HumanItems_SelectNextWeapon(BH_ActorItemGroup& weapons) { return SelectWeaponStep(weapons, true); }

bool BH_HumanItems_SelectPreviousWeapon(BH_ActorItemGroup& weapons) {
  return SelectWeaponStep(weapons, false);
}

std::string BH_HumanItems_Describe(const BH_ActorInventory& inventory) {
  std::string text;
  const auto add = [&text](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
  for (const BH_ActorItem& item : inventory.Weapons().GetItems()) {
    // The text needs 18 bytes with its terminator: 9 for "weapon 0x", 8 hex digits and the null.
    char weapon[32];
    std::snprintf(weapon, sizeof(weapon), "weapon 0x%08X", item.m_uPickupKey);
    add(weapon);
  }
  const struct {
    uint32_t kind;
    const char* name;
  } kinds[] = {{BH_HumanItems_TorchKind(), "torch"},
               {BH_HumanItems_DetonatorKind(), "detonator"},
               {BH_HumanItems_NightVisionKind(), "night vision"}};
  // The table's order fixes the order in the text, and a kind is named once however many of it are
  // carried.
  for (const auto& kind : kinds) {
    if (inventory.FindEquipment(kind.kind) != nullptr) add(kind.name);
  }
  return text.empty() ? "nothing" : text;
}
