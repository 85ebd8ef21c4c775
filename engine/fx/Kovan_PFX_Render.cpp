/*
 * Decides when and by which path an emitter's particles are drawn. An emitter is either drawn at
 * once or queued under its template; drawing the queue walks the templates in sorted order and
 * ends in the same draw function, which picks the fast or the slow path and counts the draw. The
 * drawing itself is done by callbacks set beforehand, and a null callback is skipped. Queue,
 * callbacks and counters are static and shared by all callers.
 */
#include "engine/fx/Kovan_PFX_Render.h"

#include <algorithm>
#include <vector>

#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Emitter.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/fx/Kovan_PFX_Time.h"

namespace {

constexpr uint32_t kDrawnFirst = 0x10000000;
constexpr uint32_t kSlowOnlyParticleFlags = 0x2 | 0x20 | 0x200;
constexpr size_t kRequestBlock = 128;

// The pointers are borrowed: particles, effect and slice must stay valid and in place until the
// queue is drawn. The colour is copied.
struct Request {
  const Kovan_PFX_Particle* m_pxParticles;
  uint32_t m_uCount;
  float m_afColour[4];
  Kovan_PFX_EffectBase* m_pxEffect;
  Kovan_PFX_Instance* m_pxSlice;
};

struct Node {
  const Kovan_PFX_ParticleTemplate* m_pxTemplate;
  std::vector<Request> m_axRequests;  // oldest first; drawn from the back
};

struct Queue {
  std::vector<Node> m_axNodes;  // kept in template order
  uint32_t m_uRequests = 0;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

Kovan_PFX_DrawPaths& Paths() {
  static Kovan_PFX_DrawPaths paths;
  return paths;
}

}  // namespace

Kovan_PFX_DrawStats& Kovan_PFX_GetDrawStats() {
  static Kovan_PFX_DrawStats stats;
  return stats;
}

void Kovan_PFX_SetDrawPaths(const Kovan_PFX_DrawPaths& paths) { Paths() = paths; }

int32_t Kovan_PFX_CompareParticleTemplates(const Kovan_PFX_ParticleTemplate* a, const Kovan_PFX_ParticleTemplate* b) {
  if (a == b) return 0;
  const bool aOpaque = a->m_uBlendMode == 0;
  const bool bOpaque = b->m_uBlendMode == 0;
  if (aOpaque != bOpaque) return aOpaque ? -1 : 1;
  const bool aFirst = (a->m_uFlags & kDrawnFirst) != 0;
  const bool bFirst = (b->m_uFlags & kDrawnFirst) != 0;
  if (aFirst != bFirst) return aFirst ? -1 : 1;
  if (a->m_iTexture != b->m_iTexture) return a->m_iTexture < b->m_iTexture ? -1 : 1;
  // Two different templates never compare equal, so each gets its own node. std::less gives
  // unrelated pointers a consistent order, which a plain < does not promise.
  return std::less<const Kovan_PFX_ParticleTemplate*>()(a, b) ? -1 : 1;
}

void Kovan_PFX_RenderEmitter(Kovan_PFX_Effect& effect, Kovan_PFX_Emitter& emitter, bool drawNow) {
  const Kovan_PFX_ParticleTemplate* particle = emitter.GetParticleTemplate();
  if (emitter.GetTemplate() == nullptr || particle == nullptr || emitter.GetCount() == 0) return;
  const bool heatHaze = particle->m_uBlendMode == kKovanPFXHeatHazeBlend;
  // Heat haze is drawn only when Kovan_PFX_DeferEmitter returns true, and then directly instead of
  // through the queue.
  if (heatHaze && !Kovan_PFX_DeferEmitter(&emitter)) return;
  const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (drawNow || heatHaze) {
    Kovan_PFX_DrawEmitter(effect, emitter.GetParticles(), emitter.GetCount(), *particle, colour,
                          emitter.GetInstanceSlice());
  } else {
    Kovan_PFX_QueueAdd(particle, emitter.GetParticles(), emitter.GetCount(), colour, &effect,
                       emitter.GetInstanceSlice());
  }
}

void Kovan_PFX_QueueAdd(const Kovan_PFX_ParticleTemplate* particle, const Kovan_PFX_Particle* particles,
                        uint32_t count, const float (&colour)[4], Kovan_PFX_EffectBase* effect,
                        Kovan_PFX_Instance* slice) {
  Queue& queue = TheQueue();
  // The search relies on the nodes being sorted, so a template's blend mode, flags and texture
  // must not change while it is queued.
  auto at = std::lower_bound(queue.m_axNodes.begin(), queue.m_axNodes.end(), particle,
                             [](const Node& node, const Kovan_PFX_ParticleTemplate* key) {
                               return Kovan_PFX_CompareParticleTemplates(node.m_pxTemplate, key) < 0;
                             });
  if (at == queue.m_axNodes.end() || at->m_pxTemplate != particle) {
    // Inserting at the search position keeps the order, and the result replaces the iterator that
    // the insertion invalidates.
    at = queue.m_axNodes.insert(at, Node{particle, {}});
    at->m_axRequests.reserve(kRequestBlock);
  }
  at->m_axRequests.push_back(
      Request{particles, count, {colour[0], colour[1], colour[2], colour[3]}, effect, slice});
  ++queue.m_uRequests;
}

uint32_t Kovan_PFX_QueueSize() { return TheQueue().m_uRequests; }

void Kovan_PFX_QueueDraw() {
  Queue& queue = TheQueue();
  for (const Node& node : queue.m_axNodes) {
    // Within a template the newest request is drawn first. A callback must not add to the queue
    // here, since that could move the nodes and requests being walked.
    for (auto request = node.m_axRequests.rbegin(); request != node.m_axRequests.rend(); ++request) {
      Kovan_PFX_DrawEmitter(*request->m_pxEffect, request->m_pxParticles, request->m_uCount, *node.m_pxTemplate,
                            request->m_afColour, request->m_pxSlice);
    }
  }
  queue.m_axNodes.clear();
  queue.m_uRequests = 0;
}

bool Kovan_PFX_TakesFastPath(const Kovan_PFX_EffectBase& effect, const Kovan_PFX_ParticleTemplate& particle,
                             const Kovan_PFX_Instance* slice) {
  // All the conditions must hold; any one of the three particle flags is enough to force the slow
  // path.
  return slice != nullptr && (particle.m_uFlags & kSlowOnlyParticleFlags) == 0 &&
         (effect.GetFlags() & (kKovanPFXSlowPathOnly | kKovanPFXCameraRelative)) == 0 &&
         particle.m_uBlendMode != kKovanPFXHeatHazeBlend;
}

void Kovan_PFX_DrawEmitter(Kovan_PFX_EffectBase& effect, const Kovan_PFX_Particle* particles, uint32_t count,
                           const Kovan_PFX_ParticleTemplate& particle, const float (&colour)[4],
                           Kovan_PFX_Instance* slice) {
  // Returning here, before the reservation, keeps a draw with no view or texture from using up
  // buffer space.
  if (effect.GetViewMask(true) == 0 || particle.m_iTexture == -1 || count == 0 || particles == nullptr) return;
  if (slice == nullptr) {
    // Particles that arrive without a slice try for one now. If the buffer is unlocked or full the
    // result is null, and the draw falls to the slow path, which reads the particles themselves.
    slice = Kovan_PFX_ReserveInstancesUnchecked(count);
    if (slice != nullptr) {
      // Main-thread instances take their random angles from the global generator.
      Kovan_PFX_BuildInstances(particle, particles, slice, count, Kovan_Random_Global(),
                               Kovan_PFX_GetFrameTimes().m_fTimeScale);
    }
  }
  Kovan_PFX_DrawStats& stats = Kovan_PFX_GetDrawStats();
  if (Kovan_PFX_TakesFastPath(effect, particle, slice)) {
    // The draw is counted whether or not a callback is set, so the statistics show the path
    // chosen.
    ++stats.m_uFastDraws;
    stats.m_uFastInstances += count;
    if (Paths().fast != nullptr) Paths().fast(effect, count, particle, colour, slice);
  } else {
    ++stats.m_uSlowDraws;
    stats.m_uSlowParticles += count;
    if (Paths().slow != nullptr) Paths().slow(effect, particles, count, particle, colour);
  }
}

void Kovan_PFX_BeginRenderStates(int32_t group, bool deferredPass) {
  if (Paths().beginStates != nullptr) Paths().beginStates(group, deferredPass);
}

void Kovan_PFX_EndRenderStates(int32_t group) {
  if (Paths().endStates != nullptr) Paths().endStates(group);
}
