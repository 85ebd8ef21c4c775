/*
 * Makes small inputs for the file, curve, physics, console and menu targets by filling in tool
 * descriptions and passing them to the matching writers. The helpers in the unnamed namespace
 * build shared content, such as the text chunks that serve three targets, or bring a writer's
 * output into the form a target reads. The main distinction to keep is between bare chunk
 * sequences, which go out as they are, and containers, which lose their magic for the targets that
 * add it themselves. Each public function builds its inputs afresh.
 */
#include "tools/fuzzseeds/Kovan_FileSeeds.h"

#include <iterator>

#include "engine/core/curves/Kovan_Spline.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"
#include "tools/curves/Kovan_BoxTreeWriter.h"
#include "tools/curves/Kovan_CurveWriter.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"
#include "tools/physics/Kovan_AtrtWriter.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

// Keeps the order of the parts, and an empty part adds nothing.
Kovan_Bytes Concat(const std::vector<Kovan_Bytes>& parts) {
  Kovan_Bytes bytes;
  for (const Kovan_Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// The chunks of a plain container without its magic: the chunk-walk target adds it.
Kovan_Bytes WithoutMagic(const Kovan_Bytes& plain) { return Kovan_Bytes(plain.begin() + 8, plain.end()); }

// The sample game's files that unpack, by their name after the first folder.
struct SampleFile {
  std::string m_sName;
  // The bytes as the sample content delivers them, kept so that the container target can start
  // from a real packed file.
  Kovan_Bytes m_xPacked;
  Kovan_Bytes m_xPlain;
};

// Builds the sample content anew on each call. A file that does not unpack is left out without a
// message, so the result can be shorter than the content list.
std::vector<SampleFile> SampleFiles() {
  std::vector<SampleFile> files;
  std::string error;
  for (const Kovan_SampleFile& file : Kovan_SampleContent_Build()) {
    Kovan_Bytes plain;
    if (!Kovan_ContainerWriter_Unpack(file.m_xBytes, &plain, &error)) continue;
    // With no backslash in the path, find returns npos, and adding 1 wraps it to 0, so the full
    // path becomes the name. Otherwise "A\B.kvr" becomes "B.kvr". The plain bytes can be moved
    // because the variable is new in each pass.
    files.push_back({file.m_sPath.substr(file.m_sPath.find('\\') + 1), file.m_xBytes, std::move(plain)});
  }
  return files;
}

Kovan_Bytes TextChunks() {
  Kovan_ChunkWriter chunks;
  Kovan_TextChunk_AddHashed(chunks, 2, 7, {{1, u"Start"}, {2, u"Quit"}});
  Kovan_TextChunk_AddLanguageList(chunks, 4, 0, {u"Yes", u"No"});
  Kovan_TextChunk_AddIndexed(chunks, 5, 9, 0, "Menu", {u"Back", u"Next"});
  // The closing numbers 1 and 2 repeat those of the two hashed texts above, "Start" and "Quit".
  Kovan_TextChunk_AddSubtitles(chunks, {{0.5f, 2.0f, 1}, {2.5f, 4.0f, 2}});
  return chunks.Finish();
}

Kovan_Bytes FontChunks() {
  Kovan_FontPageDesc page{"font_page", 32, 34, 1, 2, {{0, 0, 0.1f, 32}, {0.1f, 0, 0.1f, 33, 0}}};
  Kovan_ChunkWriter chunks;
  Kovan_TextChunk_AddFont(chunks, {"Menu.fnt", 16.0f, {page}});
  Kovan_TextChunk_AddKerning(chunks, {1, 2, 3});
  return chunks.Finish();
}

Kovan_Bytes EntityChunks() {
  Kovan_ByteWriter record;
  record.U32(5).U32(6).PaddedText("door");
  Kovan_ChunkWriter chunks;
  // The same body goes in twice, under 100 with 33 and under 101 with 0x8001, which also sets the
  // highest of sixteen bits.
  Kovan_EntityChunk_Add(chunks, 0, 100, 33, record.Bytes());
  Kovan_EntityChunk_Add(chunks, 0, 101, 0x8001, record.Bytes());
  return chunks.Finish();
}

Kovan_ToolPolyMesh Square() {
  Kovan_ToolPolyMesh mesh;
  mesh.m_axVertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  // One face with four corners, counter-clockwise seen from positive z.
  mesh.m_axFaces = {{0, 1, 2, 3}};
  return mesh;
}

Kovan_ToolPhen Level() {
  Kovan_ToolPhenMesh mesh;
  mesh.m_axVertices = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}, {0, 0, 4}};
  // A floor of 8 by 8 at z = 0, cut along the diagonal from corner 0 to 2, and a triangle standing
  // on its edge at y = 0. Faces have four slots, so the marker fills the fourth of a triangle.
  mesh.m_axFaces = {{0, 1, 2, kKovanToolTriangleCorner},
                    {0, 2, 3, kKovanToolTriangleCorner},
                    {0, 1, 4, kKovanToolTriangleCorner}};
  // These three lists run parallel to the faces; a face added above needs an entry in each.
  mesh.m_auFaceFlags = {1, 2, 3};
  mesh.m_auSurfaceHashes = {7, 8, 9};
  mesh.m_aiMaterialIndices = {0, 1, 0};
  Kovan_ToolPhen phen;
  phen.m_axMeshes = {mesh};
  return phen;
}

