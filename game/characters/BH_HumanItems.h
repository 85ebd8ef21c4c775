#pragma once
// BH_HumanItems: what a human carries from its resource and how its weapon is told. The
// resource's "Torch" and "Detonator" keys each give that item (made with the key's value),
// and the two goggle keys together give the night-vision goggles; a human missing a key
// goes without that item. A weapon's rules are the item set of its key: how it fires, the
// rounds its clip holds ("ClipSize"), the kind of those rounds ("AmmoType", the weapon's
// own key without it) and the reserve it comes with ("Ammo"). A weapon whose set names no
// clip size counts no rounds and never runs dry.

#include <cstdint>
#include <string>

#include "game/characters/BH_ActorInventory.h"

class Kovan_PropertySet;

inline constexpr uint32_t kBHGoggleKeys[2] = {0xbb6b3930, 0x759ec559};

uint32_t BH_HumanItems_TorchKind();
uint32_t BH_HumanItems_DetonatorKind();
uint32_t BH_HumanItems_NightVisionKind();

// Adds the equipment the resource names to the inventory.
void BH_HumanItems_Create(BH_ActorInventory& inventory, const Kovan_PropertySet& resource);
// The torch whose key is the resource's "Torch" value; null without a resource, an
// inventory, that key or such a torch.
const BH_EquipmentItem* BH_HumanItems_GetTorch(const BH_ActorInventory* inventory,
                                               const Kovan_PropertySet* resource);
// The item set of the selected weapon; null without an inventory or a selected weapon.
const Kovan_PropertySet* BH_HumanItems_GetWeaponProperties(BH_ActorInventory* inventory);
// The model the selected weapon is seen by from outside: its set's "SkinThirdPerson",
// else its "Skin"; in the first-person view its "Skin". 0 without a selected weapon or a
// model.
uint32_t BH_HumanItems_GetWeaponModel(BH_ActorInventory* inventory, bool firstPerson = false);
// The weapon's key an actor aims with: the selected one, else the first it carries (an AI
// actor's server selects none and aims with its first); 0 without an inventory or weapons.
uint32_t BH_HumanItems_GetAimingWeaponKey(BH_ActorInventory* inventory);
// That weapon itself; null without one.
BH_ActorItem* BH_HumanItems_GetAimingWeapon(BH_ActorInventory* inventory);
// Selects the weapon after the current one (the first after the last, or when none is
// current); false when the group holds no other weapon to change to.
bool BH_HumanItems_SelectNextWeapon(BH_ActorItemGroup& weapons);
// The same a step back: the weapon before the current one (the last before the first).
bool BH_HumanItems_SelectPreviousWeapon(BH_ActorItemGroup& weapons);
// Each weapon not loaded yet starts with a full clip and adds its reserve to the store.
void BH_HumanItems_LoadAmmo(BH_ActorInventory& inventory);
// Spends one round of the selected weapon; false (nothing spent) when there is no weapon
// or its clip is empty.
bool BH_HumanItems_Fire(BH_ActorInventory* inventory);
// Fills the selected weapon's clip from the store of its kind; the rounds it loaded.
int32_t BH_HumanItems_Reload(BH_ActorInventory* inventory);
// The clip is not full and the store holds rounds of its kind.
bool BH_HumanItems_CanReload(BH_ActorInventory* inventory);
// The clip is empty and so is the store: nothing to fire until rounds are picked up.
bool BH_HumanItems_IsOutOfAmmo(BH_ActorInventory* inventory);
// The rounds a weapon let go of takes with it: its clip's, or with an empty clip the store
// of its kind, to the nearest whole round (half a round goes down).
int32_t BH_HumanItems_DropAmount(const BH_ActorInventory& inventory, const BH_ActorItem& weapon);
// "weapon 0x..., torch, detonator, night vision" (each weapon by key), or "nothing".
std::string BH_HumanItems_Describe(const BH_ActorInventory& inventory);
