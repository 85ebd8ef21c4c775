#pragma once
// The colour passes of the full-screen effects: a coloured wash (colour fill), brightness
// and contrast, gamma curves (one for all channels or one per channel) and the tinted grey
// blend (colourise). The shader passes read a copy of the picture and write the built-in
// pixel shader's result over it (pixel 20: a cubic per channel, 21: linear, 22: the tinted
// grey blend); the colour fill and the grain go through the 2D quad batches, the fill
// landing when they are next flushed, the grain at once. The arithmetic is written down in docs/FullScreenEffects.md.
//
// Main thread only.

#include <cstdint>

inline constexpr int32_t kKovanFsfxPassThroughVertexShader = 34;
inline constexpr int32_t kKovanFsfxColouriseVertexShader = 35;
inline constexpr int32_t kKovanFsfxCubicPixelShader = 20;
inline constexpr int32_t kKovanFsfxLinearPixelShader = 21;
inline constexpr int32_t kKovanFsfxGreyBlendPixelShader = 22;

// One full-screen pass over the picture with built-in shaders and `count` pixel constant
// vectors (c0 onward); render states, sampler 0 and the view are put back afterwards.
void Kovan_PC_Fsfx_ShaderPass(int32_t vertexShader, int32_t pixelShader, uint32_t count,
                              const float* constants);
// The four constant vectors of the cubic that bends each channel by its gamma: 0 at 0, 1 at
// 1, the identity for gamma 1.
void Kovan_PC_Fsfx_GammaConstants(const float gamma[3], float constants[16]);
void Kovan_PC_Fsfx_GammaPass(const float gamma[3]);

// The ARGB of a colour fill: alpha 255, each channel value x weight cut toward zero and
// held to 0..255.
uint32_t Kovan_PC_Fsfx_FillColour(const float colour[3], float weight);

// Registers the shaders' pixel routines and the passes of the colour element types.
void Kovan_PC_Fsfx_InstallColourPasses();
void Kovan_PC_Fsfx_RemoveColourPasses();
