/*
 * Stores and draws two kinds of decal: dynamic polygons, kept in one ring per material, and static
 * batches read whole from a render chunk. AddPolygon finds or creates the material's ring and
 * stamps the polygon with the game clock; the dynamic render call later drops what has outlived
 * its material and draws the rest. Both render calls end in WithDecalEffect, which sets up the
 * device for the duration of a callback, and draw in two passes for each view. All of it shares
 * the single State object, and Init has to run first, since without the vertex declaration nothing
 * is drawn.
 */
#include "engine/fx/Kovan_DecalRender.h"

#include <cmath>
#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/fx/Kovan_DecalChunk.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Visibility.h"

namespace {

// The tag's first letter sits in the lowest byte, which gives 0x4C414344.
constexpr uint32_t kDcal = 'D' | 'C' << 8 | 'A' << 16 | 'L' << 24;
constexpr int32_t kVerticesPerPolygon = 8;
// A polygon of k points makes k - 2 triangles, so the largest, with 8 points, needs 3 * 6 = 18
// indices.
constexpr int32_t kIndicesPerPolygon = 18;
constexpr float kNeverExpires = 10000.0f;
// What a batch takes even without vertices: four 32-bit fields, 16 bytes, and the bounds. It is
// used to check the batch count before allocating.
constexpr uint32_t kStaticBatchBytes = 40;
constexpr uint32_t kIndexBytes = 2;
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kAdditiveBlend = 5;
constexpr int32_t kDefaultBlend = 1;
constexpr int32_t kAlphaReference = 10;
// Same order as the fades in DrawBatch: clock, fade in, fade out, lifetime. The clock is fixed at
// 5, so static decals do not age as the game runs.
constexpr float kStaticFades[4] = {5.0f, 1.0f, 1.0f, 10.0f};

// One polygon in the ring: its run in the index array and the clock value at which it was added.
struct Entry {
  int32_t m_iFirstIndex = 0;
  int32_t m_iIndexCount = 0;
  float m_fTime = 0.0f;
};

// The ring of one material.
class Batch {
 public:
  Batch(int32_t material, int32_t capacity)
      : m_iMaterial(material),
        m_axEntries(static_cast<size_t>(capacity)),
        m_axVertices(static_cast<size_t>(capacity * kVerticesPerPolygon)),
        m_auIndices(static_cast<size_t>(capacity * kIndicesPerPolygon)) {}

  int32_t Material() const { return m_iMaterial; }
  int32_t Live() const { return m_iLive; }
  int32_t Triangles() const { return m_iTriangles; }

  void Add(const Kovan_DecalPolygon& polygon, const Kovan_Vector3& normal, const float (&colour)[3],
           float now) {
    const int32_t k = static_cast<int32_t>(polygon.size());
    const int32_t capacity = static_cast<int32_t>(m_axEntries.size());
    // Fewer than three points make no triangle, and TangentFrame reads the first three without a
    // check. More than eight would break the sizes the arrays were given.
    if (k < 3 || k > kVerticesPerPolygon) return;
    // Making room comes first because it changes which entries are live, and the index position
    // below is worked out from the newest one. With a capacity of 1 the ring is empty after this
    // and the indices start again at 0.
    if (m_iLive == capacity) DropOldest();
    const int32_t needed = 3 * (k - 2);
    int32_t first = m_iLive > 0 ? Newest().m_iFirstIndex + Newest().m_iIndexCount : 0;
    // The live indices form one unbroken run so that a single draw call can cover them, which is
    // why the run is moved down instead of wrapped. Afterwards the polygon fits: at most capacity
    // - 1 others are live, each with up to 18 indices, in an array of capacity * 18.
    if (first + needed > static_cast<int32_t>(m_auIndices.size())) first = Compact();
    if (m_iVertexWrite + k > static_cast<int32_t>(m_axVertices.size())) m_iVertexWrite = 0;
    const int32_t w = m_iVertexWrite;
    WriteVertices(polygon, normal, colour, now, w);
    // Strip order turned into a triangle list: five points written at 8 give (8, 9, 10), (9, 10,
    // 11) and (10, 11, 12), nine indices in all. The winding alternates from one triangle to the
    // next.
    for (int32_t i = 2; i < k; ++i) {
      const int32_t at = first + 3 * (i - 2);
      m_auIndices[static_cast<size_t>(at)] = static_cast<uint16_t>(w + i - 2);
      m_auIndices[static_cast<size_t>(at + 1)] = static_cast<uint16_t>(w + i - 1);
      m_auIndices[static_cast<size_t>(at + 2)] = static_cast<uint16_t>(w + i);
    }
    m_iVertexWrite += k;
    // The slot after the newest, so m_iLive must not be raised yet: with capacity 4, oldest 3 and
    // 2 live, it is (3 + 2) % 4 = 1.
    m_axEntries[static_cast<size_t>((m_iOldest + m_iLive) % capacity)] = {first, needed, now};
    ++m_iLive;
    m_iTriangles += k - 2;
  }

