#include "engine/core/registry/Kovan_StaticRegistrations.h"

void Kovan_StaticRegistrations_Register(const Kovan_BuiltInEffectKinds& kinds) {
  Kovan_EffectRegistry_SetDefaultCreate(kinds.compositeCreator, false);
  for (int i = 0; i < kKovanBuiltInEffectKinds; ++i) {
    const uint32_t kind = kKovanEffectFirstBuiltInKind + static_cast<uint32_t>(i);
    Kovan_EffectRegistry_RegisterKind(kind, kinds.templateCreators[i], kinds.instanceCreators[i]);
  }
  Kovan_EffectRegistry_RegisterExtra(3, kinds.extraKind3);
  Kovan_EffectRegistry_RegisterExtra(12, kinds.extraKind12);
  Kovan_EffectRegistry_RegisterExtra(1, kinds.extraKind1);
  Kovan_EffectRegistry_SetDefaultSecond(kinds.secondDefault, false);
}
