/*
 * Builds the lamp's entity record and the two timed messages that switch it; the shared guid ties
 * the messages to the entity, so both must keep using it.
 */
#include "tools/sample/Kovan_SampleLamp.h"

#include "tools/chunks/Kovan_LightFixtureRecordWriter.h"

namespace {

constexpr uint16_t kTypeLamp = 0x8045;
constexpr uint16_t kMsgLampState = 0x804D;
// Zero means lit, the reverse of a usual flag, so a zeroed payload asks for on.
constexpr uint32_t kLampOn = 0, kLampOff = 1;
constexpr uint32_t kKinematic = 3;

Kovan_Bytes StatePayload(uint32_t state) {
  Kovan_ByteWriter out;
  out.U32(state);
  return out.Bytes();
}

}  // namespace

void Kovan_SampleLamp_AddEntities(Kovan_ChunkWriter& chunks) {
  Kovan_LightFixtureRecordDesc lamp;
  lamp.m_xLight.m_fRadius = 6.0f;
  lamp.m_xLight.m_afColour[1] = 0.6f;
  lamp.m_xLight.m_afColour[2] = 0.3f;
  // A kinematic body out of everyone's way (it takes no collisions): it hangs where placed.
  lamp.m_xBody.m_uMotion = kKinematic;
  constexpr float kAt[3] = {1.0f, -1.5f, 6.0f};
  lamp.m_xServer.m_xPhysics.m_xPosition = {kAt[0], kAt[1], kAt[2]};
  // The light holds a position apart from the body's; filling both from kAt keeps the glow at the
  // fixture, 1.5 above the floor as y grows downwards.
  for (int i = 0; i < 3; ++i) lamp.m_xLight.m_afPosition[i] = kAt[i];
  lamp.m_xServer.m_xPhysics.m_fHealth = 10.0f;
  lamp.m_xServer.m_xPhysics.m_fMaxHealth = 10.0f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleLampGuid, kTypeLamp, Kovan_LightFixtureRecord_Write(lamp));
}

std::vector<Kovan_EventActionDesc> Kovan_SampleLamp_StartActions() {
  // Both delays count from the start event, not from each other: 1.5 and 2.0 leave half a second
  // dark.
  return {Kovan_EventActionDesc{kMsgLampState, kKovanSampleLampGuid, 1.5f, 1.0f, 0, StatePayload(kLampOff)},
          Kovan_EventActionDesc{kMsgLampState, kKovanSampleLampGuid, 2.0f, 1.0f, 0, StatePayload(kLampOn)}};
}
