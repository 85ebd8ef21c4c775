#pragma once
// The fixed data of the built-in shaders: the 28 pixel and 39 vertex shader rows (text,
// version, kind, entry point, declaration) and their vertex declarations. A row's text
// names the C++ routine that runs it on the software device (rows used by 2D and
// full-screen drawing have routines; the others are recorded, not shaded).

#include "engine/render/Kovan_PC_Shaders.h"

// Registers the declarations (once) and the routines with the rasteriser; the rows'
// declaration indices are valid afterwards.
void Kovan_PC_BuiltinShaderTable_Init();
Kovan_PC_PixelShaderRow* Kovan_PC_BuiltinShaderTable_PixelRows();
Kovan_PC_VertexShaderRow* Kovan_PC_BuiltinShaderTable_VertexRows();
