/*
 * Turns the live coronas into camera-facing quads once per render pass. A snapshot of the enabled
 * cameras lets each corona be tested per view, and a corona seen by at least one view is queued
 * with a bit mask of those views. Queues are keyed by texture and drawn when one more corona finds
 * them full, when their slot is needed for another texture, or at the end of the pass, so the
 * stored corona pointers are used only while the pass runs. Queues, indices and scratch vertices
 * live in one static state, which makes the drawing non-reentrant.
 */
#include "engine/fx/Kovan_CoronaRender.h"

#include <cmath>

#include "engine/fx/Kovan_PlacedCoronas.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"

namespace {

// The shifts bind tighter than the ORs, so 'C' lands in the lowest byte and 'A' in the highest.
constexpr uint32_t kCrna = 'C' | 'R' << 8 | 'N' << 16 | 'A' << 24;
constexpr float kFadeStart = 60.0f;
// One fifteenth, so the fade that starts at 60 reaches zero at 75; at 67.5 the factor is 0.5.
constexpr float kFadeRate = 0.06666667f;
constexpr float kBehindIntensity = 64.0f;
constexpr float kFullIntensity = 255.0f;
constexpr int32_t kAdditiveBlend = 5;
constexpr int32_t kDefaultBlend = 1;

struct Vertex {
  float m_afPosition[3];
  float m_afNormal[3];
  float m_afColour[3];
  float m_afTexcoord[4];
};
static_assert(sizeof(Vertex) == 52, "the corona vertex is 52 bytes");

// Points at the live corona instead of copying it, so the corona must stay in place until its
// batch is flushed. Bit v of the mask stands for view v.
struct Entry {
  const Kovan_Corona* m_pxCorona = nullptr;
  uint32_t m_uViewMask = 0;
};

// A texture of -1 marks the slot as free. The count doubles as the next write position, so
// resetting both empties the slot without touching the entries.
struct Batch {
  int32_t m_iTexture = -1;
  int32_t m_iCount = 0;
  Entry m_axEntries[kKovanCoronaBatchSize];
};

struct State {
  Batch m_axBatches[kKovanCoronaBatches];
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  Kovan_CoronaFlushObserver m_pfnObserver = nullptr;
  uint16_t m_auIndices[kKovanCoronaBatchSize * 6] = {};
  Vertex m_axScratch[kKovanCoronaBatchSize * 4] = {};
};

State& TheState() {
  static State state;
  return state;
}

Kovan_Vector3 Column(const Kovan_RenderCamera& camera, int column) {
  return {camera.m_afOrientation[0][column], camera.m_afOrientation[1][column],
          camera.m_afOrientation[2][column]};
}

Kovan_Vector3 PulledCentre(const Kovan_Corona& corona, const Kovan_Vector3& camera) {
  Kovan_Vector3 towards = corona.m_xPosition - camera;
  towards.Normalise();
  return corona.m_xPosition - towards * (corona.m_fSize * corona.m_fDepthPull);
}

bool PassesCellTest(const Kovan_Corona& corona) {
  if ((corona.m_uFlags & kKovanCoronaCellTest) == 0) return true;
  const Kovan_Vector3& p = corona.m_xPosition;
  const float s = corona.m_fSize;
  const float box[6] = {p.x - s, p.x + s, p.y - s, p.y + s, p.z - s, p.z + s};
  uint32_t cell = static_cast<uint32_t>(corona.m_iCell);
  return Kovan_Visibility_IsBoxVisibleInCurrentViews(box, &cell);
}

// The enabled views' cameras, taken once a pass.
struct PassViews {
  Kovan_CoronaView m_axViews[kKovanViewCount];
  bool m_abEnabled[kKovanViewCount] = {};
};

// Works out the trigonometry of each enabled camera once instead of once per corona. A disabled
// view leaves its slot empty and does not close the gap, so a slot number equals the view number
// behind the mask bits and in DrawBatch.
PassViews TakeViews() {
  PassViews views;
  for (int32_t v = 0; v < Kovan_RenderCamera_GetViewCount() && v < kKovanViewCount; ++v) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(v);
    if (camera == nullptr || !camera->m_bEnabled) continue;
    views.m_axViews[v] = Kovan_CoronaView_Of(*camera);
    views.m_abEnabled[v] = true;
  }
  return views;
}

