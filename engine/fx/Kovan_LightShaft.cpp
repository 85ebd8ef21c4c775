/*
 * Keeps a pool of light shaft records, works out their bounds, fade and detail level, and draws
 * the visible ones with additive blending. Init builds the shared strips and the vertex
 * declaration that the pass later reads, so it has to run before anything can be drawn. Each frame
 * RenderAll sets the states once, then tests and draws shaft by shaft, passing placement, cone and
 * colours as shader constants. The glare function at the end stands apart and uses nothing of the
 * pool.
 */
#include "engine/fx/Kovan_LightShaft.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// The pool grows by this many records whenever no free one is left.
constexpr size_t kBlock = 16;
constexpr int32_t kSegments[kKovanShaftLevels] = {32, 28, 24, 16};
constexpr int32_t kBands[kKovanShaftLevels] = {16, 12, 8, 2};
constexpr float kGlareReach = 1.69f;
constexpr float kGlarePeak = 1.3671875f;
constexpr int32_t kAdditiveBlend = 5;
constexpr int32_t kDefaultBlend = 1;

struct Slot {
  Kovan_LightShaft m_xShaft;
  bool m_bLive = false;
};

// The one state behind every function here, created on first use by TheState.
struct State {
  std::deque<Slot> m_axSlots;  // records keep their addresses as the pool grows
  std::vector<Kovan_ShaftVertex> m_axMeshes[kKovanShaftLevels];
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  Kovan_LightShaftObserver m_pfnObserver = nullptr;
};

State& TheState() {
  static State state;
  return state;
}

// The point lies on the unit circle with z at 0; its place along the shaft is carried only by t,
// from 0 at the near ring to 1 at the far one.
Kovan_ShaftVertex RingPoint(float angle, float u, int32_t ring, int32_t bands) {
  const float t = static_cast<float>(ring) / static_cast<float>(bands);
  return {{std::sin(angle), std::cos(angle), 0.0f}, {u, t, 1.0f - t, t}};
}

// Band by band, each band's first point written twice at its start and its last twice
// at its end, so that the bands join into one strip through degenerate triangles.
std::vector<Kovan_ShaftVertex> BuildMesh(int32_t segments, int32_t bands) {
  std::vector<Kovan_ShaftVertex> strip;
  // Half a segment. An even band runs from shift 0 to +h and an odd one from -h to 0, so the ring
  // two bands share has its points at the same angles from both sides, while the triangles stay
  // staggered.
  const float h = 0.5f / static_cast<float>(segments);
  for (int32_t i = 0; i < bands; ++i) {
    const float shift = i % 2 == 0 ? 0.0f : -h;
    for (int32_t j = 0; j <= segments; ++j) {
      // The angle wraps at the last column, so the seam's positions equal the first column's bit
      // for bit and leave no crack. The texture coordinate passed below uses the unwrapped j and
      // runs on by a full turn.
      const float u = static_cast<float>(j % segments) / static_cast<float>(segments);
      const float a = u * kTwoPi;
      const Kovan_ShaftVertex first =
          RingPoint(a + shift * kTwoPi, static_cast<float>(j) / segments + shift, i, bands);
      const Kovan_ShaftVertex second =
          RingPoint(a + (shift + h) * kTwoPi, static_cast<float>(j) / segments + shift + h, i + 1, bands);
      if (j == 0) strip.push_back(first);
      strip.push_back(first);
      strip.push_back(second);
      if (j == segments) strip.push_back(second);
    }
  }
  return strip;
}

