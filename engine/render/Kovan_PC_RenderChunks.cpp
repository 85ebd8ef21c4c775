/*
 * Turns one render chunk of a resource file into Direct3D 9 buffers, lookup texture rows, cached
 * pixel shaders and CPU-side arrays. Kovan_PC_RenderChunk_Load picks a loader by sub-kind; the
 * loader opens a stream on the same file index, reads its counts, passes them through Fits and
 * only then sizes vectors or makes buffers. Data is read strictly in file order, and a buffer that
 * cannot be made or locked has its bytes skipped so that the reads after it stay in step. Results
 * land in shared stores, the lookup texture or the single environment geometry; the caller gets
 * only a bool.
 */
#include "engine/render/Kovan_PC_RenderChunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// Stride of shape mesh vertices and, from version 1, of named mesh vertices. File and buffer agree
// on it, so those vertices are copied unchanged.
constexpr uint32_t kShapeVertexBytes = 68;
// From this version on, bit 0 of the header flags must be set, or the shape and named mesh loaders
// return false before reading anything.
constexpr int32_t kShapeFlagTestVersion = 4;
constexpr int32_t kLookupRowsFirstVersion = 2;
constexpr int32_t kModelVersion = 1;
constexpr uint32_t kLookupTexels = 256;
// All lookup chunks share this many rows: the running row offset plus a chunk's count may reach it
// but not pass it.
constexpr uint32_t kLookupRows = 1024;
constexpr int32_t kEnvironmentVersion = 6;
constexpr uint32_t kOldResponseVertexBytes = 32;  // stored as 36 with a ninth float 1.0
constexpr uint32_t kOldResponseMemoryBytes = 36;
constexpr uint32_t kEnvironmentPackedLayout = 2;
constexpr int64_t kEnvironmentBatchBytes = 60;
constexpr Kovan_Memory_Category kEnvironmentCategory = 5;

Kovan_PC_RenderChunkHook g_effectsHook = nullptr;

uint32_t Word(Kovan_Stream& stream) {
  // Starts at 0 so that a read which stores nothing yields 0; a caller can read a group of words
  // and test IsInError once after them.
  uint32_t value = 0;
  stream.ReadUInt32(value);
  return value;
}

// Creates a buffer of `bytes` and fills it from the file; a buffer that cannot be made
// or locked leaves its bytes skipped.
template <typename Buffer, typename Create>
Buffer* FillBuffer(Kovan_Stream& stream, uint32_t bytes, Create create) {
  // An empty range makes no buffer and takes nothing from the stream, so a null result can mean
  // empty as well as failed.
  if (bytes == 0) return nullptr;
  Buffer* buffer = nullptr;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  void* data = nullptr;
  if (device == nullptr || FAILED(create(device, bytes, &buffer)) || buffer == nullptr ||
      FAILED(buffer->Lock(0, 0, &data, 0))) {
    // The stream has to pass these bytes even without a buffer, or the next one would be filled
    // with this one's data. A buffer that was made but could not be locked is still returned.
    stream.Skip(bytes);
    return buffer;
  }
  stream.Read(bytes, data);
  buffer->Unlock();
  return buffer;
}

IDirect3DVertexBuffer9* FillVertices(Kovan_Stream& stream, uint32_t bytes) {
  return FillBuffer<IDirect3DVertexBuffer9>(stream, bytes, [](IDirect3DDevice9* d, uint32_t n, IDirect3DVertexBuffer9** out) {
    // Direct3D keeps a system memory copy of a managed buffer and restores it, so it lives through
    // a device reset without being loaded again.
    return d->CreateVertexBuffer(n, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, out, nullptr);
  });
}

IDirect3DIndexBuffer9* FillIndices(Kovan_Stream& stream, uint32_t bytes) {
  return FillBuffer<IDirect3DIndexBuffer9>(stream, bytes, [](IDirect3DDevice9* d, uint32_t n, IDirect3DIndexBuffer9** out) {
    // Indices are 16-bit, which is why the loaders count two bytes for each.
    return d->CreateIndexBuffer(n, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, out, nullptr);
  });
}

IDirect3DVertexBuffer9* CreateVertexBuffer(uint32_t bytes) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // The result stays null without a device, for zero bytes or when creation fails. FillAt and
  // FillOldResponseVertices accept that null and skip the bytes meant for it.
  if (device != nullptr && bytes > 0) device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr);
  return buffer;
}

