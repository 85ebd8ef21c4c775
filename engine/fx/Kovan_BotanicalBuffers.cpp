/*
 * Builds and owns the foliage's Direct3D 9 buffers and vertex declarations, all held in one
 * static. Kovan_Botanical_BuildBuffers works in passes: it releases the old state, makes the
 * declarations, lets Reserve assign places and total the counts, creates and locks buffers of
 * those sizes, fills them and unlocks. Fill writes to the places Reserve stored, so the two must
 * agree. If a buffer can't be made, everything is released again. Between builds only the sway
 * buffer is locked again, to take new offsets. Kovan_Botanical_FollowDevice ties release and
 * rebuild to device loss and reset.
 */
#include "engine/fx/Kovan_BotanicalBuffers.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"

namespace {

// The number of vertices a 16-bit index can tell apart, 0 to 65535, counted from a base vertex.
constexpr uint32_t kRunVertices = 65536;
constexpr uint32_t kQuadVertices = 4;
constexpr uint32_t kQuadIndices = 6;

struct Buffers {
  Kovan_BotanicalBuffer m_axRecords[kKovanBotanicalRecordCount];
  IDirect3DVertexDeclaration9* m_apxDeclarations[kKovanBotanicalDeclarationCount] = {};
  // Whether a record's indices are 32-bit. Create picks the buffer format from it and PutIndex the
  // element size, so it must not change between the two.
  bool m_abWideIndices[kKovanBotanicalRecordCount] = {};
  uint8_t* m_pSwayLocked = nullptr;
  bool m_bFollowing = false;
};

Buffers& TheBuffers() {
  static Buffers buffers;
  return buffers;
}

// Indexed by Kovan_BotanicalRecord, so the order must follow that enum. The last entry is one sway
// offset of four floats.
constexpr UINT kStrides[kKovanBotanicalRecordCount] = {
    sizeof(Kovan_BotanicalMeshVertex), sizeof(Kovan_BotanicalBillboardVertex),
    sizeof(Kovan_BotanicalImposterVertex), 16};

constexpr uint8_t kFloat2 = D3DDECLTYPE_FLOAT2, kFloat3 = D3DDECLTYPE_FLOAT3, kFloat4 = D3DDECLTYPE_FLOAT4;

// The instance stream of the mesh and billboard declarations: matrix rows as positions 1
// to 3, prelighting as colours 1 to 3, the spring offset and fade as position 4.
constexpr D3DVERTEXELEMENT9 kInstanceElements[] = {
    {1, 0, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
    {1, 16, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 2},
    {1, 32, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 3},
    {1, 48, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
    {1, 64, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 2},
    {1, 80, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 3},
    {1, 96, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 4},
};

// The offsets mirror Kovan_BotanicalMeshVertex and have to change with it: 12 + 12 + 16 + 16 + 16
// + 4 = 76 bytes.
constexpr D3DVERTEXELEMENT9 kMeshElements[] = {
    {0, 0, kFloat3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, kFloat3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 40, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    {0, 56, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 72, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
};

constexpr D3DVERTEXELEMENT9 kImposterElements[] = {
    {0, 0, kFloat3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, kFloat3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 40, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
    {0, 56, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 2},
    {0, 72, D3DDECLTYPE_UBYTE4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 3},
};

// Takes the same usage slot, position 1, as the first instance element. The two never meet, since
// only the imposter declaration gets this one.
constexpr D3DVERTEXELEMENT9 kSwayElement = {1, 0, kFloat4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1};
// Offset 76 is where the corner follows the mesh vertex inside Kovan_BotanicalBillboardVertex.
constexpr D3DVERTEXELEMENT9 kCornerElement = {0, 76, kFloat2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1};

template <size_t N>
void Append(std::vector<D3DVERTEXELEMENT9>* elements, const D3DVERTEXELEMENT9 (&more)[N]) {
  elements->insert(elements->end(), more, more + N);
}

void MakeDeclaration(IDirect3DDevice9* device, std::vector<D3DVERTEXELEMENT9> elements,
                     Kovan_BotanicalDeclaration which) {
  // The vector is taken by value, so the end marker lands in a copy and the caller can go on
  // appending to its own list, as the imposter declarations do.
  elements.push_back(D3DDECL_END);
  device->CreateVertexDeclaration(elements.data(), &TheBuffers().m_apxDeclarations[which]);
}

void MakeDeclarations(IDirect3DDevice9* device) {
  std::vector<D3DVERTEXELEMENT9> mesh;
  Append(&mesh, kMeshElements);
  // Copied before the instance elements are added, so the corner stays next to the other stream 0
  // elements and both lists then get the same instance stream.
  std::vector<D3DVERTEXELEMENT9> billboard = mesh;
  billboard.push_back(kCornerElement);
  Append(&mesh, kInstanceElements);
  Append(&billboard, kInstanceElements);
  MakeDeclaration(device, mesh, kKovanBotanicalMeshDeclaration);
  MakeDeclaration(device, billboard, kKovanBotanicalBillboardDeclaration);
  std::vector<D3DVERTEXELEMENT9> imposter;
  Append(&imposter, kImposterElements);
  MakeDeclaration(device, imposter, kKovanBotanicalImposterDeclaration);
  imposter.push_back(kSwayElement);
  MakeDeclaration(device, imposter, kKovanBotanicalSwayingImposterDeclaration);
}

template <typename Visit>
void ForEachMeshBatch(Kovan_Botanical_Set& set, Visit visit) {
  for (Kovan_Botanical_Lod& lod : set.m_axLods)
    for (Kovan_Botanical_Variant& variant : lod.m_axVariants)
      for (int32_t list = 0; list < kKovanBotanicalMeshLists; ++list)
        for (Kovan_Botanical_MeshBatch& batch : variant.m_axMeshes[list]) visit(list, batch);
}

// Every list other than the billboards shares the mesh record, so their batches sit together in
// one pair of buffers.
Kovan_BotanicalRecord RecordOfList(int32_t list) {
  return list == kKovanBotanicalBillboards ? kKovanBotanicalBillboardRecord : kKovanBotanicalMeshRecord;
}

// Gives every batch and group its place and counts each record's vertices and indices.
void Reserve(Kovan_Botanical_System& system) {
  Buffers& b = TheBuffers();
  for (Kovan_Botanical_Set& set : system.Sets()) {
    ForEachMeshBatch(set, [&](int32_t list, Kovan_Botanical_MeshBatch& batch) {
      Kovan_BotanicalBuffer& record = b.m_axRecords[RecordOfList(list)];
      // Batch indices are copied unchanged later, so they stay relative to this base vertex; the
      // base may pass 65535 without needing wide indices.
      batch.m_uBaseVertex = record.m_uVertices;
      batch.m_uFirstIndex = record.m_uIndices;
      record.m_uVertices += static_cast<uint32_t>(batch.m_axVertices.size());
      record.m_uIndices += static_cast<uint32_t>(batch.m_auIndices.size());
      if (batch.m_axVertices.size() > kRunVertices) b.m_abWideIndices[RecordOfList(list)] = true;
    });
    Kovan_BotanicalBuffer& quads = b.m_axRecords[kKovanBotanicalImposterRecord];
    // Groups are packed into runs that share a base vertex and together stay within 16-bit reach.
    // Each set starts a run of its own.
    uint32_t runBase = quads.m_uVertices, runCount = 0;
    for (const std::unique_ptr<Kovan_Botanical_Group>& group : system.Groups()) {
      if (group == nullptr || group->m_uSetId != set.m_uId) continue;
      const auto count = static_cast<uint32_t>(group->m_axInstances.size()) * kQuadVertices;
      // With groups of 40000 and 30000 vertices the sum of 70000 is too many, so the second starts
      // a new run at base 40000 with offset 0. An empty run accepts a group of any size, and the
      // 64-bit sum can't wrap.
      if (runCount != 0 && uint64_t{runCount} + count > kRunVertices) {
        runBase = quads.m_uVertices;
        runCount = 0;
      }
      // Only a group too large for a whole run gets here; exactly 65536 vertices still fit, the
      // highest index being 65535. One such group makes the entire imposter record wide.
      if (count > kRunVertices) b.m_abWideIndices[kKovanBotanicalImposterRecord] = true;
      group->m_uBaseVertex = runBase;
      group->m_uVertexOffset = runCount;
      group->m_uVertexCount = count;
      group->m_uFirstIndex = quads.m_uIndices;
      group->m_uIndexCount = count / kQuadVertices * kQuadIndices;
      runCount += count;
      quads.m_uVertices += count;
      quads.m_uIndices += group->m_uIndexCount;
    }
  }
  // One sway entry pairs with each imposter vertex. The index count stays 0, so Create makes no
  // index buffer for this record.
  b.m_axRecords[kKovanBotanicalSwayRecord].m_uVertices = b.m_axRecords[kKovanBotanicalImposterRecord].m_uVertices;
}

// The locked contents of every record while the build fills them.
struct Locked {
  // Entries stay null for records that have no vertices or no indices.
  uint8_t* m_apVertices[kKovanBotanicalRecordCount] = {};
  uint8_t* m_apIndices[kKovanBotanicalRecordCount] = {};
};

bool Create(IDirect3DDevice9* device, Kovan_BotanicalRecord which, Locked* locked) {
  Buffers& b = TheBuffers();
  Kovan_BotanicalBuffer& record = b.m_axRecords[which];
  // The sway buffer is dynamic because Direct3D 9 allows the no-overwrite lock used on it later
  // only on dynamic buffers.
  const DWORD usage = D3DUSAGE_WRITEONLY | (which == kKovanBotanicalSwayRecord ? D3DUSAGE_DYNAMIC : 0);
  const D3DFORMAT format = b.m_abWideIndices[which] ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
  const UINT indexBytes = format == D3DFMT_INDEX32 ? 4 : 2;
  void* data = nullptr;
  // Direct3D can't create an empty buffer, so a zero count is skipped and is not a failure. On a
  // real failure, buffers already locked stay so until the caller runs UnlockAll.
  if (record.m_uVertices != 0) {
    if (FAILED(device->CreateVertexBuffer(record.m_uVertices * kStrides[which], usage, 0, D3DPOOL_DEFAULT,
                                          &record.m_pxVertices, nullptr)) ||
        FAILED(record.m_pxVertices->Lock(0, 0, &data, 0)))
      return false;
    locked->m_apVertices[which] = static_cast<uint8_t*>(data);
  }
  if (record.m_uIndices != 0) {
    if (FAILED(device->CreateIndexBuffer(record.m_uIndices * indexBytes, D3DUSAGE_WRITEONLY, format,
                                         D3DPOOL_DEFAULT, &record.m_pxIndices, nullptr)) ||
        FAILED(record.m_pxIndices->Lock(0, 0, &data, 0)))
      return false;
    locked->m_apIndices[which] = static_cast<uint8_t*>(data);
  }
  return true;
}

// The position counts indices, not bytes. A narrow value must be below 65536, or the cast would
// cut it; Reserve marks records wide to keep that true.
void PutIndex(uint8_t* indices, bool wide, uint32_t at, uint32_t value) {
  if (wide) {
    std::memcpy(indices + 4 * size_t{at}, &value, 4);
  } else {
    const auto narrow = static_cast<uint16_t>(value);
    std::memcpy(indices + 2 * size_t{at}, &narrow, 2);
  }
}

Kovan_BotanicalMeshVertex MeshVertex(const Kovan_Botanical_Vertex& v) {
  return {{v.m_xPosition.x, v.m_xPosition.y, v.m_xPosition.z},
          {v.m_xNormal.x, v.m_xNormal.y, v.m_xNormal.z},
          {v.m_xTangent.x, v.m_xTangent.y, v.m_xTangent.z, 0.0f},
          {v.m_xBinormal.x, v.m_xBinormal.y, v.m_xBinormal.z, v.m_fBinormalW},
          {v.m_afTexcoord[0], v.m_afTexcoord[1], v.m_afTexcoord[2], v.m_afTexcoord[3]},
          v.m_uColour & 0x00FFFFFFu};
}

void CopyBatch(int32_t list, const Kovan_Botanical_MeshBatch& batch, const Locked& locked) {
  const Kovan_BotanicalRecord which = RecordOfList(list);
  uint8_t* vertices = locked.m_apVertices[which] + size_t{batch.m_uBaseVertex} * kStrides[which];
  for (const Kovan_Botanical_Vertex& v : batch.m_axVertices) {
    // Built as a billboard vertex for both records. The mesh part comes first, so copying only the
    // record's stride, 76 bytes, drops the corner for meshes, while 84 keeps it.
    const Kovan_BotanicalBillboardVertex out{MeshVertex(v), {v.m_afCorner[0], v.m_afCorner[1]}};
    std::memcpy(vertices, &out, kStrides[which]);
    vertices += kStrides[which];
  }
  for (size_t i = 0; i < batch.m_auIndices.size(); ++i)
    PutIndex(locked.m_apIndices[which], TheBuffers().m_abWideIndices[which],
             batch.m_uFirstIndex + static_cast<uint32_t>(i), batch.m_auIndices[i]);
}

Kovan_BotanicalImposterVertex QuadVertex(const Kovan_Botanical_Instance& instance) {
  Kovan_BotanicalImposterVertex out{};
  const Kovan_Vector3& p = instance.m_xPosition;
  std::memcpy(out.m_afPosition, &p, sizeof(out.m_afPosition));
  for (int32_t r = 0; r < 3; ++r) out.m_afUp[r] = instance.Element(r, 1);
  // Spreads twelve prelight values over three colours of four channels: k = 7 goes to colour 1,
  // channel 3.
  for (int32_t k = 0; k < 12; ++k) out.m_afColours[k / 4][k % 4] = instance.Prelight(k);
  return out;
}

void CopyQuads(Kovan_Botanical_Group& group, const Locked& locked) {
  const bool wide = TheBuffers().m_abWideIndices[kKovanBotanicalImposterRecord];
  // Vertices are written at absolute places, base plus offset, while the indices below leave the
  // base out because the draw supplies it. With base 40000 and offset 8, instance 2 fills vertices
  // 40016 to 40019 but its indices start from 16.
  const uint32_t first = group.m_uBaseVertex + group.m_uVertexOffset;
  const bool springs = group.m_xLayout.m_uSpring != kKovanBotanicalNone && group.m_uStateCount > 0;
  for (uint32_t j = 0; j < group.m_axInstances.size(); ++j) {
    Kovan_BotanicalImposterVertex v = QuadVertex(group.m_axInstances[j]);
    float sway[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Copies three floats over x, y and z and leaves w at 1. Instances beyond the state count keep
    // a zero offset.
    if (springs && j < group.m_uStateCount) std::memcpy(sway, group.StateRecord(j) + group.m_xLayout.m_uSpring, 12);
    for (uint32_t corner = 0; corner < kQuadVertices; ++corner) {
      v.m_auCorner[0] = static_cast<uint8_t>(corner);
      const size_t at = first + kQuadVertices * j + corner;
      std::memcpy(locked.m_apVertices[kKovanBotanicalImposterRecord] + at * sizeof(v), &v, sizeof(v));
      // The same position in both buffers, so that the two vertex streams line up corner by
      // corner.
      std::memcpy(locked.m_apVertices[kKovanBotanicalSwayRecord] + at * sizeof(sway), sway, sizeof(sway));
    }
    uint32_t order[kQuadIndices];
    Kovan_Botanical_QuadIndices(group.m_uVertexOffset + kQuadVertices * j, order);
    for (uint32_t i = 0; i < kQuadIndices; ++i)
      PutIndex(locked.m_apIndices[kKovanBotanicalImposterRecord], wide, group.m_uFirstIndex + kQuadIndices * j + i,
               order[i]);
  }
}

void Fill(Kovan_Botanical_System& system, const Locked& locked) {
  for (Kovan_Botanical_Set& set : system.Sets())
    ForEachMeshBatch(set, [&](int32_t list, Kovan_Botanical_MeshBatch& batch) { CopyBatch(list, batch, locked); });
  for (const std::unique_ptr<Kovan_Botanical_Group>& group : system.Groups())
    if (group != nullptr && group->m_uVertexCount != 0) CopyQuads(*group, locked);
}

void UnlockAll() {
  for (Kovan_BotanicalBuffer& record : TheBuffers().m_axRecords) {
    // Asking each buffer first lets this run at any time, including after a build that stopped
    // with only some buffers locked.
    if (record.m_pxVertices != nullptr && record.m_pxVertices->IsLocked()) record.m_pxVertices->Unlock();
    if (record.m_pxIndices != nullptr && record.m_pxIndices->IsLocked()) record.m_pxIndices->Unlock();
  }
  // The pointer is invalid once its buffer is unlocked, and a stale one would make the next sway
  // lock return it.
  TheBuffers().m_pSwayLocked = nullptr;
}

void OnDeviceLost(void*) { Kovan_Botanical_ReleaseBuffers(); }

bool OnDeviceReset(void*) {
  Kovan_Mutex& lock = Kovan_Botanical_GetSystem().GetLock();
  // The build walks the system's sets and groups without locking by itself, so the lock is held
  // around it here.
  lock.Lock();
  Kovan_Botanical_BuildBuffers();
  lock.Unlock();
  return true;
}

}  // namespace

void Kovan_Botanical_QuadIndices(uint32_t a, uint32_t (&out)[6]) {
  // For a = 4 this gives 6, 5, 4 and 5, 6, 7. The triangles run along their shared edge in
  // opposite directions, which gives both the same winding.
  const uint32_t order[6] = {a + 2, a + 1, a, a + 1, a + 2, a + 3};
  std::copy(std::begin(order), std::end(order), out);
}

void Kovan_Botanical_BuildBuffers() {
  // Must come before Reserve, which adds to the record counts and only ever sets the wide flags,
  // so both have to start cleared.
  Kovan_Botanical_ReleaseBuffers();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  MakeDeclarations(device);
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  Reserve(system);
  Locked locked;
  bool created = true;
  // Stops at the first failure; filling needs every lock, so a partial set is thrown away below,
  // declarations included.
  for (int32_t which = 0; which < kKovanBotanicalRecordCount && created; ++which)
    created = Create(device, static_cast<Kovan_BotanicalRecord>(which), &locked);
  if (created) Fill(system, locked);
  UnlockAll();
  if (!created) Kovan_Botanical_ReleaseBuffers();
}

void Kovan_Botanical_ReleaseBuffers() {
  // Unlocks before the buffers go, and also drops the sway pointer, so a later
  // Kovan_Botanical_UnlockSwayOffsets does nothing instead of using a null buffer.
  UnlockAll();
  Buffers& b = TheBuffers();
  for (Kovan_BotanicalBuffer& record : b.m_axRecords) {
    Kovan_SFX_Release(record.m_pxVertices);
    Kovan_SFX_Release(record.m_pxIndices);
    record = {};
  }
  for (IDirect3DVertexDeclaration9*& declaration : b.m_apxDeclarations) Kovan_SFX_Release(declaration);
  for (bool& wide : b.m_abWideIndices) wide = false;
  // Zeroed places keep groups from pointing into buffers that are gone. Mesh batches keep their
  // old numbers until Reserve writes new ones.
  for (const std::unique_ptr<Kovan_Botanical_Group>& group : Kovan_Botanical_GetSystem().Groups()) {
    if (group == nullptr) continue;
    group->m_uBaseVertex = group->m_uVertexOffset = group->m_uVertexCount = 0;
    group->m_uFirstIndex = group->m_uIndexCount = 0;
  }
}

// The reference stays good across builds but its contents change, so buffer pointers copied out of
// it must not be kept past a release.
const Kovan_BotanicalBuffer& Kovan_Botanical_GetBuffer(Kovan_BotanicalRecord record) {
  return TheBuffers().m_axRecords[record];
}

IDirect3DVertexDeclaration9* Kovan_Botanical_GetDeclaration(Kovan_BotanicalDeclaration declaration) {
  return TheBuffers().m_apxDeclarations[declaration];
}

UINT Kovan_Botanical_RecordStride(Kovan_BotanicalRecord record) { return kStrides[record]; }

uint8_t* Kovan_Botanical_LockSwayOffsets() {
  Buffers& b = TheBuffers();
  IDirect3DVertexBuffer9* sway = b.m_axRecords[kKovanBotanicalSwayRecord].m_pxVertices;
  // A second call while locked returns the pointer already held, so one unlock ends the lock
  // however many calls asked for it.
  if (b.m_pSwayLocked != nullptr || sway == nullptr) return b.m_pSwayLocked;
  void* data = nullptr;
  if (SUCCEEDED(sway->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE))) b.m_pSwayLocked = static_cast<uint8_t*>(data);
  return b.m_pSwayLocked;
}

void Kovan_Botanical_UnlockSwayOffsets() {
  Buffers& b = TheBuffers();
  if (b.m_pSwayLocked == nullptr) return;
  b.m_axRecords[kKovanBotanicalSwayRecord].m_pxVertices->Unlock();
  b.m_pSwayLocked = nullptr;
}

uint8_t* Kovan_Botanical_GetLockedSwayOffsets() { return TheBuffers().m_pSwayLocked; }

void Kovan_Botanical_FollowDevice(bool follow) {
  Buffers& b = TheBuffers();
  // Repeating the current state does nothing, so the callbacks are never added twice. Turning this
  // on builds nothing until a reset comes.
  if (follow == b.m_bFollowing) return;
  b.m_bFollowing = follow;
  if (follow) {
    Kovan_PC_AddDeviceLostCallback(OnDeviceLost, nullptr);
    Kovan_PC_AddDeviceResetCallback(OnDeviceReset, nullptr);
  } else {
    Kovan_PC_RemoveDeviceLostCallback(OnDeviceLost, nullptr);
    Kovan_PC_RemoveDeviceResetCallback(OnDeviceReset, nullptr);
  }
}