float Distance(const Kovan_LightShaft& shaft, const Kovan_RenderCamera& camera) {
  const Kovan_Vector3 eye{camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
  return (eye - shaft.m_xPosition).Length();
}

// Tests whether the scaled colour survives rounding to 8 bits: 0.001 gives 0.255 and counts as
// black, 0.002 gives 0.51 and counts as 1. Alpha is not looked at.
bool HasColour(const float (&colour)[4], const float (&scale)[4]) {
  for (int c = 0; c < 3; ++c) {
    if (std::lround(colour[c] * scale[c] * 255.0f) != 0) return true;
  }
  return false;
}

void SetVector(IDirect3DDevice9* device, UINT reg, const float (&lanes)[4]) {
  device->SetVertexShaderConstantF(reg, lanes, 1);
}

void DrawBody(IDirect3DDevice9* device, Kovan_PC_Effect& effect, const Kovan_LightShaft& shaft, float fade,
              int32_t level) {
  // Three rows of a 3x4 matrix: the rotation, with the position in each row's fourth lane.
  for (int r = 0; r < 3; ++r) {
    const float row[4] = {shaft.m_xOrientation.m[r][0], shaft.m_xOrientation.m[r][1],
                          shaft.m_xOrientation.m[r][2],
                          r == 0   ? shaft.m_xPosition.x
                          : r == 1 ? shaft.m_xPosition.y
                                   : shaft.m_xPosition.z};
    SetVector(device, kKovanSFXShaftPlacementRegister + r, row);
  }
  SetVector(device, kKovanSFXShaftConeRegister, shaft.m_afCone);
  float nearColour[4], farColour[4];
  // The fade scales alpha along with the colour.
  for (int c = 0; c < 4; ++c) {
    nearColour[c] = shaft.m_afNearColour[c] * shaft.m_afColourScale[c] * fade;
    farColour[c] = shaft.m_afFarColour[c] * shaft.m_afColourScale[c] * fade;
  }
  SetVector(device, kKovanSFXShaftNearColourRegister, nearColour);
  SetVector(device, kKovanSFXShaftFarColourRegister, farColour);
  const float now = Kovan_PFX_GetFrameTimes().m_fGameClock;
  // Only the fraction of the scroll is passed on, so the offset stays small however long the clock
  // has run. A rate of 0.25 at time 10 gives 2.5 and so 0.5; floor keeps negative rates in the
  // same range.
  float scroll[2];
  for (int k = 0; k < 2; ++k)
    scroll[k] = shaft.m_afScrollRates[k] * now - std::floor(shaft.m_afScrollRates[k] * now);
  effect.SetVector("g_xConeGeometry",
                   {shaft.m_afCone[0], shaft.m_afCone[1], shaft.m_afCone[2], shaft.m_afCone[3]});
  effect.SetVector("g_xTextureParams",
                   {shaft.m_afTextureParameters[0], shaft.m_afTextureParameters[1], scroll[0], scroll[1]});
  device->SetTexture(0, Kovan_PC_GetTexture(shaft.m_aiTextures[0]));
  // Read straight from the array, not through Kovan_LightShaft_Mesh, so the level must have been
  // built already.
  const std::vector<Kovan_ShaftVertex>& mesh = TheState().m_axMeshes[level];
  effect.BeginPass(0);
  // A strip of n vertices holds n - 2 triangles: level 0 has 16 bands of 68 vertices, 1088 in all,
  // and so 1086 triangles.
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(mesh.size() - 2), mesh.data(),
                          sizeof(Kovan_ShaftVertex));
  effect.EndPass();
}

void DrawShaft(const Kovan_LightShaft& shaft, const Kovan_RenderCamera& camera,
               const Kovan_SFX_Programs* programs, Kovan_PC_Effect* effect) {
  const float distance = Distance(shaft, camera);
  const float fade = Kovan_LightShaft_Fade(shaft, distance);
  // A shaft has a body only if its radii are not both zero, its two distances differ and at least
  // one end has a visible colour.
  const bool body = shaft.m_afCone[0] + shaft.m_afCone[1] > 0.0f && shaft.m_afCone[2] != shaft.m_afCone[3] &&
                    (HasColour(shaft.m_afNearColour, shaft.m_afColourScale) ||
                     HasColour(shaft.m_afFarColour, shaft.m_afColourScale));
  if (fade <= 0.0f || !body) return;
  const int32_t level = Kovan_LightShaft_Level(shaft, distance);
  // Told before the check for programs, so shafts are reported even when there is no device to
  // draw with.
  if (TheState().m_pfnObserver != nullptr) TheState().m_pfnObserver(shaft, level);
  if (programs == nullptr || effect == nullptr) return;
  programs->SetView();
  DrawBody(Kovan_PC_GetD3DDevice(), *effect, shaft, fade, level);
}

bool IsSeen(const Kovan_LightShaft& shaft) {
  // The visibility call takes an address, so it gets a local copy of the cell and the record stays
  // as it is.
  uint32_t cell = static_cast<uint32_t>(shaft.m_iCell);
  return shaft.m_bEnabled && Kovan_Visibility_IsBoxVisibleInCurrentViews(shaft.m_afBounds, &cell);
}

