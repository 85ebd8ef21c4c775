#pragma once
// BH_HumanItems: what a human carries from its resource and how its weapon is told. The
// resource's "Torch" and "Detonator" keys each give that item (made with the key's value),
// and the two goggle keys together give the night-vision goggles; a human missing a key
// goes without that item. A weapon's rules are the item set of its key.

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
// Selects the weapon after the current one (the first after the last, or when none is
// current); false when the group holds no other weapon to change to.
bool BH_HumanItems_SelectNextWeapon(BH_ActorItemGroup& weapons);
// "weapon 0x..., torch, detonator, night vision" (each weapon by key), or "nothing".
std::string BH_HumanItems_Describe(const BH_ActorInventory& inventory);