uint32_t ViewMask(const Kovan_Corona& corona, const PassViews& views) {
  uint32_t mask = 0;
  for (int32_t v = 0; v < kKovanViewCount; ++v) {
    // The cell test stands last, so it is skipped for coronas that the view test already rejects.
    if (views.m_abEnabled[v] && Kovan_Corona_IsInView(corona, views.m_axViews[v]) && PassesCellTest(corona))
      mask |= 1u << v;
  }
  return mask;
}

// Writes four vertices at out, so the caller must have room for them. An intensity of 127.5 halves
// the colour, and the third texture coordinate carries twice the distance by which the centre was
// pulled.
void BuildQuad(const Kovan_Corona& corona, const Kovan_CoronaView& view, float intensity, Vertex* out) {
  constexpr float kCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  constexpr float kUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  const Kovan_Vector3 centre = PulledCentre(corona, view.m_xCamera);
  const float s = corona.m_fSize;
  for (int k = 0; k < 4; ++k) {
    const Kovan_Vector3 p = centre + view.m_xRight * (s * kCorners[k][0]) + view.m_xUp * (s * kCorners[k][1]);
    out[k] = {
        {p.x, p.y, p.z},
        {0.0f, 0.0f, 0.0f},
        {corona.m_afColour[0] * intensity / kFullIntensity, corona.m_afColour[1] * intensity / kFullIntensity,
         corona.m_afColour[2] * intensity / kFullIntensity},
        {kUv[k][0], kUv[k][1], 2.0f * s * corona.m_fDepthPull, 0.0f}};
  }
}

void DrawPass(IDirect3DDevice9* device, Kovan_PC_Effect& effect, const Batch& batch, int32_t view,
              const Kovan_CoronaView& camera, uint32_t pass) {
  State& s = TheState();
  UINT quads = 0;
  for (int32_t i = 0; i < batch.m_iCount; ++i) {
    const Entry& entry = batch.m_axEntries[i];
    // Pass 1 takes the coronas with a positive pull and pass 0 the rest, so a corona is drawn in
    // just one of the two passes of a view.
    if ((entry.m_uViewMask & (1u << view)) == 0 || (entry.m_pxCorona->m_fDepthPull > 0.0f) != (pass == 1))
      continue;
    const float intensity = Kovan_Corona_Intensity(*entry.m_pxCorona, camera);
    if (intensity <= 0.0f) continue;
    // quads counts only the coronas kept, so skipped ones leave no holes in the scratch vertices;
    // a full batch of 32 fills 128 of them.
    BuildQuad(*entry.m_pxCorona, camera, intensity, &s.m_axScratch[quads * 4]);
    ++quads;
  }
  if (quads == 0) return;
  effect.BeginPass(pass);
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, quads * 4, quads * 2, s.m_auIndices, D3DFMT_INDEX16,
                                 s.m_axScratch, sizeof(Vertex));
  effect.EndPass();
}

void DrawBatch(const Batch& batch) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("Coronas", 0);
  // Without a device, effect or declaration nothing is drawn, yet Flush still empties the batch.
  if (device == nullptr || effect == nullptr || TheState().m_pxDeclaration == nullptr) return;
  effect->SetTexture("g_xTexture", Kovan_PC_GetTexture(batch.m_iTexture));
  device->SetTexture(0, Kovan_PC_GetTexture(batch.m_iTexture));
  device->SetVertexDeclaration(TheState().m_pxDeclaration);
  const Kovan_SFX_Programs programs(device, Kovan_SFX_VertexProgram::World);
  for (int32_t v = 0; v < Kovan_RenderCamera_GetViewCount(); ++v) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(v);
    if (camera == nullptr || !camera->m_bEnabled) continue;
    Kovan_RenderCamera_SelectViewport(v);
    Kovan_PC_ApplyCurrentView();
    programs.SetView();
    for (uint32_t pass = 0; pass < 2; ++pass)
      DrawPass(device, *effect, batch, v, Kovan_CoronaView_Of(*camera), pass);
  }
}

void Flush(Batch& batch) {
  if (batch.m_iTexture >= 0 && batch.m_iCount > 0) {
    // The observer is called before DrawBatch, so it hears of the flush even when the drawing
    // returns early.
    if (TheState().m_pfnObserver != nullptr) TheState().m_pfnObserver(batch.m_iTexture, batch.m_iCount);
    DrawBatch(batch);
  }
  batch.m_iCount = 0;
  batch.m_iTexture = -1;
}

