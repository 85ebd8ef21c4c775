/*
 * Turns in-memory collision data into the bodies and header words of several chunk types. Polygon
 * meshes go through one shared stream writer, used for shapes and for environment modules. The
 * static environment is gathered differently: each kind of array collects the entries of all
 * meshes in its own writer, mesh records keep the start offsets, and the pieces are joined with
 * padding at the end. Its face trees are built per mesh, and their root boxes become the leaves of
 * a tree over the meshes.
 */
#include "tools/physics/Kovan_PhysicsChunkWriter.h"

#include <cmath>

namespace {

constexpr uint32_t kSurfaceHashesStored = 1;
constexpr uint16_t kSharedFlags = 1;
constexpr uint16_t kSharedMaterial = 2;
constexpr uint32_t kShapeHasMeshA = 1;
constexpr uint32_t kShapeHasRenderBlock = 2;
constexpr uint32_t kShapeHasWord = 4;
constexpr uint32_t kShapeHasMeshB = 8;
constexpr size_t kShapeRenderBlockBytes = 260;

void WriteBounds(Kovan_ByteWriter& out, const Kovan_Bounds& b) {
  out.F32(b.minX).F32(b.maxX).F32(b.minY).F32(b.maxY).F32(b.minZ).F32(b.maxZ);
}

void PadTo4(Kovan_ByteWriter& out) {
  while (out.Size() % 4 != 0) out.U8(0);
}

Kovan_Bounds BoundsOf(const std::vector<Kovan_Vector3>& points) {
  Kovan_Bounds bounds;
  for (const Kovan_Vector3& p : points) bounds.Extend(p);
  return bounds;
}

Kovan_Bounds FaceBounds(const Kovan_ToolPhenMesh& mesh, const Kovan_ToolFace& face) {
  Kovan_Bounds bounds;
  for (int c = 0; c < 4; ++c) {
    // The triangle marker is not a vertex index, so the loop has to end before it is used as one.
    if (c == 3 && face[3] == kKovanToolTriangleCorner) break;
    bounds.Extend(mesh.m_axVertices[face[static_cast<size_t>(c)]]);
  }
  return bounds;
}

// How many entries of a per-face array the mesh stores: one when shared.
size_t EntryCount(const Kovan_ToolPhenMesh& mesh, uint16_t sharedBit) {
  return (mesh.m_uMeshFlags & sharedBit) != 0 ? 1 : mesh.m_axFaces.size();
}

// Lets optional arrays be empty or short: the missing entries are filled with the fallback, so the
// stored count still matches the offsets in the mesh records.
template <typename T>
T EntryOf(const std::vector<T>& values, size_t index, T fallback) {
  return index < values.size() ? values[index] : fallback;
}

}  // namespace

void Kovan_PhysicsWriter_WritePolyMesh(Kovan_ByteWriter& out, const Kovan_ToolPolyMesh& mesh) {
  out.I32(mesh.m_iVersion);
  // Below version 3 the stream is the version number alone.
  if (mesh.m_iVersion < 3) return;
  const bool withSurfaces = mesh.m_iVersion >= 9;
  out.U32(static_cast<uint32_t>(mesh.m_axVertices.size())).U32(static_cast<uint32_t>(mesh.m_axFaces.size()));
  // These words are only 0 or 1 and the arrays carry no count of their own, so a stored array
  // needs one entry per face.
  out.U32(mesh.m_auFaceFlags.empty() ? 0 : 1).U32(mesh.m_aiMaterialIds.empty() ? 0 : 1);
  // Below version 9 the surfaces are dropped along with their presence word and default value,
  // even if the mesh has some.
  if (withSurfaces) out.U32(mesh.m_auSurfaces.empty() ? 0 : 1);
  out.U16(mesh.m_uShapeFlags).U16(static_cast<uint16_t>(mesh.m_iDefaultMaterialId));
  if (withSurfaces) out.U32(mesh.m_uDefaultSurface);
  const Kovan_Bounds bounds = BoundsOf(mesh.m_axVertices);
  WriteBounds(out, bounds);
  // A mesh without vertices stores radius 0 and does not take it from a box that was never
  // extended.
  out.F32(mesh.m_axVertices.empty() ? 0.0f : bounds.GetRadius());
  for (const Kovan_Vector3& v : mesh.m_axVertices) out.F32(v.x).F32(v.y).F32(v.z);
  for (const Kovan_ToolFace& face : mesh.m_axFaces) {
    for (uint16_t corner : face) out.U16(corner);
  }
  for (uint16_t flags : mesh.m_auFaceFlags) out.U16(flags);
  for (int16_t id : mesh.m_aiMaterialIds) out.U16(static_cast<uint16_t>(id));
  if (withSurfaces) {
    for (uint32_t surface : mesh.m_auSurfaces) out.U32(surface);
  }
  if (mesh.m_iVersion >= 8) out.U32(0).U32(0);
}

