/*
 * Places a prop and builds the timed blow that destroys it, in two separate halves: one writes
 * chunks, the other returns the action for the level's start event. The halves meet only through
 * the shared guid, position and health constants, so changing one of these keeps the blow aimed at
 * the prop and strong enough to break it.
 */
#include "tools/sample/Kovan_SampleObjects.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"
#include "tools/render/Kovan_RenderSample.h"

namespace {

constexpr uint16_t kTypePhysicsObject = 7;
constexpr uint16_t kMsgDamageRequest = 0x8087;
constexpr uint32_t kPhysicsHasModel = 0x400;
constexpr float kHealth = 10.0f;

}  // namespace

void Kovan_SampleObjects_AddChunks(Kovan_ChunkWriter& chunks) {
  // One hash serves as both the effect group's id and the prop's model id; the break effect
  // belongs to the model, so the two must stay equal.
  const uint32_t model = Kovan_Hash_NameNoCase(kKovanSampleTwoBonesModel);
  // A model group: it spawns the model under its id where the prop breaks.
  Kovan_EnvChunk_AddFrag(chunks, Kovan_FXGroup{model, {}, true});
  Kovan_BodyRecordDesc body;
  body.m_uMotion = 0;
  Kovan_ServerObjectRecordDesc server;
  Kovan_PhysicsRecordDesc& physics = server.m_xPhysics;
  physics.m_xPosition = {kKovanSampleBreakablePosition[0], kKovanSampleBreakablePosition[1],
                         kKovanSampleBreakablePosition[2]};
  physics.m_uModelId = model;
  physics.m_uPhysicsFlags = kPhysicsHasModel;
  physics.m_fHealth = kHealth;
  physics.m_fMaxHealth = kHealth;
  physics.m_uObjectFlags = 1;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleBreakableGuid, kTypePhysicsObject,
                        Kovan_PhysicsObjectRecord_Write(body, server));
}

std::vector<Kovan_EventActionDesc> Kovan_SampleObjects_StartActions() {
  constexpr float kBreakDelay = 2.0f;
  Kovan_DamagePayloadDesc blow;
  blow.m_uTarget = kKovanSampleBreakableGuid;
  // Twice the prop's health, 20 against 10, so a single blow is enough.
  blow.m_fAmount = kHealth * 2.0f;
  for (int axis = 0; axis < 3; ++axis) blow.m_afPosition[axis] = kKovanSampleBreakablePosition[axis];
  blow.m_afDirection[0] = 1.0f;
  return {Kovan_EventActionDesc{kMsgDamageRequest, kKovanSampleBreakableGuid, kBreakDelay, 1.0f, 0,
                                Kovan_DamageRequestPayload_Write(blow)}};
}