  // Entries are added in clock order, so it is enough to look at the oldest until one is still
  // young enough. With a lifetime of 5 and a fade out of 1, a polygon added at 10 goes once the
  // clock passes 16. A negative lifetime is counted as 10000.
  void Expire(float now) {
    const Kovan_DecalMaterial& material = Kovan_Decal_GetMaterial(m_iMaterial);
    const float lifetime = material.m_fLifetime < 0.0f ? kNeverExpires : material.m_fLifetime;
    while (m_iLive > 0 && now > Oldest().m_fTime + lifetime + material.m_fFadeOut) DropOldest();
  }

  // Meaningful only while something is live; callers check that first.
  const Entry& Oldest() const { return m_axEntries[static_cast<size_t>(m_iOldest)]; }
  const std::vector<Kovan_DecalVertex>& Vertices() const { return m_axVertices; }
  const std::vector<uint16_t>& Indices() const { return m_auIndices; }

 private:
  // Needs at least one live entry, since the offset from the oldest is m_iLive - 1.
  const Entry& Newest() const {
    return m_axEntries[static_cast<size_t>((m_iOldest + m_iLive - 1) %
                                           static_cast<int32_t>(m_axEntries.size()))];
  }

  void DropOldest() {
    // Must read the entry before m_iOldest moves on. Three indices make a triangle, so an entry of
    // 9 takes 3 off the total.
    m_iTriangles -= Oldest().m_iIndexCount / 3;
    m_iOldest = (m_iOldest + 1) % static_cast<int32_t>(m_axEntries.size());
    --m_iLive;
  }

  // Moves the live indices to the start; the first free index after them.
  int32_t Compact() {
    if (m_iLive == 0) return 0;
    // Example: if the oldest run starts at 12 and the newest ends at 54, 42 indices move down by
    // 12 and 42 is returned as the next free position.
    const int32_t shift = Oldest().m_iFirstIndex;
    const int32_t end = Newest().m_iFirstIndex + Newest().m_iIndexCount;
    // Copying upwards from the lowest index is right even where the two ranges overlap, as the
    // target is never above the source.
    for (int32_t i = shift; i < end; ++i)
      m_auIndices[static_cast<size_t>(i - shift)] = m_auIndices[static_cast<size_t>(i)];
    // The entries must follow their indices. The index values themselves stay the same, because
    // the vertices do not move.
    for (int32_t n = 0; n < m_iLive; ++n)
      m_axEntries[static_cast<size_t>((m_iOldest + n) % static_cast<int32_t>(m_axEntries.size()))]
          .m_iFirstIndex -= shift;
    return end - shift;
  }

