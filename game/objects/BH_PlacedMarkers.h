#pragma once
// Three placed server entities that carry a transform for other code: 0x800D
// BH_OrientedPoint (a transform with two linked guids), 0x8052 BH_ReplicatedMarker (a
// transform and a value every client gets, as the 52-byte announcement: position,
// orientation, value; a machine asks again with 126) and 0x804F BH_GrenadeDispenser,
// which throws a grenade of its template from its transform each time it gets message 5.
//
// Records: the oriented point's version (3 written), the server entity record, the
// position, (version 1) a dropped float, guid A, (version 3 on) guid B, the orientation;
// the marker's version (0 written), the server entity record, position, orientation,
// value; the dispenser's version (1 written), the server entity record, position,
// orientation, launch speed, fuse and grenade template hash.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kBHTypeOrientedPoint = 0x800D;
inline constexpr uint16_t kBHTypeReplicatedMarker = 0x8052;
inline constexpr uint16_t kBHTypeGrenadeDispenser = 0x804F;
inline constexpr uint32_t kBHMarkerAnnounceBytes = 52;

// The position and orientation the three share.
struct BH_PlacedTransform {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
};

class BH_OrientedPoint : public Kovan_ServerEntity {
 public:
  explicit BH_OrientedPoint(uint32_t guid);
  ~BH_OrientedPoint() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  const BH_PlacedTransform& GetTransform() const { return m_xTransform; }
  uint32_t GetGuidA() const { return m_uGuidA; }
  uint32_t GetGuidB() const { return m_uGuidB; }

 private:
  BH_PlacedTransform m_xTransform;
  uint32_t m_uGuidA = 999;
  uint32_t m_uGuidB = 999;
};

class BH_ReplicatedMarker : public Kovan_ServerEntity {
 public:
  explicit BH_ReplicatedMarker(uint32_t guid);
  ~BH_ReplicatedMarker() override;
  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void FillAnnouncement(uint8_t (&record)[kBHMarkerAnnounceBytes]) const;
  const BH_PlacedTransform& GetTransform() const { return m_xTransform; }
  uint32_t GetValue() const { return m_uValue; }

 private:
  BH_PlacedTransform m_xTransform;
  uint32_t m_uValue = 1;
};

class BH_ReplicatedMarkerClient : public Kovan_ClientEntity {
 public:
  BH_ReplicatedMarkerClient();
  ~BH_ReplicatedMarkerClient() override;
  bool HandleMessage(Kovan_Message* message) override;
  bool GetPosition(Kovan_Vector3* position) override {
    *position = m_xPosition;
    return true;
  }

 private:
  Kovan_Vector3 m_xPosition;
};

class BH_GrenadeDispenser : public Kovan_ServerEntity {
 public:
  explicit BH_GrenadeDispenser(uint32_t guid);
  ~BH_GrenadeDispenser() override;
  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  // The grenade's guid, 999 when none was made.
  uint32_t Launch();

 private:
  BH_PlacedTransform m_xTransform;
  float m_fLaunchSpeed = 1.0f;
  float m_fFuse = 5.0f;
  uint32_t m_uTemplate = 0;
};

BH_OrientedPoint* BH_OrientedPoint_Find(uint32_t guid);
BH_ReplicatedMarker* BH_ReplicatedMarker_Find(uint32_t guid);
BH_ReplicatedMarkerClient* BH_ReplicatedMarkerClient_Find(uint32_t guid);
BH_GrenadeDispenser* BH_GrenadeDispenser_Find(uint32_t guid);
void BH_OrientedPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_ReplicatedMarker_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
void BH_GrenadeDispenser_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client of a 52-byte announcement from a marker; null otherwise.
Kovan_Entity* BH_ReplicatedMarkerClient_Create(Kovan_Message* message);
