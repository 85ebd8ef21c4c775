// The scene side of the renderer: dispatching a full sorted list of 768 items beside a
// plain sort of their keys; the per-frame visibility update of a 10,000-node tree; and
// box queries with a warm node cache beside frustum-testing every box; and one skin of
// 100 bones and four parts drawn on the software device at 64 x 64 (a small target, so
// the figure is the draw path, whose state calls are counted per skin, and little
// rasterising; its constant uploads are 249 registers a skin: world, world x
// view-projection, camera and 80 bones).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/Kovan_Visibility.h"
#include "platform/gfx/Kovan_D3D9Control.h"

namespace {

// Both sorting benchmarks handle this many entries an iteration, so their items-per-second figures
// can be set side by side.
constexpr int32_t kItems = 768;

// Its Draw only clobbers memory, so the dispatch figure holds the list's own work plus one virtual
// call an item, and the compiler cannot drop the call. The position lies on the x axis, at the
// distance drawn for it.
class Spark final : public Kovan_Render_SortCallback {
 public:
  explicit Spark(float x) : x_(x) {}
  void Draw(uint32_t) override { benchmark::ClobberMemory(); }
  void GetPosition(float out[3]) const override {
    out[0] = x_;
    out[1] = out[2] = 0.0f;
  }

 private:
  float x_;
};

// The fixed seed gives the same distances on every run. Callers take element addresses only from
// the finished vector, because emplace_back may move the elements while it grows.
std::vector<Spark> Sparks() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> distance(0.0f, 5000.0f);
  std::vector<Spark> sparks;
  for (int32_t i = 0; i < kItems; ++i) sparks.emplace_back(distance(random));
  return sparks;
}

