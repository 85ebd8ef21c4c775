/*
 * Feeds a table of creators into the element registry in a fixed order, and builds the engine's
 * own table from placeholder functions that return null.
 */
#include "engine/core/registry/Kovan_StaticRegistrations.h"

namespace {

// The functions return null, but their addresses do not, and a non-null template creator is what
// makes the registry treat a kind as taken.
Kovan_EffectElementTemplate* NoTemplate() { return nullptr; }
Kovan_EffectElement* NoElement(Kovan_EffectElementTemplate*) { return nullptr; }
void* NoExtra(void*) { return nullptr; }
void* NoObject() { return nullptr; }

}  // namespace

void Kovan_StaticRegistrations_Register(const Kovan_BuiltInEffectKinds& kinds) {
  Kovan_EffectRegistry_SetDefaultCreate(kinds.compositeCreator, false);
  for (int i = 0; i < kKovanBuiltInEffectKinds; ++i) {
    const uint32_t kind = kKovanEffectFirstBuiltInKind + static_cast<uint32_t>(i);
    // A refusal is ignored on purpose: it means the kind already has a template creator, which
    // stays, and the loop goes on.
    Kovan_EffectRegistry_RegisterKind(kind, kinds.templateCreators[i], kinds.instanceCreators[i]);
  }
  Kovan_EffectRegistry_RegisterExtra(3, kinds.extraKind3);
  Kovan_EffectRegistry_RegisterExtra(12, kinds.extraKind12);
  Kovan_EffectRegistry_RegisterExtra(1, kinds.extraKind1);
  Kovan_EffectRegistry_SetDefaultSecond(kinds.secondDefault, false);
}

Kovan_BuiltInEffectKinds Kovan_StaticRegistrations_EngineKinds() {
  Kovan_BuiltInEffectKinds kinds;
  kinds.compositeCreator = NoObject;
  for (int i = 0; i < kKovanBuiltInEffectKinds; ++i) {
    kinds.templateCreators[i] = NoTemplate;
    kinds.instanceCreators[i] = NoElement;
  }
  kinds.extraKind3 = kinds.extraKind12 = kinds.extraKind1 = NoExtra;
  kinds.secondDefault = NoObject;
  return kinds;
}
