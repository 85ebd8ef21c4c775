#pragma once
// Writers of the inventory's checkpoint record and of the item messages' payloads, as the
// game reads them: the inventory (version 1, group count, each group by key), the base
// group record (version 0: count, selected, items), the weapon group's (version 2, or the
// older version 1 with four loadout pairs), the explosive group's (version 1), the item
// record (version 0) and the ammunition store's (version 1); and the 16-byte payload of
// 0x809D to 0x809F.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanWeaponGroupKey = 0xD0CDC21C;
inline constexpr uint32_t kKovanExplosiveGroupKey = 0x13E433E5;
inline constexpr uint32_t kKovanPermanentGroupKey = 0x89C83581;

struct Kovan_ItemRecordDesc {
  uint32_t m_uKey = 0;
  uint32_t m_uKind = 0;
  uint32_t m_uDefinition = 0;
  std::string m_sName = "Weapon";
  uint32_t m_uWorldEntity = 999;
  uint32_t m_uOrder = 0;
  uint32_t m_uAmmoKind = 0;
  float m_fQuantity = 1.0f;
  float m_fMaximum = 1.0f;
};

struct Kovan_ItemGroupRecordDesc {
  uint32_t m_uKey = kKovanWeaponGroupKey;
  uint32_t m_uVersion = 2;  // of the weapon group; the explosive group writes 1
  uint32_t m_uSelected = 0;
  std::vector<Kovan_ItemRecordDesc> m_axItems;
  uint32_t m_uLoadoutIndex = 1;
  std::vector<std::pair<uint32_t, uint32_t>> m_axLoadout;  // (index, key); 3 pairs, 4 for version 1
  uint32_t m_uExplosiveWord = 0;
};

struct Kovan_AmmoRecordDesc {
  uint32_t m_uKind = 0;
  float m_fQuantity = 0.0f;
  float m_fMaximum = 0.0f;
};

struct Kovan_InventoryRecordDesc {
  std::vector<Kovan_ItemGroupRecordDesc> m_axGroups;
  std::vector<Kovan_AmmoRecordDesc> m_axAmmo;
};

Kovan_Bytes Kovan_InventoryRecord_Write(const Kovan_InventoryRecordDesc& inventory);
void Kovan_ItemGroupRecord_Write(Kovan_ByteWriter& out, const Kovan_ItemGroupRecordDesc& group);

struct Kovan_ItemNoticeDesc {
  uint32_t m_uGroup = kKovanWeaponGroupKey;
  uint32_t m_uItem = 0;
  uint8_t m_uArgument = 0;
  uint8_t m_uAction = 0;
  uint16_t m_uQuantity = 0;
};
Kovan_Bytes Kovan_ItemNotice_Write(const Kovan_ItemNoticeDesc& notice);