// The fuzz target's form: header words 3 to 9, then the body.
Kovan_Bytes PhenInput(const Kovan_ToolPhen& phen) {
  // The writer returns the header words and the body apart. Words 3 to 9 are seven words of 4
  // bytes, so the body starts at byte 28.
  const Kovan_ToolChunk chunk = Kovan_PhysicsWriter_MakePhen(phen);
  Kovan_ByteWriter out;
  for (uint32_t word : chunk.m_auWords) out.U32(word);
  return Concat({out.Bytes(), chunk.m_xBody});
}

Kovan_Bytes AtrtInput(const Kovan_ToolAtrt& atrt) {
  // The version goes ahead as a single byte, so it has to fit 0 to 255.
  return Concat({Kovan_Bytes{static_cast<uint8_t>(atrt.m_iVersion)}, Kovan_AtrtWriter_Body(atrt)});
}

Kovan_Bytes Utf16Line(const std::u16string& line) {
  Kovan_ByteWriter out;
  out.Utf16(line);
  return out.Bytes();
}

}  // namespace

Kovan_SeedFiles Kovan_FileSeeds_ChunkWalk() {
  Kovan_SeedFiles seeds;
  // Unpacked files are containers and lose their first 8 bytes here. The three sequences below
  // come from Finish, not FinishContainer, and are added uncut.
  for (const SampleFile& file : SampleFiles())
    seeds.push_back({"sample-" + file.m_sName, WithoutMagic(file.m_xPlain)});
  seeds.push_back({"text-chunks", TextChunks()});
  seeds.push_back({"font-chunks", FontChunks()});
  seeds.push_back({"entity-chunks", EntityChunks()});
  return seeds;
}

Kovan_SeedFiles Kovan_FileSeeds_ChunkReader() {
  return {{"text-chunks", TextChunks()}, {"entity-chunks", EntityChunks()}};
}

Kovan_SeedFiles Kovan_FileSeeds_Container() {
  Kovan_SeedFiles seeds;
  for (const SampleFile& file : SampleFiles()) {
    // The match is on the exact name; if no sample file bears it, only the two text seeds are
    // returned.
    if (file.m_sName == "Frontend.kvr") seeds.push_back({"huffman-frontend", file.m_xPacked});
  }
  const Kovan_Bytes small = Kovan_ContainerWriter_MakePlain(TextChunks());
  seeds.push_back({"zlib-text", Kovan_ContainerWriter_MakeZlib(small)});
  seeds.push_back({"huffman-text", Kovan_ContainerWriter_MakeHuffman(small)});
  return seeds;
}

Kovan_SeedFiles Kovan_FileSeeds_CurveReader() {
  // The three tables read the same eight floats as 8 times 1, 4 times 2 and 2 times 4, so a larger
  // count or width needs more values here.
  const float values[] = {0.0f, 0.5f, 1.0f, 0.25f, 0.75f, 0.0f, 1.0f, 0.5f};
  Kovan_SeedFiles seeds = {{"table-1", Kovan_CurveWriter_SampleTable(values, 8, 1, 10002, 0)},
                           {"table-2-legacy", Kovan_CurveWriter_SampleTable(values, 4, 2, 10001, 2)},
                           {"table-4", Kovan_CurveWriter_SampleTable(values, 2, 4, 10002, 0)}};
  Kovan_Spline spline;
  // The conversion can refuse the points; the list then simply has no spline seed.
  if (Kovan_SplineWriter_FromPoints({{0, 0, 0}, {1, 2, 0}, {3, 3, 1}}, {0, 1, 0}, &spline))
    seeds.push_back({"spline", Kovan_SplineWriter_Bytes(spline)});
  return seeds;
}

Kovan_SeedFiles Kovan_FileSeeds_BoxTreeReader() {
  // Three unit cubes that do not touch: the second lies one unit away along x, the third along y.
  return {{"three-boxes", Kovan_BoxTreeWriter_FromBoxes({Kovan_Bounds::FromMinMax({0, 0, 0}, {1, 1, 1}),
                                                         Kovan_Bounds::FromMinMax({2, 0, 0}, {3, 1, 1}),
                                                         Kovan_Bounds::FromMinMax({0, 2, 0}, {1, 3, 1})})}};
}

Kovan_SeedFiles Kovan_FileSeeds_Phen() {
  Kovan_ToolPhen level = Level();
  Kovan_SeedFiles seeds = {{"one-mesh", PhenInput(level)}};
  for (float shift : {10.0f, 20.0f}) {
    // A copy of the first mesh, which is never shifted, so the offsets do not add up. The meshes
    // span x from 0 to 8, 10 to 18 and 20 to 28 without overlap.
    Kovan_ToolPhenMesh mesh = level.m_axMeshes[0];
    for (Kovan_Vector3& vertex : mesh.m_axVertices) vertex.x += shift;
    level.m_axMeshes.push_back(mesh);
  }
  seeds.push_back({"three-meshes", PhenInput(level)});
  return seeds;
}

