/*
 * Turns animation events into sounds, dialogue and voice samples, and keeps a linked list of
 * pooled records on each instance for what has to be followed afterwards. Trigger and the two
 * sustain functions add or mark records; Kovan_Model_UpdateAnimEvents clears the marks, lets the
 * instance raise its events again, then starts, moves or drops what each record stands for. The
 * pool, the count in use and the limit are shared by all instances and have no locking. Audio
 * links are tested for null before each call.
 */
#include "engine/model/Kovan_ModelEvents.h"

#include <new>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Template.h"
#include "engine/core/containers/Kovan_BlockPool.h"
#include "engine/model/Kovan_ModelServices.h"

namespace {

// Built on first use and shared by all instances. It deals in raw memory, so TakeRecord constructs
// the node in place and FreeRecord calls its destructor by hand.
Kovan_BlockPool& Pool() {
  static Kovan_BlockPool pool(kKovanEventRecordsPerBlock, sizeof(Kovan_Animation_AnimEventNode));
  return pool;
}
int32_t g_iInUse = 0;
// A negative limit means no limit, and 0 refuses every new record. Lowering it below the number in
// use frees nothing; it only blocks new records until enough have gone.
int32_t g_iLimit = -1;

// Returns null when the limit is reached or the pool has no memory, and callers then go without
// the record. With a limit of 3, the third record is granted (2 in use) and the fourth is refused.
// The new record is in no list until Push links it.
Kovan_Animation_AnimEventNode* TakeRecord(uint32_t eventId, uint32_t definition, uint32_t raiser,
                                          uint32_t flags) {
  if (g_iLimit >= 0 && g_iInUse >= g_iLimit) return nullptr;
  void* memory = Pool().Alloc();
  if (memory == nullptr) return nullptr;
  ++g_iInUse;
  auto* record = new (memory) Kovan_Animation_AnimEventNode;
  record->m_uEventId = eventId;
  record->m_uDefinition = definition;
  record->m_uRaiser = raiser;
  record->m_uFlags = flags;
  return record;
}

void Push(Kovan_Animation_HierarchyInstance& instance, Kovan_Animation_AnimEventNode* record) {
  record->m_pxNext = instance.m_pxAnimEvents;
  instance.m_pxAnimEvents = record;
}

void StopSound(Kovan_Animation_AnimEventNode& record) {
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  if (record.m_iHandle != -1 && audio.StopSound != nullptr) audio.StopSound(&record.m_iHandle, 0.0f);
  // Cleared even without a stop link, so a second stop does nothing and KeepSustained sees a
  // record with no sound running.
  record.m_iHandle = -1;
}

// Stops what the record started and gives it back to the pool.
void FreeRecord(Kovan_Animation_AnimEventNode* record) {
  // The caller must unlink the record first, as the instance's list is not touched here. One
  // handle field serves both kinds, so the dialogue flag has to pick the matching stop call.
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  if ((record->m_uFlags & kKovanEventRecordDialogue) != 0) {
    if (record->m_iHandle != -1 && audio.StopDialogue != nullptr) audio.StopDialogue(&record->m_iHandle);
  } else {
    StopSound(*record);
  }
  record->~Kovan_Animation_AnimEventNode();
  Pool().Free(record);
  --g_iInUse;
}

// Push adds at the head, so the newest record of an event is found first.
Kovan_Animation_AnimEventNode* FindRecord(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId) {
  for (Kovan_Animation_AnimEventNode* r = instance.m_pxAnimEvents; r != nullptr; r = r->m_pxNext) {
    if (r->m_uEventId == eventId) return r;
  }
  return nullptr;
}

// Events raised without an animation share the raiser 0.
uint32_t RaiserOf(const Kovan_Animation_Template* animation) {
  return animation != nullptr ? animation->m_uNameHash : 0;
}

bool SoundPlayable(uint32_t soundHash) {
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  return soundHash != 0 && audio.SoundExists != nullptr && audio.SoundExists(soundHash);
}

void PlaySound(uint32_t soundHash, int32_t* handle, const Kovan_Vector3& position, uint32_t owner) {
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  if (audio.PlaySound != nullptr) audio.PlaySound(soundHash, handle, position, 1.0f, owner);
}

bool SoundPlaying(int32_t handle) {
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  return handle != -1 && audio.IsSoundPlaying != nullptr && audio.IsSoundPlaying(handle);
}

void MoveSound(int32_t handle, const Kovan_Vector3& point) {
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  if (audio.SetSoundPosition != nullptr) audio.SetSoundPosition(handle, point);
}

// The dialogue record's step; false when the record is to go.
bool KeepDialogue(Kovan_Animation_AnimEventNode& record, const Kovan_Vector3& point, uint32_t owner) {
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  // A handle means the line was started in an earlier step: the record now lives until the line
  // ends, whether or not the event is still raised. Without a handle this is the first step, and
  // the record goes at once if no line could be started.
  if (record.m_iHandle != -1) {
    if (audio.IsDialoguePlaying == nullptr || !audio.IsDialoguePlaying(record.m_iHandle)) return false;
    if (audio.SetDialoguePosition != nullptr) audio.SetDialoguePosition(record.m_iHandle, point);
    return true;
  }
  if (audio.DialogueExists != nullptr && audio.DialogueExists(record.m_uDefinition) &&
      audio.PlayDialogue != nullptr) {
    audio.PlayDialogue(record.m_uDefinition, point, owner, &record.m_iHandle);
  }
  return record.m_iHandle != -1;
}

bool KeepSustained(Kovan_Animation_AnimEventNode& record, const Kovan_Vector3& point, uint32_t owner) {
  // A sustained sound lasts only while its event is raised again in each update.
  if ((record.m_uFlags & kKovanEventRecordRaised) == 0) return false;
  if (SoundPlaying(record.m_iHandle)) {
    MoveSound(record.m_iHandle, point);
    return true;
  }
  // Both the first start and the restart of a sound that has ended come through here. The old
  // handle is given up before a new one is requested. A record whose sound cannot be played is
  // kept, silent, for as long as the event is raised.
  StopSound(record);
  if (SoundPlayable(record.m_uDefinition)) PlaySound(record.m_uDefinition, &record.m_iHandle, point, owner);
  return true;
}

// Follows a one-shot sound until it ends; the raised flag plays no part.
bool KeepTracked(Kovan_Animation_AnimEventNode& record, const Kovan_Vector3& point) {
  if (!SoundPlaying(record.m_iHandle)) return false;
  MoveSound(record.m_iHandle, point);
  return true;
}

void UpdateRecords(Kovan_Animation_HierarchyInstance& instance) {
  // The instance position is the starting value, in case the bone 0 query writes nothing.
  Kovan_Vector3 point = instance.m_xPosition;
  instance.GetBoneTransform(0, &point, nullptr, true);
  const uint32_t owner = instance.m_uOwnerEntity;
  // link points at the pointer that leads to the current record, so the head and later records are
  // unlinked in the same way. If B goes from A, B, C, A's next pointer becomes C and link stays
  // put, so the next pass looks at C.
  for (Kovan_Animation_AnimEventNode** link = &instance.m_pxAnimEvents; *link != nullptr;) {
    Kovan_Animation_AnimEventNode* record = *link;
    bool keep = false;
    if ((record->m_uFlags & kKovanEventRecordDialogue) != 0) {
      keep = KeepDialogue(*record, point, owner);
    } else if ((record->m_uFlags & kKovanEventRecordSustained) != 0) {
      keep = KeepSustained(*record, point, owner);
    } else {
      keep = KeepTracked(*record, point);
    }
    if (keep) {
      link = &record->m_pxNext;
    } else {
      *link = record->m_pxNext;
      // Must follow the unlinking, since m_pxNext lies in the memory given back here.
      FreeRecord(record);
    }
  }
}

}  // namespace

