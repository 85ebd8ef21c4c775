#pragma once
// The compiled form of an effect in this stand-in, written by tools/effects. All values
// little-endian 32-bit words; a text is its byte length and then its bytes.
//   signature 0xFEFF0901, format version 1,
//   parameter count, then per parameter: name, type, class, rows, columns, elements,
//     flags (bit 0: shared across the effect pool),
//   technique count, then per technique: name, pass count, then each pass's name.
// The reader refuses a form that is truncated, has trailing bytes, exceeds the limits
// below or names a type or class it does not know, with a message saying which.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t Kovan_GfxEffectForm_Signature = 0xFEFF0901;
constexpr uint32_t Kovan_GfxEffectForm_Version = 1;
constexpr uint32_t Kovan_GfxEffectForm_MaxParameters = 1024;
constexpr uint32_t Kovan_GfxEffectForm_MaxTechniques = 256;
constexpr uint32_t Kovan_GfxEffectForm_MaxPasses = 32;
constexpr uint32_t Kovan_GfxEffectForm_MaxElements = 1024;
constexpr uint32_t Kovan_GfxEffectForm_MaxName = 255;
constexpr uint32_t Kovan_GfxEffectForm_SharedFlag = 0x1;

// D3DX parameter types and classes (the platform's numbering).
enum D3DXPARAMETER_TYPE : uint32_t {
  D3DXPT_VOID = 0,
  D3DXPT_BOOL = 1,
  D3DXPT_INT = 2,
  D3DXPT_FLOAT = 3,
  D3DXPT_STRING = 4,
  D3DXPT_TEXTURE = 5,
  D3DXPT_TEXTURE1D = 6,
  D3DXPT_TEXTURE2D = 7,
  D3DXPT_TEXTURE3D = 8,
  D3DXPT_TEXTURECUBE = 9,
};
enum D3DXPARAMETER_CLASS : uint32_t {
  D3DXPC_SCALAR = 0,
  D3DXPC_VECTOR = 1,
  D3DXPC_MATRIX_ROWS = 2,
  D3DXPC_MATRIX_COLUMNS = 3,
  D3DXPC_OBJECT = 4,
};

struct Kovan_GfxEffectParameterForm {
  std::string name;
  D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
  D3DXPARAMETER_CLASS parameterClass = D3DXPC_SCALAR;
  uint32_t rows = 1;
  uint32_t columns = 1;
  uint32_t elements = 0;  // 0: not an array
  uint32_t flags = 0;
};

struct Kovan_GfxEffectTechniqueForm {
  std::string name;
  std::vector<std::string> passes;
};

struct Kovan_GfxEffectForm {
  std::vector<Kovan_GfxEffectParameterForm> parameters;
  std::vector<Kovan_GfxEffectTechniqueForm> techniques;
};

bool Kovan_GfxEffectForm_IsTextureType(D3DXPARAMETER_TYPE type);
// False with `error` set when the bytes are not a valid form.
bool Kovan_GfxEffectForm_Read(const void* data, size_t size, Kovan_GfxEffectForm* form, std::string* error);
