#pragma once
// Shader assembling and compiling in the graphics stand-in. Real shader text cannot be
// compiled here; what is accepted is the stand-in's own one-line shader text
//   "<version> kovan_routine <name>"  (version as "ps.1.1", "vs_2_0", "ps_3_0" ...)
// naming a C++ routine registered with the rasteriser, which becomes the compiled form
// of Kovan_GfxShaderForm. A profile, when given, sets the version. Any other text fails
// with a logged error saying that source cannot be compiled here.

#include "platform/gfx/Kovan_D3DX9Effect.h"

class ID3DXConstantTable;

HRESULT D3DXAssembleShader(const char* text, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                           DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors);
HRESULT D3DXCompileShader(const char* text, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* entry, const char* profile, DWORD flags, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constants);
// Reads the file and compiles its text as above (a missing file is logged and fails).
HRESULT D3DXCompileShaderFromFileA(const char* path, const D3DXMACRO* defines, ID3DXInclude* include,
                                   const char* entry, const char* profile, DWORD flags, ID3DXBuffer** shader,
                                   ID3DXBuffer** errors, ID3DXConstantTable** constants);

// The version token of a version text ("ps.1.1", "vs_3_0"); 0 when it is not one.
DWORD Kovan_D3DX_ParseShaderVersion(const std::string& text);
