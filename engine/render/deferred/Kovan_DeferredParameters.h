#pragma once
// A deferred pass's effect parameter set: its binders, added by the pass, point at values the
// pass refills in place before each draw. The set is made for the effect it is asked for with,
// and made again after that effect was unloaded (a set goes with its effect's device object).
//
// Main thread only.

#include <memory>

class Kovan_PC_EffectParameterSet;
struct Kovan_PC_Effect;

class Kovan_DeferredParameters {
 public:
  using AddBinders = void (*)(Kovan_PC_EffectParameterSet& set);
  explicit Kovan_DeferredParameters(AddBinders add);
  ~Kovan_DeferredParameters();
  Kovan_DeferredParameters(const Kovan_DeferredParameters&) = delete;
  Kovan_DeferredParameters& operator=(const Kovan_DeferredParameters&) = delete;

  // The set bound to `effect`, its binders added and bound first when it is not.
  Kovan_PC_EffectParameterSet& For(Kovan_PC_Effect* effect);
  // The set while it is bound to an effect, else null.
  Kovan_PC_EffectParameterSet* Bound() const;
  void Drop();

 private:
  AddBinders m_pfnAdd;
  std::unique_ptr<Kovan_PC_EffectParameterSet> m_pxSet;
};