// Hands back a batch with room for one more entry. The texture must be 0 or greater, since -1
// would match a free slot. The search goes on past a free slot because a later batch may already
// hold the texture. With every slot taken by other textures, the fullest batch is drawn and
// reused, the lowest slot winning a tie.
Batch& BatchFor(int32_t texture) {
  Batch* free = nullptr;
  Batch* fullest = &TheState().m_axBatches[0];
  for (Batch& batch : TheState().m_axBatches) {
    if (batch.m_iTexture == texture) {
      if (batch.m_iCount == kKovanCoronaBatchSize) Flush(batch);
      // Flushing a full batch has just set its texture to -1, so it is written again; the 33rd
      // corona of a texture starts the batch afresh.
      batch.m_iTexture = texture;
      return batch;
    }
    if (batch.m_iTexture < 0 && free == nullptr) free = &batch;
    if (batch.m_iCount > fullest->m_iCount) fullest = &batch;
  }
  Batch& chosen = free != nullptr ? *free : *fullest;
  if (free == nullptr) Flush(chosen);
  chosen.m_iTexture = texture;
  return chosen;
}

void Collect(Kovan_Corona& corona, const PassViews& views) {
  const bool stale =
      (corona.m_uFlags & kKovanCoronaOnlyWhenMoved) != 0 && (corona.m_uFlags & kKovanCoronaMoved) == 0;
  // Cleared after it is read and before any return, so a corona drawn only when moved has to be
  // marked again for each pass, even if it was hidden in this one.
  corona.m_uFlags &= ~kKovanCoronaMoved;
  if (stale || (corona.m_uFlags & kKovanCoronaHidden) != 0 || corona.m_iTexture < 0) return;
  const uint32_t mask = ViewMask(corona, views);
  if (mask == 0) return;
  Batch& batch = BatchFor(corona.m_iTexture);
  batch.m_axEntries[batch.m_iCount++] = {&corona, mask};
}

// Sets the pass's render states on construction and puts blending and depth writing back on
// destruction. The depth test lets the scene hide coronas, while the disabled depth writing keeps
// overlapping coronas from hiding one another.
class PassStates {
 public:
  PassStates() : m_pxDevice(Kovan_PC_GetD3DDevice()) {
    if (m_pxDevice == nullptr) return;
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetCullMode(0);
    states.SetDepthTest(true);
    states.SetDepthWrite(false);
    states.SetBlendMode(kAdditiveBlend);
    states.SetAlphaTest(false);
  }
  ~PassStates() {
    if (m_pxDevice == nullptr) return;
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetBlendMode(kDefaultBlend);
    states.SetDepthWrite(true);
  }
  PassStates(const PassStates&) = delete;
  PassStates& operator=(const PassStates&) = delete;

 private:
  IDirect3DDevice9* m_pxDevice;
};

void CreateDeviceObjects() {
  State& s = TheState();
  for (int q = 0; q < kKovanCoronaBatchSize; ++q) {
    // The two triangles share the edge from 0 to 2. Quad 1 becomes 4, 5, 6, 6, 7, 4, and the
    // highest index is 4 * 31 + 3 = 127.
    constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < 6; ++k) s.m_auIndices[q * 6 + k] = static_cast<uint16_t>(kQuad[k] + 4 * q);
  }
  // The offsets 0, 12, 24 and 36 follow the field order of Vertex, so a change to either has to be
  // made in both.
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
      {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 36, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  Kovan_SFX_MakeDeclaration(elements, &s.m_pxDeclaration);
}

}  // namespace