IDirect3DIndexBuffer9* CreateIndexBuffer(uint32_t bytes) {
  IDirect3DIndexBuffer9* buffer = nullptr;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device != nullptr && bytes > 0)
    device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer, nullptr);
  return buffer;
}

// Tests `count` items of `size` bytes against the chunk. Loaders with mixed content add up the
// bytes themselves and pass a size of 1.
bool Fits(int32_t fileIndex, uint64_t count, int64_t size, const char* what) {
  if (Kovan_Resource_ChunkHolds(fileIndex, count, size)) return true;
  Kovan_Render_LoadLog("RSCF", "refused: %llu %s pass the chunk", static_cast<unsigned long long>(count), what);
  return false;
}

// The mesh is keyed by a hash stored as the first word of the data, and is entered in the store
// before the counts are checked. A refused chunk therefore leaves an entry behind whose vertex and
// index counts were not updated.
bool LoadShapeMesh(int32_t fileIndex, const Kovan_PC_RenderChunkHeader& header) {
  if (header.m_iVersion >= kShapeFlagTestVersion && (header.m_uFlags & 1) == 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_PC_ShapeMesh* mesh = Kovan_PC_ShapeRenderData_FindOrAdd(Word(stream));
  if (mesh == nullptr) return true;
  mesh->m_bWideVertices = true;
  mesh->m_uTriangleCount = Word(stream);
  const uint32_t vertices = Word(stream), indices = Word(stream);
  mesh->m_uMaterialHash = Word(stream);
  if (header.m_iVersion >= kShapeFlagTestVersion) mesh->m_uExtraWord = Word(stream);
  // The sum is made in 64 bits because a huge count could wrap: 0x80000000 indices of 2 bytes come
  // to 0 in 32 bits and would seem to fit.
  if (stream.IsInError() || !Fits(fileIndex, vertices, kShapeVertexBytes, "shape vertices") ||
      !Fits(fileIndex, uint64_t{vertices} * kShapeVertexBytes + uint64_t{indices} * 2, 1, "shape mesh bytes"))
    return false;
  mesh->m_uVertexCount = vertices;
  mesh->m_uIndexCount = indices;
  mesh->m_pxVertices = FillVertices(stream, vertices * kShapeVertexBytes);
  mesh->m_pxIndices = FillIndices(stream, indices * 2);
  if (header.m_iVersion >= 1) {
    mesh->m_uFurtherWord = Word(stream);
    const uint32_t linked = Word(stream);
    // The link is resolved here and its hash is not kept, so the linked mesh should be in the
    // store before this chunk is read. Zero means no link.
    if (linked != 0) mesh->m_pxLinked = Kovan_PC_ShapeMeshFind(linked);
  }
  return !stream.IsInError();
}

// Version 0 vertices gain a ninth float of 1.0 on their way into the buffer.
void FillOldResponseVertices(Kovan_Stream& stream, IDirect3DVertexBuffer9* buffer, uint32_t count) {
  void* data = nullptr;
  if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &data, 0))) {
    stream.Skip(count * kOldResponseVertexBytes);
    return;
  }
  constexpr float kOne = 1.0f;
  for (uint32_t i = 0; i < count; ++i) {
    // File and buffer strides differ: vertex 2 comes from file bytes 64 to 95, goes to buffer
    // bytes 72 to 103, and its 1.0 fills bytes 104 to 107.
    uint8_t* vertex = static_cast<uint8_t*>(data) + size_t{i} * kOldResponseMemoryBytes;
    stream.Read(kOldResponseVertexBytes, vertex);
    std::memcpy(vertex + kOldResponseVertexBytes, &kOne, sizeof(kOne));
  }
  buffer->Unlock();
}

