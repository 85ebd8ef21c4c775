#pragma once
// Kovan_FacingPointEntity (type 56): an oriented node that marks where a character can
// stand and which way it faces, with a horizontal cone of covered directions and up to
// two extra points. Points whose node flags have bit 13 join the facing point table.
// Bit 0 of the facing flags keeps the point out of the AI's sight scans.
//
// Record (version 7): version; oriented node record; cone angle; minimum radius (5:
// none); radius; facing flags (bits 1-2: extra point count); a flag byte per extra
// point, padded to a word; per point the position and (7) a vector. A count of 3 is read
// whole but only two points are kept.

#include <cstdint>

#include "engine/world/types/Kovan_NodeEntity.h"

inline constexpr uint16_t kKovanTypeFacingPoint = 56;
inline constexpr uint32_t kKovanFacingCountShift = 1;
inline constexpr uint32_t kKovanFacingCountMask = 3u << kKovanFacingCountShift;
inline constexpr uint32_t kKovanFacingDefaultFlags = 0xFFFF0000u;
inline constexpr uint32_t kKovanFacingExcluded = 1u << 0;
inline constexpr int32_t kKovanFacingMaxExtraPoints = 2;

struct Kovan_FacingExtraPoint {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xVector;
  uint8_t m_uFlags = 0;
};

class Kovan_FacingPointEntity : public Kovan_OrientedNodeEntity {
 public:
  explicit Kovan_FacingPointEntity(uint32_t guid);
  ~Kovan_FacingPointEntity() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypeFacingPoint || Kovan_OrientedNodeEntity::IsKindOf(type);
  }

  // In the horizontal plane: not nearer than the minimum radius and within the cone
  // about the orientation's z axis. The point's own position is inside at radius 0.
  bool IsInFacingCone(const Kovan_Vector3& position) const;
  bool AreAllInFacingCone(int32_t count, const Kovan_Vector3* positions) const;

  int32_t GetExtraPointCount() const {
    return static_cast<int32_t>((m_uFacingFlags & kKovanFacingCountMask) >> 1);
  }
  // The origin (zero vector) for indices at or above the count or above 1.
  Kovan_Vector3 GetExtraPoint(int32_t i) const;
  Kovan_Vector3 GetExtraPointVector(int32_t i) const;
  void SetExtraPoint(int32_t i, const Kovan_Vector3& position);
  // The later points move down one place and the count drops by one.
  void RemoveExtraPoint(int32_t i);

  float GetConeAngle() const { return m_fConeAngle; }
  float GetConeCosine() const { return m_fConeCosine; }
  float GetMinimumRadius() const { return m_fMinimumRadius; }
  float GetRadius() const { return m_fRadius; }
  uint32_t GetFacingFlags() const { return m_uFacingFlags; }
  bool IsExcluded() const { return (m_uFacingFlags & kKovanFacingExcluded) != 0; }
  void SetCone(float angle, float minimumRadius);

 private:
  bool HasExtraPoint(int32_t i) const {
    return i >= 0 && i < GetExtraPointCount() && i < kKovanFacingMaxExtraPoints;
  }
  void ReadExtraPoints(Kovan_Stream& stream, bool withVectors);

  float m_fConeCosine = 0.70710677f;
  float m_fConeAngle = 90.0f;
  float m_fMinimumRadius = 0.0f;
  float m_fRadius = 40.0f;
  uint32_t m_uFacingFlags = kKovanFacingDefaultFlags;
  Kovan_FacingExtraPoint m_axExtra[kKovanFacingMaxExtraPoints];
};

Kovan_GuidTable<Kovan_FacingPointEntity>& Kovan_FacingPointTable();
void Kovan_FacingPointEntity_Create(uint32_t guid, Kovan_Stream& record);
