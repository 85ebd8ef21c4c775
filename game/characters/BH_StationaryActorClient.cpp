/*
 * Keeps a stationary client actor's look target as two timed samples and blends between them when
 * asked. ApplyProperties restarts the history from the model's orientation, SetLookTarget feeds
 * it, and GetLookTarget evaluates it at the frame clock's scaled total. The times passed in must
 * therefore be on that same clock.
 */
#include "game/characters/BH_StationaryActorClient.h"

#include <algorithm>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "game/objects/BH_GuidTable.h"

namespace {

BH_GuidTable<BH_StationaryActorClient> g_xStationaryClients;

float Now() { return Kovan_Time_GetClock().scaledTotal; }

}  // namespace

void BH_LookHistory::Reset(const Kovan_Vector3& point, float now) {
  m_axSamples[0] = m_axSamples[1] = point;
  m_afTimes[0] = now;
  // The negative time makes Get return the newer sample unblended until Add overwrites this slot.
  m_afTimes[1] = -1.0f;
  m_iNext = 1;
}

bool BH_LookHistory::Add(const Kovan_Vector3& point, float time) {
  const int32_t newest = 1 - m_iNext;
  if (time <= m_afTimes[newest]) return false;
  m_axSamples[m_iNext] = point;
  m_afTimes[m_iNext] = time;
  m_iNext = newest;
  return true;
}

Kovan_Vector3 BH_LookHistory::Get(float now) const {
  const int32_t newer = 1 - m_iNext, older = m_iNext;
  const float t0 = m_afTimes[older], t1 = m_afTimes[newer];
  // One sample only (or none): nothing to blend between.
  if (t0 < 0.0f || t1 <= t0) return m_axSamples[newer];
  // With samples at 2.0 and 2.5, a query at 2.75 gives 0.25 / 0.5 = 0.5, halfway; from 3.0 on the
  // newer sample holds.
  const float s = std::clamp((now - t1) / (t1 - t0), 0.0f, 1.0f);
  return m_axSamples[older] * (1.0f - s) + m_axSamples[newer] * s;
}

BH_StationaryActorClient* BH_StationaryActorClient_Find(uint32_t guid) {
  return g_xStationaryClients.Find(guid);
}
int32_t BH_StationaryActorClient_Count() { return g_xStationaryClients.Count(); }

BH_StationaryActorClient::BH_StationaryActorClient(uint16_t typeWord) : BH_CharacterClient(typeWord) {
  g_xStationaryClients.Insert(this);
}

BH_StationaryActorClient::~BH_StationaryActorClient() { g_xStationaryClients.Remove(this); }

void BH_StationaryActorClient::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_CharacterClient::ApplyProperties(properties);
  Kovan_Matrix33 orientation;
  GetLatestOrientationMatrix(&orientation);
  m_xLook.Reset(orientation.GetColumn(2), Now());
}

void BH_StationaryActorClient::SetLookTarget(const Kovan_Vector3& point, float time) {
  m_xLook.Add(point, time < 0.0f ? Now() : time);
}

Kovan_Vector3 BH_StationaryActorClient::GetLookTarget() const { return m_xLook.Get(Now()); }