const Kovan_Animation_AnimEvent* Kovan_Model_FindAnimEvent(const Kovan_Animation_HierarchyInstance& instance,
                                                           uint32_t eventId) {
  // The instance's own skeleton wins; after it, held instances are searched depth first in
  // attachment order, and the first match ends the search.
  if (const Kovan_Animation_Hierarchy* skeleton = instance.GetHierarchy(0)) {
    if (const Kovan_Animation_AnimEvent* entry = skeleton->FindAnimEvent(eventId)) return entry;
  }
  for (const Kovan_Animation_Attachment* a = instance.GetFirstAttachment(); a != nullptr; a = a->m_pxNext) {
    const Kovan_Animation_HierarchyInstance* held = a->GetHeldInstance();
    if (held == nullptr) continue;
    if (const Kovan_Animation_AnimEvent* entry = Kovan_Model_FindAnimEvent(*held, eventId)) return entry;
  }
  return nullptr;
}

const Kovan_Animation_AnimEvent* Kovan_Model_FindAnimEventWithFallback(
    const Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
    const Kovan_Animation_Template* animation) {
  const Kovan_Animation_AnimEvent* entry = Kovan_Model_FindAnimEvent(instance, eventId);
  // The animation's own entry counts only when no model in the tree defines the event.
  if (entry == nullptr && animation != nullptr) entry = animation->FindAnimEvent(eventId);
  return entry;
}