Kovan_CoronaView Kovan_CoronaView_Of(const Kovan_RenderCamera& camera) {
  Kovan_CoronaView view;
  view.m_xCamera = {camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
  view.m_xRight = Column(camera, 0);
  view.m_xUp = Column(camera, 1);
  view.m_xForward = Column(camera, 2);
  view.m_fAspect = camera.m_fEffectiveAspect > 0.0f ? camera.m_fEffectiveAspect : 1.0f;
  view.m_fTanHorizontal = std::tan(camera.m_fHorizontalHalfAngle);
  view.m_fCosHorizontal = std::cos(camera.m_fHorizontalHalfAngle);
  // The vertical tangent is the horizontal one divided by the aspect: 45 degrees and an aspect of
  // 2 give 0.5, hence a cosine of about 0.894.
  view.m_fCosVertical = std::cos(std::atan(view.m_fTanHorizontal / view.m_fAspect));
  return view;
}

bool Kovan_Corona_IsInView(const Kovan_Corona& corona, const Kovan_CoronaView& view) {
  const Kovan_Vector3 d = corona.m_xPosition - view.m_xCamera;
  const float z = Kovan_Dot(view.m_xForward, d);
  const bool anyDistance = (corona.m_uFlags & kKovanCoronaNoDistanceCull) != 0;
  // Written as a negated less-than so that a NaN distance is rejected too. Unless distance culling
  // is off, the centre itself must also not lie behind the camera.
  if (!anyDistance && !(d.LengthSquared() < kKovanCoronaCullDistance * kKovanCoronaCullDistance && z >= 0.0f))
    return false;
  const float s = corona.m_fSize;
  const float halfWidth = view.m_fTanHorizontal * z;
  // Treats the corona as a sphere. A side plane leans by the half angle, so the margin across the
  // view is the size divided by the cosine: at 45 degrees, depth 10 and size 1 the limit is 10 +
  // 1.414 = 11.414.
  return z + s >= 0.0f && std::fabs(Kovan_Dot(view.m_xRight, d)) <= halfWidth + s / view.m_fCosHorizontal &&
         std::fabs(Kovan_Dot(view.m_xUp, d)) <= halfWidth / view.m_fAspect + s / view.m_fCosVertical;
}

float Kovan_Corona_Intensity(const Kovan_Corona& corona, const Kovan_CoronaView& view) {
  const Kovan_Vector3 centre = PulledCentre(corona, view.m_xCamera);
  const Kovan_Vector3 toCamera = view.m_xCamera - centre;
  const float d = toCamera.Length();
  float intensity = kFullIntensity;
  if ((corona.m_uFlags & kKovanCoronaDirectional) != 0) {
    if (d == 0.0f) return 0.0f;
    const float e = Kovan_Dot(corona.m_xDirection, toCamera * (1.0f / d));
    // Continuous at right angles, where both branches give 64; e = 0.5 gives 64 + 191 * 0.5 =
    // 159.5.
    intensity = e < 0.0f ? kBehindIntensity : kBehindIntensity + (kFullIntensity - kBehindIntensity) * e;
  }
  if ((corona.m_uFlags & kKovanCoronaNoDistanceCull) == 0 && d > kFadeStart)
    intensity *= 1.0f - (d - kFadeStart) * kFadeRate;
  const float s = corona.m_fSize;
  // A zero size is left out because a negative z would then divide by it. Otherwise size 2 at
  // depth 0.5 keeps a quarter of the brightness, and a centre behind the camera goes negative,
  // which the return turns into 0.
  if ((corona.m_uFlags & kKovanCoronaNoNearFade) == 0 && s != 0.0f) {
    const float z = Kovan_Dot(view.m_xForward, centre - view.m_xCamera);
    if (s > z) intensity *= z / s;
  }
  return intensity > 0.0f ? intensity : 0.0f;
}

void Kovan_Coronas_Init() {
  for (Batch& batch : TheState().m_axBatches) batch = {};
  Kovan_PlacedCoronas_Init();
  Kovan_ChunkTypeTable_Install(kCrna, Kovan_Crna_Load);
  CreateDeviceObjects();
}

void Kovan_Coronas_Clear() {
  Kovan_PlacedCoronas_Clear();
  Kovan_CoronaPool_Clear();
}

void Kovan_Coronas_Shutdown() {
  Kovan_ChunkTypeTable_Install(kCrna, nullptr);
  Kovan_SFX_ReleaseDeclaration(&TheState().m_pxDeclaration);
  Kovan_PlacedCoronas_Clear();
  Kovan_CoronaPool_Destroy();
}

void Kovan_Coronas_Render() {
  // Returning here leaves the moved marks as they are, because Collect is what clears them.
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchCoronas) || Kovan_RenderCamera_GetViewCount() == 0) return;
  // Declared first, so its destructor runs after the last flush and after the effect has ended.
  const PassStates states;
  const PassViews views = TakeViews();
  Kovan_CoronaPool_ForEach([&views](Kovan_Corona& corona) { Collect(corona, views); });
  for (Batch& batch : TheState().m_axBatches) Flush(batch);
  Kovan_PC_Effect_EndCurrent();
}

void Kovan_Coronas_SetFlushObserver(Kovan_CoronaFlushObserver observer) {
  TheState().m_pfnObserver = observer;
}
