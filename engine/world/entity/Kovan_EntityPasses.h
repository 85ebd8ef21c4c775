#pragma once
// The per-frame entity passes, the deletion sweep and the teardowns. The module has no
// clock of its own: the game's frame calls FrameStep, the network end of frame calls
// ServerPass on the host, the render step RenderPass. Only the sweep and the teardowns
// destroy entities, never a walk of another pass. Main thread only.

// The renderer's side of the render pass, installed from above; null entries do nothing.
struct Kovan_EntityRenderHooks {
  void (*ObjectPass)(int on);
  void (*BeginSortedList)();
  void (*FlushSortedList)();
};
void Kovan_Entity_SetRenderHooks(const Kovan_EntityRenderHooks* hooks);

// Event delays by the game delta, FrameUpdate of active entities, the sweep, and the
// recently-deleted banks by the real step (networked).
void Kovan_Entity_FrameStep(float gameDelta, float realDelta);
// The frame clock's deltas.
void Kovan_Entity_FrameStep();
void Kovan_Entity_ServerPass(bool sendFrame);
void Kovan_Entity_RenderPass();
// Every renderable entity asks for its shadows (the deferred frame's shadow step).
void Kovan_Entity_ShadowPass();
void Kovan_Entity_DeleteSweep();
void Kovan_Entity_DestroyAll();
void Kovan_Entity_Teardown();
void Kovan_Entity_PostLoadAll();
void Kovan_Entity_BindAllResources();
void Kovan_Entity_StartPlayAll();