  void WriteVertices(const Kovan_DecalPolygon& polygon, const Kovan_Vector3& normal, const float (&colour)[3],
                     float now, int32_t at) {
    Kovan_Vector3 tangent, binormal;
    TangentFrame(polygon, normal, &tangent, &binormal);
    for (size_t i = 0; i < polygon.size(); ++i) {
      const Kovan_DecalPoint& p = polygon[i];
      // The third component of the first texture coordinate is the time of birth, which the shader
      // can set against the clock in g_xFadeValues. The colour travels in the last components of
      // the other three sets, one channel each, and v is flipped.
      m_axVertices[static_cast<size_t>(at) + i] = {{p.m_xPosition.x, p.m_xPosition.y, p.m_xPosition.z},
                                                   {p.m_afUv[0], 1.0f - p.m_afUv[1], now, 1.0f},
                                                   {normal.x, normal.y, normal.z},
                                                   {tangent.x, tangent.y, tangent.z},
                                                   {binormal.x, binormal.y, binormal.z},
                                                   {0.0f, 0.0f, 0.0f, colour[0]},
                                                   {0.0f, 0.0f, 0.0f, colour[1]},
                                                   {0.0f, 0.0f, 0.0f, colour[2]}};
    }
  }

  // The binormal follows increasing v across the first three points, the tangent is
  // square to it and the normal.
  static void TangentFrame(const Kovan_DecalPolygon& polygon, const Kovan_Vector3& normal,
                           Kovan_Vector3* tangent, Kovan_Vector3* binormal) {
    const Kovan_Vector3 e1 = polygon[1].m_xPosition - polygon[0].m_xPosition;
    const Kovan_Vector3 e2 = polygon[2].m_xPosition - polygon[0].m_xPosition;
    const float du1 = polygon[1].m_afUv[0] - polygon[0].m_afUv[0],
                dv1 = polygon[1].m_afUv[1] - polygon[0].m_afUv[1];
    const float du2 = polygon[2].m_afUv[0] - polygon[0].m_afUv[0],
                dv2 = polygon[2].m_afUv[1] - polygon[0].m_afUv[1];
    // Solves the two edges for the change of position per unit of v. With (du1, dv1) = (0.5, 0)
    // and (du2, dv2) = (0, 0.25), det is 0.125 and the result is 4 * e2. When the texture
    // coordinates are nearly collinear the division would blow up, so the second edge stands in.
    // These are the coordinates before WriteVertices flips v.
    const float det = du1 * dv2 - du2 * dv1;
    *binormal = std::fabs(det) < 1e-4f ? e2 : (e2 * du1 - e1 * du2) * (1.0f / det);
    binormal->Normalise();
    *tangent = Kovan_Cross(*binormal, normal);
    tangent->Normalise();
    *binormal = Kovan_Cross(normal, *tangent);
    binormal->Normalise();
  }

