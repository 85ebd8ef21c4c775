#pragma once
// The three messages that mirror an item's use-state machine between machines, each with
// a 16-byte little-endian payload: 0 reserved (receivers ignore it), 4 the group's
// category key, 8 the item's key, 12 the argument, 13 the action, 14 the quantity left
// (16 bits, rounded). 0x809D (use notice) and 0x809E (start notice) go from the machine
// that controls the holder to its copies elsewhere; 0x809F (action request) asks that
// machine to start the item. BH_ItemNotice is the in-memory copy of one payload.

#include <cstdint>

inline constexpr uint16_t kBHMsgItemUseNotice = 0x809D;
inline constexpr uint16_t kBHMsgItemStartNotice = 0x809E;
inline constexpr uint16_t kBHMsgItemActionRequest = 0x809F;
inline constexpr uint32_t kBHItemNoticeBytes = 16;

struct BH_ItemNotice {
  uint32_t m_uGroup = 0;
  uint32_t m_uItem = 0;
  uint8_t m_uArgument = 0;
  uint8_t m_uAction = 0;
  uint16_t m_uQuantity = 0;
  void Encode(uint8_t* bytes) const;
  // False (nothing read) for a payload under 16 bytes.
  static bool Decode(const uint8_t* bytes, uint32_t length, BH_ItemNotice* out);
  bool operator==(const BH_ItemNotice&) const = default;
};

inline bool BH_IsItemNotice(uint16_t id) { return id >= kBHMsgItemUseNotice && id <= kBHMsgItemActionRequest; }
