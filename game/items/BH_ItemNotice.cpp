/*
 * Packs a notice into its 16 payload bytes and back, byte by byte for the quantity.
 */
#include "game/items/BH_ItemNotice.h"

#include "engine/core/stream/Kovan_LittleEndian.h"

void BH_ItemNotice::Encode(uint8_t* bytes) const {
  Kovan_StoreLittleEndian32(0, bytes);
  Kovan_StoreLittleEndian32(m_uGroup, bytes + 4);
  Kovan_StoreLittleEndian32(m_uItem, bytes + 8);
  bytes[12] = m_uArgument;
  bytes[13] = m_uAction;
  // Low byte first: 300 (0x012C) is stored as 0x2C, 0x01.
  bytes[14] = static_cast<uint8_t>(m_uQuantity & 0xFF);
  bytes[15] = static_cast<uint8_t>(m_uQuantity >> 8);
}

// The length test precedes every write, so a refused payload leaves `out` untouched; bytes past 16
// are ignored.
bool BH_ItemNotice::Decode(const uint8_t* bytes, uint32_t length, BH_ItemNotice* out) {
  if (bytes == nullptr || length < kBHItemNoticeBytes) return false;
  out->m_uGroup = Kovan_LoadLittleEndian32(bytes + 4);
  out->m_uItem = Kovan_LoadLittleEndian32(bytes + 8);
  out->m_uArgument = bytes[12];
  out->m_uAction = bytes[13];
  out->m_uQuantity = static_cast<uint16_t>(bytes[14] | (bytes[15] << 8));
  return true;
}