  int32_t m_iMaterial;
  std::vector<Entry> m_axEntries;
  std::vector<Kovan_DecalVertex> m_axVertices;
  std::vector<uint16_t> m_auIndices;
  int32_t m_iOldest = 0;
  int32_t m_iLive = 0;
  int32_t m_iVertexWrite = 0;
  int32_t m_iTriangles = 0;
};

struct State {
  // Held by pointer, so a Batch stays at its address when another is inserted in front of it.
  std::vector<std::unique_ptr<Batch>> m_axChain;  // newest batch first
  std::vector<Kovan_StaticDecalBatch> m_axStatic;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  Kovan_DecalDrawObserver m_pfnObserver = nullptr;
};

State& TheState() {
  static State state;
  return state;
}

Batch* FindBatch(int32_t material) {
  for (const std::unique_ptr<Batch>& batch : TheState().m_axChain) {
    if (batch->Material() == material) return batch.get();
  }
  return nullptr;
}

// Birth stamps, expiry and the shader's fades all use this one clock, so their values can be
// compared.
float Now() { return Kovan_PFX_GetFrameTimes().m_fGameClock; }

void CreateDeclaration() {
  // The offsets must match the layout of Kovan_DecalVertex, whose size the draw calls pass as the
  // stride. The last element starts at 96 and takes 16 bytes, which makes 112 per vertex.
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 28, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
      {0, 40, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
      {0, 52, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
      {0, 64, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      {0, 80, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
      {0, 96, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
      D3DDECL_END,
  };
  Kovan_SFX_MakeDeclaration(elements, &TheState().m_pxDeclaration);
}

// Null for a material with render id 0 or one whose id is not found; SetPass then uses texture -1
// and alpha blending.
const Kovan_RenderMaterial* RenderMaterialOf(int32_t material) {
  const uint32_t id = Kovan_Decal_GetMaterial(material).m_uRenderMaterial;
  return id != 0 ? Kovan_RenderMaterial_Find(id, false) : nullptr;
}

// Pass 0 lays the colour over the scene, pass 1 adds the coverage to the alpha.
void SetPass(Kovan_PC_Effect& effect, int32_t material, uint32_t pass, const float (&fades)[4]) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_DecalMaterial& decal = Kovan_Decal_GetMaterial(material);
  const Kovan_RenderMaterial* render = RenderMaterialOf(material);
  const int32_t texture = render != nullptr ? render->m_aiTextureSlots[0] : -1;
  device->SetTexture(0, Kovan_PC_GetTexture(texture));
  effect.SetTexture("g_xTexture", Kovan_PC_GetTexture(texture));
  effect.SetVector("g_xFadeValues", D3DXVECTOR4{fades[0], fades[1], fades[2], fades[3]});
  const float now = Now();
  // With both rates at 0 the formula below would still shift v by its full amount, because cos(0)
  // is 1; hence the separate zero case.
  const bool wobbles = decal.m_afWobble[0] != 0.0f || decal.m_afWobble[1] != 0.0f;
  effect.SetVector("g_xUVScroll",
                   wobbles
                       ? D3DXVECTOR4{std::sin(decal.m_afWobble[0] * now) * decal.m_afWobble[2],
                                     std::cos(decal.m_afWobble[1] * now) * decal.m_afWobble[3], 0.0f, 0.0f}
                       : D3DXVECTOR4{0.0f, 0.0f, 0.0f, 0.0f});
  Kovan_PC_GetRenderStates().SetBlendMode(render != nullptr && render->m_iBlendMode == 1 ? kAdditiveBlend
                                                                                         : kAlphaBlend);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, pass == 0 ? 0x7u : 0u);
}

template <typename DrawOne>
void DrawTwoPasses(Kovan_PC_Effect& effect, int32_t material, const float (&fades)[4], DrawOne draw) {
  for (uint32_t pass = 0; pass < 2; ++pass) {
    // Textures, vectors and states are set anew for each pass, ahead of BeginPass, so that the
    // pass begins with them in place.
    SetPass(effect, material, pass, fades);
    effect.BeginPass(pass);
    draw();
    effect.EndPass();
  }
}

// Holds the device states for decal drawing as long as it lives. Only the alpha reference is saved
// and put back; blend mode, depth writes and the colour mask return to fixed defaults, not to what
// they were before.
class DecalStates {
 public:
  DecalStates() {
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    m_iSavedReference = states.m_iAlphaReference;
    states.m_iAlphaReference = kAlphaReference;
    states.SetAlphaTest(false);
    states.SetDepthWrite(false);
    states.SetCullMode(0);
    states.SetBlendMode(kAlphaBlend);
  }
  ~DecalStates() {
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.m_iAlphaReference = m_iSavedReference;
    states.SetBlendMode(kDefaultBlend);
    states.SetDepthWrite(true);
    // SetPass narrows the colour mask, so all four channels are switched on again for whatever
    // draws next.
    Kovan_PC_GetD3DDevice()->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  }
  // A copy would run the restoring destructor a second time.
  DecalStates(const DecalStates&) = delete;
  DecalStates& operator=(const DecalStates&) = delete;

 private:
  int32_t m_iSavedReference = 0;
};

void Tell(int32_t material, int32_t triangles) {
  if (TheState().m_pfnObserver != nullptr) TheState().m_pfnObserver(material, triangles);
}

void DrawBatch(IDirect3DDevice9* device, Kovan_PC_Effect& effect, const Batch& batch,
               const Kovan_SFX_Programs& programs) {
  const Kovan_DecalMaterial& material = Kovan_Decal_GetMaterial(batch.Material());
  // The lifetime goes to the shader as the table has it, so -1 arrives as -1, unlike in Expire.
  const float fades[4] = {Now(), material.m_fFadeIn, material.m_fFadeOut, material.m_fLifetime};
  Kovan_SFX_ForEachView([&](int32_t, const Kovan_RenderCamera&) {
    programs.SetView();
    DrawTwoPasses(effect, batch.Material(), fades, [&] {
      // Starts at the oldest live index and covers the whole unbroken run. The full vertex array
      // is passed because the live indices may point anywhere in it.
      device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(batch.Vertices().size()),
                                     static_cast<UINT>(batch.Triangles()),
                                     batch.Indices().data() + batch.Oldest().m_iFirstIndex, D3DFMT_INDEX16,
                                     batch.Vertices().data(), sizeof(Kovan_DecalVertex));
    });
  });
}

bool ReadStaticBatch(Kovan_Stream& stream, size_t bodySize, Kovan_StaticDecalBatch& batch) {
  int32_t vertices = 0, indices = 0;
  stream.ReadInt32(batch.m_iCell).ReadUInt32(batch.m_uMaterialId).ReadInt32(vertices).ReadInt32(indices);
  for (float& bound : batch.m_afBounds) stream.ReadFloat(bound);
  if (stream.IsInError() || vertices < 0 || indices < 0) return false;
  // Such a batch ends after its bounds: no indices are read whatever their count says, and the
  // empty index list makes the render call pass over it.
  if (vertices == 0) return true;
  const uint64_t left = bodySize - static_cast<uint64_t>(stream.Tell());
  // Worked out in 64 bits, so large counts cannot wrap round and slip under the limit. Four
  // vertices and six indices need 4 * 112 + 6 * 2 = 460 bytes.
  const uint64_t need = static_cast<uint64_t>(vertices) * sizeof(Kovan_DecalVertex) +
                        static_cast<uint64_t>(indices) * kIndexBytes;
  if (need > left) return false;
  batch.m_axVertices.resize(static_cast<size_t>(vertices));
  batch.m_auIndices.resize(static_cast<size_t>(indices));
  // Read field by field in the order of the vertex declaration.
  for (Kovan_DecalVertex& vertex : batch.m_axVertices) {
    for (float& value : vertex.m_afPosition) stream.ReadFloat(value);
    for (float& value : vertex.m_afTexcoord0) stream.ReadFloat(value);
    for (float& value : vertex.m_afNormal) stream.ReadFloat(value);
    for (float& value : vertex.m_afTangent) stream.ReadFloat(value);
    for (float& value : vertex.m_afBinormal) stream.ReadFloat(value);
    for (float& value : vertex.m_afTexcoord1) stream.ReadFloat(value);
    for (float& value : vertex.m_afTexcoord2) stream.ReadFloat(value);
    for (float& value : vertex.m_afTexcoord3) stream.ReadFloat(value);
  }
  for (uint16_t& index : batch.m_auIndices) stream.ReadUInt16(index);
  return !stream.IsInError();
}

bool SeenByAnyView(const Kovan_StaticDecalBatch& batch) {
  // A negative cell means no cell test, leaving the bounds to decide alone.
  if (batch.m_iCell >= 0 && !Kovan_Visibility_IsCellVisible(static_cast<uint32_t>(batch.m_iCell)))
    return false;
  const Kovan_Bounds bounds = Kovan_SFX_BoundsOf(batch.m_afBounds);
  const int32_t before = Kovan_RenderCamera_GetCurrentIndex();
  bool seen = false;
  for (int32_t v = 0; v < Kovan_RenderCamera_GetViewCount() && !seen; ++v) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(v);
    if (camera == nullptr || !camera->m_bEnabled) continue;
    // The bounds test works on the selected viewport, so each enabled view is selected in turn and
    // the earlier selection is put back after the loop.
    Kovan_RenderCamera_SelectViewport(v);
    seen = Kovan_RenderCamera_IsBoundsVisible(bounds);
  }
  Kovan_RenderCamera_SelectViewport(before);
  return seen;
}

// Draws through the device when one and the effect exist; `draw` gets the device, the
// effect and the programs.
template <typename Draw>
void WithDecalEffect(Draw draw) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("Decals", 0);
  if (device == nullptr || effect == nullptr || TheState().m_pxDeclaration == nullptr) return;
  // Lives until draw has returned, so the states are restored after the last draw call. The early
  // return above comes before any of them is touched.
  const DecalStates states;
  device->SetVertexDeclaration(TheState().m_pxDeclaration);
  const Kovan_SFX_Programs programs(device, Kovan_SFX_VertexProgram::Decal);
  draw(device, *effect, programs);
}

}  // namespace

