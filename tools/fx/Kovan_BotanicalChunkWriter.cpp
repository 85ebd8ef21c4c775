/*
 * Turns foliage and carpet descriptions into byte streams, and also makes small ready descriptions
 * to feed them. The file-local helpers append to one shared byte writer and nest from set to LOD
 * to variant to batch to vertex, so the order of the calls is the format itself. Lists mostly go
 * out as a 32-bit count followed by their elements, without padding. The public body functions
 * create the writer and return its bytes, and the Add functions pass such a body on to the chunk
 * writer. The fuzz seeds at the end run both halves together. Input is written as given, so
 * callers must keep ids, indices and counts consistent.
 */
#include "tools/fx/Kovan_BotanicalChunkWriter.h"

#include <algorithm>
#include <iterator>

#include "engine/fx/Kovan_BotanicalChunk.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "tools/render/Kovan_RenderChunkWriter.h"

namespace {

void Vector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

// Minimum and maximum alternate axis by axis instead of forming two corners: a box from (0, -0.5,
// 0) to (2, 0, 2) goes out as 0, 2, -0.5, 0, 0, 2.
void Box(Kovan_ByteWriter& out, const Kovan_Bounds& b) {
  out.F32(b.minX).F32(b.maxX).F32(b.minY).F32(b.maxY).F32(b.minZ).F32(b.maxZ);
}

// Eight 32-bit values, shared by mesh batches and imposter batches, so a change here moves both
// layouts.
void Header(Kovan_ByteWriter& out, const Kovan_Botanical_BatchHeader& h) {
  out.F32(h.m_fLodStart).F32(h.m_fFadeInEnd).F32(h.m_fFadeInScale).F32(h.m_fFadeOutStart);
  out.F32(h.m_fLodEnd).F32(h.m_fFadeOutScale).F32(h.m_fMinAlpha).U32(h.m_uMaterial);
}

// Two layouts share this function. A billboard has its two corner offsets where a mesh vertex has
// its normal, and its normal follows the texture coordinates, which makes it two floats longer.
// Nothing in the vertex tells which layout it uses; the list it sits in decides.
void Vertex(Kovan_ByteWriter& out, const Kovan_Botanical_Vertex& v, bool billboard) {
  Vector(out, v.m_xPosition);
  if (billboard)
    out.F32(v.m_afCorner[0]).F32(v.m_afCorner[1]);
  else
    Vector(out, v.m_xNormal);
  out.U32(v.m_uColour);
  for (float t : v.m_afTexcoord) out.F32(t);
  if (billboard) Vector(out, v.m_xNormal);
  Vector(out, v.m_xBinormal);
  Vector(out, v.m_xTangent);
  out.F32(v.m_fBinormalW);
}

// The mesh lists have no tag and are known by position alone, so an empty list must still write
// its zero count. The list index also picks the vertex layout.
void Variant(Kovan_ByteWriter& out, const Kovan_Botanical_Variant& variant) {
  for (int32_t list = 0; list < kKovanBotanicalMeshLists; ++list) {
    out.U32(static_cast<uint32_t>(variant.m_axMeshes[list].size()));
    for (const Kovan_Botanical_MeshBatch& batch : variant.m_axMeshes[list]) {
      Header(out, batch.m_xHeader);
      out.U32(static_cast<uint32_t>(batch.m_axVertices.size()));
      for (const Kovan_Botanical_Vertex& v : batch.m_axVertices)
        Vertex(out, v, list == kKovanBotanicalBillboards);
      // Indices take 32 bits each and count from the start of this batch's own vertices. They are
      // not checked against the vertex count.
      out.U32(static_cast<uint32_t>(batch.m_auIndices.size()));
      for (uint32_t index : batch.m_auIndices) out.U32(index);
    }
  }
  out.U32(static_cast<uint32_t>(variant.m_axImposters.size()));
  for (const Kovan_Botanical_ImposterBatch& batch : variant.m_axImposters) {
    Header(out, batch.m_xHeader);
    out.U32(static_cast<uint32_t>(batch.m_axViews.size()));
    for (const Kovan_Botanical_ImposterView& view : batch.m_axViews) {
      Vector(out, view.m_xDirection);
      // The values have no count in the stream; their number is fixed by the array in the view's
      // type.
      for (float f : view.m_afValues) out.F32(f);
      out.U32(view.m_uMaterial);
    }
  }
}

// The two look-up tables differ in width: variants by model are 32-bit entries, models by variant
// 16-bit. Writing both alike would shift everything after them.
void Lod(Kovan_ByteWriter& out, const Kovan_Botanical_Lod& lod) {
  out.U32(static_cast<uint32_t>(lod.m_auVariantOfModel.size()));
  for (uint32_t v : lod.m_auVariantOfModel) out.U32(v);
  out.U32(static_cast<uint32_t>(lod.m_auModelOfVariant.size()));
  for (uint16_t m : lod.m_auModelOfVariant) out.U16(m);
  out.U32(static_cast<uint32_t>(lod.m_axVariants.size()));
  for (const Kovan_Botanical_Variant& variant : lod.m_axVariants) Variant(out, variant);
}

// Three nested counted levels: lists, the switches of a list, the ranges of a switch. A range
// takes 4+1+1+2+4+4+1 = 17 bytes unpadded, so one list with one switch of two ranges comes to
// 4+4+8+34 = 50 bytes.
void Switches(Kovan_ByteWriter& out, const std::vector<std::vector<Kovan_Botanical_StateSwitch>>& lists) {
  out.U32(static_cast<uint32_t>(lists.size()));
  for (const std::vector<Kovan_Botanical_StateSwitch>& list : lists) {
    out.U32(static_cast<uint32_t>(list.size()));
    for (const Kovan_Botanical_StateSwitch& change : list) {
      out.U32(change.m_uModelSlot).U32(static_cast<uint32_t>(change.m_axRanges.size()));
      for (const Kovan_Botanical_Range& r : change.m_axRanges) {
        out.U32(r.m_uFirst).U8(r.m_uMin).U8(r.m_uMax).U16(r.m_uModel).U32(r.m_uTransition).F32(r.m_fValue);
        out.U8(r.m_bFlag ? 1 : 0);
      }
    }
  }
}

void Set(Kovan_ByteWriter& out, const Kovan_BotanicalSetDesc& set) {
  out.U32(set.m_uId);
  Box(out, set.m_xBounds);
  out.F32(set.m_fRadius).U8(set.m_bSways ? 1 : 0);
  // The flag byte just written is the only sign that this block follows. It holds twelve floats,
  // so a set that does not sway is 48 bytes shorter; flag and block must change together.
  if (set.m_bSways) {
    const Kovan_Botanical_InteractiveParams& p = set.m_xParams;
    Vector(out, p.m_xFirst);
    Vector(out, p.m_xRest);
    out.F32(p.m_fMass).F32(p.m_fDamping).F32(p.m_fStiffness).F32(p.m_fMaxDeflection).F32(p.m_fSpare);
    out.F32(p.m_fTipLength);
  }
  // The layout is written for still sets too. Offsets of parts a record lacks hold
  // kKovanBotanicalNone.
  const Kovan_Botanical_StateLayout& l = set.m_xLayout;
  out.U32(l.m_uStride).U32(l.m_uSpring).U32(l.m_uModelSlots).U32(l.m_uStateBytes).U32(l.m_uFifth);
  out.U32(static_cast<uint32_t>(set.m_axStateNames.size()));
  for (const auto& [hash, index] : set.m_axStateNames) out.U32(hash).U32(index);
  Switches(out, set.m_axSwitches);
  out.U8(set.m_bImposters ? 1 : 0);
  // Six floats without a count, present whether or not the set has imposters.
  for (float f : set.m_afTuning) out.F32(f);
  out.U32(0).U32(0).U32(0);  // the spare word and two empty maps
  out.U32(static_cast<uint32_t>(set.m_axLods.size()));
  for (const Kovan_Botanical_Lod& lod : set.m_axLods) Lod(out, lod);
}

// A group names its set by id, not by its position in the set list, and the id is not checked
// here.
void Group(Kovan_ByteWriter& out, const Kovan_BotanicalGroupDesc& group) {
  out.U32(group.m_uSetId);
  Box(out, group.m_xBounds);
  out.U32(static_cast<uint32_t>(group.m_axInstances.size()));
  for (const Kovan_Botanical_Instance& instance : group.m_axInstances) {
    Vector(out, instance.m_xPosition);
    // The signed entries keep their bit pattern: -32 is written as 224.
    for (int8_t m : instance.m_aiMatrix) out.U8(static_cast<uint8_t>(m));
    for (uint8_t p : instance.m_auPrelight) out.U8(p);
    out.F32(instance.m_fPrelightScale).F32(instance.m_fPrelightBias);
  }
}

}  // namespace