// Returns what PlayVoice gives, or 0 when there is no entry, sample key or voice link, so 0 does
// not mean that nothing was started. Sound, dialogue and voice are independent, and one entry can
// start all three.
int32_t Kovan_Model_TriggerAnimEvent(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                                     const Kovan_Animation_Template* animation, const Kovan_Vector3& position,
                                     uint32_t options) {
  const Kovan_Animation_AnimEvent* entry =
      Kovan_Model_FindAnimEventWithFallback(instance, eventId, animation);
  if (entry == nullptr) return 0;
  if (SoundPlayable(entry->m_uSoundEvent)) {
    if ((options & kKovanEventOptionTracked) != 0) {
      // A tracked sound needs a record to hold its handle, so it is not played at all when no
      // record can be had. An untracked one is played without a handle and cannot be moved or
      // stopped from here.
      if (Kovan_Animation_AnimEventNode* record =
              TakeRecord(eventId, entry->m_uSoundEvent, RaiserOf(animation), 0)) {
        Push(instance, record);
        PlaySound(entry->m_uSoundEvent, &record->m_iHandle, position, instance.m_uOwnerEntity);
      }
    } else {
      PlaySound(entry->m_uSoundEvent, nullptr, position, instance.m_uOwnerEntity);
    }
  }
  // Only a record is set up here. The line starts in the next UpdateRecords, at bone 0 and not at
  // the position passed in.
  if (entry->m_uDialogue != 0)
    Kovan_Model_SustainDialogueEvent(instance, eventId, animation, entry->m_uDialogue);
  const Kovan_Model_AudioLink& audio = Kovan_Model_GetAudio();
  if (entry->m_uSampleKey == 0 || audio.PlayVoice == nullptr) return 0;
  Kovan_Model_VoiceRequest request;
  request.m_uSampleKey = entry->m_uSampleKey;
  request.m_fVolume = entry->m_fVolume;
  request.m_fNearDistance = entry->m_fNearDistance;
  request.m_fFarDistance = entry->m_fFarDistance;
  request.m_fRate = entry->m_fRate;
  request.m_xPosition = position;
  return audio.PlayVoice(request);
}

