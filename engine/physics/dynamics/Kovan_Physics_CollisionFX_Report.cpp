/*
 * Collects impact reports in a singly linked list whose nodes come from a shared record pool. Both
 * report functions fill a record and hand it to PushReport, which copies it into pool memory and
 * links it at the head; the iterator then walks from that head. The pool and the head have to be
 * reset together, because the list points into pool memory.
 */
#include "engine/physics/dynamics/Kovan_Physics_CollisionFX_Report.h"

#include "engine/physics/dynamics/Kovan_Physics_RecordPool.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"

namespace {

Kovan_Physics_CollisionFX_Report* g_pReports = nullptr;

Kovan_Physics_RecordPool& ReportPool() {
  static Kovan_Physics_RecordPool pool(32, sizeof(Kovan_Physics_CollisionFX_Report));
  return pool;
}

void PushReport(const Kovan_Physics_CollisionFX_Report& filled) {
  void* memory = ReportPool().Alloc();
  if (memory == nullptr) {
    // With no memory left the report is dropped and the loss logged; the list stays as it was.
    Kovan_Physics_PoolLog_Loss(kKovanPoolImpactReports);
    return;
  }
  Kovan_Physics_CollisionFX_Report* report = static_cast<Kovan_Physics_CollisionFX_Report*>(memory);
  *report = filled;
  // Set after the copy, which would otherwise overwrite the link with the null from the filled
  // record.
  report->m_pNext = g_pReports;
  g_pReports = report;
}

}  // namespace

void Kovan_Physics_CollisionFX_Report::Init() {
  m_xPoint = {};
  m_xVelocity = {};
  m_xNormal = {0.0f, -1.0f, 0.0f, 0.0f};
  m_uFirstOwner = kKovanNoOwnerEntity;
  m_uSecondOwner = 0;
  m_uTriangle = 0;
  m_pNext = nullptr;
}

void Kovan_Physics_ReportBodyImpact(const Kovan_Vector4& point, const Kovan_Vector4& velocity,
                                    uint32_t firstOwner, uint32_t secondOwner, const Kovan_Vector4& normal) {
  PushReport({point, velocity, normal, firstOwner, secondOwner, 0, nullptr});
}

void Kovan_Physics_ReportEnvironmentImpact(const Kovan_Vector4& point, const Kovan_Vector4& velocity,
                                           const Kovan_Vector4& normal, uint32_t owner, uint32_t triangleId) {
  PushReport({point, velocity, normal, owner, 0, triangleId, nullptr});
}

void Kovan_Physics_FreeImpactReports() {
  ReportPool().Recycle();
  g_pReports = nullptr;
}

void Kovan_Physics_ReleaseImpactReports() {
  ReportPool().Release();
  g_pReports = nullptr;
}

void Kovan_Physics_ClearImpactReportList() { g_pReports = nullptr; }

// Reports pushed after this call go in front of the current one, so this walk does not meet them.
void Kovan_Physics_ImpactReportIterator::Begin() { m_pCurrent = g_pReports; }

void Kovan_Physics_ImpactReportIterator::Next() {
  if (m_pCurrent != nullptr) m_pCurrent = m_pCurrent->m_pNext;
}
