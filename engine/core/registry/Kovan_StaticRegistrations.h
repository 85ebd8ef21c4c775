#pragma once
// The registrations that the engine makes before its entry point runs: the creators of
// the composite-effect object and of the built-in element kinds, handed over by the
// effects subsystem and stored in the element registry in this fixed order:
//   1. default hook 1, the composite-effect creator (not forced);
//   2. kinds 1 to 14 in ascending order, template and instance creators;
//   3. the extra creators of kinds 3, 12 and 1, in that order;
//   4. default hook 2, the second default creator (not forced).
// Because the registry never replaces and clears itself on first touch, a kind the game
// registered earlier survives, and the result does not depend on which static
// initialiser runs first.
//
// The owner of the creators declares one Kovan_StaticRegistration object at namespace
// scope in a unit that the program links (a unit of a static library is linked only when
// something else in it is used).

#include "engine/core/registry/Kovan_EffectRegistry.h"

inline constexpr int kKovanBuiltInEffectKinds = 14;

struct Kovan_BuiltInEffectKinds {
  Kovan_EffectDefaultCreator compositeCreator = nullptr;
  Kovan_EffectTemplateCreator templateCreators[kKovanBuiltInEffectKinds] = {};
  Kovan_EffectInstanceCreator instanceCreators[kKovanBuiltInEffectKinds] = {};
  Kovan_EffectExtraCreator extraKind3 = nullptr;
  Kovan_EffectExtraCreator extraKind12 = nullptr;
  Kovan_EffectExtraCreator extraKind1 = nullptr;
  Kovan_EffectDefaultCreator secondDefault = nullptr;
};

// Makes the four steps above.
void Kovan_StaticRegistrations_Register(const Kovan_BuiltInEffectKinds& kinds);

// The engine's built-in kinds as the program registers them. The effects subsystem owns
// the real creators; until it is built, each of these makes nothing (returns null), but
// holds its slot so that the registration order and the first-wins rule are those of the
// finished program.
Kovan_BuiltInEffectKinds Kovan_StaticRegistrations_EngineKinds();

// Runs the registrations while static objects are constructed.
class Kovan_StaticRegistration {
 public:
  explicit Kovan_StaticRegistration(const Kovan_BuiltInEffectKinds& kinds) {
    Kovan_StaticRegistrations_Register(kinds);
  }
};