// Unlike a shape mesh, this one is keyed by the case-insensitive hash of the chunk's name. The
// version decides both the size of a range record and the vertex stride, so the checks below
// depend on it.
bool LoadNamedMesh(int32_t fileIndex, const char* name, const Kovan_PC_RenderChunkHeader& header) {
  if (header.m_iVersion >= kShapeFlagTestVersion && (header.m_uFlags & 1) == 0) return false;
  Kovan_PC_NamedMesh* mesh = Kovan_PC_HierarchyRenderData_FindOrAdd(Kovan_Hash_NameNoCase(name));
  if (mesh == nullptr) return false;
  Kovan_FileInputStream stream(fileIndex);
  const uint32_t ranges = Word(stream), vertices = Word(stream), indices = Word(stream);
  const int32_t version = header.m_iVersion;
  // Stored size of one range: 20 bytes in version 0, 22 in versions 1 to 3 (a 16-bit id is added),
  // 26 from version 4 (one more word). It must match what the loop below reads.
  const uint32_t rangeBytes = 20 + (version >= 4 ? 4 : 0) + (version >= 1 ? 2 : 0);
  mesh->m_uVertexBytes = version >= 1 ? kShapeVertexBytes : kOldResponseMemoryBytes;
  const uint32_t storedVertexBytes = version >= 1 ? kShapeVertexBytes : kOldResponseVertexBytes;
  if (stream.IsInError() || !Fits(fileIndex, uint64_t{ranges} * rangeBytes + uint64_t{vertices} * storedVertexBytes +
                                                 uint64_t{indices} * 2, 1, "response mesh bytes"))
    return false;
  mesh->m_axRanges.resize(ranges);
  for (uint32_t r = 0; r < ranges; ++r) {
    Kovan_PC_NamedMeshRange& range = mesh->m_axRanges[r];
    // Braced initialisers run left to right, so the three words are taken in file order. Word 3 is
    // stored only from version 4 and stays 0 before that.
    range.m_auWords = {Word(stream), Word(stream), Word(stream), 0, 0, 0};
    if (version >= 4) range.m_auWords[3] = Word(stream);
    range.m_auWords[4] = Word(stream);
    range.m_auWords[5] = Word(stream);
    // Version 0 stores no id, so the range's position serves as one.
    uint16_t id = static_cast<uint16_t>(r);
    if (version >= 1) stream.ReadUInt16(id);
    range.m_uRangeId = id;
  }
  mesh->m_uVertexCount = vertices;
  mesh->m_uIndexCount = indices;
  if (version >= 1) {
    mesh->m_pxVertices = FillVertices(stream, vertices * kShapeVertexBytes);
  } else {
    // The buffer needs 36 bytes a vertex although the chunk holds 32, so FillVertices, which uses
    // one size for both, cannot serve here.
    mesh->m_pxVertices = CreateVertexBuffer(vertices * kOldResponseMemoryBytes);
    FillOldResponseVertices(stream, mesh->m_pxVertices, vertices);
  }
  mesh->m_pxIndices = FillIndices(stream, indices * 2);
  // Loaded means the stream was read without error. A buffer may still be null, when its count is
  // zero or the device could not make it.
  mesh->m_bLoaded = !stream.IsInError();
  return mesh->m_bLoaded;
}

// One texel channel in the lookup texture's format.
void StoreTexel(uint8_t* row, uint32_t texel, const float rgba[4], D3DFORMAT format, float scale) {
  for (uint32_t channel = 0; channel < 4; ++channel) {
    // Values are stored divided by the scale and truncated: with a scale of 2, a 1.0 becomes 0.5,
    // which is 127 in eight bits and 32767 in sixteen. The half format keeps it as a float.
    const float v = rgba[channel] / scale;
    if (format == D3DFMT_A8R8G8B8) {
      static constexpr uint32_t kBytePosition[4] = {2, 1, 0, 3};  // B, G, R, A in memory
      row[texel * 4 + kBytePosition[channel]] = static_cast<uint8_t>(static_cast<int32_t>(v * 255.0f));
    } else {
      const uint16_t word = format == D3DFMT_A16B16G16R16F ? Kovan_PC_FloatToHalf(v)
                                                          : static_cast<uint16_t>(static_cast<int32_t>(v * 65535.0f));
      std::memcpy(row + texel * 8 + channel * 2, &word, 2);
    }
  }
}

