#pragma once
// The compiled form of a shader in this stand-in: the version token of the platform
// (0xFFFEmmnn vertex, 0xFFFFmmnn pixel), a marker word, the name of the C++ routine that
// runs the shader, and the end token 0x0000FFFF. The assembler and compiler stand-ins
// produce it and CreateVertexShader / CreatePixelShader read it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Types.h"

constexpr DWORD Kovan_GfxShaderForm_Marker = 0x4E54524B;  // "KRTN"
constexpr DWORD Kovan_GfxShaderForm_End = 0x0000FFFF;
constexpr uint32_t Kovan_GfxShaderForm_MaxName = 64;

std::vector<DWORD> Kovan_GfxShaderForm_Write(DWORD version, const std::string& routine);
// False for anything that is not such a form (wrong marker, over-long name, no end).
bool Kovan_GfxShaderForm_Read(const DWORD* words, DWORD* version, std::string* routine);
