#pragma once
// The shadow maps on the device: one depth texture per map slot of the frame (made when a
// caster first draws into it, released when the device is lost and when the maps are
// removed), each caster's shadow camera as a matrix, the drawing of a shape caster's object
// into its map, and the test of a world point against a map. The arithmetic is in
// docs/LIGHTING.md, "Shadow maps".
//
// Main thread only.

#include <cstdint>

#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"

class Kovan_ShadowCaster;
class Kovan_ShadowCasterContext;
class Kovan_Render_ObjectInstance;
struct Kovan_ShadowTarget;

// What is added to a point's map depth before it is compared with the map, per kind of
// caster: slope x the map's depth step to its next texels + bias + distance x the point's
// depth (z / w). Console variables "Render.Shadows.Bias.<Skin|Env|Cube>_<Slope|Bias|Dist>"
// for object casters (shapes, skinned hierarchies), environment casters and cube casters.
struct Kovan_ShadowBias {
  float m_fSlope;
  float m_fBias;
  float m_fDistance;
};

enum class Kovan_ShadowBiasKind { kObject, kEnvironment, kCube };
// The block of a kind of caster as the console variables hold it.
Kovan_ShadowBias Kovan_ShadowMaps_GetBias(Kovan_ShadowBiasKind kind);

// What the maps are, chosen once when they are installed: depth textures (D24S8) that the
// device compares, or 32-bit float colour targets (R32F) holding the depth, drawn beside a depth
// surface of their size. Depth textures where adapter 0 takes a D24S8 depth texture beside the
// X8R8G8B8 display format and the device refuses vertex-statistics queries (type 6); float maps
// otherwise, except on a device that takes depth textures but cannot draw into R32F targets,
// which could draw no float map. Each mode has its own defaults for the bias variables. The
// software device draws only 8-bit targets, so it keeps depth textures (a float map there would
// stay as cleared, shadowing nothing).
enum class Kovan_ShadowMapMode { kDepthTexture, kFloat };
Kovan_ShadowMapMode Kovan_ShadowMaps_ChooseMode(IDirect3D9* direct3D, IDirect3DDevice9* device);
Kovan_ShadowMapMode Kovan_ShadowMaps_GetMode();

// Installs the shape drawing into the shadow frame and follows the device's losses; chooses the
// maps' mode for the current device and sets the bias variables to its defaults.
void Kovan_ShadowMaps_Install();
// Takes both back and releases every map.
void Kovan_ShadowMaps_Remove();
void Kovan_ShadowMaps_Release();

// The caster's shadow camera as the skinned shadow draw takes it, and its world-to-clip
// matrix (row vectors; z / w 0 at its near plane, 1 at its far one).
Kovan_PC_ShadowView Kovan_ShadowMaps_ViewOf(const Kovan_ShadowCaster& caster);
void Kovan_ShadowMaps_CameraMatrix(const Kovan_ShadowCaster& caster, float out[4][4]);

// The map's depth texture; null when none has been drawn since the maps were last released.
IDirect3DTexture9* Kovan_ShadowMaps_GetTexture(int32_t map);
int32_t Kovan_ShadowMaps_CountTextures();

// Makes the target's map when it has none and clears it, before its caster draws.
void Kovan_ShadowMaps_BeginMap(Kovan_ShadowCaster& caster, Kovan_ShadowTarget& target);
// Draws the object's shape (its mesh, the faces turned away from the light) into the target's map from the
// caster's camera; nothing without a device, a mesh or the map. The device's targets, view, transforms and
// shaders are put back.
void Kovan_ShadowMaps_DrawShape(Kovan_ShadowCaster& caster, Kovan_Render_ObjectInstance& object,
                                Kovan_ShadowTarget& target);
// Draws the level's environment geometry (every batch that is neither blended nor of a
// material that casts no shadow, both sides of its faces) into the target's map from an
// environment caster's camera; nothing without a device, loaded geometry or the map.
void Kovan_ShadowMaps_DrawEnvironment(Kovan_ShadowCaster& caster, Kovan_ShadowTarget& target);
// Draws the level's environment geometry (as above) into the six faces of the shared cube (a
// 512-texel depth cube texture, made on first use) from a cube caster's source, each face a
// quarter turn wide: a point light's view of the level all round. The cube holds one caster's
// view at a time, so it is drawn again for each cube caster just before its shadow is applied.
// Nothing without a device.
void Kovan_ShadowMaps_DrawCube(const Kovan_ShadowCaster& caster);
// The shared cube (null until first drawn, and after the maps are released), and how many
// times it was drawn since last asked.
IDirect3DCubeTexture9* Kovan_ShadowMaps_GetCube();
int32_t Kovan_ShadowMaps_TakeCubeDrawCount();
// The world-to-clip matrix of a cube caster's face (0..5: +x, -x, +y, -y, +z, -z ahead).
void Kovan_ShadowMaps_CubeFaceCamera(const Kovan_ShadowCaster& caster, int32_t face, float out[4][4]);
// The same for a render object attached to a caster's object, and for a skinned hierarchy
// (drawn by the skin's shadow path; its part records change nothing in the map).
void Kovan_ShadowMaps_DrawObject(Kovan_ShadowCasterContext* context, Kovan_Render_ObjectInstance& object);
void Kovan_ShadowMaps_DrawSkinned(Kovan_ShadowCasterContext* context, const Kovan_PC_AnimatedDraw& draw,
                                  bool parts);