void Kovan_Decal_Init() {
  Kovan_ChunkTypeTable_Install(kDcal, Kovan_Dcal_Load);
  CreateDeclaration();
}

void Kovan_Decal_Clear() {
  Kovan_Decal_ClearDynamic();
  TheState().m_axStatic.clear();
}

// Destroys the rings instead of emptying them. A ring's capacity is fixed when it is made, so
// after a change of tables the next polygon gets one sized from the new material entry.
void Kovan_Decal_ClearDynamic() { TheState().m_axChain.clear(); }

void Kovan_Decal_Shutdown() {
  // Uninstalled first, so that no further chunk is loaded through it while the rest is torn down.
  Kovan_ChunkTypeTable_Install(kDcal, nullptr);
  Kovan_Decal_Clear();
  Kovan_SFX_ReleaseDeclaration(&TheState().m_pxDeclaration);
  Kovan_SFX_ReleaseShaders();
}

void Kovan_Decal_AddPolygon(int32_t material, const Kovan_DecalPolygon& polygon, const Kovan_Vector3& normal,
                            const float (&colour)[3]) {
  // Done before the lookup, so that stray indices share the ring of entry 0, the entry
  // Kovan_Decal_GetMaterial gives for an index past the end.
  if (material < 0 || material >= Kovan_Decal_MaterialCount()) material = 0;
  Batch* batch = FindBatch(material);
  if (batch == nullptr) {
    std::vector<std::unique_ptr<Batch>>& chain = TheState().m_axChain;
    chain.insert(chain.begin(),
                 std::make_unique<Batch>(material, Kovan_Decal_GetMaterial(material).m_iCapacity));
    batch = chain.front().get();
  }
  batch->Add(polygon, normal, colour, Now());
}