void BM_SortedListDispatch768(benchmark::State& state) {
  Kovan_RenderCamera_ResetViews();
  std::vector<Spark> sparks = Sparks();
  for (auto _ : state) {
    Kovan_Render_SortedList_Begin();
    // The list is given the address of an element, so the vector must neither grow nor be
    // destroyed between here and the flush.
    for (Spark& spark : sparks) Kovan_Render_SortedList_AddCallback(&spark, 1);
    Kovan_Render_SortedList_Flush();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SortedListDispatch768);

void BM_StdSortOf768Keys(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<uint32_t> keys(kItems);
  for (uint32_t& key : keys) key = random();
  for (auto _ : state) {
    // Each iteration sorts a fresh copy; sorting in place would hand every iteration after the
    // first an already sorted array. The copy's allocation is therefore part of the baseline's
    // time.
    std::vector<uint32_t> copy = keys;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdSortOf768Keys);

// A balanced tree of 10,000 nodes (heap order: node i's children are 2i + 1 and 2i + 2)
// over x -1000..1000, split along x, every cell seeing every other.
void BuildLevel() {
  // The count is odd so that each inner node has exactly two children. Nodes 0 to 4998 are inner:
  // node 4998 has children 9997 and 9998, the last index. Nodes 4999 to 9998 are the 5,000 leaves.
  constexpr uint32_t kNodes = 9999;  // 5,000 leaves
  Kovan_Visibility_Free();
  Kovan_Visibility_State& s = Kovan_Visibility_GetState();
  s.m_axNodes.resize(kNodes);
  // Only the root's x range is set by hand. Each other node gets its range from its parent, which
  // works because a parent's index is always lower than its children's and the loop runs upwards.
  s.m_axNodes[0].m_afBounds[0] = -1000.0f;
  s.m_axNodes[0].m_afBounds[1] = 1000.0f;
  uint16_t cell = 0;
  for (uint32_t i = 0; i < kNodes; ++i) {
    Kovan_Visibility_Node& node = s.m_axNodes[i];
    // Bounds are stored as minimum and maximum pairs in the order x, y, z; y and z are the same
    // for the whole tree.
    node.m_afBounds[2] = node.m_afBounds[4] = -100.0f;
    node.m_afBounds[3] = node.m_afBounds[5] = 100.0f;
    const uint32_t first = 2 * i + 1;
    if (first + 1 >= kNodes) {
      // Leaves take cell numbers in index order, which is not left to right. The deepest level is
      // only partly filled, from the left, so cell 0 starts near x = -559, and the cells from
      // -1000 up to there are numbered last, from 3192.
      node.m_uCellSet = cell++;
      continue;
    }
    // Node indices stay below 65,536: the tree fits the format's 16-bit links.
    node.m_uFirstChild = static_cast<uint16_t>(first);
    // The root splits at 0 into -1000..0 and 0..1000, and so on down. Leaves end up 2000 / 4096 =
    // 0.49 wide on the last full level and 0.24 wide on the one below it.
    const float middle = (node.m_afBounds[0] + node.m_afBounds[1]) * 0.5f;
    for (uint32_t child : {first, first + 1}) {
      s.m_axNodes[child].m_uParent = static_cast<uint16_t>(i);
      s.m_axNodes[child].m_afBounds[0] = child == first ? node.m_afBounds[0] : middle;
      s.m_axNodes[child].m_afBounds[1] = child == first ? middle : node.m_afBounds[1];
    }
  }
  // One byte a cell, all set, encoded into each cell set. It has to follow the loop, since only
  // then does the counter hold the final number of cells.
  std::vector<uint8_t> everything(cell, 1);
  s.m_axCellSets.resize(cell);
  for (Kovan_Visibility_CellSet& set : s.m_axCellSets) set.m_xCells.Encode(everything.data(), cell);
  // The stated module length and the array given to each set below must agree, here at one byte.
  s.m_uModuleByteLength = 1;
  for (Kovan_Visibility_CellSet& set : s.m_axCellSets) set.m_auModules.assign(1, 0);
  Kovan_Visibility_AllocateFlags();
  Kovan_RenderCamera_ResetViews();
  Kovan_RenderCamera_Reset();
  // The eye lies inside the root's box and on no split plane: 3 / 0.2441 is about 12.29, not a
  // whole number of the narrowest cells, so it falls in one cell without a tie.
  const float eye[3] = {3.0f, 0.0f, -50.0f};
  Kovan_RenderCamera_SetPosition(eye);
}

void BM_VisibilityUpdate10000Nodes(benchmark::State& state) {
  BuildLevel();
  for (auto _ : state) {
    // The eye never moves in this loop, so the flag is raised by hand to make each update one that
    // follows a camera change.
    Kovan_Visibility_GetState().m_bCameraChanged = true;
    Kovan_Visibility_Update();
  }
  // This repeats BuildLevel's local node count; the two have to change together.
  state.SetItemsProcessed(state.iterations() * 9999);
}
BENCHMARK(BM_VisibilityUpdate10000Nodes);

std::vector<std::vector<float>> Boxes() {
  std::mt19937 random(11);
  // Centres stop short of the tree's edges so that a box reaching 1 to each side stays inside it:
  // at most 991 of 1000 in x and 91 of 100 in z. A box 2 wide spans several leaves.
  std::uniform_real_distribution<float> x(-990.0f, 990.0f), z(-90.0f, 90.0f);
  std::vector<std::vector<float>> boxes;
  for (int32_t i = 0; i < 1000; ++i) {
    const float cx = x(random), cz = z(random);
    boxes.push_back({cx - 1, cx + 1, -1, 1, cz - 1, cz + 1});
  }
  return boxes;
}

void BM_BoxQueriesWarmCache(benchmark::State& state) {
  BuildLevel();
  Kovan_Visibility_Update();
  const std::vector<std::vector<float>> boxes = Boxes();
  // One cache word a box, paired by index. Each query gets its address, so whatever one call
  // leaves there is what the next call for that box starts from.
  std::vector<uint32_t> caches(boxes.size(), 0);
  // An untimed pass over the same boxes and the same words warms the caches; the timed loop then
  // repeats those queries.
  for (size_t i = 0; i < boxes.size(); ++i) Kovan_Visibility_IsBoxVisible(boxes[i].data(), &caches[i], 1, true);
  for (auto _ : state) {
    for (size_t i = 0; i < boxes.size(); ++i)
      benchmark::DoNotOptimize(Kovan_Visibility_IsBoxVisible(boxes[i].data(), &caches[i], 1, false));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_BoxQueriesWarmCache);

void BM_FrustumTestEveryBox(benchmark::State& state) {
  // The test itself takes just the bounds. Building the level also sets the camera, so both box
  // benchmarks look from the same eye at the same seeded boxes.
  BuildLevel();
  const std::vector<std::vector<float>> boxes = Boxes();
  for (auto _ : state) {
    for (const std::vector<float>& box : boxes) benchmark::DoNotOptimize(Kovan_Visibility_IsBoundsInView(box.data()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_FrustumTestEveryBox);

// The model is created under this key and the skin level names it again; the two must stay the
// same for the draw to refer to this model.
constexpr uint32_t kSkinModel = 0x5eedbe4c;
constexpr uint32_t kSkinBones = 100, kSkinParts = 4;

// Four parts of one triangle each, every vertex on bone 0.
bool MakeSkin() {
  // Returns false when there is no model or device, or when a buffer cannot be created or locked;
  // the caller then skips the benchmark.
  Kovan_PC_Model* model = Kovan_PC_ModelCreate(kSkinModel);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (model == nullptr || device == nullptr) return false;
  model->m_bFlag = true;
  model->m_bLoaded = true;
  model->m_uVertexCount = 3;
  model->m_uIndexCount = 3 * kSkinParts;
  for (uint32_t part = 0; part < kSkinParts; ++part) {
    // The part table is kept as raw bytes: six 32-bit words, 24 bytes a part and 96 for the four,
    // in the machine's byte order.
    const uint32_t record[6] = {0, 0, 3, part, static_cast<uint32_t>(part), 0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    model->m_auParts.insert(model->m_auParts.end(), bytes, bytes + sizeof(record));
  }
  // Everything starts at zero and only the first 12 bytes of each vertex, its position, are filled
  // in. The rest, bone indices included, stays zero.
  std::vector<uint8_t> vertices(3 * kKovanModelVertexBytes, 0);
  const float corners[3][3] = {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
  for (int v = 0; v < 3; ++v) std::memcpy(vertices.data() + v * kKovanModelVertexBytes, corners[v], 12);
  std::vector<uint16_t> indices;
  // All parts index the same three vertices, which gives 12 indices of two bytes, 24 bytes in the
  // index buffer.
  for (uint32_t part = 0; part < kSkinParts; ++part) indices.insert(indices.end(), {0, 2, 1});
  void* locked = nullptr;
  // The || stops at the first failure, so Lock is never called on a buffer that was not created.
  // The pointer it yields is good only until Unlock, hence the copy between them.
  if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(vertices.size()), 0, 0, D3DPOOL_MANAGED,
                                        &model->m_pxVertices, nullptr)) ||
      FAILED(model->m_pxVertices->Lock(0, 0, &locked, 0)))
    return false;
  std::memcpy(locked, vertices.data(), vertices.size());
  model->m_pxVertices->Unlock();
  if (FAILED(device->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                       &model->m_pxIndices, nullptr)) ||
      FAILED(model->m_pxIndices->Lock(0, 0, &locked, 0)))
    return false;
  std::memcpy(locked, indices.data(), indices.size() * 2);
  model->m_pxIndices->Unlock();
  return true;
}

void BM_SkinDrawOf100Bones(benchmark::State& state) {
  Kovan_Gfx_ResetControl();
  Kovan_PC_ResetRenderServices();
  // The target size has to be in the options before the renderer starts, since the device is made
  // during that start.
  Kovan_PC_GetGraphicsOptions().width = 64;
  Kovan_PC_GetGraphicsOptions().height = 64;
  Kovan_PC_RenderInit();
  // The device is tested first, so MakeSkin runs only with one present. The renderer has been
  // started by now, so this early way out shuts it down too.
  if (Kovan_PC_GetD3DDevice() == nullptr || !MakeSkin()) {
    state.SkipWithError("no device");
    Kovan_PC_RenderShutdown();
    return;
  }
  Kovan_Gfx_GetControl().logDraws = false;
  std::vector<float[4][4]> palette(kSkinBones);
  for (auto& bone : palette) {
    // The loop variable is a reference to an array, so sizeof gives the full 64 bytes of a matrix.
    // Each bone becomes the identity.
    std::memset(bone, 0, sizeof(bone));
    for (int i = 0; i < 4; ++i) bone[i][i] = 1.0f;
  }
  const Kovan_PC_SkinLevel level{kSkinModel, kSkinBones, nullptr, 0.0f};
  Kovan_PC_AnimatedDraw draw;
  // The draw holds plain pointers to the level and the palette; both locals must outlive the timed
  // loop.
  draw.m_pxLevel = &level;
  draw.m_pafPalette = palette.data();
  draw.m_uPaletteCount = kSkinBones;
  // A reference, not a copy: reading the counters through it again after the loop shows how far
  // they have moved. Calls made while starting up fall into the first reading and are subtracted.
  const Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  const uint64_t before = control.renderStateSets + control.samplerStateSets + control.textureSets + control.shaderSets;
  // One scene encloses all iterations, so beginning and ending it is not counted in a skin's time.
  Kovan_PC_GetD3DDevice()->BeginScene();
  for (auto _ : state) Kovan_PC_Skin_Draw(draw, level, false);
  Kovan_PC_GetD3DDevice()->EndScene();
  const uint64_t calls = control.renderStateSets + control.samplerStateSets + control.textureSets + control.shaderSets;
  // The maximum with 1 guards the division. For example, 600 calls over 30 iterations are reported
  // as 20 a skin.
  state.counters["state_calls_per_skin"] =
      static_cast<double>(calls - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations());
  // The model's buffers came from the device, so the models are cleared while the renderer is
  // still up.
  Kovan_PC_ModelClear();
  Kovan_PC_RenderShutdown();
  Kovan_PC_ResetRenderServices();
}
BENCHMARK(BM_SkinDrawOf100Bones);

}  // namespace

BENCHMARK_MAIN();