Kovan_ToolChunk Kovan_PhysicsWriter_MakePhen(const Kovan_ToolPhen& phen) {
  Kovan_ToolChunk chunk;
  // One writer per array, because the body groups the data by kind and not by mesh.
  Kovan_ByteWriter meshRecords, vertices, faces, edgeBits, flags, hashes, materials, records;
  // Running totals of entries, not bytes. After a first mesh of 60 vertices and 100 faces with
  // shared flags and materials, the second mesh's record holds face base 100, vertex base 60 and 1
  // for both other bases.
  uint32_t faceBase = 0, vertexBase = 0, flagBase = 0, materialBase = 0;
  std::vector<Kovan_Bounds> meshBoxes;
  std::vector<Kovan_ToolAabbTree> faceTrees;
  for (const Kovan_ToolPhenMesh& mesh : phen.m_axMeshes) {
    std::vector<Kovan_Bounds> faceBoxes;
    // Boxes are taken in face order, which makes face f leaf f of its tree.
    for (const Kovan_ToolFace& face : mesh.m_axFaces) faceBoxes.push_back(FaceBounds(mesh, face));
    faceTrees.push_back(Kovan_AabbTreeBuilder_Build(faceBoxes));
    const Kovan_ToolAabbTree& tree = faceTrees.back();
    meshBoxes.push_back(tree.m_xRootBox);
    meshRecords.U32(faceBase).U32(vertexBase).U32(mesh.m_uStoredCount).U32(tree.m_uNodeCount);
    WriteBounds(meshRecords, tree.m_xRootBox);
    meshRecords.U32(flagBase).U32(materialBase).U16(mesh.m_uMeshFlags).U16(0);
    for (const Kovan_Vector3& v : mesh.m_axVertices) vertices.F32(v.x).F32(v.y).F32(v.z);
    for (size_t f = 0; f < mesh.m_axFaces.size(); ++f) {
      // Corners stay relative to their own mesh; the vertex base in the record locates them.
      for (uint16_t corner : mesh.m_axFaces[f]) faces.U16(corner);
      edgeBits.U8(EntryOf<uint8_t>(mesh.m_auEdgeBits, f, 0xFF));
    }
    const size_t flagEntries = EntryCount(mesh, kSharedFlags);
    for (size_t i = 0; i < flagEntries; ++i) flags.U16(EntryOf<uint16_t>(mesh.m_auFaceFlags, i, 0));
    // Hashes and material indices are written in step, so one base serves both arrays.
    const size_t materialEntries = EntryCount(mesh, kSharedMaterial);
    for (size_t i = 0; i < materialEntries; ++i) {
      hashes.U32(EntryOf<uint32_t>(mesh.m_auSurfaceHashes, i, 0));
      materials.U16(static_cast<uint16_t>(EntryOf<int16_t>(mesh.m_aiMaterialIndices, i, -1)));
    }
    // The bases move on only after the mesh's record has stored them as its start.
    faceBase += static_cast<uint32_t>(mesh.m_axFaces.size());
    vertexBase += static_cast<uint32_t>(mesh.m_axVertices.size());
    flagBase += static_cast<uint32_t>(flagEntries);
    materialBase += static_cast<uint32_t>(materialEntries);
  }
  const Kovan_ToolAabbTree meshTree = Kovan_AabbTreeBuilder_Build(meshBoxes);
  // The mesh tree comes first, then the face trees in mesh order. Each tree is padded to whole
  // pairs of nodes, so each one starts on a 12-byte record.
  Kovan_AabbTreeBuilder_WriteRecords(records, meshTree);
  for (const Kovan_ToolAabbTree& tree : faceTrees) Kovan_AabbTreeBuilder_WriteRecords(records, tree);

  Kovan_ByteWriter body;
  body.Raw(meshRecords.Bytes()).Raw(vertices.Bytes()).Raw(faces.Bytes()).Raw(edgeBits.Bytes());
  // The edge bits take one byte per face, so their total can end off a 4-byte boundary; the 16-bit
  // flags and materials are padded for the same reason.
  PadTo4(body);
  body.Raw(flags.Bytes());
  PadTo4(body);
  // Leaving the hashes out shifts everything after them; the first header word tells which form
  // was written.
  if (phen.m_bStoreSurfaceHashes) body.Raw(hashes.Bytes());
  body.Raw(materials.Bytes());
  PadTo4(body);
  body.U32(meshTree.m_uNodeCount);
  WriteBounds(body, meshTree.m_xRootBox);
  body.Raw(records.Bytes());
  // Without meshes the body is empty, dropping even the node count and root box of the mesh tree.
  if (phen.m_axMeshes.empty()) body = Kovan_ByteWriter();
  // The last word counts pairs of nodes: a mesh tree of three nodes takes two records and a face
  // tree of five takes three, which makes five.
  chunk.m_auWords = {phen.m_bStoreSurfaceHashes ? kSurfaceHashesStored : 0u,
                     static_cast<uint32_t>(phen.m_axMeshes.size()),
                     vertexBase,
                     faceBase,
                     flagBase,
                     materialBase,
                     static_cast<uint32_t>(records.Size() / 12)};
  chunk.m_xBody = body.Bytes();
  return chunk;
}