// Sets come before the groups that refer to them. With both lists empty the body is still 24
// bytes: four leading words and two zero counts.
Kovan_Bytes Kovan_BotanicalChunk_Body(const std::vector<Kovan_BotanicalSetDesc>& sets,
                                      const std::vector<Kovan_BotanicalGroupDesc>& groups) {
  Kovan_ByteWriter out;
  out.U32(kKovanBotanicalMagic).U32(kKovanBotanicalFormat).U32(0).U32(0);
  out.U32(static_cast<uint32_t>(sets.size()));
  for (const Kovan_BotanicalSetDesc& set : sets) Set(out, set);
  out.U32(static_cast<uint32_t>(groups.size()));
  for (const Kovan_BotanicalGroupDesc& group : groups) Group(out, group);
  return out.Bytes();
}

void Kovan_BotanicalChunk_Add(Kovan_ChunkWriter& chunks, const std::string& name,
                              const std::vector<Kovan_BotanicalSetDesc>& sets,
                              const std::vector<Kovan_BotanicalGroupDesc>& groups) {
  // The name travels apart from the body, because the body begins after it.
  Kovan_PcRender_Add(chunks, kKovanBotanicalChunkVersion, 0, kKovanPcFoliageData, name,
                     Kovan_BotanicalChunk_Body(sets, groups));
}