// Appends the chunk's rows after those of earlier chunks, starting at the material system's row
// offset. Each row is 256 texels of four floats, 4096 bytes in the file, converted to whichever of
// three formats the texture has.
bool LoadLookupRows(int32_t fileIndex, const Kovan_PC_RenderChunkHeader& header) {
  if (header.m_iVersion < kLookupRowsFirstVersion) return false;
  Kovan_FileInputStream stream(fileIndex);
  const uint32_t count = Word(stream);
  const int32_t first = Kovan_RenderMaterial_GetRowOffset();
  if (!Fits(fileIndex, count, kLookupTexels * 16, "lookup rows")) return false;
  // With an offset of 1000, 24 rows still fit and 25 are refused. Nothing has been locked or
  // written at this point.
  if (first < 0 || uint64_t{static_cast<uint32_t>(first)} + count > kLookupRows) {
    Kovan_Render_LoadLog("RSCF", "refused: lookup rows %d..%u pass the texture's %u", first, first + count, kLookupRows);
    return false;
  }
  IDirect3DTexture9* texture = Kovan_PC_GetMaterialLookupTexture();
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT locked{};
  if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc))) return false;
  if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_A16B16G16R16 && desc.Format != D3DFMT_A16B16G16R16F)
    return false;
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return false;
  const float scale = Kovan_PC_GetMaterialLookupScale();
  for (uint32_t r = 0; r < count && !stream.IsInError(); ++r) {
    // The whole level is locked, so the row is counted from the texture's top. Pitch is used since
    // the driver may pad rows beyond their 256 texels.
    uint8_t* row = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(first + r) * static_cast<size_t>(locked.Pitch);
    for (uint32_t texel = 0; texel < kLookupTexels; ++texel) {
      float rgba[4] = {};
      for (float& channel : rgba) stream.ReadFloat(channel);
      StoreTexel(row, texel, rgba, desc.Format, scale);
    }
  }
  texture->UnlockRect(0);
  // Moves the shared offset on so that the next lookup chunk starts below these rows.
  Kovan_RenderMaterial_SetRowOffset(first + static_cast<int32_t>(count));
  return !stream.IsInError();
}

// The model is created under the name's hash before its data is checked, so a refused chunk still
// leaves a model, with m_bLoaded not set here.
bool LoadModel(int32_t fileIndex, const char* name, const Kovan_PC_RenderChunkHeader& header) {
  if (header.m_iVersion != kModelVersion) return false;
  Kovan_PC_Model* model = Kovan_PC_ModelCreate(Kovan_Hash_NameNoCase(name));
  if (model == nullptr) return false;
  Kovan_FileInputStream stream(fileIndex);
  const uint32_t parts = Word(stream), vertices = Word(stream), indices = Word(stream);
  // This word is read and dropped; without the read, the bone list count would be taken from the
  // wrong place.
  Word(stream);
  const uint32_t boneLists = Word(stream);
  stream.ReadBool(model->m_bFlag);
  if (stream.IsInError()) return false;
  // A model without parts counts as success, yet returns before m_bLoaded is set.
  if (parts == 0) return true;
  // Each bone list counts as 4 bytes here, the size of its own length word. The bones themselves
  // are checked list by list below, before each resize.
  if (!Fits(fileIndex, uint64_t{parts} * kKovanModelPartBytes + uint64_t{vertices} * kKovanModelVertexBytes +
                           uint64_t{indices} * 2 + uint64_t{boneLists} * 4,
            1, "model bytes"))
    return false;
  model->m_auParts.resize(size_t{parts} * kKovanModelPartBytes);
  stream.Read(model->m_auParts.size(), model->m_auParts.data());
  model->m_uVertexCount = vertices;
  model->m_uIndexCount = indices;
  model->m_pxVertices = FillVertices(stream, vertices * kKovanModelVertexBytes);
  model->m_pxIndices = FillIndices(stream, indices * 2);
  model->m_aauBoneLists.resize(boneLists);
  for (std::vector<uint32_t>& list : model->m_aauBoneLists) {
    const uint32_t bones = Word(stream);
    if (stream.IsInError() || !Fits(fileIndex, bones, 4, "bones")) return false;
    list.resize(bones);
    for (uint32_t& bone : list) stream.ReadUInt32(bone);
  }
  model->m_bLoaded = !stream.IsInError();
  return model->m_bLoaded;
}

// Writes `bytes` from the file into the buffer at `offset`; skipped when it cannot be locked.
template <typename Buffer>
void FillAt(Kovan_Stream& stream, Buffer* buffer, uint32_t offset, uint32_t bytes, void* copy = nullptr) {
  // Direct3D takes a lock size of 0 as the whole buffer, so an empty range must not get as far as
  // Lock.
  if (bytes == 0) return;
  void* data = nullptr;
  if (buffer == nullptr || FAILED(buffer->Lock(offset, bytes, &data, 0))) {
    // Without a usable buffer the caller's copy is still filled from the file, so the CPU side
    // stays complete.
    if (copy != nullptr) stream.Read(bytes, copy);
    else stream.Skip(bytes);
    return;
  }
  stream.Read(bytes, data);
  if (copy != nullptr) std::memcpy(copy, data, bytes);
  buffer->Unlock();
}

