/*
 * Turns a one-line routine text into a compiled shader form in a newly created buffer. The file
 * entry point reads the text and calls the in-memory compile, which, like the assembler, bounds
 * the text and passes it to one shared translation step. Macros, includes, flags and the entry
 * name have no effect on the result.
 */
#include "platform/gfx/Kovan_D3DX9Shader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// Accepts exactly three words. The text's own version must be valid even when a profile overrides
// it: "ps_1_1 kovan_routine Glow" with profile "ps_2_0" yields a 2.0 token. On success the caller
// holds the buffer's single reference and must release it.
HRESULT Translate(const std::string& text, const char* profile, ID3DXBuffer** shader, ID3DXBuffer** errors) {
  if (errors != nullptr) *errors = nullptr;
  if (shader == nullptr) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  std::istringstream words(text);
  std::string version, keyword, routine, extra;
  words >> version >> keyword >> routine;
  DWORD token = Kovan_D3DX_ParseShaderVersion(profile != nullptr && *profile != '\0' ? profile : version);
  if (Kovan_D3DX_ParseShaderVersion(version) == 0 || keyword != "kovan_routine" || routine.empty() ||
      routine.size() > Kovan_GfxShaderForm_MaxName || (words >> extra) || token == 0) {
    return Kovan_D3DX_Refuse(
        "shader source cannot be compiled here (only kovan_routine shader texts are read)", errors, E_FAIL);
  }
  const std::vector<DWORD> form = Kovan_GfxShaderForm_Write(token, routine);
  D3DXCreateBuffer(static_cast<DWORD>(form.size() * sizeof(DWORD)), shader);
  std::memcpy((*shader)->GetBufferPointer(), form.data(), form.size() * sizeof(DWORD));
  return D3D_OK;
}

std::string TextOf(const char* text, UINT length) {
  // Null becomes empty text, which translation then refuses as having no version.
  if (text == nullptr) return std::string();
  // Stops at length or at the first zero byte, so the text need not be terminated.
  return std::string(text, strnlen(text, length));
}

}  // namespace

DWORD Kovan_D3DX_ParseShaderVersion(const std::string& text) {
  // The length test comes first because the fixed positions below rely on it. Both separators must
  // match, so "ps_2.0" gives 0.
  if (text.size() != 6 || (text[2] != '.' && text[2] != '_') || text[4] != text[2]) return 0;
  const bool pixel = text.compare(0, 2, "ps") == 0;
  if (!pixel && text.compare(0, 2, "vs") != 0) return 0;
  if (text[3] < '1' || text[3] > '3' || text[5] < '0' || text[5] > '4') return 0;
  const uint32_t major = static_cast<uint32_t>(text[3] - '0');
  const uint32_t minor = static_cast<uint32_t>(text[5] - '0');
  return pixel ? D3DPS_VERSION(major, minor) : D3DVS_VERSION(major, minor);
}

HRESULT D3DXAssembleShader(const char* text, UINT length, const D3DXMACRO*, ID3DXInclude*, DWORD,
                           ID3DXBuffer** shader, ID3DXBuffer** errors) {
  return Translate(TextOf(text, length), nullptr, shader, errors);
}

HRESULT D3DXCompileShader(const char* text, UINT length, const D3DXMACRO*, ID3DXInclude*, const char*,
                          const char* profile, DWORD, ID3DXBuffer** shader, ID3DXBuffer** errors,
                          ID3DXConstantTable** constants) {
  // No constant table is ever produced, so callers must cope with null even on success.
  if (constants != nullptr) *constants = nullptr;
  return Translate(TextOf(text, length), profile, shader, errors);
}

HRESULT D3DXCompileShaderFromFileA(const char* path, const D3DXMACRO* defines, ID3DXInclude* include,
                                   const char* entry, const char* profile, DWORD flags, ID3DXBuffer** shader,
                                   ID3DXBuffer** errors, ID3DXConstantTable** constants) {
  if (shader != nullptr) *shader = nullptr;
  if (path == nullptr) return D3DERR_INVALIDCALL;
  std::string file = path;
  // Lets paths written with backslashes open where the separator is a slash; the error message
  // keeps the path as given.
  std::replace(file.begin(), file.end(), '\\', '/');
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return Kovan_D3DX_Refuse(std::string("shader file not found: ") + path, errors, E_FAIL);
  // The extra parentheses stop this line from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  return D3DXCompileShader(text.c_str(), static_cast<UINT>(text.size()), defines, include, entry, profile,
                           flags, shader, errors, constants);
}
