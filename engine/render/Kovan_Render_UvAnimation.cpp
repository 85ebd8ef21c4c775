/*
 * Forwards each query to a function pointer in one shared table, so callers need no link to the
 * animation code. Id 0 or a null pointer is answered here: the flags query returns its default,
 * the other two return false and leave their output arguments untouched.
 */
#include "engine/render/Kovan_Render_UvAnimation.h"

namespace {
Kovan_Render_UvAnimationFunctions g_xFunctions;
}  // namespace

void Kovan_Render_SetUvAnimationFunctions(const Kovan_Render_UvAnimationFunctions& functions) {
  // Replaces the whole table, so a pointer left null in the argument switches that query off
  // again.
  g_xFunctions = functions;
}

uint32_t Kovan_Render_EvaluateUvFlags(uint32_t animationId, const void* state, uint32_t defaultFlags) {
  if (animationId == 0 || g_xFunctions.evaluateFlags == nullptr) return defaultFlags;
  return g_xFunctions.evaluateFlags(animationId, state, defaultFlags);
}

bool Kovan_Render_GetUvOffset(uint32_t animationId, const void* state, float offset[2]) {
  return animationId != 0 && g_xFunctions.getOffset != nullptr && g_xFunctions.getOffset(animationId, state, offset);
}

bool Kovan_Render_GetUvFlagMasks(uint32_t animationId, const void* state, uint32_t* setBits, uint32_t* clearBits) {
  return animationId != 0 && g_xFunctions.getFlagMasks != nullptr &&
         g_xFunctions.getFlagMasks(animationId, state, setBits, clearBits);
}
