#pragma once
// The compiled form of a shader in this stand-in: the version token of the platform
// (0xFFFEmmnn vertex, 0xFFFFmmnn pixel), a marker word, the name of the C++ routine that
// runs the shader, optionally its sampler table (a marker word, the count, then per
// sampler its stage and its name), and the end token 0x0000FFFF. The assembler and
// compiler stand-ins produce it and CreateVertexShader / CreatePixelShader read it; the
// sampler table stands in for the constant table a compiled shader carries.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Types.h"

constexpr DWORD Kovan_GfxShaderForm_Marker = 0x4E54524B;  // "KRTN"
constexpr DWORD Kovan_GfxShaderForm_End = 0x0000FFFF;
constexpr DWORD Kovan_GfxShaderForm_SamplerMarker = 0x4C504D53;  // "SMPL"
constexpr uint32_t Kovan_GfxShaderForm_MaxName = 64;
constexpr uint32_t Kovan_GfxShaderForm_MaxSamplers = 32;
// The most words a form takes: header, routine name, sampler table of the most samplers
// with the longest names, end.
constexpr uint32_t Kovan_GfxShaderForm_MaxWords =
    3 + Kovan_GfxShaderForm_MaxName / 4 + 2 +
    Kovan_GfxShaderForm_MaxSamplers * (2 + Kovan_GfxShaderForm_MaxName / 4) + 1;

// A sampler the shader reads: its name in the shader and the stage it reads.
struct Kovan_GfxShaderSampler {
  std::string name;
  DWORD stage = 0;
};

std::vector<DWORD> Kovan_GfxShaderForm_Write(DWORD version, const std::string& routine,
                                             const std::vector<Kovan_GfxShaderSampler>& samplers = {});
// False for anything that is not such a form (wrong marker, over-long name, a sampler
// table that is too long or runs past its count, no end).
bool Kovan_GfxShaderForm_Read(const DWORD* words, DWORD* version, std::string* routine);
// The form's sampler table (empty without one); false when the words are no such form.
bool Kovan_GfxShaderForm_ReadSamplers(const DWORD* words, std::vector<Kovan_GfxShaderSampler>* samplers);