Kovan_Bytes Kovan_BotanicalChunk_StateBody(const std::vector<Kovan_BotanicalStateDesc>& groups,
                                           int64_t groupCount) {
  Kovan_ByteWriter out;
  // Any negative groupCount means the real number. Another value replaces only the stated count,
  // while the groups given are still all written: one group with groupCount 5 says 5 and is
  // followed by one. That lets a caller make a body whose count and content disagree.
  out.U32(0).U32(static_cast<uint32_t>(groupCount >= 0 ? groupCount : static_cast<int64_t>(groups.size())));
  for (const Kovan_BotanicalStateDesc& group : groups) {
    out.U32(group.m_uValues).U32(group.m_uBytes);
    // The number of records is not stored, so it has to match what the reader knows of the group.
    // m_axBytes needs at least as many records as m_axValues, since both are indexed by r, and
    // each inner list should be as long as the group's two counts say.
    for (size_t r = 0; r < group.m_axValues.size(); ++r) {
      for (uint16_t v : group.m_axValues[r]) out.U16(v);
      for (uint8_t b : group.m_axBytes[r]) out.U8(b);
    }
  }
  return out.Bytes();
}

void Kovan_BotanicalChunk_AddState(Kovan_ChunkWriter& chunks,
                                   const std::vector<Kovan_BotanicalStateDesc>& groups) {
  chunks.Add("BOTG", 0, {kKovanBotanicalMagic}, Kovan_BotanicalChunk_StateBody(groups));
}

// The version is only a label here: the 28 bytes have the same layout whatever is passed.
Kovan_Bytes Kovan_BotanicalRecord_Affector(const Kovan_Botanical_Affector& affector, uint32_t version) {
  Kovan_ByteWriter out;
  out.U32(version);
  Vector(out, affector.m_xPosition);
  out.F32(affector.m_fRadius).F32(affector.m_fStrength).U32(affector.m_uFlags);
  return out.Bytes();
}

Kovan_Bytes Kovan_BotanicalRecord_Wind(const Kovan_Botanical_WindSource& source, uint32_t version) {
  Kovan_ByteWriter out;
  out.U32(version).F32(source.m_fStrength).U32(source.m_uFlags);
  // The frequency exists from version 2 on, so a version 1 record is 12 bytes and later ones are
  // 16.
  if (version >= 2) out.F32(source.m_fFrequency);
  return out.Bytes();
}

