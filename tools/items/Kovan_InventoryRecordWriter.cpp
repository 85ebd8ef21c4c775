/*
 * Turns inventory descriptions into the byte layout of the checkpoint record, and item notices
 * into their payload. The inventory writer puts out each group's key and hands the group to
 * Kovan_ItemGroupRecord_Write, which chooses the layout by that key. The fields carry no tags, so
 * the order of the calls is the format itself.
 */
#include "tools/items/Kovan_InventoryRecordWriter.h"

#include "engine/core/Kovan_Hash.h"

namespace {

void WriteItemRecord(Kovan_ByteWriter& out, const Kovan_ItemRecordDesc& item) {
  out.U32(item.m_uKey).U32(item.m_uKind).U32(item.m_uDefinition).PaddedText(item.m_sName);
  // This one item has an extra word after its name, and leaving it out would shift the fields
  // behind it.
  if (item.m_uKey == Kovan_Hash_NameNoCase("NightVision")) out.U32(0);
  out.U32(0).U32(item.m_uWorldEntity).U32(item.m_uOrder).U32(item.m_uKind).U32(item.m_uAmmoKind);
  out.F32(item.m_fQuantity).F32(item.m_fMaximum);
}

void WriteGroupBase(Kovan_ByteWriter& out, const Kovan_ItemGroupRecordDesc& group) {
  out.U32(0).U32(static_cast<uint32_t>(group.m_axItems.size())).U32(group.m_uSelected);
  for (const Kovan_ItemRecordDesc& item : group.m_axItems) WriteItemRecord(out, item);
}

}  // namespace

// Does not write the key; the caller must have done so first.
void Kovan_ItemGroupRecord_Write(Kovan_ByteWriter& out, const Kovan_ItemGroupRecordDesc& group) {
  if (group.m_uKey == kKovanWeaponGroupKey) {
    out.U32(group.m_uVersion);
    WriteGroupBase(out, group);
    out.U32(group.m_uLoadoutIndex);
    // No count precedes the pairs, so their number must fit the version written above.
    for (const auto& [index, key] : group.m_axLoadout) out.U32(index).U32(key);
  } else if (group.m_uKey == kKovanExplosiveGroupKey) {
    out.U32(1);
    WriteGroupBase(out, group);
    out.U32(group.m_uExplosiveWord);
  } else {
    WriteGroupBase(out, group);
  }
}

Kovan_Bytes Kovan_InventoryRecord_Write(const Kovan_InventoryRecordDesc& inventory) {
  Kovan_ByteWriter out;
  out.U32(1).U32(static_cast<uint32_t>(inventory.m_axGroups.size()));
  for (const Kovan_ItemGroupRecordDesc& group : inventory.m_axGroups) {
    out.U32(group.m_uKey);
    Kovan_ItemGroupRecord_Write(out, group);
  }
  out.U32(1).U32(static_cast<uint32_t>(inventory.m_axAmmo.size()));
  for (const Kovan_AmmoRecordDesc& ammo : inventory.m_axAmmo) out.U32(ammo.m_uKind).F32(ammo.m_fQuantity).F32(ammo.m_fMaximum);
  return out.Bytes();
}

Kovan_Bytes Kovan_ItemNotice_Write(const Kovan_ItemNoticeDesc& notice) {
  Kovan_ByteWriter out;
  out.U32(0).U32(notice.m_uGroup).U32(notice.m_uItem);
  Kovan_Bytes bytes = out.Bytes();
  // Three words make 12 bytes, and these four bring the payload to 16. The quantity goes low byte
  // first: 300 becomes 0x2C, 0x01.
  bytes.push_back(notice.m_uArgument);
  bytes.push_back(notice.m_uAction);
  bytes.push_back(static_cast<uint8_t>(notice.m_uQuantity & 0xFF));
  bytes.push_back(static_cast<uint8_t>(notice.m_uQuantity >> 8));
  return bytes;
}
