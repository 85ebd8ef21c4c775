#pragma once
// The software device's routines for skinned models: the skinning vertex routine (bone
// palette from c11, three registers per bone; world x view-projection rows in c6..c9)
// and a flat textured pixel routine (texture stage 0, unlit), with the vertex
// declaration they read. The device decodes neither blend usages nor half floats, so
// the declaration hands the blend indices, the raw weight shorts and the raw texture
// coordinate halves over as texture coordinates 5..7 and the routine unpacks them.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Types.h"

inline constexpr char kKovanSkinVertexRoutine[] = "vs_skin_palette";
inline constexpr char kKovanSkinPixelRoutine[] = "ps_flat_textured";
// Shadow drawing: the skinned position into the shadow view (c6..c9) with its depth
// (view distance - c2.x) x c2.y in texture coordinate 0, and the pixel routine that
// returns it. The depth pre-pass's pixel routine returns constant c0.
inline constexpr char kKovanSkinShadowVertexRoutine[] = "vs_skin_shadow";
inline constexpr char kKovanDepthPixelRoutine[] = "ps_depth";
inline constexpr char kKovanConstantColourPixelRoutine[] = "ps_constant_colour";
inline constexpr uint32_t kKovanSkinShadowDepthRegister = 2;
// The rows of world x view-projection, c6..c9.
inline constexpr uint32_t kKovanSkinWorldViewProjectionRegister = 6;

// The G-buffer draw of a skin: the position skinned and projected as the colour routine
// does (pulled towards the eye by kKovanMaterialResponseDepthPull), and the material
// response's varyings from the skinned position and normal through world x view, whose rows
// are c252..c255 (past the last bone's registers).
inline constexpr char kKovanSkinResponseVertexRoutine[] = "vs_skin_material_response";
inline constexpr uint32_t kKovanSkinWorldViewRegister = 252;

// The 60-byte skinned vertex as the routines read it; the response declaration adds the
// normal's raw halves as texture coordinate 4.
const D3DVERTEXELEMENT9* Kovan_PC_SkinRoutines_Declaration();
const D3DVERTEXELEMENT9* Kovan_PC_SkinRoutines_ResponseDeclaration();
void Kovan_PC_SkinRoutines_Register();
