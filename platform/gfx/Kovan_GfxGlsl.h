#pragma once
// The GLSL counterparts of the pixel routines, registered by the routine's name beside the
// routine, for a draw backend that shades on a graphics card. A counterpart is the body of
// a fragment shader's main function that reads what the routine reads: `kColour[2]` and
// `kTexcoord[8]` (vec4 inputs), `kC[224]` (the pixel routine's float registers, filled as
// an effect's pass fills the routine's), `kB[16]` (the BOOL registers) and `kSampler0` ..
// `kSampler7` (2D samplers of the stages; `kDepthAt(sampler, uv)` reads a depth or R32F
// texture's texel as the software device does), and writes `kOut` (vec4, red green blue alpha).
// A routine without one is drawn by the software rasteriser.

#include <string>
#include <vector>

// Registering a name again replaces the counterpart.
void Kovan_Gfx_RegisterPixelGlsl(const std::string& routine, std::string body);
// Null for a routine without a counterpart.
const std::string* Kovan_Gfx_FindPixelGlsl(const std::string& routine);
// The routines of `names` without a counterpart, in the order given.
std::vector<std::string> Kovan_Gfx_RoutinesWithoutGlsl(const std::vector<std::string>& names);