// The pass's states and its effect; null (the shafts are still counted, nothing drawn)
// without a device, the effect or the declaration.
Kovan_PC_Effect* BeginShafts() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || TheState().m_pxDeclaration == nullptr) return nullptr;
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("Lightshaft", 0);
  if (effect == nullptr) return nullptr;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetCullMode(0);
  states.SetDepthTest(true);
  // Shafts are hidden by the scene in front of them but write no depth, so they do not cut each
  // other off where they overlap.
  states.SetDepthWrite(false);
  states.SetBlendMode(kAdditiveBlend);
  states.SetAlphaTest(false);
  device->SetVertexDeclaration(TheState().m_pxDeclaration);
  return effect;
}

// Puts back blending and depth writes only; the cull mode, depth test and alpha test stay as
// BeginShafts left them.
void EndShafts() {
  Kovan_PC_Effect_EndCurrent();
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetBlendMode(kDefaultBlend);
  states.SetDepthWrite(true);
}

}  // namespace

// Takes the lowest free slot, growing the pool when all are live: with 16 live shafts, the next
// gets handle 16.
Kovan_LightShaft* Kovan_LightShaft_Create() {
  std::deque<Slot>& slots = TheState().m_axSlots;
  auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& slot) { return !slot.m_bLive; });
  if (free == slots.end()) {
    slots.resize(slots.size() + kBlock);
    // The resize invalidates iterators, though not the records' addresses, so the first new slot
    // is found again from the end.
    free = slots.end() - kBlock;
  }
  *free = {{}, true};
  // The handle is the slot's index. It is set after the slot was overwritten with defaults, which
  // would have put it back to -1.
  free->m_xShaft.m_iHandle = static_cast<int32_t>(free - slots.begin());
  Kovan_LightShaft_UpdateBounds(free->m_xShaft);
  return &free->m_xShaft;
}

Kovan_LightShaft* Kovan_LightShaft_Find(int32_t handle) {
  std::deque<Slot>& slots = TheState().m_axSlots;
  if (handle < 0 || static_cast<size_t>(handle) >= slots.size() ||
      !slots[static_cast<size_t>(handle)].m_bLive)
    return nullptr;
  return &slots[static_cast<size_t>(handle)].m_xShaft;
}

// Sets the caller's handle to -1 even if it named nothing. Other copies of the handle should be
// dropped as well, because the slot's next shaft will carry the same number.
void Kovan_LightShaft_Release(int32_t& handle) {
  if (Kovan_LightShaft_Find(handle) != nullptr)
    TheState().m_axSlots[static_cast<size_t>(handle)].m_bLive = false;
  handle = -1;
}

int32_t Kovan_LightShaft_LiveCount() {
  const std::deque<Slot>& slots = TheState().m_axSlots;
  return static_cast<int32_t>(
      std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.m_bLive; }));
}

// Has to be called again after a change of position, orientation, cone or flare, as culling reads
// only the stored box. The flare size widens the near radius and the flare alpha can push out the
// far distance. The defaults give a radius of max(0, 3, 2.5) = 3 and a local box of -3..3 across
// and 0..10 along z.
void Kovan_LightShaft_UpdateBounds(Kovan_LightShaft& shaft) {
  const float r1 = std::max(shaft.m_afCone[0], shaft.m_fFlareSize), d1 = shaft.m_afCone[2];
  const float r2 = shaft.m_afCone[1], d2 = std::max(shaft.m_afCone[3], shaft.m_fFlareAlpha);
  const float r = std::max(r1, r2);
  Kovan_Bounds local;
  local.minX = local.minY = -r;
  local.maxX = local.maxY = r;
  local.minZ = std::min(d1, d2);
  local.maxZ = std::max(d1, d2);
  Kovan_Bounds world;
  world.SetRotated(local, shaft.m_xOrientation, false);
  const float offsets[3] = {shaft.m_xPosition.x, shaft.m_xPosition.y, shaft.m_xPosition.z};
  const float box[6] = {world.minX, world.maxX, world.minY, world.maxY, world.minZ, world.maxZ};
  // The box is ordered minimum, maximum per axis, so i / 2 picks the axis: entry 3, the y maximum,
  // takes offset 1.
  for (int i = 0; i < 6; ++i) shaft.m_afBounds[i] = box[i] + offsets[i / 2];
}

// Builds a level on first request, an empty vector marking one not yet built; levels out of range
// are clamped.
const std::vector<Kovan_ShaftVertex>& Kovan_LightShaft_Mesh(int32_t level) {
  State& s = TheState();
  const int32_t at = std::clamp(level, 0, kKovanShaftLevels - 1);
  if (s.m_axMeshes[at].empty()) s.m_axMeshes[at] = BuildMesh(kSegments[at], kBands[at]);
  return s.m_axMeshes[at];
}

