/*
 * Effect forms are built in memory by small helpers and then flattened into bytes, with a similar
 * flattening for shader forms. The typed helpers all go through one general parameter builder, and
 * only the write functions deal with byte layout. The output has no padding or offsets: counts and
 * lengths come before what they measure, so it has to be read front to back.
 */
#include "tools/effects/Kovan_EffectFormWriter.h"

#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {
void PutWord(std::vector<uint8_t>& out, uint32_t word) {
  // Shifting puts the low byte first whatever the host's byte order: 0x01020304 is stored as 04 03
  // 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// The length goes first and no terminator follows, so "P0" takes six bytes: 2, 0, 0, 0, then the
// two characters. Empty text is just a zero word.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  PutWord(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}
}  // namespace

std::vector<uint8_t> Kovan_EffectForm_Write(const Kovan_GfxEffectForm& form) {
  std::vector<uint8_t> out;
  PutWord(out, Kovan_GfxEffectForm_Signature);
  PutWord(out, Kovan_GfxEffectForm_Version);
  PutWord(out, static_cast<uint32_t>(form.parameters.size()));
  for (const Kovan_GfxEffectParameterForm& parameter : form.parameters) {
    PutText(out, parameter.name);
    // The order of these six words is part of the layout. A parameter named "g_bBlur" takes 4 + 7
    // + 24 = 35 bytes.
    for (uint32_t word :
         {static_cast<uint32_t>(parameter.type), static_cast<uint32_t>(parameter.parameterClass),
          parameter.rows, parameter.columns, parameter.elements, parameter.flags}) {
      PutWord(out, word);
    }
  }
  PutWord(out, static_cast<uint32_t>(form.techniques.size()));
  for (const Kovan_GfxEffectTechniqueForm& technique : form.techniques) {
    PutText(out, technique.name);
    PutWord(out, static_cast<uint32_t>(technique.passes.size()));
    for (const std::string& pass : technique.passes) PutText(out, pass);
  }
  return out;
}

std::vector<uint8_t> Kovan_ShaderForm_WriteBytes(uint32_t versionToken, const std::string& routine) {
  std::vector<uint8_t> out;
  for (uint32_t word : Kovan_GfxShaderForm_Write(versionToken, routine)) PutWord(out, word);
  return out;
}

Kovan_GfxEffectParameterForm Kovan_EffectForm_Parameter(const std::string& name, D3DXPARAMETER_TYPE type,
                                                        D3DXPARAMETER_CLASS parameterClass, uint32_t rows,
                                                        uint32_t columns, uint32_t elements, bool shared) {
  Kovan_GfxEffectParameterForm parameter;
  parameter.name = name;
  parameter.type = type;
  parameter.parameterClass = parameterClass;
  parameter.rows = rows;
  parameter.columns = columns;
  parameter.elements = elements;
  parameter.flags = shared ? Kovan_GfxEffectForm_SharedFlag : 0;
  return parameter;
}

Kovan_GfxEffectParameterForm Kovan_EffectForm_Float(const std::string& name, bool shared) {
  return Kovan_EffectForm_Parameter(name, D3DXPT_FLOAT, D3DXPC_SCALAR, 1, 1, 0, shared);
}

Kovan_GfxEffectParameterForm Kovan_EffectForm_Bool(const std::string& name, bool shared) {
  return Kovan_EffectForm_Parameter(name, D3DXPT_BOOL, D3DXPC_SCALAR, 1, 1, 0, shared);
}

Kovan_GfxEffectParameterForm Kovan_EffectForm_Vector(const std::string& name, bool shared) {
  // One row of four columns; zero elements marks a single value, not an array.
  return Kovan_EffectForm_Parameter(name, D3DXPT_FLOAT, D3DXPC_VECTOR, 1, 4, 0, shared);
}

Kovan_GfxEffectParameterForm Kovan_EffectForm_Matrix(const std::string& name, bool shared) {
  return Kovan_EffectForm_Parameter(name, D3DXPT_FLOAT, D3DXPC_MATRIX_ROWS, 4, 4, 0, shared);
}

Kovan_GfxEffectParameterForm Kovan_EffectForm_Texture(const std::string& name) {
  // Elements and sharing are left to the declaration's defaults.
  return Kovan_EffectForm_Parameter(name, D3DXPT_TEXTURE, D3DXPC_OBJECT, 1, 1);
}

Kovan_GfxEffectTechniqueForm Kovan_EffectForm_Technique(const std::string& name, uint32_t passes) {
  Kovan_GfxEffectTechniqueForm technique;
  technique.name = name;
  // Two passes give "P0" and "P1"; zero leaves the list empty. A caller may replace the names
  // afterwards, as the count written comes from the list itself.
  for (uint32_t i = 0; i < passes; ++i) {
    // Appended rather than concatenated: g++ 12 warns falsely about "literal" + string.
    std::string pass = "P";
    pass += std::to_string(i);
    technique.passes.push_back(pass);
  }
  return technique;
}