// Reads a count followed by that many words, one size per buffer. The count is checked first, so a
// broken one cannot cause a huge resize.
bool ReadCounts(Kovan_Stream& stream, int32_t fileIndex, std::vector<uint32_t>& counts) {
  const uint32_t n = Word(stream);
  if (stream.IsInError() || !Fits(fileIndex, n, 4, "environment buffers")) return false;
  counts.resize(n);
  for (uint32_t& count : counts) count = Word(stream);
  return !stream.IsInError();
}

// A batch's vertices and the indices of its primitives must lie inside its buffers.
bool BatchFits(const Kovan_PC_EnvironmentGeometry& g, const Kovan_PC_EnvironmentBatch& batch) {
  // The buffer numbers are tested first because the later terms index the count arrays with them.
  // Sums are 64-bit and the end is inclusive: first 90 plus 10 vertices fits a buffer of 100.
  return batch.VertexBuffer() < g.m_auVertexCounts.size() && batch.IndexBuffer() < g.m_auIndexCounts.size() &&
         uint64_t{batch.FirstVertex()} + batch.VertexCount() <= g.m_auVertexCounts[batch.VertexBuffer()] &&
         uint64_t{batch.FirstIndex()} + g.IndexCount(batch) <= g.m_auIndexCounts[batch.IndexBuffer()];
}

// In the per-batch layout only the batches' shares are stored, yet the buffers are made
// at their declared sizes: a file of a few bytes could make the loader reserve gigabytes.
// A buffer set far larger than what the file stores for it is a broken file.
constexpr uint64_t kMaxUnstoredFactor = 16;
constexpr uint64_t kUnstoredAllowance = 64 * 1024;

// With 1000 stored bytes, the declared buffers may come to 16000 + 65536 = 81536 bytes. The fixed
// allowance keeps small files from being refused over little unused space.
bool BuffersFitStoredBytes(const Kovan_PC_EnvironmentGeometry& g, uint64_t storedBytes) {
  uint64_t declared = 0;
  for (uint32_t count : g.m_auVertexCounts) declared += uint64_t{count} * kKovanEnvVertexBytes;
  for (uint32_t count : g.m_auIndexCounts) declared += uint64_t{count} * 2;
  return declared <= storedBytes * kMaxUnstoredFactor + kUnstoredAllowance;
}

// Clears the shared geometry so that counts and batches read before the refusal do not stay
// behind.
bool RefuseEnvironment(const char* reason) {
  Kovan_Render_LoadLog("RSCF", "refused: environment geometry: %s", reason);
  Kovan_PC_EnvironmentGeometry_Clear();
  return false;
}

// Expects batches that passed BatchFits, since their offsets are used unchecked. All batches'
// vertices come first in the file and all their indices after, so the two loops cannot be merged.
void ReadBatchData(Kovan_Stream& stream, Kovan_PC_EnvironmentGeometry& g) {
  std::vector<size_t> firstSystemIndex(g.m_auIndexCounts.size(), 0);
  size_t total = 0;
  for (size_t i = 0; i < g.m_auIndexCounts.size(); ++i) {
    // The CPU copy joins all index buffers into one array. With buffers of 100 and 50 indices the
    // starts are 0 and 100, so a batch at index 10 of buffer 1 is copied to 110.
    firstSystemIndex[i] = total;
    total += g.m_auIndexCounts[i];
  }
  // Entries that no batch covers keep the value 0xFFFF.
  g.m_auSystemIndices.assign(total, 0xFFFF);
  for (const Kovan_PC_EnvironmentBatch& batch : g.m_axBatches)
    FillAt(stream, g.m_apxVertexBuffers[batch.VertexBuffer()], batch.FirstVertex() * kKovanEnvVertexBytes,
           batch.VertexCount() * kKovanEnvVertexBytes);
  for (const Kovan_PC_EnvironmentBatch& batch : g.m_axBatches) {
    uint16_t* copy = g.m_auSystemIndices.data() + firstSystemIndex[batch.IndexBuffer()] + batch.FirstIndex();
    // A strip of n triangles has n + 2 indices, hence 2n + 4 bytes: 12 primitives take 28.
    FillAt(stream, g.m_apxIndexBuffers[batch.IndexBuffer()], batch.FirstIndex() * 2, batch.PrimitiveCount() * 2 + 4,
           copy);
  }
}

