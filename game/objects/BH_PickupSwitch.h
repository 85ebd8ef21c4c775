#pragma once
// BH_PickupSwitch (0x8050): on message 0x8063, when its target type is the pickup type
// (0x8044), disables every pickup whose record did not ask to be kept, and its client
// object with it. Any other target type does nothing.
//
// Level record (written at version 1): version, then at version 1 the target type. It
// holds no server entity record.

#include <cstdint>

#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kBHTypePickupSwitch = 0x8050;
inline constexpr uint16_t kBHMsgDisablePickups = 0x8063;

class BH_PickupSwitch : public Kovan_ServerEntity {
 public:
  explicit BH_PickupSwitch(uint32_t guid);
  ~BH_PickupSwitch() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }

  uint32_t GetTargetType() const { return m_uTargetType; }

 private:
  uint32_t m_uTargetType = 0;
};

void BH_PickupSwitch_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_PickupSwitch* BH_PickupSwitch_Find(uint32_t guid);
