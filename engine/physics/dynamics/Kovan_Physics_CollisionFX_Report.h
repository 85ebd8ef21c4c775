#pragma once
// Impact reports: one list per stepped frame, newest first, read by the collision
// effects. Reports come from a block pool of 32 and are freed whole at the start of
// every frame that steps.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct alignas(16) Kovan_Physics_CollisionFX_Report {
  Kovan_Vector4 m_xPoint;
  Kovan_Vector4 m_xVelocity;  // per second
  Kovan_Vector4 m_xNormal;
  uint32_t m_uFirstOwner;
  uint32_t m_uSecondOwner;  // 0 for an environment impact
  uint32_t m_uTriangle;     // 0 for a body impact
  Kovan_Physics_CollisionFX_Report* m_pNext;

  // A report a reader builds for itself: normal (0, -1, 0), first owner 999.
  void Init();
};

void Kovan_Physics_ReportBodyImpact(const Kovan_Vector4& point, const Kovan_Vector4& velocity,
                                    uint32_t firstOwner, uint32_t secondOwner, const Kovan_Vector4& normal);
void Kovan_Physics_ReportEnvironmentImpact(const Kovan_Vector4& point, const Kovan_Vector4& velocity,
                                           const Kovan_Vector4& normal, uint32_t owner, uint32_t triangleId);
// Every report free again (storage kept) and the list empty: start of a stepped frame.
void Kovan_Physics_FreeImpactReports();
// Frees the report storage too (world reset and shutdown).
void Kovan_Physics_ReleaseImpactReports();
// Empties the list head only (world init).
void Kovan_Physics_ClearImpactReportList();

class Kovan_Physics_ImpactReportIterator {
 public:
  void Begin();
  bool IsValid() const { return m_pCurrent != nullptr; }
  void Next();
  const Kovan_Physics_CollisionFX_Report* Get() const { return m_pCurrent; }

 private:
  const Kovan_Physics_CollisionFX_Report* m_pCurrent = nullptr;
};
