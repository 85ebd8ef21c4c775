/*
 * Makes named seed inputs for the item fuzz targets by running sample descriptions through the
 * record writers. ItemSeed puts a selector byte before each result, so the target knows how to
 * read the rest. Items, loadout and ammunition refer to each other by hashes of the same sample
 * names.
 */
#include "tools/items/Kovan_ItemSeeds.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/items/Kovan_InventoryRecordWriter.h"
#include "tools/items/Kovan_ThrowRequestWriter.h"

namespace {

Kovan_Bytes ItemSeed(uint8_t first, const Kovan_Bytes& rest) {
  Kovan_Bytes bytes{first};
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

uint32_t ItemSeedKey(const char* name) { return Kovan_Hash_NameNoCase(name); }

}  // namespace

Kovan_SeedFiles Kovan_ItemSeeds_Records() {
  Kovan_ItemGroupRecordDesc weapons;
  weapons.m_uSelected = ItemSeedKey("Sample.Rifle");
  weapons.m_axItems = {{ItemSeedKey("Sample.Rifle"), 0, ItemSeedKey("Sample.Rifle"), "Weapon", 999, 0, ItemSeedKey("Sample.RifleRounds"), 20.0f, 30.0f}};
  weapons.m_axLoadout = {{0, ItemSeedKey("Sample.Rifle")}, {1, 0}, {2, 0}};
  // Copied once the weapons are complete, so it needs just the differences: the fourth loadout
  // pair is the one that version 1 has over version 2.
  Kovan_ItemGroupRecordDesc older = weapons;
  older.m_uVersion = 1;
  older.m_uLoadoutIndex = 3;
  older.m_axLoadout.push_back({0, ItemSeedKey("Sample.Rifle")});
  Kovan_ItemGroupRecordDesc explosives;
  explosives.m_uKey = kKovanExplosiveGroupKey;
  Kovan_ItemGroupRecordDesc equipment;
  equipment.m_uKey = kKovanPermanentGroupKey;
  // The name matters, since the writer adds a word for this key; the fields not listed keep their
  // defaults.
  equipment.m_axItems = {{ItemSeedKey("NightVision"), 1, ItemSeedKey("NightVision"), "NightVision"}};
  const Kovan_AmmoRecordDesc rounds{ItemSeedKey("Sample.RifleRounds"), 60.0f, 300.0f};
  // The same notice serves the three message seeds, which differ in the selector byte alone.
  const Kovan_ItemNoticeDesc notice{kKovanWeaponGroupKey, ItemSeedKey("Sample.Rifle"), 0, 3, 29};
  return {{"inventory", ItemSeed(0, Kovan_InventoryRecord_Write({{weapons, explosives, equipment}, {rounds}}))},
          {"inventory_older_weapons", ItemSeed(0, Kovan_InventoryRecord_Write({{older}, {rounds}}))},
          {"use_notice", ItemSeed(1, Kovan_ItemNotice_Write(notice))},
          {"start_notice", ItemSeed(2, Kovan_ItemNotice_Write(notice))},
          {"action_request", ItemSeed(3, Kovan_ItemNotice_Write(notice))}};
}

Kovan_SeedFiles Kovan_ItemSeeds_ThrowRequests() {
  Kovan_ThrowRequestDesc request;
  request.m_uOwner = 150740;
  request.m_afPosition[1] = -1.4f;
  request.m_afVelocity[2] = 12.0f;
  // Bit 0 of the selector picks the message and bit 1 the sender, so a spawn from a client is 2
  // and a line from a client is 3.
  return {{"spawn_from_host", ItemSeed(0, Kovan_ThrowRequest_Write(request))},
          {"spawn_from_a_client", ItemSeed(2, Kovan_ThrowRequest_Write(request))},
          {"line_from_host", ItemSeed(1, Kovan_ThrowLine_Write(15))},
          {"line_from_a_client", ItemSeed(3, Kovan_ThrowLine_Write(15))}};
}
