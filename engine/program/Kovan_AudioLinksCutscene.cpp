// Apart from the other audio links: the cutscene actors' and the sound events' headers
// each name the guid of no entity.
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/program/Kovan_AudioLinks.h"

bool Kovan_AudioLinks_CutsceneActorPosition(uint32_t guid, Kovan_Vector3* position) {
  const Kovan_CutsceneActor* actor = Kovan_CutsceneManager_Get().FindActorByEntity(guid);
  if (actor == nullptr) return false;
  *position = actor->GetPosition();
  return true;
}