// Expired polygons still count until the next dynamic render call, where Expire runs.
int32_t Kovan_Decal_LivePolygons(int32_t material) {
  const Batch* batch = FindBatch(material);
  return batch != nullptr ? batch->Live() : 0;
}

int32_t Kovan_Decal_LiveTriangles(int32_t material) {
  const Batch* batch = FindBatch(material);
  return batch != nullptr ? batch->Triangles() : 0;
}

void Kovan_DynamicDecals_Render() {
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchDecals) || TheState().m_axChain.empty()) return;
  const float now = Now();
  // Expiry comes before both the report and the drawing, so neither sees outdated polygons. While
  // the decal switch is off nothing expires, and the rings are limited by their capacity alone.
  for (const std::unique_ptr<Batch>& batch : TheState().m_axChain) batch->Expire(now);
  // Reported in a loop of its own, so the observer is told even when there is no device or effect
  // to draw with.
  for (const std::unique_ptr<Batch>& batch : TheState().m_axChain) {
    if (batch->Live() > 0) Tell(batch->Material(), batch->Triangles());
  }
  WithDecalEffect([](IDirect3DDevice9* device, Kovan_PC_Effect& effect, const Kovan_SFX_Programs& programs) {
    for (const std::unique_ptr<Batch>& batch : TheState().m_axChain) {
      if (batch->Live() > 0) DrawBatch(device, effect, *batch, programs);
    }
  });
}