void Kovan_PhysicsWriter_AddPhen(Kovan_ChunkWriter& chunks, const Kovan_ToolPhen& phen, int32_t version) {
  const Kovan_ToolChunk chunk = Kovan_PhysicsWriter_MakePhen(phen);
  chunks.Add("PHEN", version, chunk.m_auWords, chunk.m_xBody);
}

Kovan_Bytes Kovan_PhysicsWriter_MakeShapBody(const Kovan_ToolShape& shape) {
  Kovan_ByteWriter out;
  uint32_t flags = 0;
  // The flags announce which parts follow, and the parts are written below in the order of these
  // tests. The meshes are only read through their pointers and stay with the caller.
  if (shape.m_pxMeshA != nullptr) flags |= kShapeHasMeshA;
  if (shape.m_bRenderBlock) flags |= kShapeHasRenderBlock;
  if (shape.m_bHasWord) flags |= kShapeHasWord;
  if (shape.m_pxMeshB != nullptr) flags |= kShapeHasMeshB;
  out.U32(shape.m_uShapeId).U32(flags);
  if (shape.m_pxMeshA != nullptr) Kovan_PhysicsWriter_WritePolyMesh(out, *shape.m_pxMeshA);
  if (shape.m_bRenderBlock) out.Zeros(kShapeRenderBlockBytes);
  if (shape.m_bHasWord) out.U32(shape.m_uWord);
  if (shape.m_pxMeshB != nullptr) Kovan_PhysicsWriter_WritePolyMesh(out, *shape.m_pxMeshB);
  return out.Bytes();
}

void Kovan_PhysicsWriter_AddShap(Kovan_ChunkWriter& chunks, const Kovan_ToolShape& shape) {
  chunks.Add("SHAP", 0, {0u}, Kovan_PhysicsWriter_MakeShapBody(shape));
}

Kovan_Bytes Kovan_PhysicsWriter_MakeShpdBody(uint32_t shapeId, uint32_t flags, const Kovan_Bounds* bounds) {
  Kovan_ByteWriter out;
  // Bit 0 always agrees with the presence of the box, whatever the caller passes: flags 6 with
  // bounds become 7, and flags 7 without become 6.
  out.U32(shapeId).U32(bounds != nullptr ? flags | 1u : flags & ~1u);
  if (bounds != nullptr) WriteBounds(out, *bounds);
  return out.Bytes();
}

void Kovan_PhysicsWriter_AddShpd(Kovan_ChunkWriter& chunks, uint32_t shapeId, uint32_t flags,
                                 const Kovan_Bounds* bounds) {
  chunks.Add("SHPD", 0, {0u}, Kovan_PhysicsWriter_MakeShpdBody(shapeId, flags, bounds));
}

void Kovan_PhysicsWriter_AddEmod(Kovan_ChunkWriter& chunks, const std::string& collectionName,
                                 const std::vector<Kovan_ToolEnvModule>& modules, int32_t version) {
  Kovan_ByteWriter out;
  out.PaddedText(collectionName);
  for (const Kovan_ToolEnvModule& module : modules) {
    out.PaddedText(module.m_sName);
    out.F32(module.m_xPoint.x).F32(module.m_xPoint.y).F32(module.m_xPoint.z);
    for (uint32_t word : module.m_auWords) out.U32(word);
    if (version >= 7) out.U32(0);
    // The mesh is written to its own buffer first because its byte size has to precede it. A
    // module without collision stores size 0 and nothing more.
    Kovan_ByteWriter blob;
    if (module.m_pxCollision != nullptr) Kovan_PhysicsWriter_WritePolyMesh(blob, *module.m_pxCollision);
    out.U32(static_cast<uint32_t>(blob.Size())).Raw(blob.Bytes());
  }
  chunks.Add("EMOD", version, {0u, static_cast<uint32_t>(modules.size())}, out.Bytes());
}

// The leaf list is written without a count, so it should have one entry more than the tree has
// inner nodes.
void Kovan_PhysicsWriter_AddLbab(Kovan_ChunkWriter& chunks, const Kovan_ToolAabbTree& tree,
                                 const std::vector<uint32_t>& leafModules, int32_t version) {
  Kovan_ByteWriter out;
  Kovan_AabbTreeBuilder_Write(out, tree);
  for (uint32_t module : leafModules) out.U32(module);
  chunks.Add("LBAB", version, {0u}, out.Bytes());
}
