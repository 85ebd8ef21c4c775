/*
 * Fills tables of function pointers and installs them in the animation, render and entity layers,
 * so that those layers reach model code through the tables. Control comes back through the
 * captureless lambdas here, which mostly adapt argument types and forward the call.
 * Kovan_Model_Init hands over the two namespace-scope tables by address and builds the others for
 * the call. Kovan_Model_Shutdown puts null or empty tables in their place before it releases the
 * event-record pool.
 */
#include "engine/model/Kovan_ModelLifecycle.h"

#include <cstring>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/model/Kovan_ModelEvents.h"
#include "engine/model/Kovan_ModelLighting.h"
#include "engine/model/Kovan_ModelShapes.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/Kovan_Render_UvAnimation.h"
#include "engine/render_physics/Kovan_Render_AnimatedObjects.h"
#include "engine/world/entity/Kovan_EntityPasses.h"

namespace {

Kovan_Anim_PresentationLink MakeLink() {
  Kovan_Anim_PresentationLink link;
  link.TriggerAnimEvent = [](Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                             const Kovan_Animation_Template& animation, const Kovan_Vector3& position,
                             uint32_t options) {
    Kovan_Model_TriggerAnimEvent(instance, eventId, &animation, position, options);
  };
  link.SustainSoundEvent = [](Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                              const Kovan_Animation_Template& animation) {
    Kovan_Model_SustainSoundEvent(instance, eventId, &animation);
  };
  link.UpdateAnimEvents = Kovan_Model_UpdateAnimEvents;
  link.SubmitInstance = [](Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3& position,
                           const Kovan_Matrix33& orientation, uint32_t flags) {
    // The applied mark is cleared before the submission, so the next apply gathers lighting again
    // instead of keeping what an earlier one gathered.
    Kovan_Model_InvalidateLighting(instance);
    Kovan_Animation_SubmitInstance(instance, position, orientation, flags);
  };
  // Ends both things the model layer holds for an instance: its running events and its lighting
  // sample.
  link.ReleaseInstance = [](Kovan_Animation_HierarchyInstance& instance) {
    Kovan_Model_StopAllAnimEvents(instance);
    Kovan_Model_ReleaseLighting(instance);
  };
  link.RequestShadows = Kovan_Model_RequestShadows;
  link.RenderShadow = Kovan_Model_RenderShadow;
  return link;
}

// Installed by address, so it has to stay alive and unchanged until Kovan_Model_Shutdown passes
// null.
const Kovan_Anim_PresentationLink g_xLink = MakeLink();

// What a render object asks of the animated instance it owns or hangs on.
Kovan_Render_AnimatedFunctions RenderObjectFunctions() {
  Kovan_Render_AnimatedFunctions functions;
  functions.destroy = [](Kovan_Animation_HierarchyInstance* instance) { delete instance; };
  functions.setParent = [](Kovan_Animation_HierarchyInstance* instance,
                           Kovan_Animation_HierarchyInstance* parent) { instance->m_pxParent = parent; };
  functions.rootOwnerId = [](const Kovan_Animation_HierarchyInstance* instance) {
    // Climbs the parent links: for a weapon on a rider on a horse, the answer is the horse's owner
    // entity. The chain must have no cycle, or the loop does not end.
    const Kovan_Animation_HierarchyInstance* top = instance;
    while (top->m_pxParent != nullptr) top = top->m_pxParent;
    return top->m_uOwnerEntity;
  };
  functions.setColour = [](Kovan_Animation_HierarchyInstance* instance, float red, float green, float blue) {
    instance->SetColour(red, green, blue, true);
  };
  functions.setAlpha = [](Kovan_Animation_HierarchyInstance* instance, float alpha) {
    instance->SetAlpha(alpha, true);
  };
  functions.update = [](Kovan_Animation_HierarchyInstance* instance, const float position[3],
                        const float orientation[3][3], float timeStep, uint32_t drawFlags) {
    Kovan_Matrix33 turn;
    // The array parameter decays to a pointer, so the byte count must come from turn.m;
    // sizeof(orientation) would give a pointer's size.
    std::memcpy(turn.m, orientation, sizeof(turn.m));
    instance->Update({position[0], position[1], position[2]}, turn, timeStep, drawFlags);
  };
  // Further entries are added to this same table once the ones above are set.
  Kovan_Render_AddAnimatedInstanceFunctions(functions);
  return functions;
}

// The entity layer's render pass collects its objects' draws in the sorted list, between
// the renderer's object-pass marks.
const Kovan_EntityRenderHooks g_xEntityRenderHooks = {
    [](int on) { Kovan_Render_MarkObjectPass(on != 0); }, Kovan_Render_SortedList_Begin,
    Kovan_Render_SortedList_Flush};

// The material tables' texture-coordinate animations, by name hash: `state` is the
// playback an instance carries (evaluating a random state moves it on), null for the
// animation's own.
Kovan_Animation_UvPlayback* PlaybackOf(const void* state) {
  // The renderer carries the state as const, yet evaluation may change it, so the pointer must
  // refer to a playback object that was not itself declared const. Null passes through as null.
  return static_cast<Kovan_Animation_UvPlayback*>(const_cast<void*>(state));
}

Kovan_Render_UvAnimationFunctions UvAnimationFunctions() {
  Kovan_Render_UvAnimationFunctions functions;
  functions.evaluateFlags = [](uint32_t animationId, const void* state, uint32_t defaultFlags) {
    return Kovan_Animation_GetUvAnimations().ApplyFlags(animationId, PlaybackOf(state), defaultFlags);
  };
  functions.getOffset = [](uint32_t animationId, const void* state, float offset[2]) {
    // The caller's two-element array is split into the two separate outputs the table of
    // animations takes.
    return Kovan_Animation_GetUvAnimations().GetOffset(animationId, PlaybackOf(state), &offset[0], &offset[1]);
  };
  functions.getFlagMasks = [](uint32_t animationId, const void* state, uint32_t* setBits, uint32_t* clearBits) {
    return Kovan_Animation_GetUvAnimations().GetFlags(animationId, PlaybackOf(state), setBits, clearBits);
  };
  return functions;
}

}  // namespace

void Kovan_Model_Init() {
  Kovan_Animation_SetPresentationLink(&g_xLink);
  Kovan_Model_InstallSortedListFunctions();
  Kovan_Render_SetAnimatedFunctions(RenderObjectFunctions());
  Kovan_Entity_SetRenderHooks(&g_xEntityRenderHooks);
  Kovan_ModelShapes_Install();
  Kovan_Render_SetUvAnimationFunctions(UvAnimationFunctions());
}

// The installed tables stay in place across a reset; only pool storage is given up, and only if no
// record is still in use.
void Kovan_Model_Reset() { Kovan_Model_ReleaseEventPool(); }

// Instances should have been released by now: records still in use keep the pool's storage from
// being freed, and the link that carries ReleaseInstance is withdrawn here.
void Kovan_Model_Shutdown() {
  Kovan_Entity_SetRenderHooks(nullptr);
  Kovan_ModelShapes_Remove();
  Kovan_Render_SetUvAnimationFunctions({});
  Kovan_Render_SortedList_SetModelFunctions({});
  Kovan_Render_SetAnimatedFunctions({});
  Kovan_Animation_SetPresentationLink(nullptr);
  Kovan_Model_ReleaseEventPool();
}
