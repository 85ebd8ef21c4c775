#pragma once
// BH_BasicHuman: a human of type 0x8032 that plays its own 17-stance table (one of two
// rows, chosen by its variant) instead of a weapon's and aims no weapon. Its level record
// is a derived one around the human's: version 1001 carries the variant, 1000 none (the
// variant is then 999, which plays as the second row), and a record that starts with the
// human's own version keeps the default. Its state record of 123 is the human's 284 bytes
// and then the variant; its death fires its level links of condition 10104.

#include <cstdint>

#include "game/characters/BH_Human.h"

inline constexpr uint16_t kBHTypeBasicHuman = 0x8032;
inline constexpr uint32_t kBHBasicHumanStateBytes = 288;
inline constexpr uint32_t kBHBasicHumanVariantOffset = kBHHumanStateBytes;  // 284
inline constexpr uint32_t kBHBasicHumanRecordVersion = 1001;
// The variant a record without one leaves: neither row, so the second plays.
inline constexpr uint32_t kBHBasicHumanNoVariant = 999;
inline constexpr uint16_t kBHConditionBasicHumanKilled = 10104;

class BH_BasicHuman : public BH_Human {
 public:
  explicit BH_BasicHuman(uint32_t guid);
  ~BH_BasicHuman() override;

  void OnKilled(const BH_DamageEvent& event) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  uint32_t GetVariant() const { return m_uVariant; }
  // A spawner's actor value picks the row its soldiers play; its 999 (no value) keeps the
  // human's own.
  void TakeSpawnerValue(uint32_t value) {
    if (value != kKovanGuidNone) m_uVariant = value;
  }
  uint32_t GetStanceVariant() const override { return m_uVariant; }
  void PostLoad() override;

 protected:
  Kovan_EntityAgent* CreateAgent() override;
  std::unique_ptr<BH_StanceGraph> NewStanceGraph(BH_HumanStanceOwner* owner) const override;
  uint32_t GetStateRecordBytes() const override { return kBHBasicHumanStateBytes; }
  void CaptureStateExtras(uint8_t* record) const override;

 private:
  uint32_t m_uVariant = 0;
};

BH_BasicHuman* BH_BasicHuman_Find(uint32_t guid);
int32_t BH_BasicHuman_Count();

// Made and registered; null when it could not be made.
BH_BasicHuman* BH_BasicHuman_Create(uint32_t guid);
// The level factory's creator for the records of type 0x8032.
void BH_BasicHuman_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