// Replaces the single environment geometry: a chunk of the right version with flag bit 0 set
// clears the old one before anything is read. Any other chunk returns false and leaves it alone.
bool LoadEnvironment(int32_t fileIndex, const Kovan_PC_RenderChunkHeader& header) {
  if (header.m_iVersion != kEnvironmentVersion || (header.m_uFlags & 1) == 0) return false;
  Kovan_Memory_CategoryScope category(kEnvironmentCategory);
  Kovan_PC_EnvironmentGeometry_Clear();
  Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  Kovan_FileInputStream stream(fileIndex);
  if (!ReadCounts(stream, fileIndex, g.m_auVertexCounts) || !ReadCounts(stream, fileIndex, g.m_auIndexCounts))
    return RefuseEnvironment("the buffer counts pass the chunk");
  const uint32_t batches = Word(stream);
  if (stream.IsInError() || !Fits(fileIndex, batches, kEnvironmentBatchBytes, "environment batches"))
    return RefuseEnvironment("the batches pass the chunk");
  // The packed layout's batches are triangle lists indexed from their first vertex.
  g.m_bPackedLayout = (header.m_uFlags & kEnvironmentPackedLayout) != 0;
  g.m_bTriangleLists = g.m_bPackedLayout;
  g.m_bIndicesFromFirstVertex = g.m_bPackedLayout;
  g.m_axBatches.resize(batches);
  for (Kovan_PC_EnvironmentBatch& batch : g.m_axBatches) {
    for (uint32_t& word : batch.m_auWords) word = Word(stream);
    if (!BatchFits(g, batch)) return RefuseEnvironment("a batch lies outside its buffers");
  }
  // What follows: whole buffers in the packed layout, each batch's share otherwise.
  uint64_t bytes = 0;
  // The total must count exactly what the reads below will take, in either layout, as it is the
  // only check on them against the chunk's size.
  if (g.m_bPackedLayout) {
    for (uint32_t count : g.m_auVertexCounts) bytes += uint64_t{count} * kKovanEnvVertexBytes;
    for (uint32_t count : g.m_auIndexCounts) bytes += uint64_t{count} * 2;
  } else {
    for (const Kovan_PC_EnvironmentBatch& batch : g.m_axBatches)
      bytes += uint64_t{batch.VertexCount()} * kKovanEnvVertexBytes + uint64_t{batch.PrimitiveCount()} * 2 + 4;
    if (!BuffersFitStoredBytes(g, bytes)) return RefuseEnvironment("the buffers are far larger than what is stored");
  }
  if (stream.IsInError() || !Fits(fileIndex, bytes, 1, "environment vertex and index bytes"))
    return RefuseEnvironment("the buffers pass the chunk");
  // Null buffers are pushed too, so that position i keeps matching count i and the buffer numbers
  // in the batches.
  for (uint32_t count : g.m_auVertexCounts) g.m_apxVertexBuffers.push_back(CreateVertexBuffer(count * kKovanEnvVertexBytes));
  for (uint32_t count : g.m_auIndexCounts) g.m_apxIndexBuffers.push_back(CreateIndexBuffer(count * 2));
  if (g.m_bPackedLayout) {
    for (size_t i = 0; i < g.m_apxVertexBuffers.size(); ++i)
      FillAt(stream, g.m_apxVertexBuffers[i], 0, g.m_auVertexCounts[i] * kKovanEnvVertexBytes);
    for (size_t i = 0; i < g.m_apxIndexBuffers.size(); ++i) FillAt(stream, g.m_apxIndexBuffers[i], 0, g.m_auIndexCounts[i] * 2);
  } else {
    // Only this layout fills m_auSystemIndices here.
    ReadBatchData(stream, g);
  }
  g.m_bLoaded = !stream.IsInError();
  return g.m_bLoaded;
}

constexpr size_t kLongestShaderForm = Kovan_GfxShaderForm_MaxWords * 4;

// The code compiled for the word, when permutations are recompiled automatically and
// the compiler yields any; else the file's.
const void* MaterialShaderCode(uint32_t word, const std::vector<uint8_t>& stored) {
  // With automatic recompiling on, a compiled result wins over the stored bytes. Otherwise the
  // pointer leads into the caller's vector and holds only until that vector is refilled for the
  // next entry.
  if (Kovan_PC_GetPixelShaderCache().m_bAutoRecompile) {
    const void* compiled = nullptr;
    uint32_t size = 0;
    Kovan_PC_PixelShaderPermutation_Get(word, &compiled, &size);
    if (compiled != nullptr && size > 0) return compiled;
  }
  return stored.data();
}

