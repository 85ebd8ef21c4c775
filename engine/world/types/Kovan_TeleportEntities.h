#pragma once
// The level's teleports. A teleport target (type 69) is a place: a position and an
// orientation. A teleporter (type 68), when triggered (message 5) while on, sends
// message 160 to every machine, naming its destination's place, so each machine's
// teleport fade moves the player's object there, behind a fade when flags bit 1 is set
// and at once with nothing drawn otherwise; a destination that is missing sends no
// place, so the fade reuses the one it stored last. Message 83 {guid} moves that object
// to the destination at once. Messages 3 and 4 switch it on and off (flags bit 0).
//
// Records: target {word (non-zero: the server record follows), server record, position,
// quaternion}, written with 1. Teleporter (version 1): version (above 1: nothing more),
// the server record (version 1 only), flags, second time, fade time, colour, count n,
// n guids of which the first is the destination (none: 999).

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeTeleporter = 68;
inline constexpr uint16_t kKovanTypeTeleportTarget = 69;
inline constexpr uint16_t kKovanMsgTeleportObject = 83;
inline constexpr uint32_t kKovanTeleporterOn = 1;
inline constexpr uint32_t kKovanTeleporterFades = 2;

class Kovan_TeleportTargetEntity : public Kovan_WithoutMemoryRecord<Kovan_ServerEntity> {
 public:
  explicit Kovan_TeleportTargetEntity(uint32_t guid);

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool IsSaveable() const override { return true; }

  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Quaternion& GetOrientation() const { return m_xOrientation; }

 private:
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
};

class Kovan_TeleporterEntity : public Kovan_WithoutMemoryRecord<Kovan_ServerEntity> {
 public:
  explicit Kovan_TeleporterEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool IsSaveable() const override { return true; }

  // Whether bit 0 changed.
  bool SetOn(bool on);
  bool IsOn() const { return (m_uFlags & kKovanTeleporterOn) != 0; }
  uint32_t GetDestination() const { return m_uDestination; }

 private:
  void SendTeleport() const;

  uint32_t m_uFlags = kKovanTeleporterFades;
  float m_fSecondTime = 0.25f;
  float m_fFadeTime = 0.25f;
  uint32_t m_uColour = 0xFF000000u;
  uint32_t m_uDestination = kKovanGuidNone;
};

void Kovan_TeleportTargetEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_TeleporterEntity_Create(uint32_t guid, Kovan_Stream& record);
// The live teleport target of the guid, or null.
Kovan_TeleportTargetEntity* Kovan_TeleportTarget_Find(uint32_t guid);
// Moves the object to the target's place at once, without a fade; false when either
// is missing.
bool Kovan_Teleport_MoveToObject(uint32_t guid, uint32_t targetGuid);
