#pragma once
// Two small engine types that turn level logic's enable and disable messages (3 and 4)
// into broadcasts for services that keep flags of their own: type 73 switches bit 0 of
// a list of tracked points (the capsule set's message 165), type 76 bit 0 of a streamed
// ambience region (message 167). Both go to every machine, where the engine dispatcher
// hands them to the service; the entities' own enabled state stays as it is.
//
// Records: type 73 {version (any), server record, a stored value, id count, ids};
// type 76 {version (any), server record, region id}; both are written at version 0.

#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeTrackedPointSwitch = 73;
inline constexpr uint16_t kKovanTypeAmbienceRegionSwitch = 76;
inline constexpr uint16_t kKovanMsgAmbienceRegionFlags = 167;
// More ids than this in one record are refused: message 165 must fit its payload limit.
inline constexpr uint32_t kKovanTrackedPointSwitchMaxIds = 500;

// What both share: out of the update and active lists, saved but not networked, and the
// handling of 3 and 4 (deleted entities and a running teardown take every message).
class Kovan_SwitchEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_SwitchEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }

  // Sends the switch broadcast with bit 0 of the mask set to `bits`.
  virtual void SendSwitch(uint32_t mask, uint32_t bits) = 0;

 protected:
  bool IsGone() const;
  // Message `id` from this entity to every machine, not reliable, its payload the words.
  void Broadcast(uint16_t id, const uint32_t* words, uint32_t count) const;
};

class Kovan_TrackedPointSwitchEntity : public Kovan_SwitchEntity {
 public:
  explicit Kovan_TrackedPointSwitchEntity(uint32_t guid);

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  // Message 165 {mask, bits, count, ids} to every machine; nothing without ids.
  void SendSwitch(uint32_t mask, uint32_t bits) override;

  const std::vector<uint32_t>& GetIds() const { return m_auIds; }
  uint32_t GetValue() const { return m_uValue; }

 private:
  uint32_t m_uValue = 0;
  std::vector<uint32_t> m_auIds;
};

class Kovan_AmbienceRegionSwitchEntity : public Kovan_SwitchEntity {
 public:
  explicit Kovan_AmbienceRegionSwitchEntity(uint32_t guid);

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  // Message 167 {mask, bits, region id} to every machine.
  void SendSwitch(uint32_t mask, uint32_t bits) override;

  uint32_t GetRegionId() const { return m_uRegionId; }

 private:
  uint32_t m_uRegionId = 0;
};

// The level's creators (guid 999 takes a run-time guid); nothing when allocation fails.
void Kovan_TrackedPointSwitchEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_AmbienceRegionSwitchEntity_Create(uint32_t guid, Kovan_Stream& record);