void Kovan_Model_SustainSoundEvent(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                                   const Kovan_Animation_Template* animation) {
  const uint32_t raiser = RaiserOf(animation);
  if (Kovan_Animation_AnimEventNode* record = FindRecord(instance, eventId)) {
    // Only the first raise in an update can change hands. Say raiser 5 holds the record with sound
    // 10 and raiser 7 is first in the next update: if its entry names sound 10 too, the sound runs
    // on without a gap; if it names 12, sound 10 is stopped and KeepSustained starts 12. A second
    // raiser in the same update only replaces m_uRaiser.
    const bool changedHands =
        (record->m_uFlags & kKovanEventRecordRaised) == 0 && record->m_uRaiser != raiser;
    if (changedHands && (record->m_uFlags & kKovanEventRecordSustained) != 0) {
      const Kovan_Animation_AnimEvent* entry =
          Kovan_Model_FindAnimEventWithFallback(instance, eventId, animation);
      if (entry != nullptr && entry->m_uDialogue != 0) {
        // The record is found again there and turned into a dialogue record, which also marks it
        // raised.
        Kovan_Model_SustainDialogueEvent(instance, eventId, animation, entry->m_uDialogue);
        return;
      }
      const uint32_t sound = entry != nullptr ? entry->m_uSoundEvent : 0;
      // Without an entry the definition becomes 0, which is not playable, so the record stays
      // silent.
      if (entry == nullptr || sound != record->m_uDefinition) {
        StopSound(*record);
        record->m_uDefinition = sound;
      }
    }
    record->m_uRaiser = raiser;
    record->m_uFlags |= kKovanEventRecordRaised;
    return;
  }
  const Kovan_Animation_AnimEvent* entry =
      Kovan_Model_FindAnimEventWithFallback(instance, eventId, animation);
  if (entry == nullptr) return;
  // Dialogue takes precedence: an entry that has both is sustained as dialogue only.
  if (entry->m_uDialogue != 0) {
    Kovan_Model_SustainDialogueEvent(instance, eventId, animation, entry->m_uDialogue);
    return;
  }
  // No sound is started here; KeepSustained does that when UpdateRecords reaches the record.
  if (Kovan_Animation_AnimEventNode* record = TakeRecord(
          eventId, entry->m_uSoundEvent, raiser, kKovanEventRecordSustained | kKovanEventRecordRaised)) {
    Push(instance, record);
  }
}

void Kovan_Model_SustainDialogueEvent(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                                      const Kovan_Animation_Template* animation, uint32_t dialogueHash) {
  if (Kovan_Animation_AnimEventNode* record = FindRecord(instance, eventId)) {
    if ((record->m_uFlags & kKovanEventRecordDialogue) == 0) {
      // The sound's handle must be cleared before the flags change, or KeepDialogue would take it
      // for a running line and never start the new one.
      StopSound(*record);
      // The sustained flag is dropped, so the record no longer depends on being raised in each
      // update.
      record->m_uFlags = (record->m_uFlags & kKovanEventRecordRaised) | kKovanEventRecordDialogue;
      record->m_uDefinition = dialogueHash;
      record->m_uRaiser = RaiserOf(animation);
    }
    // A record that already is dialogue keeps its line, even if another dialogueHash is passed.
    record->m_uFlags |= kKovanEventRecordRaised;
    return;
  }
  if (Kovan_Animation_AnimEventNode* record = TakeRecord(
          eventId, dialogueHash, RaiserOf(animation), kKovanEventRecordDialogue | kKovanEventRecordRaised)) {
    Push(instance, record);
  }
}

void Kovan_Model_UpdateAnimEvents(Kovan_Animation_HierarchyInstance& instance) {
  // Clearing has to come before RaisePlayerEvents, and UpdateRecords after it: a sustained record
  // not marked in between is dropped. A sustain call made before this function therefore does not
  // keep a sound alive by itself.
  for (Kovan_Animation_AnimEventNode* r = instance.m_pxAnimEvents; r != nullptr; r = r->m_pxNext) {
    r->m_uFlags &= ~kKovanEventRecordRaised;
  }
  instance.RaisePlayerEvents();
  UpdateRecords(instance);
  // Held instances have lists of their own and go through the same steps.
  for (Kovan_Animation_Attachment* a = instance.GetFirstAttachment(); a != nullptr; a = a->m_pxNext) {
    if (Kovan_Animation_HierarchyInstance* held = a->GetHeldInstance()) Kovan_Model_UpdateAnimEvents(*held);
  }
}

// Empties this instance's list only; held instances are not visited.
void Kovan_Model_StopAllAnimEvents(Kovan_Animation_HierarchyInstance& instance) {
  while (Kovan_Animation_AnimEventNode* record = instance.m_pxAnimEvents) {
    instance.m_pxAnimEvents = record->m_pxNext;
    FreeRecord(record);
  }
}

int32_t Kovan_Model_GetEventRecordsInUse() { return g_iInUse; }

void Kovan_Model_ReleaseEventPool() {
  // Does nothing while any record is in use, because instances would be left with pointers into
  // released memory.
  if (g_iInUse == 0) Pool().DestroyBlock();
}

void Kovan_Model_LimitEventRecords(int32_t records) { g_iLimit = records; }