Kovan_SeedFiles Kovan_FileSeeds_Shap() {
  const Kovan_ToolPolyMesh square = Square();
  Kovan_ToolShape shape;
  shape.m_uShapeId = 3;
  // The shape keeps a pointer, so the square must live until the body has been written.
  shape.m_pxMeshA = &square;
  return {{"square", Kovan_PhysicsWriter_MakeShapBody(shape)}};
}

Kovan_SeedFiles Kovan_FileSeeds_Shpd() {
  const Kovan_Bounds bounds = Kovan_Bounds::FromMinMax({0, 0, 0}, {4, 4, 1});
  return {{"bounds", Kovan_PhysicsWriter_MakeShpdBody(1, 1, &bounds)},
          {"no-bounds", Kovan_PhysicsWriter_MakeShpdBody(2, 0, nullptr)}};
}

Kovan_SeedFiles Kovan_FileSeeds_Atrt() {
  Kovan_ToolAtrt atrt;
  atrt.m_auLinkPool = {1, 2, 3};
  Kovan_ToolCapsule capsule;
  capsule.m_xEndA = {0, 0, 0};
  capsule.m_xEndB = {0, 0, 2};
  capsule.m_uLinkCount = 2;
  atrt.m_axStatic = {capsule, capsule};
  // Only end A moves, so the second capsule slants from (3, 0, 0) to (0, 0, 2) while the first
  // stays upright.
  atrt.m_axStatic[1].m_xEndA = {3, 0, 0};
  atrt.m_axAttached = {capsule};
  Kovan_SeedFiles seeds = {{"current", AtrtInput(atrt)}};
  // The earlier seed keeps the description's default version; the same capsules are now written
  // once more as version 3.
  atrt.m_iVersion = 3;
  seeds.push_back({"version-3", AtrtInput(atrt)});
  return seeds;
}

Kovan_SeedFiles Kovan_FileSeeds_ConsoleLine() {
  // A bare command, one with arguments, and a line with a quoted space and a semicolon.
  const char16_t* lines[] = {u"help", u"set Kovan.CurrentLanguage 1", u"echo \"a b\" ; help set"};
  Kovan_SeedFiles seeds;
  for (size_t i = 0; i < std::size(lines); ++i)
    seeds.push_back({"line-" + std::to_string(i + 1), Utf16Line(lines[i])});
  return seeds;
}

Kovan_SeedFiles Kovan_FileSeeds_GuiMenu() {
  Kovan_ChunkWriter frontEnd;
  Kovan_GuiSample_AddFrontEnd(frontEnd);
  Kovan_GuiSample_AddSounds(frontEnd);
  Kovan_GuiWriter_AddTextTable(frontEnd, "Menu\\Menu", 0x33155F);
  // Each variant takes a new front-end page, so the older versions and size set here do not leak
  // into the later ones.
  Kovan_GuiObjectDesc old = Kovan_GuiSample_FrontEndPage();
  old.m_uRecordVersion = 7;
  old.m_uLayerVersion = 9;
  old.m_afSize[0] = 640.0f, old.m_afSize[1] = 528.0f;
  Kovan_ChunkWriter legacy;
  Kovan_GuiWriter_AddPage(legacy, old);
  Kovan_GuiObjectDesc revealing = Kovan_GuiSample_FrontEndPage();
  Kovan_GuiObjectDesc text;
  text.m_uType = 1002;
  text.m_uRecordVersion = 11;
  text.m_sName = "Revealed";
  text.m_uKey = 1;
  text.m_bHasReveal = true;
  text.m_xReveal.m_uCharactersPerSecond = 20;
  text.m_xReveal.m_bCursor = true;
  // The child is stored by value, so its fields have to be set before this point.
  revealing.m_axChildren.push_back(text);
  Kovan_ChunkWriter reveal;
  Kovan_GuiWriter_AddPage(reveal, revealing);
  Kovan_ChunkWriter widgets;
  Kovan_GuiWriter_AddPage(widgets, Kovan_GuiSample_EveryVersionPage());
  Kovan_GuiObjectDesc loading = Kovan_GuiSample_FrontEndPage();
  // Emptied first, so that the page holds just what the loading progress adds.
  loading.m_axChildren.clear();
  Kovan_GuiSample_AddLoadingProgress(loading);
  Kovan_ChunkWriter flipBook;
  Kovan_GuiWriter_AddPage(flipBook, loading);
  return {{"front-end", WithoutMagic(frontEnd.FinishContainer())},
          {"legacy-page", WithoutMagic(legacy.FinishContainer())},
          {"reveal-text", WithoutMagic(reveal.FinishContainer())},
          {"widgets-every-version", WithoutMagic(widgets.FinishContainer())},
          {"loading-flip-book", WithoutMagic(flipBook.FinishContainer())}};
}
