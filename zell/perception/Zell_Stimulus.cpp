/*
 * Works out a stimulus's direction and distance, hands out serials starting at 1 and picks a
 * target id that still exists.
 */
#include "zell/perception/Zell_Stimulus.h"

namespace {

uint32_t g_uSerial = 0;

}  // namespace

void Zell_Stimulus::AimFrom(const Kovan_Vector3& perceiver) {
  const Kovan_Vector3 offset = m_xSourcePosition - perceiver;
  m_fDistance = offset.Length();
  // At distance 0 there is no direction, and dividing would fail.
  m_xDirection = m_fDistance > 0.0f ? offset * (1.0f / m_fDistance) : Kovan_Vector3{};
}

uint32_t Zell_Stimulus_NextSerial() { return ++g_uSerial; }

uint32_t Zell_Stimulus_GetValidTargetId(const Zell_Stimulus& stimulus, bool (*actorExists)(uint32_t id)) {
  if (stimulus.m_uSourceId == kZellNoEntity) return kZellNoEntity;
  if (actorExists(stimulus.m_uSourceId)) return stimulus.m_uSourceId;
  // The second id is tried after the source is gone.
  return actorExists(stimulus.m_uSecondId) ? stimulus.m_uSecondId : kZellNoEntity;
}