namespace {

// A card of the width and height standing up from the base: its corners as positions, or
// as billboard corners with every position at the base.
Kovan_Botanical_Lod Card(float width, float height, uint32_t colour, int32_t list) {
  Kovan_Botanical_MeshBatch card;
  card.m_xHeader.m_fLodEnd = 2.0f;
  const float half = width / 2.0f;
  // The corners run round the card: base left, base right, top right, top left, with the top at
  // negative y. A width of 0.15 and height of 1 give x of -0.075 and 0.075, and y of 0 and -1.
  for (auto [x, y] :
       {std::pair{-half, 0.0f}, std::pair{half, 0.0f}, std::pair{half, -height}, std::pair{-half, -height}}) {
    Kovan_Botanical_Vertex v;
    if (list == kKovanBotanicalBillboards) {
      v.m_afCorner[0] = x, v.m_afCorner[1] = y;
    } else {
      v.m_xPosition = {x, y, 0.0f};
    }
    v.m_xNormal = {0.0f, 0.0f, -1.0f};
    v.m_uColour = colour;
    // The corner's sign picks the texture edge: u is 1 on the right, and v is 0 at the top and 1
    // at the base. This relies on width and height being positive.
    v.m_afTexcoord[0] = x > 0.0f ? 1.0f : 0.0f;
    v.m_afTexcoord[1] = y < 0.0f ? 0.0f : 1.0f;
    card.m_axVertices.push_back(v);
  }
  // Two triangles share the diagonal from corner 0 to corner 2, which works only with the corner
  // order above.
  card.m_auIndices = {0, 1, 2, 0, 2, 3};
  Kovan_Botanical_Lod lod;
  lod.m_auVariantOfModel = {0};
  lod.m_auModelOfVariant = {0};
  lod.m_axVariants.resize(1);
  // Only the asked list gets the card; the others stay empty and are written as zero counts.
  lod.m_axVariants[0].m_axMeshes[list] = {card};
  return lod;
}

}  // namespace

Kovan_Botanical_Lod Kovan_Botanical_CardLod(float width, float height, uint32_t colour) {
  return Card(width, height, colour, kKovanBotanicalDualSided);
}

// Since all four vertices share one position, a caller moves the card by setting that same
// position on each vertex; the corner offsets keep its shape.
Kovan_Botanical_Lod Kovan_Botanical_BillboardLod(float width, float height, uint32_t colour) {
  return Card(width, height, colour, kKovanBotanicalBillboards);
}

Kovan_Botanical_Instance Kovan_Botanical_UprightInstance(const Kovan_Vector3& position) {
  Kovan_Botanical_Instance instance;
  instance.m_xPosition = position;
  // Entries 0, 4 and 8 are the diagonal of the 3x3 matrix. It is stored in signed bytes, where 32
  // stands for 1.
  instance.m_aiMatrix[0] = instance.m_aiMatrix[4] = instance.m_aiMatrix[8] = 32;
  std::fill(std::begin(instance.m_auPrelight), std::end(instance.m_auPrelight), uint8_t{255});
  // Brings the prelight byte 255 back to 1.0, full white.
  instance.m_fPrelightScale = 1.0f / 255.0f;
  return instance;
}

Kovan_Bytes Kovan_CarpetChunk_Body(const std::vector<Kovan_CarpetPatch>& patches, float swaySpeed) {
  Kovan_ByteWriter out;
  out.U32(static_cast<uint32_t>(patches.size()));
  for (const Kovan_CarpetPatch& p : patches) {
    out.U32(p.m_uTextureHash);
    Box(out, p.m_xBounds);
    out.F32(p.m_fDrawDistance);
    // The counts come first, all six together, and in another order than the arrays below, where
    // the vertices lead. Changing one order to match the other would break the format.
    for (size_t count : {p.m_axTriangles.size(), p.m_axCells.size(), p.m_axRows.size(), p.m_axNodes.size(),
                         p.m_axTypes.size(), p.m_axVertices.size()})
      out.U32(static_cast<uint32_t>(count));
    for (const Kovan_CarpetGroundVertex& v : p.m_axVertices) {
      // Shade goes first here, although the struct holds position, normal, shade, so the struct
      // cannot be copied out whole.
      out.F32(v.m_fShade);
      Vector(out, v.m_xNormal);
      Vector(out, v.m_xPosition);
    }
    for (const Kovan_CarpetTriangle& t : p.m_axTriangles) {
      out.F32(t.m_afKept[0]).F32(t.m_afKept[1]).U32(t.m_uBlades).U32(t.m_uSeed).U32(t.m_uRow);
      for (uint32_t v : t.m_auVertex) out.U32(v);
    }
    // Row entries have no length in the stream, so every row must have the fixed length the reader
    // expects; the square patch uses 16.
    for (const std::vector<uint32_t>& row : p.m_axRows) {
      for (uint32_t entry : row) out.U32(entry);
    }
    for (const Kovan_CarpetCell& c : p.m_axCells) out.U32(c.m_uFirst).U32(c.m_uCount);
    for (const Kovan_CarpetNode& n : p.m_axNodes) {
      Box(out, n.m_xBox);
      out.U32(n.m_uCell).U32(n.m_uNext).U32(n.m_uChild);
    }
    for (const Kovan_CarpetType& type : p.m_axTypes) {
      for (float f : type.m_af) out.F32(f);
    }
  }
  // One speed for the whole body, after the last patch, not one per patch.
  out.F32(swaySpeed);
  return out.Bytes();
}

