#pragma once
// The animation events of an instance: sounds, dialogue lines and voices started at the
// model's root bone when its players raise events, sustained sounds kept alive while
// they are raised, and the tracked records that follow the model until they end. The
// records of all instances come from one block pool; a record's first word is the
// handle slot the audio writes.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Animation_Template;
struct Kovan_Animation_AnimEvent;

inline constexpr uint32_t kKovanEventRecordRaised = 0x1u;
inline constexpr uint32_t kKovanEventRecordDialogue = 0x2u;
inline constexpr uint32_t kKovanEventRecordSustained = 0x4u;
// Trigger option: keep a record that follows the model while the sound plays.
inline constexpr uint32_t kKovanEventOptionTracked = 0x1u;
inline constexpr uint32_t kKovanEventRecordsPerBlock = 32;

struct Kovan_Animation_AnimEventNode {
  int32_t m_iHandle = -1;  // first: the audio's handle slot
  uint32_t m_uEventId = 0;
  uint32_t m_uDefinition = 0;
  uint32_t m_uRaiser = 0;
  uint32_t m_uFlags = 0;
  Kovan_Animation_AnimEventNode* m_pxNext = nullptr;
};

// The event table of slot 0's hierarchy, else of the instances held by attachments (in
// list order, depth first); with the fallback, last the template's own table.
const Kovan_Animation_AnimEvent* Kovan_Model_FindAnimEvent(const Kovan_Animation_HierarchyInstance& instance,
                                                           uint32_t eventId);
const Kovan_Animation_AnimEvent* Kovan_Model_FindAnimEventWithFallback(
    const Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
    const Kovan_Animation_Template* animation);

// Fires an event once; the voice start's result, else 0.
int32_t Kovan_Model_TriggerAnimEvent(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                                     const Kovan_Animation_Template* animation, const Kovan_Vector3& position,
                                     uint32_t options);
void Kovan_Model_SustainSoundEvent(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                                   const Kovan_Animation_Template* animation);
void Kovan_Model_SustainDialogueEvent(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                                      const Kovan_Animation_Template* animation, uint32_t dialogueHash);
// Once a frame: raised bits cleared, players raise their events, records follow the
// model or end; then the same for every instance held by an attachment.
void Kovan_Model_UpdateAnimEvents(Kovan_Animation_HierarchyInstance& instance);
void Kovan_Model_StopAllAnimEvents(Kovan_Animation_HierarchyInstance& instance);

// Records taken from the pool and not given back.
int32_t Kovan_Model_GetEventRecordsInUse();
// The reset list's: the pool's storage freed when no record is in use.
void Kovan_Model_ReleaseEventPool();
// Tests: the pool yields nothing once `records` are in use (-1: no limit).
void Kovan_Model_LimitEventRecords(int32_t records);
