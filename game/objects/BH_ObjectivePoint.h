#pragma once
// BH_ObjectivePoint (0x8035): a facing point AI characters are sent to. Three linked
// points are occupied and released with it; its desirability drops when the AI uses it
// and recovers by 0.1 a second up to 100; during a cool-down it is not offered. Unlike
// other nodes it runs every frame (its recovery and cool-down are timed).
//
// Record (version 11): version; facing point record; 2+: value A, three linked guids;
// 3+: a mode (dropped: always 0); 4+: a 16-bit word (dropped); 9+: flag A, radius
// (below: false, 30); 10+: flag B; 11: flag C. Older records are moved to today's
// cones and extra points after reading.

#include <cstdint>

#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "engine/world/types/Kovan_GuidTable.h"

inline constexpr uint16_t kBHTypeObjectivePoint = 0x8035;
inline constexpr uint16_t kBHMsgObjectivePointValue = 0x805F;
inline constexpr float kBHDesirabilityFull = 100.0f;

class BH_ObjectivePoint : public Kovan_FacingPointEntity {
 public:
  explicit BH_ObjectivePoint(uint32_t guid);
  ~BH_ObjectivePoint() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsAvailable() const override { return IsActive() && m_fCoolDown <= 0.0f; }
  // Also the linked points whose occupied bit differs.
  void SetOccupied(bool occupied) override;

  // In the facing cone (facing flags bit 0), else beyond the first extra point on the
  // point's side of the facing plane.
  bool CoversPoint(const Kovan_Vector3& point) const;
  // The first extra point on the front (or back) of the facing plane; -1 when none.
  int32_t ExtraPointOnSide(bool front) const;

  void SetOccupant(uint32_t guid) { m_uOccupant = guid; }
  uint32_t GetOccupant() const { return m_uOccupant; }
  void SetCoolDown(float seconds) { m_fCoolDown = seconds; }
  float GetDesirability() const { return m_fDesirability; }
  void SetDesirability(float value) { m_fDesirability = value; }
  float GetObjectiveRadius() const { return m_fRadius; }
  // As cover: A low cover, B flush-out (a soldier here throws a grenade at a player who
  // hides in cover too long), C over-the-top only (blind fire and throws from this low
  // cover go over its top).
  bool GetFlagA() const { return m_bFlagA; }
  bool GetFlagB() const { return m_bFlagB; }
  bool GetFlagC() const { return m_bFlagC; }
  bool IsLowCover() const { return m_bFlagA; }
  bool IsFlushOut() const { return m_bFlagB; }
  bool IsOverTheTopOnly() const { return m_bFlagC; }
  // From the edge (extra point) `edge`: the point lies on the given side of it along the
  // point's x axis, outside the minimum radius around it and inside the facing cone
  // measured from it (all horizontal).
  bool EdgeSees(const Kovan_Vector3& point, int32_t edge, bool positiveSide) const;
  int32_t GetMode() const { return m_iMode; }
  uint32_t GetMessageValue() const { return m_uMessageValue; }
  const uint32_t* GetLinkedPoints() const { return m_auLinked; }

 private:
  void Migrate(int32_t version);
  Kovan_Vector3 FacingDirection() const;

  uint32_t m_auLinked[3] = {kKovanGuidNone, kKovanGuidNone, kKovanGuidNone};
  uint32_t m_uValueA = 0;
  int32_t m_iMode = 0;
  uint32_t m_uOccupant = kKovanGuidNone;
  float m_fDesirability = kBHDesirabilityFull;
  float m_fRadius = 30.0f;
  float m_fRadiusSquared = 900.0f;
  bool m_bFlagA = false;
  bool m_bFlagB = false;
  bool m_bFlagC = false;
  float m_fCoolDown = 0.0f;
  uint32_t m_uMessageValue = 0;
};

Kovan_GuidTable<BH_ObjectivePoint>& BH_ObjectivePoint_Table();
void BH_ObjectivePoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
