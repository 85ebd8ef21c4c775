/*
 * Gives the renderer its table of functions for registry shapes: finding one by id, measuring it,
 * ray testing it and drawing it. A draw enters at DrawShape, which looks up the shape's mesh,
 * makes the device objects if needed and runs DrawMesh with a chosen level of detail for each view
 * that passes its tests. The bounds, radius and ray test use the collision volume instead of the
 * render mesh. The vertex declaration and pixel shader are shared by all shapes and last until the
 * table is removed.
 */
#include "engine/model/Kovan_ModelShapes.h"

#include <algorithm>
#include <vector>

#include "engine/physics/shapes/Kovan_ShapeRegistry.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_SkinDraw.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// Used both where DrawMesh uploads the colour and where TextureByColour reads it, so the two stay
// in step.
constexpr uint32_t kColourRegister = 0;
constexpr uint32_t kTextureStage = 0;
constexpr uint32_t kNoViewId = 999;

// Names only the position and texture coordinate. The bytes between and after them are stepped
// over because the stride given to SetStreamSource is the full vertex size.
const D3DVERTEXELEMENT9 kShapeVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, kKovanShapeVertexUvOffset, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

// Made on the first draw with a device, released when the shapes are removed.
IDirect3DVertexDeclaration9* g_pxDeclaration = nullptr;
IDirect3DPixelShader9* g_pxPixelShader = nullptr;

// The function table passes shapes as untyped pointers, so the argument must be non-null and
// really point to a Kovan_Shape.
const Kovan_Shape& ShapeOf(const void* shape) { return *static_cast<const Kovan_Shape*>(shape); }

// Gives a borrowed pointer that stays with the shape, or null when it has none of the three
// volumes; callers must test for that.
const Kovan_BoxVolume* CollisionVolume(const Kovan_Shape& shape) {
  if (shape.m_pxMeshA) return shape.m_pxMeshA.get();
  if (shape.m_pxMeshB) return shape.m_pxMeshB.get();
  return shape.m_pxBoundsVolume.get();
}

// Runs as the pixel shader's body. The constants are one flat float array with four floats to a
// register, so register 0 covers entries 0 to 3, which hold red, green, blue and alpha as DrawMesh
// uploads them.
void TextureByColour(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Kovan_Gfx_Sample(pipeline, kTextureStage, in.texcoord[0][0], in.texcoord[0][1], out);
  for (int32_t channel = 0; channel < 4; ++channel) out[channel] *= pipeline.pixelConstants[kColourRegister * 4 + channel];
}

// Returns true only when both objects exist. The shader's token form refers to the routine by the
// same name that TextureByColour is registered under.
bool MakeDeviceObjects(IDirect3DDevice9* device) {
  if (g_pxDeclaration != nullptr && g_pxPixelShader != nullptr) return true;
  Kovan_Gfx_RegisterPixelRoutine(kKovanShapePixelRoutine, TextureByColour);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanShapePixelRoutine);
  // Each object is tested on its own, so a call after a partial failure makes only the one still
  // missing and does not leak the other.
  return (g_pxPixelShader != nullptr || device->CreatePixelShader(pixel.data(), &g_pxPixelShader) == D3D_OK) &&
         (g_pxDeclaration != nullptr || device->CreateVertexDeclaration(kShapeVertex, &g_pxDeclaration) == D3D_OK);
}

// Takes the pointer by reference to null it, so a repeated release does nothing and
// MakeDeviceObjects can tell that the object is gone.
template <typename Object>
void Release(Object*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// The placement as a row-vector world matrix: the orientation takes a local column
// vector to world space, so its columns are the matrix's rows.
D3DMATRIX WorldOf(const Kovan_Render_ObjectInstance& object) {
  D3DMATRIX world{};
  // For example, a quarter turn that takes local x to world y has (0, 1, 0) as its first column,
  // and that becomes row 0 here.
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) world.m[row][column] = object.m_afOrientation[column][row];
  for (int32_t axis = 0; axis < 3; ++axis) world.m[3][axis] = object.m_afPosition[axis];
  world.m[3][3] = 1.0f;
  return world;
}

// Lays the shape's depths alone, before its blended colour, so that only its nearest faces blend.
void DrawDepthOnly(IDirect3DDevice9* device, const Kovan_PC_ShapeMesh& mesh) {
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  Kovan_PC_RequestDepthWrite(true);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mesh.m_uVertexCount, 0, mesh.m_uTriangleCount);
  // Turns all four channels on again, since the colour draw that follows needs them.
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
}

