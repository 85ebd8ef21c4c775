#pragma once
// The foliage's programs on the graphics stand-in. The instanced routine places a mesh or
// billboard vertex by its instance's record (matrix rows as positions 1 to 3, prelighting
// as colours 1 to 3, spring offset and fade as position 4): the vertex is bent by the
// spring offset in proportion to its height along the set's rest vector, and a billboard
// vertex is spread by its card corner along the camera's right and up at the instance's
// scale (a mesh vertex has no corner). The imposter routine opens an imposter quad's corner
// (colour 3) along the camera's right and the plant's up axis from the imposter registers,
// moved by its sway offset (position 1), fades it with its distance and takes both view
// slots' texture corners. The camera's axes and the imposter registers come from the pass's
// effect. Meshes, billboards and one-view imposters tint the textured pixel routine; the
// two-view imposter's pixel routine blends the first view's texture (stage 0) into the
// second's (stage 1) by the registers' cross-fade.

#include "engine/fx/Kovan_SFX_Routines.h"

// After the view-projection (registers 0 to 3).
inline constexpr UINT kKovanBotanicalRestRegister = 4;   // rest vector, w = 1 / its squared length
inline constexpr UINT kKovanBotanicalRightRegister = 5;  // "g_xCameraRightVector"
inline constexpr UINT kKovanBotanicalUpRegister = 6;     // "g_xCameraUpVector"
inline constexpr UINT kKovanBotanicalEyeRegister = 7;    // camera position
inline constexpr UINT kKovanBotanicalImposterDataRegister = 8;  // "g_xImposterData", eighteen registers
// The two-view pixel routine's copy of the imposter registers.
inline constexpr UINT kKovanBotanicalPixelImposterDataRegister = 0;

enum class Kovan_BotanicalProgram { Instanced, Imposter, TwoViewImposter };

// The pair of routines made once a device exists; null shaders without one.
const Kovan_SFX_RoutinePair& Kovan_Botanical_GetPrograms(Kovan_BotanicalProgram program);
void Kovan_Botanical_ReleasePrograms();