void Kovan_CarpetChunk_Add(Kovan_ChunkWriter& chunks, const std::string& name,
                           const std::vector<Kovan_CarpetPatch>& patches, float swaySpeed) {
  Kovan_PcRender_Add(chunks, kKovanCarpetChunkVersion, 0, kKovanPcFoliageTypes, name,
                     Kovan_CarpetChunk_Body(patches, swaySpeed));
}

// Needs at least one cell, a positive size and a positive blade height. Size 2 with 2 cells gives
// a step of 1, 3 vertices a side and so 9 in all, 4 cells, 8 triangles and 5 nodes.
Kovan_CarpetPatch Kovan_Carpet_SquarePatch(const Kovan_Vector3& corner, float size, int32_t cells,
                                           uint32_t blades, uint32_t seed, float bladeWidth,
                                           float bladeHeight) {
  Kovan_CarpetPatch p;
  const float step = size / static_cast<float>(cells);
  const auto side = static_cast<uint32_t>(cells + 1);
  for (uint32_t z = 0; z < side; ++z) {
    for (uint32_t x = 0; x < side; ++x) {
      // The shade alternates between 0.5 and 1.0 like a chessboard, so neighbours along x or z
      // differ.
      p.m_axVertices.push_back(
          {corner + Kovan_Vector3{step * static_cast<float>(x), 0.0f, step * static_cast<float>(z)},
           {0.0f, 1.0f, 0.0f},
           0.5f + 0.5f * static_cast<float>((x + z) % 2)});
    }
  }
  // Blades stand towards -y, the world's up.
  const Kovan_Vector3 up{0.0f, -bladeHeight, 0.0f};
  // Up is negative y, so the blade tips belong to the minimum corner and the ground to the
  // maximum.
  p.m_xBounds = Kovan_Bounds::FromMinMax(corner + up, corner + Kovan_Vector3{size, 0.0f, size});
  p.m_fDrawDistance = 4.0f * size + 100.0f;
  // The root must be pushed first: its child index 1 is the first cell's node, and the cell links
  // below count on that offset.
  p.m_axNodes.push_back({p.m_xBounds, kKovanCarpetNone, kKovanCarpetNone, 1});
  for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
      // The cell's corners as vertex indices, row by row. With 3 vertices a side, the cell at x 1,
      // z 1 has a 4, b 5, c 7 and d 8.
      const uint32_t a = z * side + x, b = a + 1, c = a + side, d = c + 1;
      const auto cell = static_cast<uint32_t>(p.m_axCells.size());
      // Takes the triangle count before the two pushes below, so it is the index of the cell's
      // first triangle. Pushing the cell later would point past them.
      p.m_axCells.push_back({static_cast<uint32_t>(p.m_axTriangles.size()), 2});
      p.m_axTriangles.push_back({{}, blades, seed++, 0, {a, b, c}});
      p.m_axTriangles.push_back({{}, blades, seed++, 0, {b, d, c}});
      const Kovan_Vector3 low = p.m_axVertices[a].m_xPosition + up;
      const Kovan_Vector3 high = p.m_axVertices[d].m_xPosition;
      const bool last = cell + 1 == static_cast<uint32_t>(cells * cells);
      // Cell n has node n + 1, so its next sibling is n + 2, and the last cell ends the chain.
      // Four cells link as 1, 2, 3, 4, none.
      p.m_axNodes.push_back(
          {Kovan_Bounds::FromMinMax(low, high), cell, last ? kKovanCarpetNone : cell + 2, kKovanCarpetNone});
    }
  }
  // Every triangle above names row 0, so this row must exist. Its zeros name the single type added
  // below.
  p.m_axRows.assign(1, std::vector<uint32_t>(16, 0));
  Kovan_CarpetType type;
  type.m_af[0] = bladeWidth;
  type.m_af[1] = bladeHeight;
  type.m_af[9] = 1.0f;
  p.m_axTypes.push_back(type);
  return p;
}

