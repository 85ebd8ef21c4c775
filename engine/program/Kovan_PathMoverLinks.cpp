/*
 * Binds the path movers' sound link to the sound events through a constant table of three
 * functions. Play resolves the event by its hash, and only a looping event fills the handle that
 * Stop later takes.
 */
#include "engine/program/Kovan_PathMoverLinks.h"

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"

namespace {

// Only a looping event is kept: a one-shot ends by itself and needs no handle.
bool Play(uint32_t eventHash, const Kovan_Vector3& position, uint32_t sourceGuid, int32_t* handle) {
  *handle = -1;
  Kovan_SoundEvent* event = Kovan_SoundEvent_Find(eventHash);
  if (event == nullptr) return false;
  const bool keep = (event->m_uFlags & kKovanSoundEventLoop) != 0;
  Kovan_SoundEvent_Play(event, keep ? handle : nullptr, &position, 1.0f, sourceGuid);
  return true;
}

void Stop(int32_t* handle) { Kovan_SoundEvent_Stop(handle, 0.0f); }

const Kovan_PathMoverSoundLink kLink{&Play, &Stop, &Kovan_SoundEvent_SetPosition};

}  // namespace

void Kovan_PathMoverLinks_Install() { Kovan_PathMover_SetSoundLink(&kLink); }

void Kovan_PathMoverLinks_Remove() { Kovan_PathMover_SetSoundLink(nullptr); }

const Kovan_PathMoverSoundLink& Kovan_PathMoverLinks_SoundLink() { return kLink; }
