#pragma once
// What the material tables ask of the texture-coordinate animations (animation
// subsystem): a keyframe's flag bits and its texture offset, found by the animation's
// name hash. The animation registry installs its functions; until then no id names an
// animation (flags unchanged, no offset, no masks).

#include <cstdint>

struct Kovan_Render_UvAnimationFunctions {
  // (default OR the keyframe's set bits) AND NOT its clear bits; the default unchanged
  // for id 0 or an id that names no animation.
  uint32_t (*evaluateFlags)(uint32_t animationId, const void* state, uint32_t defaultFlags) = nullptr;
  bool (*getOffset)(uint32_t animationId, const void* state, float offset[2]) = nullptr;
  bool (*getFlagMasks)(uint32_t animationId, const void* state, uint32_t* setBits, uint32_t* clearBits) = nullptr;
};

void Kovan_Render_SetUvAnimationFunctions(const Kovan_Render_UvAnimationFunctions& functions);

uint32_t Kovan_Render_EvaluateUvFlags(uint32_t animationId, const void* state, uint32_t defaultFlags);
bool Kovan_Render_GetUvOffset(uint32_t animationId, const void* state, float offset[2]);
bool Kovan_Render_GetUvFlagMasks(uint32_t animationId, const void* state, uint32_t* setBits, uint32_t* clearBits);