// A pass's maps: at most four, on samplers 1 to 4, each seen through its caster's matrix;
// pixel register `first` holds their count, then six registers per map its matrix's rows,
// (darkness, slope, bias, distance) and (1 / map size, filter radius in texels, 1 to turn the
// kernel by the noise table, the caster's far plane for a float map holding linear depths, 0
// for a depth texture). The darkness is the
// caster's strength held to its request's (the boost of an averaged shadow would otherwise
// paint it black) and to 0..1.
inline constexpr int32_t kKovanShadowMapsPerPass = 4;
inline constexpr uint32_t kKovanShadowMapFirstStage = 1;
// Binding maps or the cube also puts the kernel texture on this stage (the taps' turns are
// sampled from it, point sampled: the pass sets the stage's filters); unbinding takes it off.
inline constexpr uint32_t kKovanShadowKernelStage = 8;
inline constexpr unsigned kKovanShadowMapRegistersPerMap = 6;
using Kovan_ShadowCasterFilter = bool (*)(const Kovan_ShadowCaster& caster, const void* context);
// Binds the maps drawn this frame whose casters pass `filter` (in slot order, the first four
// after the first `skip` of them); how many.
int32_t Kovan_ShadowMaps_Bind(IDirect3DDevice9* device, unsigned first, Kovan_ShadowCasterFilter filter,
                              const void* context, int32_t skip = 0);
// Takes the bound maps off their samplers.
void Kovan_ShadowMaps_Unbind(IDirect3DDevice9* device, int32_t count);
// The light left at point p by the bound maps: the product of (1 - darkness x shadow) over the
// maps. p is in the space the maps' matrices take: the world, as Bind sets them, or the camera's
// view space where an effect's pass loads its view-to-light-clip matrix over a map's rows.
float Kovan_ShadowMaps_LightAt(const IDirect3DDevice9::Pipeline& pipeline, unsigned first, const float p[3]);

// How much of the world point `p` lies behind what the map on sampler `stage` holds (face
// `face` of a cube there), seen through `map` (a map's registers as Bind sets them): the share
// of the filter's taps that are shadowed, 0 or 1 unfiltered; 0 outside the map's view.
float Kovan_ShadowMaps_ShadowAt(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, const float* map,
                                const float p[3], uint32_t face = 0);

// A map read for a row of pixels: its registers, the depths on its sampler (face) and its size in
// texels settled once, so that testing a point reads no device state. Testing a point through it
// gives what Kovan_ShadowMaps_ShadowAt gives, bit for bit.
struct Kovan_ShadowMapRead {
  const float* m_pfMap = nullptr;
  Kovan_GfxDepthView m_xDepths;
  UINT m_uSize = 0;
};
Kovan_ShadowMapRead Kovan_ShadowMaps_Read(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                          const float* map, uint32_t face = 0);
float Kovan_ShadowMaps_ShadowOf(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_ShadowMapRead& read,
                                const float p[3]);

// A pass's bound maps (or its cube's faces) read once for a row, and the light they leave at p,
// as Kovan_ShadowMaps_LightAt (Kovan_ShadowMaps_CubeLightAt) gives it.
struct Kovan_ShadowMapsRead {
  int32_t m_iCount = 0;  // maps, or faces of a bound cube (0: none bound)
  Kovan_ShadowMapRead m_axMaps[kKovanCubeFaces];
};
Kovan_ShadowMapsRead Kovan_ShadowMaps_ReadBound(const IDirect3DDevice9::Pipeline& pipeline, unsigned first);
float Kovan_ShadowMaps_LightOf(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_ShadowMapsRead& maps,
                               const float p[3]);
Kovan_ShadowMapsRead Kovan_ShadowMaps_ReadCube(const IDirect3DDevice9::Pipeline& pipeline, unsigned first);
float Kovan_ShadowMaps_CubeLightOf(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_ShadowMapsRead& cube,
                                   const float p[3]);

// A pass's cube: the first cube caster given a slot this frame that passes `filter` (null:
// none). Binding (after Kovan_ShadowMaps_DrawCube for that caster) puts the shared cube on
// sampler 7 and 1 in register `first` (the pass sets it to 0 when it binds none), then six
// registers per face as for a map. The light left at p by it: 1 - darkness x the largest of its
// faces' shadows (the faces' views meet along their edges).
inline constexpr uint32_t kKovanShadowCubeStage = 7;
inline constexpr int32_t kKovanShadowCubeSize = 512;
inline constexpr unsigned kKovanShadowCubeRegisters = 1 + kKovanCubeFaces * kKovanShadowMapRegistersPerMap;
const Kovan_ShadowCaster* Kovan_ShadowMaps_FindCube(Kovan_ShadowCasterFilter filter, const void* context);
void Kovan_ShadowMaps_BindCube(IDirect3DDevice9* device, unsigned first, const Kovan_ShadowCaster& caster);
void Kovan_ShadowMaps_UnbindCube(IDirect3DDevice9* device);
float Kovan_ShadowMaps_CubeLightAt(const IDirect3DDevice9::Pipeline& pipeline, unsigned first, const float p[3]);

// The kernel's turns as a texture: 64 x 64 A8R8G8B8 texels, blue the sine and green the cosine
// byte (x 127 + 127) of each texel's angle, the table the passes turn their filter taps by; made
// on first use, released with the maps. Null without a device.
IDirect3DTexture9* Kovan_ShadowMaps_GetKernelTexture();

// The caster's filter radius in map texels: 0 (unfiltered) with the shadow-filtering option off
// or the caster at or beyond "Render.Shadows.MaxFilterDistance", else its weight clamp((that
// distance - priority) x 0.25, 0, 1) x 11 x softness x 0.2.
float Kovan_ShadowMaps_FilterRadius(const Kovan_ShadowCaster& caster);