namespace {

// The version byte is 0 for records that carry their own version in the body, such as the affector
// and the wind.
Kovan_Bytes Seed(uint8_t selector, uint8_t version, const Kovan_Bytes& body) {
  Kovan_ByteWriter out;
  out.U8(selector).U8(version).Raw(body);
  return out.Bytes();
}

// A set with every optional part: spring, two LODs of one variant with a batch in each
// list, a switch on its one state byte.
Kovan_BotanicalSetDesc FullSet() {
  Kovan_BotanicalSetDesc set;
  set.m_uId = 3;
  set.m_bSways = true;
  set.m_xParams.m_xRest = {0.0f, -1.0f, 0.0f};
  set.m_xParams.m_fTipLength = 1.0f;
  set.m_xParams.m_fMaxDeflection = 0.5f;
  // Spring data starts at byte 0, the model slot at 24 and the state byte at 28, within a stride
  // of 32. The fifth part is absent.
  set.m_xLayout = {32, 0, 24, 28, kKovanBotanicalNone};
  set.m_axStateNames = {{0xDA3A6Eu, 0}};
  Kovan_Botanical_StateSwitch change;
  change.m_uModelSlot = 0;
  // The ranges meet at 127 and 128, so each byte value falls in exactly one: 5 picks model 1 and
  // 200 picks model 2.
  change.m_axRanges = {{0, 0, 127, 1, 1, 0.0f, false}, {0, 128, 255, 2, 0, 0.0f, true}};
  set.m_axSwitches = {{change}};
  Kovan_Botanical_Lod lod;
  lod.m_auVariantOfModel = {0, 0xFFFF};
  lod.m_auModelOfVariant = {1};
  Kovan_Botanical_Variant variant;
  Kovan_Botanical_MeshBatch batch;
  batch.m_axVertices.resize(3);
  batch.m_auIndices = {0, 1, 2};
  // Filling every list makes the seed contain both vertex layouts.
  for (std::vector<Kovan_Botanical_MeshBatch>& list : variant.m_axMeshes) list = {batch};
  variant.m_axImposters.resize(1);
  variant.m_axImposters[0].m_axViews.resize(2);
  lod.m_axVariants = {variant};
  set.m_axLods = {lod, lod};
  return set;
}

}  // namespace

Kovan_SeedFiles Kovan_BotanicalChunk_FuzzSeeds() {
  Kovan_BotanicalGroupDesc group;
  // Must equal the id given in FullSet, or the group would refer to no set.
  group.m_uSetId = 3;
  for (float x : {0.0f, 1.0f})
    group.m_axInstances.push_back(Kovan_Botanical_UprightInstance({x, 0.0f, 0.0f}));
  const Kovan_Bytes render = Kovan_BotanicalChunk_Body({FullSet()}, {group});
  Kovan_ByteWriter state;
  // The size in front tells where the render body ends and the state body starts.
  state.U32(static_cast<uint32_t>(render.size())).Raw(render);
  // Two records for the group's two instances, each of two values and one byte. The bytes 5 and
  // 200 fall in different ranges of FullSet's switch. The state body is 26 bytes: 8 leading, 8 of
  // counts and 5 a record.
  state.Raw(Kovan_BotanicalChunk_StateBody({{2, 1, {{1, 2}, {3, 4}}, {{5}, {200}}}}));
  const Kovan_Botanical_Affector affector;
  const Kovan_Botanical_WindSource wind;
  return {{"render", Seed(0, kKovanBotanicalChunkVersion, render)},
          {"botg", Seed(1, 0, state.Bytes())},
          {"carpet",
           Seed(2, kKovanCarpetChunkVersion,
                Kovan_CarpetChunk_Body({Kovan_Carpet_SquarePatch({}, 2.0f, 2, 3, 1, 0.1f, 0.5f)}, 1.0f))},
          {"affector", Seed(3, 0, Kovan_BotanicalRecord_Affector(affector, kKovanAffectorRecordVersion))},
          {"wind_v1", Seed(4, 0, Kovan_BotanicalRecord_Wind(wind, 1))},
          {"wind_v2", Seed(4, 0, Kovan_BotanicalRecord_Wind(wind, kKovanWindRecordVersion))}};
}