void Kovan_StaticDecals_Render() {
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchDecals) || TheState().m_axStatic.empty()) return;
  // Pointers into m_axStatic, which must not change until drawing is done.
  std::vector<const Kovan_StaticDecalBatch*> seen;
  for (const Kovan_StaticDecalBatch& batch : TheState().m_axStatic) {
    if (!batch.m_auIndices.empty() && SeenByAnyView(batch)) seen.push_back(&batch);
  }
  for (const Kovan_StaticDecalBatch* batch : seen)
    Tell(Kovan_Decal_FindMaterialIndex(batch->m_uMaterialId) + 1,
         static_cast<int32_t>(batch->m_auIndices.size() / 3));
  WithDecalEffect([&seen](IDirect3DDevice9* device, Kovan_PC_Effect& effect,
                          const Kovan_SFX_Programs& programs) {
    for (const Kovan_StaticDecalBatch* batch : seen) {
      // The lookup gives -1 for an unknown id, so adding 1 leads to entry 0, while index 0 leads
      // to entry 1.
      const int32_t material = Kovan_Decal_FindMaterialIndex(batch->m_uMaterialId) + 1;
      Kovan_SFX_ForEachView([&](int32_t, const Kovan_RenderCamera&) {
        programs.SetView();
        DrawTwoPasses(effect, material, kStaticFades, [&] {
          device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(batch->m_axVertices.size()),
                                         static_cast<UINT>(batch->m_auIndices.size() / 3),
                                         batch->m_auIndices.data(), D3DFMT_INDEX16,
                                         batch->m_axVertices.data(), sizeof(Kovan_DecalVertex));
        });
      });
    }
  });
}

bool Kovan_StaticDecals_Read(Kovan_Stream& stream, size_t bodySize) {
  int32_t count = 0;
  stream.ReadInt32(count);
  const uint64_t left = bodySize - static_cast<uint64_t>(stream.Tell());
  if (stream.IsInError() || count < 0 || static_cast<uint64_t>(count) * kStaticBatchBytes > left)
    return false;
  // Filled on the side and moved in at the end, so a failed read leaves the earlier static batches
  // in place.
  std::vector<Kovan_StaticDecalBatch> batches(static_cast<size_t>(count));
  for (Kovan_StaticDecalBatch& batch : batches) {
    if (!ReadStaticBatch(stream, bodySize, batch)) return false;
  }
  TheState().m_axStatic = std::move(batches);
  return true;
}

const std::vector<Kovan_StaticDecalBatch>& Kovan_StaticDecals_Get() { return TheState().m_axStatic; }

// Null turns the reports off.
void Kovan_Decal_SetDrawObserver(Kovan_DecalDrawObserver observer) { TheState().m_pfnObserver = observer; }

bool Kovan_Decal_LoadRenderChunk(int32_t fileIndex, const char* name,
                                 const Kovan_PC_RenderChunkHeader& header) {
  (void)name;
  if (header.m_uSubKind != kKovanPcDecals) {
    // Steps over the data of a chunk of another kind, so that the file stands at its end; false
    // then means not taken, as well as failed further down.
    Kovan_File_Skip(fileIndex, header.m_uDataSize);
    return false;
  }
  std::vector<uint8_t> body;
  // Compares the declared size with what is left before the body is read.
  if (Kovan_Resource_GetChunkBytesLeft(fileIndex) < static_cast<int64_t>(header.m_uDataSize) ||
      !Kovan_FX_ReadFileBytes(fileIndex, header.m_uDataSize, &body))
    return false;
  Kovan_BufferStream stream(body.data(), body.size());
  return Kovan_StaticDecals_Read(stream, body.size());
}
