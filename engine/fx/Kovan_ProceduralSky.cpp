/*
 * Works out the colour of a two-layer sky along a direction and paints it over the screen as one
 * quad. Drawing packs the sky into pixel registers, the vertex routine gives each corner a view
 * direction, and the pixel routine unpacks the registers and calls the same public colour function
 * that other code can call. PackSky and UnpackSky share one register layout and must change
 * together. The routine pair has to be made by Init before a draw can succeed, and Shutdown
 * releases it.
 */
#include "engine/fx/Kovan_ProceduralSky.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/fx/Kovan_Sky.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3DX9Math.h"

namespace {

constexpr char kVertexRoutine[] = "vs_procedural_sky";
constexpr char kPixelRoutine[] = "ps_procedural_sky";
constexpr uint32_t kTechnique = 1;
constexpr float kDistanceBeyondFar = 500.0f;
// Vertex registers 0-3: the screen-to-direction matrix's rows. Pixel registers: the sky
// colour, then four a layer (haze colour and its switch, sun colour and its switch, sun
// direction and the mirror switch, the two gradient powers).
constexpr UINT kDirectionRegister = 0;
constexpr UINT kSkyColourRegister = 0;
constexpr UINT kFirstLayerRegister = 1;
constexpr UINT kLayerRegisters = 4;
// 1 + 2 * 4 = 9 registers, or 36 floats. The first layer begins at register 1 (float 4) and the
// second at register 5 (float 20).
constexpr UINT kPixelRegisters = kFirstLayerRegister + 2 * kLayerRegisters;
constexpr float kDepthAtFar = 1.0f;

Kovan_SFX_RoutinePair g_xPrograms;

float Dot(const float (&a)[3], const float (&b)[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The negated test turns away a NaN length as well as zero. On false, out is left unwritten.
bool Normalise(const float (&in)[3], float (&out)[3]) {
  const float length = std::sqrt(Dot(in, in));
  if (!(length > 0.0f)) return false;
  for (int c = 0; c < 3; ++c) out[c] = in[c] / length;
  return true;
}

// Changes colour in place, so the order of the layers matters. seen must be of unit length, or the
// elevation and the sun's dot product lose their range.
void AddLayer(const Kovan_SkyLayer& layer, const float (&seen)[3], float (&colour)[3]) {
  float direction[3] = {seen[0], seen[1], seen[2]};
  // Up is -y, so a y of 0.6 becomes -0.6 and takes the colour of the point reflected above the
  // horizon. The sun below uses the same folded direction, so it is mirrored too.
  if (layer.m_bMirrorBelowHorizon) direction[1] = -std::abs(direction[1]);
  if (!layer.m_bDisableHaze) {
    // With power 2, an elevation of 0.5 gives a haze of 0.25, which takes a channel of 0.2 a
    // quarter of the way to a haze colour of 0.6, giving 0.3. At an elevation of 0 the base is 1,
    // so the haze is full whatever the power.
    const float elevation = std::max(-direction[1], 0.0f);
    const float haze = std::pow(1.0f - elevation, layer.m_fHazeGradientPower);
    for (int c = 0; c < 3; ++c) colour[c] += (layer.m_afHazeColour[c] - colour[c]) * haze;
  }
  float sun[3];
  // A sun direction without length has no place in the sky, so the layer then adds no sun.
  // Returning here skips nothing else, as the sun is the last step.
  if (layer.m_bDisableSun || !Normalise(layer.m_afSunDirection, sun)) return;
  // Without the max, a direction facing away from the sun would give pow a negative base, which is
  // NaN for a fractional power.
  const float glow = std::pow(std::max(Dot(direction, sun), 0.0f), layer.m_fSunGradientPower);
  for (int c = 0; c < 3; ++c) colour[c] += layer.m_afSunColour[c] * glow;
}

// The constants the pixel routine reads the sky back from.
void PackSky(const Kovan_SkyProcedural& sky, float (&registers)[kPixelRegisters * 4]) {
  // The w of the sky colour and the last two floats of each layer are not written below, so this
  // gives them a defined value before the upload.
  std::fill(std::begin(registers), std::end(registers), 0.0f);
  std::copy(sky.m_afSkyColour, sky.m_afSkyColour + 3, registers + kSkyColourRegister * 4);
  for (UINT n = 0; n < 2; ++n) {
    const Kovan_SkyLayer& layer = sky.m_axLayers[n];
    float* out = registers + (kFirstLayerRegister + n * kLayerRegisters) * 4;
    std::copy(layer.m_afHazeColour, layer.m_afHazeColour + 3, out);
    // Switches travel as 1 or 0 in the spare w of a colour or direction. UnpackSky takes anything
    // but 0 as set.
    out[3] = layer.m_bDisableHaze ? 1.0f : 0.0f;
    std::copy(layer.m_afSunColour, layer.m_afSunColour + 3, out + 4);
    out[7] = layer.m_bDisableSun ? 1.0f : 0.0f;
    std::copy(layer.m_afSunDirection, layer.m_afSunDirection + 3, out + 8);
    out[11] = layer.m_bMirrorBelowHorizon ? 1.0f : 0.0f;
    out[12] = layer.m_fHazeGradientPower;
    out[13] = layer.m_fSunGradientPower;
  }
}

// Reads back offset for offset what PackSky wrote. It runs again for each pixel, as the registers
// are the pixel routine's only source for the sky.
Kovan_SkyProcedural UnpackSky(const float* registers) {
  Kovan_SkyProcedural sky;
  std::copy(registers, registers + 3, sky.m_afSkyColour);
  for (UINT n = 0; n < 2; ++n) {
    Kovan_SkyLayer& layer = sky.m_axLayers[n];
    const float* in = registers + (kFirstLayerRegister + n * kLayerRegisters) * 4;
    std::copy(in, in + 3, layer.m_afHazeColour);
    layer.m_bDisableHaze = in[3] != 0.0f;
    std::copy(in + 4, in + 7, layer.m_afSunColour);
    layer.m_bDisableSun = in[7] != 0.0f;
    std::copy(in + 8, in + 11, layer.m_afSunDirection);
    layer.m_bMirrorBelowHorizon = in[11] != 0.0f;
    layer.m_fHazeGradientPower = in[12];
    layer.m_fSunGradientPower = in[13];
  }
  return sky;
}

// A corner of the quad at the far end of the depth range, with the direction through it:
// the corner taken back through the matrix. Across the quad the direction varies
// linearly, so the corners' interpolated directions are every pixel's.
void SkyVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  // The quad's x and y are used directly as clip coordinates. The corner is a row vector, so each
  // component of the result sums down a column of the matrix.
  const float corner[4] = {in.position[0], in.position[1], kDepthAtFar, 1.0f};
  const float* rows = constants + kDirectionRegister * 4;
  float far[4];
  for (int c = 0; c < 4; ++c)
    far[c] = corner[0] * rows[c] + corner[1] * rows[4 + c] + corner[2] * rows[8 + c] + corner[3] * rows[12 + c];
  // The inverse projection yields a homogeneous point, and dividing by its w makes it an ordinary
  // vector. Its length is not 1, which is left to the colour function to deal with.
  for (int c = 0; c < 3; ++c) out->texcoord[0][c] = far[c] / far[3];
  out->position[0] = corner[0];
  out->position[1] = corner[1];
  out->position[2] = kDepthAtFar;
  // A w of 1 at every corner keeps the interpolation linear across the screen and leaves the depth
  // at exactly 1 after the divide.
  out->position[3] = 1.0f;
}

void SkyPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float direction[3] = {in.texcoord[0][0], in.texcoord[0][1], in.texcoord[0][2]};
  float colour[3];
  // The interpolated direction is passed on at whatever length it has, since the callee normalises
  // it.
  Kovan_ProceduralSky_Colour(UnpackSky(pipeline.pixelConstants.data()), direction, colour);
  std::copy(colour, colour + 3, out);
  out[3] = 1.0f;
}

D3DXVECTOR4 Vector(const float (&values)[3]) { return D3DXVECTOR4{values[0], values[1], values[2], 0.0f}; }

// The effect's procedural parameters, one to one from the sky's.
void SetParameters(Kovan_PC_Effect& effect, const Kovan_SkyProcedural& sky, const D3DXMATRIX& toDirection,
                   const Kovan_RenderCamera& camera) {
  effect.SetVector("g_xSkyboxColour", Vector(sky.m_afSkyColour));
  const Kovan_SkyLayer &first = sky.m_axLayers[0], &second = sky.m_axLayers[1];
  effect.SetVector("g_xSunDir1", Vector(first.m_afSunDirection));
  effect.SetVector("g_xSunDir2", Vector(second.m_afSunDirection));
  effect.SetVector("g_xHazeColour1", Vector(first.m_afHazeColour));
  effect.SetVector("g_xHazeColour2", Vector(second.m_afHazeColour));
  effect.SetVector("g_xSunColour1", Vector(first.m_afSunColour));
  effect.SetVector("g_xSunColour2", Vector(second.m_afSunColour));
  effect.SetFloat("g_xHazeGradientPower1", first.m_fHazeGradientPower);
  effect.SetFloat("g_xHazeGradientPower2", second.m_fHazeGradientPower);
  effect.SetFloat("g_xSunGradientPower1", first.m_fSunGradientPower);
  effect.SetFloat("g_xSunGradientPower2", second.m_fSunGradientPower);
  effect.SetBool("g_bDisableHaze", first.m_bDisableHaze);
  effect.SetBool("g_bDisable2Haze", second.m_bDisableHaze);
  effect.SetBool("g_bDisableSun", first.m_bDisableSun);
  effect.SetBool("g_bDisable2Sun", second.m_bDisableSun);
  effect.SetBool("g_bMirrorBelowHorizon", first.m_bMirrorBelowHorizon);
  effect.SetBool("g_b2MirrorBelowHorizon", second.m_bMirrorBelowHorizon);
  effect.SetMatrix("g_xFrustumToCamDir", toDirection);
  // A far plane at 1000 gives a distance of 1500.
  effect.SetFloat("g_xDistance", camera.m_fFarPlane + kDistanceBeyondFar);
}

// Screen to view direction: the inverse of the view (its translation taken out, the sky
// being round the camera) times the projection.
D3DXMATRIX ScreenToDirection() {
  // This is a copy, so clearing its translation leaves the renderer's own view matrix as it was.
  D3DXMATRIX view = Kovan_PC_GetViewMatrix();
  // With row vectors the translation sits in the fourth row. Left in, it would make the directions
  // depend on where the camera stands.
  view.m[3][0] = view.m[3][1] = view.m[3][2] = 0.0f;
  D3DXMATRIX viewProjection, inverse;
  // View comes first and projection second because vectors multiply from the left. The inverse
  // then leads from the screen straight to world directions.
  D3DXMatrixMultiply(&viewProjection, &view, &Kovan_PC_GetProjectionMatrix());
  D3DXMatrixInverse(&inverse, nullptr, &viewProjection);
  return inverse;
}

void SetStates() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  // The quad lies at depth 1, the same value as a depth buffer cleared to 1, so a strict less-than
  // test would reject the whole sky.
  states.SetDepthFunc(0);  // less or equal
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetDepthTest(true);
  // Draw turns depth writing on again at its end. The other states set here stay in force after
  // the draw.
  states.SetDepthWrite(false);
}

}  // namespace

