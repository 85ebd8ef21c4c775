#pragma once
// The software device's routines for skinned models: the skinning vertex routine (bone
// palette from c11, three registers per bone; world x view-projection rows in c6..c9)
// and a flat textured pixel routine (the material's albedo stage, unlit), with the vertex
// declaration they read. The device decodes neither blend usages nor half floats, so
// the declaration hands the blend indices, the raw weight shorts and the raw texture
// coordinate halves over as texture coordinates 5..7 and the routine unpacks them.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Types.h"

inline constexpr char kKovanSkinVertexRoutine[] = "vs_skin_palette";
inline constexpr char kKovanSkinPixelRoutine[] = "ps_flat_textured";
// The shadow forms: the same skinning with the depth across the view's range in the first
// texture coordinate (near in c2.x, 1 / (far - near) in c2.y), and a pixel routine that
// writes that depth.
inline constexpr char kKovanSkinShadowVertexRoutine[] = "vs_skin_shadow";
inline constexpr char kKovanSkinDepthPixelRoutine[] = "ps_depth";
inline constexpr uint32_t kKovanSkinShadowRangeRegister = 2;
// The rows of world x view-projection, c6..c9.
inline constexpr uint32_t kKovanSkinWorldViewProjectionRegister = 6;

// The 60-byte skinned vertex as the routines read it.
const D3DVERTEXELEMENT9* Kovan_PC_SkinRoutines_Declaration();
void Kovan_PC_SkinRoutines_Register();
