#pragma once
// The compiled forms of the renderer's built-in effects: the shared effect "Shared" and
// every registered effect, each declaring the shared parameters (so that it sees the
// pool's one value) and the parameters and techniques their users set.

#include <string>
#include <vector>

#include "platform/gfx/Kovan_GfxEffectForm.h"

struct Kovan_BuiltinEffectForm {
  std::string name;
  Kovan_GfxEffectForm form;
};

// "Shared" first, then the registered effects in table order.
std::vector<Kovan_BuiltinEffectForm> Kovan_BuiltinEffectForms();