// The sorted list draws every object in its first pass and the blended ones again in its second,
// so a shape draws in the pass its material belongs to (a shape without one in both), and a
// blended shape whose material asks for it lays its depth first.
void DrawMesh(IDirect3DDevice9* device, const Kovan_PC_ShapeMesh& mesh, const Kovan_Render_ObjectInstance& object,
              uint32_t colour) {
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(mesh.m_uMaterialHash, true);
  const bool secondPass = Kovan_Render_SortedList_IsSecondPass();
  if (!Kovan_PC_SkinPart_DrawsInPass(material, Kovan_PC_SkinPass::kColour, secondPass)) return;
  Kovan_PC_RequestTexture(kTextureStage, material != nullptr ? material->m_aiTextureSlots[0] : -1);
  // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF4000 gives
  // red 1.0, green 64/255 = 0.251, blue 0 and alpha 128/255 = 0.502.
  const float rgba[4] = {((colour >> 16) & 0xff) / 255.0f, ((colour >> 8) & 0xff) / 255.0f, (colour & 0xff) / 255.0f,
                         (colour >> 24) / 255.0f};
  device->SetPixelShaderConstantF(kColourRegister, rgba, 1);
  const D3DMATRIX world = WorldOf(object);
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetStreamSource(0, mesh.m_pxVertices, 0, kKovanShapeVertexBytes);
  device->SetIndices(mesh.m_pxIndices);
  // The depth draw sets no buffers or world matrix of its own, so it must come after those calls
  // above.
  if (secondPass && material != nullptr &&
      Kovan_PC_SkinPart_DrawsInPass(material, Kovan_PC_SkinPass::kDepthPrePass, secondPass))
    DrawDepthOnly(device, mesh);
  Kovan_PC_ApplyMaterialBlend(material);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mesh.m_uVertexCount, 0, mesh.m_uTriangleCount);
  if (material != nullptr && material->IsBlended()) return;
  // Uses the same buffers, world matrix and tint as the colour draw, so both cover the same
  // triangles. Blended shapes have already returned.
  Kovan_PC_MaterialResponseDraw response;
  response.m_pxVertices = mesh.m_pxVertices;
  response.m_uStride = kKovanShapeVertexBytes;
  response.m_pxIndices = mesh.m_pxIndices;
  response.m_uVertexCount = mesh.m_uVertexCount;
  response.m_uPrimitiveCount = mesh.m_uTriangleCount;
  response.m_xWorld = world;
  response.m_pxMaterial = material;
  std::copy(rgba, rgba + 4, response.m_afTint);
  Kovan_PC_MaterialResponse_Write(&response, 1);
}

// The shape's level of detail for the camera's distance to the object; the first level when
// the coarser one has no buffers.
const Kovan_PC_ShapeMesh& LevelForView(const Kovan_PC_ShapeMesh& first, const Kovan_Render_ObjectInstance& object,
                                       const Kovan_RenderCamera& camera) {
  const Kovan_Vector3 offset{object.m_afPosition[0] - camera.m_afPosition[0],
                             object.m_afPosition[1] - camera.m_afPosition[1],
                             object.m_afPosition[2] - camera.m_afPosition[2]};
  const Kovan_PC_ShapeMesh& level = Kovan_PC_ShapeMesh_SelectLevel(first, offset.Length(), camera.m_fLodScale);
  return level.m_pxVertices != nullptr && level.m_pxIndices != nullptr ? level : first;
}