// Not clamped at 0, so callers must treat negative results as invisible. With the default far
// fade, 150 over a length of 10, a distance of 155 gives 0.5 and 165 gives -0.5.
float Kovan_LightShaft_Fade(const Kovan_LightShaft& shaft, float distance) {
  if (distance < shaft.m_fNearFadeStart)
    return 1.0f - (shaft.m_fNearFadeStart - distance) / shaft.m_fNearFadeLength;
  if (distance > shaft.m_fFarFadeStart)
    return 1.0f - (distance - shaft.m_fFarFadeStart) / shaft.m_fFarFadeLength;
  return 1.0f;
}

// The distance is measured against the shaft's own size, so large shafts keep their detail for
// longer. The default shaft has a span of max(10, 5) = 10, which puts the steps at 40, 80 and 120.
int32_t Kovan_LightShaft_Level(const Kovan_LightShaft& shaft, float distance) {
  const float span = std::max(shaft.m_afCone[3], 2.0f * shaft.m_afCone[1]);
  const float k = span > 0.0f ? std::floor(distance / span * 0.25f) : 0.0f;
  // Compared as a float before the cast, so a very large distance never reaches the integer
  // conversion.
  return k < 1.0f ? 0 : k > 2.0f ? 3 : static_cast<int32_t>(k);
}

void Kovan_LightShaft_Init() {
  for (int32_t level = 0; level < kKovanShaftLevels; ++level) Kovan_LightShaft_Mesh(level);
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  Kovan_SFX_MakeDeclaration(elements, &TheState().m_pxDeclaration);
}

// Only marks the slots free; the memory, the meshes and the declaration stay for the next use.
void Kovan_LightShaft_Reset() {
  for (Slot& slot : TheState().m_axSlots) slot.m_bLive = false;
}

// Destroys the records, so pointers from Create or Find end here. The built meshes are kept.
void Kovan_LightShaft_Shutdown() {
  TheState().m_axSlots = {};
  Kovan_SFX_ReleaseDeclaration(&TheState().m_pxDeclaration);
}

void Kovan_LightShaft_RenderAll() {
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchLightShafts)) return;
  Kovan_PC_Effect* effect = BeginShafts();
  // Held by pointer so that its end can be placed before EndShafts, and so that it exists only
  // when there is an effect.
  std::unique_ptr<Kovan_SFX_Programs> programs;
  if (effect != nullptr)
    programs = std::make_unique<Kovan_SFX_Programs>(Kovan_PC_GetD3DDevice(), Kovan_SFX_VertexProgram::Shaft);
  for (const Slot& slot : TheState().m_axSlots) {
    if (slot.m_bLive && IsSeen(slot.m_xShaft))
      DrawShaft(slot.m_xShaft, *Kovan_RenderCamera_GetCurrent(), programs.get(), effect);
  }
  programs.reset();
  if (effect != nullptr) EndShafts();
}

void Kovan_LightShaft_SetDrawObserver(Kovan_LightShaftObserver observer) {
  TheState().m_pfnObserver = observer;
}

// The intensity is linear in the cosine, not in the angle. With a half angle of 0.4 the limit is
// cos(1.352), about 0.217, so a cosine of 0.61 gives roughly half the peak.
float Kovan_Glare_Intensity(const Kovan_Vector3& sun, const Kovan_RenderCamera& camera) {
  Kovan_Vector3 forward{camera.m_afOrientation[0][2], camera.m_afOrientation[1][2],
                        camera.m_afOrientation[2][2]};
  Kovan_Vector3 toSun =
      sun - Kovan_Vector3{camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
  // The length checks keep a zero vector, such as a sun at the camera's own position, out of the
  // normalising.
  if (forward.LengthSquared() > 0.0f) forward.Normalise();
  if (toSun.LengthSquared() > 0.0f) toSun.Normalise();
  const float v = Kovan_Dot(forward, toSun);
  const float limit = std::cos(kGlareReach * 2.0f * camera.m_fHorizontalHalfAngle);
  // A limit of 1, as from a zero field of view, would make the division below one by zero.
  if (v < limit || limit >= 1.0f) return 0.0f;
  return (v - limit) / (1.0f - limit) * kGlarePeak;
}
