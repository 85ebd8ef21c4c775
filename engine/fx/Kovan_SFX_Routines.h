#pragma once
// The special effects' programs on the graphics stand-in. The world routine takes a
// world-space position through the view-projection matrix (registers 0 to 3, rows) and
// passes colour 0 and texture coordinate 0; the decal routine does the same for the
// 112-byte decal vertex, whose alpha rides in texture coordinate 0's w and whose
// lighting colour in the w of coordinates 1 to 3; the shaft routine bends a point of the
// unit cylinder (x, y round it, t along it in texture coordinate 0's y) onto the shaft's
// cone and colours it from the near to the far colour. One pixel routine tints texture
// stage 0 by the colour. Coronas, beams, shafts and decals draw through them.

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

inline constexpr char kKovanSFXWorldVertexRoutine[] = "vs_sfx_world";
inline constexpr char kKovanSFXDecalVertexRoutine[] = "vs_sfx_decal";
inline constexpr char kKovanSFXShaftVertexRoutine[] = "vs_sfx_lightshaft";
inline constexpr char kKovanSFXTexturedPixelRoutine[] = "ps_sfx_textured";
inline constexpr UINT kKovanSFXViewProjectionRegister = 0;
// The shaft routine's: the orientation's rows with the position in w (three registers),
// the cone geometry and the near and far colours.
inline constexpr UINT kKovanSFXShaftPlacementRegister = 4;
inline constexpr UINT kKovanSFXShaftConeRegister = 7;
inline constexpr UINT kKovanSFXShaftNearColourRegister = 8;
inline constexpr UINT kKovanSFXShaftFarColourRegister = 9;

// Releases a device object the effects hold and forgets the pointer.
template <typename Resource>
void Kovan_SFX_Release(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

// Registers the routines and makes the shader objects; false without a device.
bool Kovan_SFX_CreateShaders(IDirect3DDevice9* device);
void Kovan_SFX_ReleaseShaders();

enum class Kovan_SFX_VertexProgram { World, Decal, Shaft };

// A module's own vertex and pixel routine made into shader objects (once: a pair already
// made stays); false, with neither, when the device refuses them.
struct Kovan_SFX_RoutinePair {
  IDirect3DVertexShader9* m_pxVertex = nullptr;
  IDirect3DPixelShader9* m_pxPixel = nullptr;
};

// Binds a vertex and a pixel program for a draw and gives the device's previous programs
// back when it goes: one of the shared vertex programs with the textured pixel program,
// or a module's own pair.
class Kovan_SFX_Programs {
 public:
  Kovan_SFX_Programs(IDirect3DDevice9* device, Kovan_SFX_VertexProgram program);
  Kovan_SFX_Programs(IDirect3DDevice9* device, const Kovan_SFX_RoutinePair& pair);
  ~Kovan_SFX_Programs();
  Kovan_SFX_Programs(const Kovan_SFX_Programs&) = delete;
  Kovan_SFX_Programs& operator=(const Kovan_SFX_Programs&) = delete;

  // The applied view's matrix, for the vertex routine.
  void SetView() const;

 private:
  IDirect3DDevice9* m_pxDevice;
  IDirect3DVertexShader9* m_pxVertexShader = nullptr;
  IDirect3DPixelShader9* m_pxPixelShader = nullptr;
};

// A world-space point through the view-projection rows of the routines' registers.
void Kovan_SFX_ProjectWorld(const float* world, const float* constants, Kovan_GfxVertexOutput* out);
// The textured pixel routine: texture stage 0 at coordinate set 0 tinted by colour 0.
void Kovan_SFX_TexturedPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]);

bool Kovan_SFX_CreateRoutinePair(IDirect3DDevice9* device, const char* vertexName, Kovan_GfxVertexRoutine vertex,
                                 const char* pixelName, Kovan_GfxPixelRoutine pixel, Kovan_SFX_RoutinePair* pair);
void Kovan_SFX_ReleaseRoutinePair(Kovan_SFX_RoutinePair* pair);

// Makes the declaration (and the programs) once a device exists; nothing without one.
void Kovan_SFX_MakeDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration);
// The declaration of the beams' and shards' vertices: float3 position, float4 colour,
// float4 texture coordinates.
void Kovan_SFX_MakeColouredTexturedDeclaration(IDirect3DVertexDeclaration9** declaration);
void Kovan_SFX_ReleaseDeclaration(IDirect3DVertexDeclaration9** declaration);

// A box as min x, max x, min y, max y, min z, max z.
Kovan_Bounds Kovan_SFX_BoundsOf(const float (&box)[6]);

// Runs `draw`(index, camera) in every enabled view with that view applied; the view
// current before is current again afterwards.
template <typename Draw>
void Kovan_SFX_ForEachView(Draw draw) {
  const int32_t before = Kovan_RenderCamera_GetCurrentIndex();
  for (int32_t v = 0; v < Kovan_RenderCamera_GetViewCount(); ++v) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(v);
    if (camera == nullptr || !camera->m_bEnabled) continue;
    Kovan_RenderCamera_SelectViewport(v);
    Kovan_PC_ApplyCurrentView();
    draw(v, *camera);
  }
  Kovan_RenderCamera_SelectViewport(before);
}