// Each view of the mask, from the last down: selected, skipped when disabled or of id
// 999, applied, the object lit, the mesh of its level of detail drawn. The shaders, the world matrix and the
// view are put back afterwards.
void DrawShape(const Kovan_Render_ObjectInstance& object, uint32_t viewMask, uint32_t colour) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // The object must have a shape, as it is dereferenced here before the checks below.
  const Kovan_PC_ShapeMesh* mesh = Kovan_PC_ShapeMeshFind(ShapeOf(object.m_pxShape).m_uShapeId);
  // All of these tests come before any device state changes, so an early return leaves nothing to
  // restore. MakeDeviceObjects is last because it needs a non-null device.
  if (device == nullptr || mesh == nullptr || mesh->m_pxVertices == nullptr || mesh->m_pxIndices == nullptr ||
      !MakeDeviceObjects(device))
    return;
  const int32_t current = Kovan_RenderCamera_GetCurrentIndex();
  IDirect3DPixelShader9* previousPixel = nullptr;
  IDirect3DVertexShader9* previousVertex = nullptr;
  IDirect3DVertexDeclaration9* previousDeclaration = nullptr;
  // Direct3D adds a reference to what these getters return; the Release calls at the end give
  // those references back.
  device->GetPixelShader(&previousPixel);
  device->GetVertexShader(&previousVertex);
  device->GetVertexDeclaration(&previousDeclaration);
  device->SetVertexDeclaration(g_pxDeclaration);
  // With no vertex shader bound, the vertices are placed by the world matrix that DrawMesh passes
  // to SetTransform.
  device->SetVertexShader(nullptr);
  device->SetPixelShader(g_pxPixelShader);
  for (int32_t view = Kovan_RenderCamera_GetViewCount() - 1; view >= 0; --view) {
    // A mask of 5 with three views draws view 2, passes over view 1 and draws view 0.
    if ((viewMask & (1u << view)) == 0) continue;
    Kovan_RenderCamera_SelectViewport(view);
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    if (!camera->m_bEnabled || camera->m_uViewId == kNoViewId) continue;
    Kovan_PC_ApplyView();
    // Lighting moves the object's ambient sample, which the drawing table's object is not
    // given to change.
    const_cast<Kovan_Render_ObjectInstance&>(object).ApplyLighting();
    DrawMesh(device, LevelForView(*mesh, object, *camera), object, colour);
  }
  // The world transform is left as identity; the value it had before the draw is not read.
  D3DMATRIX identity{};
  for (int32_t i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  device->SetTransform(D3DTS_WORLD, &identity);
  Kovan_PC_ApplyMaterialBlend(nullptr);
  // The old objects are bound again before our references to them are dropped. Any of them may be
  // null if nothing was bound, which Release accepts.
  device->SetVertexDeclaration(previousDeclaration);
  device->SetVertexShader(previousVertex);
  device->SetPixelShader(previousPixel);
  Release(previousDeclaration);
  Release(previousVertex);
  Release(previousPixel);
  Kovan_RenderCamera_SelectViewport(current);
  Kovan_PC_ApplyView();
}

// Missing data gives neutral answers: material hash 0, an all-zero box, radius 0 and no ray hit.
Kovan_Render_ShapeFunctions ShapeFunctions() {
  Kovan_Render_ShapeFunctions functions;
  functions.find = [](uint32_t shapeId) -> const void* { return Kovan_ShapeRegistry_Find(shapeId); };
  functions.hasRenderData = [](const void* shape) {
    return (ShapeOf(shape).m_uFlags & kKovanShapeNoRenderData) == 0;
  };
  functions.materialHash = [](const void* shape) {
    const Kovan_PC_ShapeMesh* mesh = Kovan_PC_ShapeMeshFind(ShapeOf(shape).m_uShapeId);
    return mesh != nullptr ? mesh->m_uMaterialHash : 0u;
  };
  functions.localBounds = [](const void* shape, float bounds[6]) {
    const Kovan_BoxVolume* volume = CollisionVolume(ShapeOf(shape));
    const Kovan_Bounds box = volume != nullptr ? volume->GetBounds() : Kovan_Bounds{0, 0, 0, 0, 0, 0};
    // Minimum and maximum alternate by axis: a box from (-1, 0, -3) to (1, 2, 3) is written as -1,
    // 1, 0, 2, -3, 3.
    const float values[6] = {box.minX, box.maxX, box.minY, box.maxY, box.minZ, box.maxZ};
    for (int32_t i = 0; i < 6; ++i) bounds[i] = values[i];
  };
  functions.draw = DrawShape;
  functions.boundingRadius = [](const void* shape) {
    const Kovan_BoxVolume* volume = CollisionVolume(ShapeOf(shape));
    return volume != nullptr ? volume->GetRadius() : 0.0f;
  };
  functions.rayCast = [](const void* shape, const float position[3], const float orientation[3][3],
                         const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) {
    const Kovan_BoxVolume* volume = CollisionVolume(ShapeOf(shape));
    if (volume == nullptr || result == nullptr) return false;
    // Copied without the transpose that WorldOf makes, so the ray test receives the orientation in
    // the object's own layout.
    Kovan_Matrix33 turn;
    for (int32_t row = 0; row < 3; ++row)
      for (int32_t column = 0; column < 3; ++column) turn.m[row][column] = orientation[row][column];
    return volume->RayTest({position[0], position[1], position[2]}, &turn, ray, *result);
  };
  return functions;
}

}  // namespace

void Kovan_ModelShapes_Install() { Kovan_Render_SetShapeFunctions(ShapeFunctions()); }

// The table is cleared first, because a draw arriving after the releases would make the device
// objects again. Installing later still works, as the next draw recreates them.
void Kovan_ModelShapes_Remove() {
  Kovan_Render_SetShapeFunctions({});
  Release(g_pxDeclaration);
  Release(g_pxPixelShader);
}
