/*
 * Gives each owner one effect parameter set, built on demand for the effect it asks for and
 * dropped when that effect unloads. Owners enter a shared list when constructed and leave it when
 * destroyed, which lets the unload callback, a plain function, find them.
 */
#include "engine/render/deferred/Kovan_DeferredParameters.h"

#include <algorithm>
#include <vector>

#include "engine/render/Kovan_PC_Effect.h"

namespace {

// Every pass's sets, so that an effect being unloaded drops the one bound to it.
std::vector<Kovan_DeferredParameters*>& Sets() {
  // Being local to the function, the list exists before the first owner registers, even one at
  // file scope.
  static std::vector<Kovan_DeferredParameters*> sets;
  return sets;
}

void DropBoundTo(Kovan_PC_Effect* effect) {
  for (Kovan_DeferredParameters* parameters : Sets())
    if (parameters->Bound() != nullptr && parameters->Bound()->BoundEffect() == effect) parameters->Drop();
}

}  // namespace

Kovan_DeferredParameters::Kovan_DeferredParameters(AddBinders add) : m_pfnAdd(add) { Sets().push_back(this); }

Kovan_DeferredParameters::~Kovan_DeferredParameters() {
  std::vector<Kovan_DeferredParameters*>& sets = Sets();
  sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

Kovan_PC_EffectParameterSet& Kovan_DeferredParameters::For(Kovan_PC_Effect* effect) {
  if (m_pxSet != nullptr && m_pxSet->BoundEffect() == effect) return *m_pxSet;
  // This destroys the former set, so a reference from an earlier call ends here.
  m_pxSet = std::make_unique<Kovan_PC_EffectParameterSet>();
  m_pfnAdd(*m_pxSet);
  m_pxSet->Bind(effect);
  effect->m_pfnUnloading = DropBoundTo;
  return *m_pxSet;
}

Kovan_PC_EffectParameterSet* Kovan_DeferredParameters::Bound() const {
  return m_pxSet != nullptr && m_pxSet->BoundEffect() != nullptr ? m_pxSet.get() : nullptr;
}

void Kovan_DeferredParameters::Drop() { m_pxSet.reset(); }