bool LoadMaterialEffects(int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  const uint32_t count = Word(stream);
  // Eight bytes is the least an entry takes: its word and its size.
  if (stream.IsInError() || !Fits(fileIndex, count, 8, "material pixel shaders")) return false;
  std::vector<uint8_t> code;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t word = Word(stream), size = Word(stream);
    if (stream.IsInError() || !Fits(fileIndex, size, 1, "material pixel shader bytes")) return false;
    // An empty entry has no code to add; its two words are already read, so the loop can go on.
    if (size == 0) continue;
    // The device reads the code as tokens up to its end token, which a short or broken
    // entry may lack: zeros past the stored bytes keep that read inside the buffer.
    code.assign(std::max<size_t>((size_t{size} + 3) & ~size_t{3}, kLongestShaderForm), 0);
    if (stream.Read(size, code.data()) != size) return false;
    if (Kovan_PC_MaterialShaderCache_Add(word, MaterialShaderCode(word, code)) == nullptr)
      Kovan_Render_LoadLog("RSCF", "material pixel shader 0x%08x is there already: the new one is dropped", word);
  }
  return !stream.IsInError();
}

// Moves the file past the data by the header's size and returns false, since nothing was loaded.
bool SkipData(int32_t fileIndex, const Kovan_PC_RenderChunkHeader& header) {
  Kovan_File_Skip(fileIndex, header.m_uDataSize);
  return false;
}

}  // namespace

void Kovan_PC_RenderChunk_SetEffectsHook(Kovan_PC_RenderChunkHook hook) { g_effectsHook = hook; }

// A false result covers refused, broken and skipped chunks alike. The name matters only to the
// named mesh and model loaders, the hook and the log.
bool Kovan_PC_RenderChunk_Load(int32_t fileIndex, const char* name, const Kovan_PC_RenderChunkHeader& header) {
  switch (header.m_uSubKind) {
    case kKovanPcShapeMesh:
      return LoadShapeMesh(fileIndex, header);
    case kKovanPcNamedMesh:
      return LoadNamedMesh(fileIndex, name, header);
    case kKovanPcLookupRows:
      return LoadLookupRows(fileIndex, header);
    case kKovanPcModel:
      return LoadModel(fileIndex, name, header);
    case kKovanPcEnvironment:
      return LoadEnvironment(fileIndex, header);
    case kKovanPcMaterialEffects:
      return LoadMaterialEffects(fileIndex);
    case kKovanPcFoliageTypes:
    case kKovanPcFoliageData:
    case kKovanPcDecals:
      if (g_effectsHook != nullptr) return g_effectsHook(fileIndex, name, header);
      Kovan_Render_LoadLog("RSCF", "skipped: sub-kind %u of \"%s\" has no reader", header.m_uSubKind, name);
      return SkipData(fileIndex, header);
    default:
      return SkipData(fileIndex, header);
  }
}

uint16_t Kovan_PC_FloatToHalf(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
  const uint32_t mantissa = bits & 0x7fffff;
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xff);
  // An all-ones exponent is infinity or NaN. Bit 0x200 keeps a NaN's mantissa non-zero even when
  // its upper ten bits are zero, which would otherwise read as infinity.
  if (exponent == 0xff) return static_cast<uint16_t>(sign | 0x7c00 | (mantissa != 0 ? 0x200 | (mantissa >> 13) : 0));
  // Moves the exponent from a bias of 127 to one of 15: 1.0 has 127, becomes 15 and ends as
  // 0x3C00. 65536.0 becomes 31 and so gives infinity.
  const int32_t half = exponent - 127 + 15;
  if (half >= 0x1f) return static_cast<uint16_t>(sign | 0x7c00);
  if (half < -10) return 0;
  // Results too small for a normal half become denormal: the implicit leading one is made explicit
  // and shifted down. For 2^-24, `half` is -9, the shift is 23 and the result is 1.
  if (half <= 0) return static_cast<uint16_t>(sign | ((mantissa | 0x800000) >> (14 - half)));
  return static_cast<uint16_t>(sign | half << 10 | mantissa >> 13);
}