// out is written before direction is read, so the two must be different arrays. A direction
// without length gives the plain sky colour, clamped.
void Kovan_ProceduralSky_Colour(const Kovan_SkyProcedural& sky, const float (&direction)[3], float (&out)[3]) {
  std::copy(sky.m_afSkyColour, sky.m_afSkyColour + 3, out);
  float seen[3];
  if (Normalise(direction, seen)) {
    AddLayer(sky.m_axLayers[0], seen, out);
    AddLayer(sky.m_axLayers[1], seen, out);
  }
  // Clamping waits until both layers are in. A channel that the first sun raised to 1.4, hazed
  // halfway towards 0.2, ends at 0.8; clamped between the layers it would end at 0.6.
  for (float& channel : out) channel = std::clamp(channel, 0.0f, 1.0f);
}

// A second call keeps the pair already made. The result is not kept, because Draw sees a failure
// from the null vertex program.
void Kovan_ProceduralSky_Init() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device != nullptr)
    Kovan_SFX_CreateRoutinePair(device, kVertexRoutine, SkyVertex, kPixelRoutine, SkyPixel, &g_xPrograms);
}

void Kovan_ProceduralSky_Shutdown() { Kovan_SFX_ReleaseRoutinePair(&g_xPrograms); }

bool Kovan_ProceduralSky_Draw(Kovan_PC_Effect& effect, const Kovan_RenderCamera& camera) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  IDirect3DVertexBuffer9* quad = Kovan_PC_GetFullScreenQuad();
  // Testing the vertex program covers the pixel program too, since the pair is made whole or not
  // at all. These checks come before any state is changed, so a false return leaves the device as
  // it was.
  if (device == nullptr || quad == nullptr || g_xPrograms.m_pxVertex == nullptr || effect.m_uTechniqueCount <= kTechnique)
    return false;
  const Kovan_SkyProcedural& sky = Kovan_Sky_Get().m_xProcedural;
  const D3DXMATRIX toDirection = ScreenToDirection();
  SetStates();
  SetParameters(effect, sky, toDirection, camera);
  float registers[kPixelRegisters * 4];
  PackSky(sky, registers);
  // Binds the pair until the function returns, when the destructor puts the earlier programs back.
  const Kovan_SFX_Programs programs(device, g_xPrograms);
  // The four rows land in the registers SkyVertex reads, and the nine pixel registers start at 0,
  // where UnpackSky expects them.
  device->SetVertexShaderConstantF(kDirectionRegister, &toDirection.m[0][0], 4);
  device->SetPixelShaderConstantF(0, registers, kPixelRegisters);
  device->SetVertexDeclaration(Kovan_PC_GetFullScreenQuadDeclaration());
  device->SetStreamSource(0, quad, 0, 4);
  Kovan_PC_Effect_MakeCurrent(&effect, kTechnique);
  effect.BeginPass(0);
  // Two triangles as a fan use the quad's four vertices.
  device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
  effect.EndPass();
  Kovan_PC_Effect_EndIfCurrent(&effect);
  // Undoes the one state from SetStates that would stop later draws from recording their depth.
  Kovan_PC_GetRenderStates().SetDepthWrite(true);
  return true;
}
