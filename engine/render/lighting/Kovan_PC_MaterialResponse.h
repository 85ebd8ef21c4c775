#pragma once
// The material response of opaque objects: what an object writes into the scene set's
// G-buffer beside its own colour, so that the light pass can light it by its albedo, normal
// and specular mask. The normal-depth texture (target 1) holds the view-space normal's x and
// y, the specular mask and the view depth over the far plane; the albedo texture (target 2)
// the material's first texture times its tint, alpha 1 where an object wrote. The software
// device writes one target a draw, so the object's triangles are drawn once into each,
// after its colour, tested against the depths it left and writing none (docs/LIGHTING.md,
// "G-buffer"). The scene's start clears both textures (Kovan_PC_Device), so a pixel no
// object wrote has albedo alpha 0.
//
// The vertices of every object kind start alike: position (three floats) at byte 0, normal
// (three floats) at 12, texture coordinate (two floats) at 24.
//
// Main thread only.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_RenderMaterial;

// The effect the G-buffer draws go through: technique 0 in the sorted list's first pass, 1 in its
// second, pass 0.
inline constexpr const char* kKovanMaterialResponseEffect = "Object_MaterialResponse";
inline constexpr uint32_t kKovanGBufferNormalDepthTarget = 1;
inline constexpr uint32_t kKovanGBufferAlbedoTarget = 2;
inline constexpr uint32_t kKovanMaterialResponseNormalOffset = 12;
inline constexpr uint32_t kKovanMaterialResponseUvOffset = 24;
// What the vertex routines hand the pixel routines: the texture coordinate in texture
// coordinate 0, the view normal, the view depth (x) and the view position.
inline constexpr int32_t kKovanMaterialResponseNormalVarying = 1;
inline constexpr int32_t kKovanMaterialResponseDepthVarying = 2;
inline constexpr int32_t kKovanMaterialResponseViewPositionVarying = 3;
// The G-buffer draws move each vertex this far towards the eye in clip depth (times w), so
// that they meet the depths the object's own colour draw left, whatever its transform's rounding.
inline constexpr float kKovanMaterialResponseDepthPull = 1e-5f;

// One indexed draw of an object's triangles: its buffers, its placement (a row-vector world
// matrix), its render material (null: white, no specular map) and the tint its albedo takes.
struct Kovan_PC_MaterialResponseDraw {
  IDirect3DVertexBuffer9* m_pxVertices = nullptr;
  uint32_t m_uStride = 0;
  IDirect3DIndexBuffer9* m_pxIndices = nullptr;
  D3DPRIMITIVETYPE m_eType = D3DPT_TRIANGLELIST;
  int32_t m_iBaseVertex = 0;
  uint32_t m_uMinIndex = 0;
  uint32_t m_uVertexCount = 0;
  uint32_t m_uStartIndex = 0;
  uint32_t m_uPrimitiveCount = 0;
  D3DMATRIX m_xWorld{};
  const Kovan_RenderMaterial* m_pxMaterial = nullptr;
  float m_afTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The identity placement.
D3DMATRIX Kovan_PC_MaterialResponse_Identity();

// Writes the draws into the G-buffer textures of the device's scene set in the current view,
// with the caller's culling and depth function; nothing without a scene set of target 0's
// size. Target 0, the viewport, the shaders, blending, alpha test and depth writes are put
// back, and so are the textures of stages 0 and 1.
void Kovan_PC_MaterialResponse_Write(const Kovan_PC_MaterialResponseDraw* draws, uint32_t count);

// The G-buffer draw of a skinned hierarchy, beside its colour draw: begin with its world
// matrix in the current view, then each opaque range of its model right after that range's
// colour draw (the model's buffers and bone palette still bound), then end. The skin's
// normals (four half floats at byte 40 of its vertex) turn with the bones' weights, and the
// vertices are placed as the skin's colour draw placed them, so that they meet its depths.
// Begin answers false, and the ranges draw nothing, without a scene set of target 0's size.
// A range puts back what Kovan_PC_MaterialResponse_Write puts back.
struct Kovan_PC_HierarchyRange {
  const Kovan_RenderMaterial* m_pxMaterial = nullptr;
  D3DPRIMITIVETYPE m_eType = D3DPT_TRIANGLELIST;
  uint32_t m_uVertexCount = 0;
  uint32_t m_uStartIndex = 0;
  uint32_t m_uPrimitiveCount = 0;
};
bool Kovan_PC_Hierarchy_BeginMaterialResponse(const float world[4][4]);
void Kovan_PC_Hierarchy_DrawBone(const Kovan_PC_HierarchyRange& range);
void Kovan_PC_Hierarchy_End();

// The G-buffer draw of a hierarchy that has a material response mesh of its own (its render
// data, keyed by the hierarchy's name hash), in place of its skin's: bone by bone, each
// range of the bone placed by that bone's matrix (the mesh's space to world, row vectors)
// and drawn when its material draws in the scene's first pass (opaque, not mode two). A
// range naming a bone past `boneCount` stays undrawn. Answers whether the hierarchy has such
// a mesh (drawn or not: without a scene set of target 0's size nothing is written). Puts back
// what Kovan_PC_MaterialResponse_Write puts back.
bool Kovan_PC_Hierarchy_DrawResponseMesh(uint32_t nameHash, const D3DMATRIX* bones, uint32_t boneCount);
// How many bones drawn so far by material response meshes; the count starts again at 0.
int32_t Kovan_PC_Hierarchy_TakeResponseBoneCount();

// Registers the G-buffer's pixel routines (the normal-depth and the albedo one) with their
// card counterparts beside them; the first write does it too.
void Kovan_PC_MaterialResponse_RegisterRoutines();

// Releases the shaders and declarations (made on first use).
void Kovan_PC_MaterialResponse_Release();
