#pragma once
// BH_HumanState: the 284-byte record a human's creation and state messages (122 and 123)
// carry: the character's 224-byte snapshot, then what the client human shows of its
// server twin: the use target, the equipment set, mode and slots it dresses the model
// with, the posture and ladder state bits, the 2-bit posture mode and the allegiance.
// The record decodes only from exactly its size, so a shorter character record or a
// larger derived one is never read as a human's.

#include <cstdint>

#include "game/characters/BH_Character.h"

class BH_Human;
class Kovan_NetReplication_FieldList;

inline constexpr uint32_t kBHHumanStateBytes = 284;
inline constexpr int32_t kBHEquipmentSlots = 8;
inline constexpr uint32_t kBHDefaultEquipmentSet = 0xfb3909d7;
inline constexpr uint32_t kBHNoUseTarget = 999;

// Offsets of the human fields after the character's record.
inline constexpr uint32_t kBHHumanStateUseTarget = kBHCharacterSnapshotBytes;  // 224
inline constexpr uint32_t kBHHumanStateEquipmentSet = 228;
inline constexpr uint32_t kBHHumanStateEquipmentMode = 232;
inline constexpr uint32_t kBHHumanStateEquipmentSlots = 236;
inline constexpr uint32_t kBHHumanStateBitsOffset = 268;
inline constexpr uint32_t kBHHumanStatePostureMode = 272;
inline constexpr uint32_t kBHHumanStateReserved = 276;
inline constexpr uint32_t kBHHumanStateAllegiance = 280;

// The state bits word (nine one-bit fields).
inline constexpr uint32_t kBHHumanBitCrouched = 0x1;
inline constexpr uint32_t kBHHumanBitAlert = 0x2;
inline constexpr uint32_t kBHHumanBitPlayerControlled = 0x4;
inline constexpr uint32_t kBHHumanBitLadderNear = 0x8;  // a ladder, not a rope
inline constexpr uint32_t kBHHumanBitRopeNear = 0x10;
inline constexpr uint32_t kBHHumanBitPosture5 = 0x20;
inline constexpr uint32_t kBHHumanBitPosture6 = 0x40;
inline constexpr uint32_t kBHHumanBitPosture11 = 0x80;
inline constexpr uint32_t kBHHumanBitStateRefresh = 0x100;
inline constexpr uint8_t kBHHumanStateBitCount = 9;

struct BH_HumanState {
  uint8_t m_auCharacter[kBHCharacterSnapshotBytes] = {};
  uint32_t m_uUseTarget = kBHNoUseTarget;
  uint32_t m_uEquipmentSet = kBHDefaultEquipmentSet;
  int32_t m_iEquipmentMode = 3;
  // Carried only in mode 2 (explicit slots); zero otherwise.
  int32_t m_aiEquipmentSlots[kBHEquipmentSlots] = {};
  uint32_t m_uStateBits = 0;
  uint32_t m_uPostureMode = 0;  // 0..3
  uint32_t m_uReserved = 0;
  uint32_t m_uAllegiance = 0;  // 0..3 on the wire

  bool IsSet(uint32_t bit) const { return (m_uStateBits & bit) != 0; }

  // The human's record now: the character's snapshot, then its own fields.
  void Capture(const BH_Human& human);
  void Encode(uint8_t (&record)[kBHHumanStateBytes]) const;
  // False (nothing changed) unless the payload is exactly 284 bytes.
  bool Decode(const uint8_t* record, uint32_t length);

  // Declares the record's fields (the character's, then the human's) in record order.
  // False when a field does not fit the list.
  static bool BuildFieldList(Kovan_NetReplication_FieldList& list);
  // The field lists of messages 122 and 123 for a human sender type; true when both
  // exist afterwards (already registered counts).
  static bool RegisterFieldLists(uint16_t senderType);
};

// The sender types whose 122 and 123 carry this record: the human's own and the three
// human types'.
bool BH_HumanState_IsHumanType(uint16_t senderType);
