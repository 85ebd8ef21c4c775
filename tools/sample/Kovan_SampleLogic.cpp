#include "tools/sample/Kovan_SampleLogic.h"

#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "tools/sample/Kovan_SamplePopulation.h"

namespace {

constexpr uint16_t kMsgCountUp = 5;
constexpr uint16_t kMsgTrigger = 5;
constexpr uint16_t kMsgDisable = 4;
constexpr uint16_t kMsgObjectiveComplete = 96;
constexpr uint16_t kTypeTimer = 1;
constexpr uint16_t kTypeCounter = 13;
constexpr uint16_t kTypeObjective = 79;
constexpr uint16_t kTypeTeleporter = 68;
constexpr uint16_t kTypeTeleportTarget = 69;
constexpr uint16_t kTypeViewTrigger = 35;
constexpr uint16_t kTypeActorVolume = 20;
constexpr uint16_t kTypeTriggerBox = 0x800C;
constexpr uint16_t kTypeSpawnPoint = 41;
constexpr int32_t kSubjectPlayers = 1 << 2;
constexpr uint32_t kTeleporterOnWithFade = 3;
constexpr uint32_t kTimerRepeat = 1;
constexpr int32_t kTicksToComplete = 1;
constexpr uint16_t kLinkOnObjectiveComplete = 13;
constexpr uint16_t kLevelStartEvent = 0;

}  // namespace

std::vector<Kovan_EventSlotDesc> Kovan_SampleLogic_Events() {
  return {Kovan_EventSlotDesc{
              true,
              {Kovan_EventActionDesc{kMsgCountUp, kKovanSampleCounterGuid, 0.0f, 1.0f, 0, {}},
               Kovan_EventActionDesc{kMsgTrigger, kKovanSampleTeleporterGuid, 0.0f, 1.0f, 0, {}},
               // One move behind the fade: the timer ticks every second for as long as the
               // level plays, and a fade each second would hide the hall.
               Kovan_EventActionDesc{kMsgDisable, kKovanSampleTeleporterGuid, 0.5f, 1.0f, 0, {}}}},
          Kovan_EventSlotDesc{
              true,
              {Kovan_EventActionDesc{kMsgObjectiveComplete, kKovanSampleObjectiveGuid, 0.0f, 1.0f, 0, {}},
               Kovan_EventActionDesc{kMsgTrigger, kKovanSampleCheckpointGuid, 0.0f, 1.0f, 0, {}}}}};
}

void Kovan_SampleLogic_AddEntities(Kovan_ChunkWriter& chunks, uint16_t firstSlot) {
  const uint16_t tick = firstSlot;
  const uint16_t reached = firstSlot + 1;
  Kovan_TimerRecordDesc timer;
  timer.m_xTrigger.m_auEvents[2] = tick;
  timer.m_fDuration = 1.0f;
  timer.m_fRemaining = 1.0f;
  timer.m_uFlags = kTimerRepeat;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleTimerGuid, kTypeTimer, Kovan_TimerRecord_Write(timer));
  Kovan_CounterRecordDesc counter;
  counter.m_axThresholds = {{1, kTicksToComplete, reached, 1}};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleCounterGuid, kTypeCounter, Kovan_CounterRecord_Write(counter));
  Kovan_GameObjectiveRecordDesc objective;
  objective.m_xObjective.m_uNumber = 1;
  objective.m_uSlot = 0;
  // Entities enabled from the level's start are never "activated", so the objective's
  // completion, a second in, is what sets the level's start event off.
  objective.m_xObjective.m_xServer.m_axLinks = {{kLinkOnObjectiveComplete, kLevelStartEvent}};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleObjectiveGuid, kTypeObjective,
                        Kovan_GameObjectiveRecord_Write(objective));
  // A blue fade that moves the player half a metre along the front of the hall, looking
  // into it as it starts.
  Kovan_TeleportTargetRecordDesc target;
  target.m_afPosition[0] = 7.5f;
  target.m_afPosition[2] = 1.9f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleTargetGuid, kTypeTeleportTarget,
                        Kovan_TeleportTargetRecord_Write(target));
  Kovan_TeleporterRecordDesc teleporter;
  teleporter.m_uFlags = kTeleporterOnWithFade;
  teleporter.m_uColour = 0xFF0000FFu;
  teleporter.m_auDestinations = {kKovanSampleTargetGuid};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleTeleporterGuid, kTypeTeleporter,
                        Kovan_TeleporterRecord_Write(teleporter));
  // The middle of the hall, seen from anywhere in it by a view turned towards it.
  Kovan_ViewTriggerRecordDesc view;
  view.m_fFar = 40.0f;
  view.m_fConeMin = 0.5f;
  view.m_fHoldTime = 0.5f;
  view.m_afPoint[0] = 5.0f;
  view.m_afPoint[1] = 1.0f;
  view.m_afPoint[2] = 5.0f;
  view.m_uViewFlags = 1u << 2;  // the hold restarts whenever the view turns away
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleViewTriggerGuid, kTypeViewTrigger,
                        Kovan_ViewTriggerRecord_Write(view));
  // Around the player's start at (7, 0, 1.9) and the teleport's place half a metre on,
  // half a metre deep either side: the scripted walk forward to the cover leaves it.
  Kovan_BoxTriggerRecordDesc start;
  start.m_iSubjectMask = kSubjectPlayers;
  start.m_axBoxes = {{{6.0f, 8.5f, -1.0f, 3.0f, 1.4f, 2.4f}, {0, 0, 0, 1}}};
  start.m_bCameraWord = true;  // the actor volume's trailing word
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleStartVolumeGuid, kTypeActorVolume,
                        Kovan_BoxTriggerRecord_Write(start));
  // Across the hall's far end, behind the sentry gun; it draws nothing.
  Kovan_BoxTriggerRecordDesc farEnd;
  farEnd.m_iSubjectMask = kSubjectPlayers;
  farEnd.m_axBoxes = {{{-8.0f, 0.0f, 0.0f, 3.0f, 21.0f, 22.0f}, {0, 0, 0, 1}}};
  farEnd.m_bCameraWord = true;  // the trigger box's trailing word
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleTriggerBoxGuid, kTypeTriggerBox,
                        Kovan_BoxTriggerRecord_Write(farEnd));
  // Beside the player's start, facing into the hall as the player does.
  Kovan_PlaceSpawnPointRecordDesc spawn;
  spawn.m_afPosition[0] = 6.0f;
  spawn.m_afPosition[2] = 1.9f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSamplePlaceSpawnPointGuid, kTypeSpawnPoint, Kovan_PlaceSpawnPointRecord_Write(spawn));
}
