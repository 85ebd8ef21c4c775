/*
 * Keeps a short list of actors around an owner, which each Update either refills from the actors
 * offered or only measures again by id.
 */
#include "game/ai/BH_AINearby.h"

namespace {

void Measure(const BH_AINearbyActor& actor, const Kovan_Vector3& position, BH_AINearbyEntry* entry) {
  entry->m_xDirection = position - actor.m_xPosition;
  entry->m_fDistance = entry->m_xDirection.Normalise();
  entry->m_uFlags = actor.m_fFraction > 0.0f && actor.m_fFraction < 1.0f ? 1u : 0u;
}

}  // namespace

void BH_AINearbyTable::Update(float dt, uint32_t ownerId, const Kovan_Vector3& position, float radius,
                              std::span<const BH_AINearbyActor> actors, FindActor find) {
  m_fTimer -= dt;
  if (m_fTimer > 0.0f) {
    Refresh(position, find);
    return;
  }
  Scan(ownerId, position, radius, actors);
  // Adding the period carries the overshoot over, so scans keep their average rate: a timer at
  // -0.02 restarts at 0.105.
  m_fTimer += kBHAINearbyPeriod;
}

void BH_AINearbyTable::Scan(uint32_t ownerId, const Kovan_Vector3& position, float radius,
                            std::span<const BH_AINearbyActor> actors) {
  m_iCount = 0;
  for (const BH_AINearbyActor& actor : actors) {
    // A full table ends the scan, so a nearer actor offered later is not considered.
    if (m_iCount == kBHAINearbySlots) return;
    if (actor.m_uId == ownerId || actor.m_uId == m_uExcludedId || !actor.m_bActive) continue;
    if (m_bSkipDead && actor.m_fHealth <= 0.0f) continue;
    BH_AINearbyEntry entry;
    entry.m_uType = actor.m_uType;
    entry.m_uId = actor.m_uId;
    Measure(actor, position, &entry);
    if (entry.m_fDistance < radius) m_axEntries[m_iCount++] = entry;
  }
}

void BH_AINearbyTable::Refresh(const Kovan_Vector3& position, FindActor find) {
  for (int32_t i = 0; i < m_iCount; ++i) {
    BH_AINearbyActor actor;
    // Only the measurements change here: an actor who has since died or left the radius keeps his
    // entry until the next scan, and one who is gone keeps his last values.
    if (find != nullptr && find(m_axEntries[i].m_uId, &actor)) Measure(actor, position, &m_axEntries[i]);
  }
}
