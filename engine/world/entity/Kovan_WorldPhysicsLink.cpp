/*
 * Forwards a box sweep to the installed link, which is kept by pointer and so must stay alive
 * until it is replaced or cleared.
 */
#include "engine/world/entity/Kovan_WorldPhysicsLink.h"

namespace {

const Kovan_World_PhysicsLink* g_pxLink = nullptr;

}  // namespace

void Kovan_World_SetPhysicsLink(const Kovan_World_PhysicsLink* link) { g_pxLink = link; }

Kovan_Vector3 Kovan_World_SweepBox(const Kovan_Bounds& local, const Kovan_Vector3& from,
                                   const Kovan_Vector3& offset) {
  if (g_pxLink == nullptr || g_pxLink->SweepBox == nullptr) return from + offset;
  return g_pxLink->SweepBox(local, from, offset);
}
