#pragma once
// BH_AIOrderRecord: the soldier's order blackboard beside his movement controller. The
// level entity that gives him orders (the follow squad's message 0x80BD) sends a 13-word
// order description: the order's seven words (kind, the guid it names, the point, flags,
// radius) and three pairs of words the giver adds (the target it shares, its slot flags
// and four spacing radii). Nothing of it is saved: its record is one word (0), read and
// ignored.
//
// Until the squad behaviours that carry orders out exist, the record also answers the
// movement state the giver reads back: with no order or a hold nothing is under way (0);
// a point to go to is being walked to (2) until the soldier stands within its radius (the
// walk's own arrival radius when the order gives none), where he has arrived (1) or, for
// a facing point, stands at it (3). Other orders leave the state of the last one.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kBHOrderRecordBytes = 52;
inline constexpr int32_t kBHOrderIdle = 0;
inline constexpr int32_t kBHOrderArrived = 1;
inline constexpr int32_t kBHOrderMoving = 2;
inline constexpr int32_t kBHOrderAtPoint = 3;

struct BH_AIOrderDescription {
  uint32_t m_auWords[7] = {0, 999, 0, 0, 0, 0, 0};
  uint64_t m_auPairs[3] = {};
};

class Kovan_Stream;

class BH_AIOrderRecord {
 public:
  void Load(Kovan_Stream& stream);
  void Save(Kovan_Stream& stream) const;

  // Reads the 52 little-endian bytes.
  static BH_AIOrderDescription Decode(const uint8_t* bytes);
  // Whether the record is an order other than the last one taken (kind or guid differ):
  // a repeat of the same order refreshes it without being news.
  bool Take(const BH_AIOrderDescription& record);

  const BH_AIOrderDescription& GetRecord() const { return m_xRecord; }
  uint32_t GetKind() const { return m_xRecord.m_auWords[0]; }
  uint32_t GetGuid() const { return m_xRecord.m_auWords[1]; }
  Kovan_Vector3 GetPoint() const;
  float GetRadius() const;
  uint32_t GetSharedTarget() const { return static_cast<uint32_t>(m_xRecord.m_auPairs[0]); }
  int32_t GetCount() const { return m_iCount; }
  // The state of carrying the order out for a soldier standing at the position.
  int32_t MovementState(const Kovan_Vector3& position);

 private:
  BH_AIOrderDescription m_xRecord;
  int32_t m_iCount = 0;
  int32_t m_iState = kBHOrderIdle;
};
