#include "engine/model/Kovan_ModelLifecycle.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/model/Kovan_ModelEvents.h"
#include "engine/model/Kovan_ModelLighting.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/render/Kovan_Render_SortedList.h"

namespace {

Kovan_Anim_PresentationLink MakeLink() {
  Kovan_Anim_PresentationLink link;
  link.TriggerAnimEvent = [](Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                             const Kovan_Animation_Template& animation, const Kovan_Vector3& position,
                             uint32_t options) { Kovan_Model_TriggerAnimEvent(instance, eventId, &animation, position, options); };
  link.SustainSoundEvent = [](Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                              const Kovan_Animation_Template& animation) {
    Kovan_Model_SustainSoundEvent(instance, eventId, &animation);
  };
  link.UpdateAnimEvents = Kovan_Model_UpdateAnimEvents;
  link.SubmitInstance = [](Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3& position,
                           const Kovan_Matrix33& orientation, uint32_t flags) {
    Kovan_Model_InvalidateLighting(instance);
    Kovan_Animation_SubmitInstance(instance, position, orientation, flags);
  };
  link.ReleaseInstance = [](Kovan_Animation_HierarchyInstance& instance) {
    Kovan_Model_StopAllAnimEvents(instance);
    Kovan_Model_ReleaseLighting(instance);
  };
  return link;
}

const Kovan_Anim_PresentationLink g_xLink = MakeLink();

}  // namespace

void Kovan_Model_Init() {
  Kovan_Animation_SetPresentationLink(&g_xLink);
  Kovan_Model_InstallSortedListFunctions();
}

void Kovan_Model_Reset() { Kovan_Model_ReleaseEventPool(); }

void Kovan_Model_Shutdown() {
  Kovan_Render_SortedList_SetModelFunctions({});
  Kovan_Animation_SetPresentationLink(nullptr);
  Kovan_Model_ReleaseEventPool();
}
