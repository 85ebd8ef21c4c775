#pragma once
// Writes the compiled forms of effects and shaders that the graphics stand-in reads
// (layouts in platform/gfx/Kovan_GfxEffectForm.h and Kovan_GfxShaderForm.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_GfxEffectForm.h"

std::vector<uint8_t> Kovan_EffectForm_Write(const Kovan_GfxEffectForm& form);
// A shader's compiled form as bytes (little-endian words).
std::vector<uint8_t> Kovan_ShaderForm_WriteBytes(uint32_t versionToken, const std::string& routine);

// Building blocks for tests and the built-in table.
Kovan_GfxEffectParameterForm Kovan_EffectForm_Parameter(const std::string& name, D3DXPARAMETER_TYPE type,
                                                        D3DXPARAMETER_CLASS parameterClass, uint32_t rows,
                                                        uint32_t columns, uint32_t elements = 0,
                                                        bool shared = false);
Kovan_GfxEffectParameterForm Kovan_EffectForm_Float(const std::string& name, bool shared = false);
Kovan_GfxEffectParameterForm Kovan_EffectForm_Bool(const std::string& name, bool shared = false);
Kovan_GfxEffectParameterForm Kovan_EffectForm_Vector(const std::string& name, bool shared = false);
Kovan_GfxEffectParameterForm Kovan_EffectForm_Matrix(const std::string& name, bool shared = false);
Kovan_GfxEffectParameterForm Kovan_EffectForm_Texture(const std::string& name);
Kovan_GfxEffectTechniqueForm Kovan_EffectForm_Technique(const std::string& name, uint32_t passes);
