// Route search over a level-sized graph beside Detour's findPath on the same scene: a
// 200 x 200 m floor with 300 boxes (one seed for both). The graph has nodes of radius
// 3 m on a 6 m grid clear of the footprints grown by 0.6 m, linked to the 8 neighbours
// that clear them; Detour gets a solo navmesh of the scene with its footprints marked
// unwalkable. Both answer the same 10,000 reachable pairs of floor points. Also: a
// 5,000-node grid (us per search, peak open list) and the NAV1 load of the largest
// graph beside a plain copy of its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tools/nav/Kovan_Nav1Writer.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/nav/Kovan_RouteGraphReader.h"
#include "zell/nav/Kovan_RouteSearch.h"
#include "zell/route/Zell_RoutePolicies.h"

#ifdef KOVAN_BENCH_DETOUR
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>
#endif

namespace {

// The boxes are generated from this seed in both scene benchmarks, and the random points from the
// seed plus one, so that a point's coordinates don't repeat the sequence that placed the boxes.
constexpr uint32_t kSceneSeed = 20240611;
constexpr float kFloor = 200.0f;
constexpr int32_t kBoxes = 300;
constexpr int32_t kPairs = 10000;
// The clearance in metres around each footprint. BuildNavMesh uses the same 0.6 as its walkable
// radius, so change the two together or the two searches will work on different free floors.
constexpr float kGrowth = 0.6f;
// 200 / 6 truncates to 33 cells a side, so the graph has at most 33 x 33 = 1,089 nodes, with
// centres from 3 m to 195 m.
constexpr float kSpacing = 6.0f;

// A box standing on the floor, with its centre and half extents in metres and its yaw in radians
// about the vertical axis.
struct Box {
  float x, z, halfWidth, halfDepth, height, yaw;

  // Inside the footprint grown by `grow`.
  bool Covers(float px, float pz, float grow) const {
    // The offset is turned by the inverse of the yaw into the box's own axes, where the test is a
    // plain range check. With a yaw of a quarter turn, an offset of (0, 3) becomes u = 3, v = 0.
    // SceneTriangles and BuildNavMesh apply the matching forward turn, so the signs must stay in
    // step.
    const float dx = px - x, dz = pz - z;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float u = c * dx + s * dz, v = -s * dx + c * dz;
    // The growth is added to each half extent, so the grown shape keeps square corners: a point
    // 0.6 m out on both axes still counts as covered, though it is about 0.85 m from the corner.
    return std::fabs(u) <= halfWidth + grow && std::fabs(v) <= halfDepth + grow;
  }
};

struct Scene {
  std::vector<Box> boxes;
  std::vector<std::pair<Kovan_Vector3, Kovan_Vector3>> pairs;
};

// Boxes may overlap one another. A centre can lie 4 m from the floor's edge while a half diagonal
// reaches about 5.7 m, so a turned corner may stick out past the floor.
std::vector<Box> MakeBoxes() {
  std::mt19937 random(kSceneSeed);
  std::uniform_real_distribution<float> centre(4.0f, 196.0f), side(1.0f, 8.0f), height(1.5f, 4.0f),
      yaw(0.0f, 6.2831853f);
  std::vector<Box> boxes;
  for (int32_t i = 0; i < kBoxes; ++i) {
    // The order of the draws defines the scene: x, z, width and depth here, then height and yaw,
    // since a braced list is evaluated from left to right. Reordering them moves every box even
    // with the same seed.
    const float x = centre(random), z = centre(random), w = side(random), d = side(random);
    boxes.push_back({x, z, w * 0.5f, d * 0.5f, height(random), yaw(random)});
  }
  return boxes;
}

bool Blocked(const std::vector<Box>& boxes, float x, float z) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.Covers(x, z, kGrowth); });
}

// Tests points along the segment, both ends included, at most 0.25 m apart. A 6 m link gives 24 +
// 1 = 25 steps of 0.24 m. The added one also keeps the division below valid when the two points
// coincide.
bool SegmentClear(const std::vector<Box>& boxes, const Kovan_Vector3& a, const Kovan_Vector3& b) {
  const int32_t steps = static_cast<int32_t>((b - a).Length() / 0.25f) + 1;
  for (int32_t i = 0; i <= steps; ++i) {
    const Kovan_Vector3 p = a + (b - a) * (static_cast<float>(i) / steps);
    if (Blocked(boxes, p.x, p.z)) return false;
  }
  return true;
}

// The grid graph over the scene's free floor, loaded as the level's graph.
void LoadSceneGraph(const std::vector<Box>& boxes) {
  const int32_t side = static_cast<int32_t>(kFloor / kSpacing);
  Kovan_ToolNav1 nav1;
  // Maps a grid cell to its node number, with -1 for a blocked cell. Nodes are numbered without
  // gaps, so a cell's position and its node number differ after the first blocked cell.
  std::vector<int32_t> index(static_cast<size_t>(side * side), -1);
  for (int32_t row = 0; row < side; ++row) {
    for (int32_t column = 0; column < side; ++column) {
      const float x = (column + 0.5f) * kSpacing, z = (row + 0.5f) * kSpacing;
      if (Blocked(boxes, x, z)) continue;
      index[row * side + column] = static_cast<int32_t>(nav1.m_axNodes.size());
      Kovan_ToolRouteNode node;
      node.m_xPosition = {x, 0.0f, z};
      node.m_fRadius = 3.0f;
      nav1.m_axNodes.push_back(node);
    }
  }
  // Linking needs a second pass, because a cell links to cells in the next row, whose numbers are
  // known only once all nodes exist. No node is added from here on, so the references into the
  // node array stay valid.
  for (int32_t row = 0; row < side; ++row) {
    for (int32_t column = 0; column < side; ++column) {
      const int32_t from = index[row * side + column];
      if (from < 0) continue;
      for (int32_t dr = -1; dr <= 1; ++dr) {
        for (int32_t dc = -1; dc <= 1; ++dc) {
          const int32_t r = row + dr, c = column + dc;
          // The range checks come before the lookup in the index, which would otherwise read
          // outside the array for cells on the border.
          if ((dr == 0 && dc == 0) || r < 0 || c < 0 || r >= side || c >= side || index[r * side + c] < 0)
            continue;
          Kovan_ToolRouteNode& node = nav1.m_axNodes[from];
          const Kovan_ToolRouteNode& target = nav1.m_axNodes[index[r * side + c]];
          // Each pair of neighbours is visited from both sides, and each visit adds only the link
          // leaving the current node, so a clear segment ends up with a link each way.
          if (SegmentClear(boxes, node.m_xPosition, target.m_xPosition))
            node.m_axLinks.push_back(
                {static_cast<uint16_t>(index[r * side + c]), kKovanRouteLinkSteering, -1.0f});
        }
      }
    }
  }
  // The graph passes through the writer and the reader instead of being filled in directly. The
  // node count in the header has to agree with the body. Publishing takes the data by move, and
  // the searches then use this one shared graph.
  const Kovan_Bytes body = Kovan_Nav1Writer_Body(nav1);
  Kovan_RouteGraphData data;
  Kovan_Nav1_ReadBody({kKovanNav1LatestVersion, 0, static_cast<uint32_t>(nav1.m_axNodes.size()), 0},
                      body.data(), body.size(), &data);
  Kovan_RouteGraph_Reset();
  Kovan_RouteGraph_Publish(std::move(data));
}

// Connected components over the links, for drawing reachable pairs only.
std::vector<int32_t> Components() {
  const int32_t n = Kovan_RouteGraph_GetNodeCount();
  std::vector<int32_t> component(static_cast<size_t>(n), -1);
  // The label advances only when an unlabelled node starts a new component, so the labels run 0,
  // 1, 2 and so on without gaps.
  for (int32_t start = 0, label = 0; start < n; ++start) {
    if (component[start] >= 0) continue;
    std::vector<int32_t> stack{start};
    component[start] = label;
    while (!stack.empty()) {
      const Kovan_RouteNode& node = *Kovan_RouteGraph_GetNode(stack.back());
      stack.pop_back();
      for (int32_t i = 0; i < node.m_uLinkCount; ++i) {
        const int32_t t = node.m_pxLinks[i].m_uTarget;
        // A node is labelled when it is pushed, not when it is popped, so it enters the stack once
        // however many links lead to it.
        if (component[t] < 0) {
          component[t] = label;
          stack.push_back(t);
        }
      }
    }
    ++label;
  }
  return component;
}

// The caller treats a negative result as no node and must test for it before using the value as an
// index.
int32_t Snap(const Kovan_Vector3& p) {
  return Kovan_RouteGraph_FindNearestNode(p, kKovanRouteAnyRegion, false, true, true);
}

// Times are in microseconds per search. The mean is of the route length a search reports: graph
// nodes for the route search, polygons for Detour.
struct Figures {
  double median, p95, meanNodes;
};

// Sorts the caller's samples in place and needs at least one, as it divides by their number.
Figures Summarise(std::vector<double>& micros, double nodes) {
  std::sort(micros.begin(), micros.end());
  // Nearest-rank percentile: with 10,000 samples the median is element 4,999 and the 95th
  // percentile element 9,499. The minimum keeps the index inside the array.
  const auto rank = [&](double q) {
    return micros[std::min(micros.size() - 1, size_t(std::ceil(q * micros.size())) - 1)];
  };
  return {rank(0.5), rank(0.95), nodes / micros.size()};
}

double Micros(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

void BM_RouteSearchScene(benchmark::State& state) {
  const std::vector<Box> boxes = MakeBoxes();
  LoadSceneGraph(boxes);
  const std::vector<int32_t> component = Components();
  std::mt19937 random(kSceneSeed + 1);
  std::uniform_real_distribution<float> floor(0.0f, kFloor);
  std::vector<std::pair<uint16_t, uint16_t>> pairs;
  // Draws until enough pairs are accepted, so the scene must contain reachable pairs or this won't
  // end. Both ends may snap to the same node, and such a pair is kept. Snapping happens here,
  // outside the timed searches.
  while (pairs.size() < kPairs) {
    const int32_t a = Snap({floor(random), 0.0f, floor(random)});
    const int32_t b = Snap({floor(random), 0.0f, floor(random)});
    if (a >= 0 && b >= 0 && component[a] == component[b]) pairs.push_back({uint16_t(a), uint16_t(b)});
  }
  Zell_RoutePolicy_Default policy;
  uint16_t route[256];
  for (auto _ : state) {
    std::vector<double> micros;
    double nodes = 0.0;
    for (const auto& [a, b] : pairs) {
      int32_t count = 0;
      const auto start = std::chrono::steady_clock::now();
      Kovan_RouteSearch_FindToGoal(route, &count, 256, a, b, 0, &policy, Zell_RouteSearch_PolicyCallbacks());
      // The end time is taken before the sample is appended, so growth of the vector isn't counted
      // in it.
      micros.push_back(Micros(start, std::chrono::steady_clock::now()));
      nodes += count;
    }
    const Figures f = Summarise(micros, nodes);
    // These counters are overwritten on each pass of the loop, which is one reason the benchmark
    // is registered with a single iteration.
    state.counters["findtogoal_median_us"] = f.median;
    state.counters["findtogoal_p95_us"] = f.p95;
    state.counters["route_mean_nodes"] = f.meanNodes;
  }
  state.counters["graph_nodes"] = Kovan_RouteGraph_GetNodeCount();
  Kovan_RouteGraph_Reset();
}
// One iteration is the whole batch of 10,000 searches plus the clock reads and the sorting, so the
// cost of one search is in the counters and not in the benchmark's own time.
BENCHMARK(BM_RouteSearchScene)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RouteSearch5000(benchmark::State& state) {
  constexpr int32_t kSide = 71;  // 5,041 nodes
  Kovan_ToolNav1 nav1;
  for (int32_t i = 0; i < kSide * kSide; ++i) {
    Kovan_ToolRouteNode node;
    // Row-major numbering with 2 m between neighbours: node 72 is in column 1 of row 1, at (2, 0,
    // 2).
    node.m_xPosition = {float(i % kSide) * 2.0f, 0.0f, float(i / kSide) * 2.0f};
    nav1.m_axNodes.push_back(node);
  }
  for (int32_t i = 0; i < kSide * kSide; ++i) {
    // The column test stops a row's last node from being joined to the start of the next row: node
    // 70 gives 70 + 1 = 71, which fails, so it isn't connected to node 71. The test below does the
    // same for the last row.
    if (i % kSide + 1 < kSide) Kovan_Nav1Writer_Connect(nav1, uint16_t(i), uint16_t(i + 1));
    if (i + kSide < kSide * kSide) Kovan_Nav1Writer_Connect(nav1, uint16_t(i), uint16_t(i + kSide));
  }
  const Kovan_Bytes body = Kovan_Nav1Writer_Body(nav1);
  Kovan_RouteGraphData data;
  Kovan_Nav1_ReadBody({kKovanNav1LatestVersion, 0, uint32_t(kSide * kSide), 0}, body.data(), body.size(),
                      &data);
  Kovan_RouteGraph_Reset();
  Kovan_RouteGraph_Publish(std::move(data));
  std::mt19937 random(kSceneSeed);
  std::uniform_int_distribution<int32_t> node(0, kSide * kSide - 1);
  Zell_RoutePolicy_Default policy;
  uint16_t route[256];
  uint32_t peak = 0;
  // Both ends are drawn inside the timed loop, so each iteration includes two random draws besides
  // the search.
  for (auto _ : state) {
    int32_t count = 0;
    Kovan_RouteSearch_FindToGoal(route, &count, 256, uint16_t(node(random)), uint16_t(node(random)), 0,
                                 &policy, Zell_RouteSearch_PolicyCallbacks());
    // Read after every search and the largest kept, so the counter covers the whole run and not
    // just the last search.
    peak = std::max(peak, Kovan_RouteSearch_GetPeakOpen());
    benchmark::DoNotOptimize(count);
  }
  state.counters["peak_open_list"] = peak;
  Kovan_RouteGraph_Reset();
}
BENCHMARK(BM_RouteSearch5000)->Unit(benchmark::kMicrosecond);

// The largest graph a chunk can hold: 65,535 nodes in a line, each linked to the next.
Kovan_Bytes LargestGraph() {
  Kovan_ToolNav1 nav1;
  for (int32_t i = 0; i < 65535; ++i) {
    Kovan_ToolRouteNode node;
    // The line is folded into rows of 256 nodes, so the step from node 255 at (510, 0, 0) to node
    // 256 at (0, 0, 2) is far longer than the others.
    node.m_xPosition = {float(i % 256) * 2.0f, 0.0f, float(i / 256) * 2.0f};
    nav1.m_axNodes.push_back(node);
  }
  // The last index used is 65,534, so both casts to 16 bits keep their value.
  for (int32_t i = 0; i + 1 < 65535; ++i) Kovan_Nav1Writer_Connect(nav1, uint16_t(i), uint16_t(i + 1));
  return Kovan_Nav1Writer_Body(nav1);
}

void BM_Nav1Load(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count, and building the graph again each time would be slow.
  static const Kovan_Bytes body = LargestGraph();
  for (auto _ : state) {
    // A fresh object for each iteration, so the time includes creating and destroying the graph
    // data as well as parsing it.
    Kovan_RouteGraphData data;
    const Kovan_Nav1ReadResult result =
        Kovan_Nav1_ReadBody({kKovanNav1LatestVersion, 0, 65535, 0}, body.data(), body.size(), &data);
    benchmark::DoNotOptimize(result.m_bRead);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_Nav1Load)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes copied plainly.
void BM_Nav1PlainRead(benchmark::State& state) {
  static const Kovan_Bytes body = LargestGraph();
  // Allocated once before the loop, so the baseline measures copying without allocation.
  std::vector<uint8_t> copy(body.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_Nav1PlainRead)->Unit(benchmark::kMillisecond);

#ifdef KOVAN_BENCH_DETOUR
// The scene's triangles in Recast's frame (y up): the floor and each box's six faces.
void SceneTriangles(const std::vector<Box>& boxes, std::vector<float>* verts, std::vector<int>* tris) {
  // Returns the index of the vertex just added. Each vertex takes three floats, so the first call
  // gives 3 / 3 - 1 = 0.
  auto vertex = [&](float x, float y, float z) {
    verts->insert(verts->end(), {x, y, z});
    return static_cast<int>(verts->size() / 3 - 1);
  };
  const int a = vertex(0, 0, 0), b = vertex(kFloor, 0, 0), c = vertex(kFloor, 0, kFloor),
            d = vertex(0, 0, kFloor);
  // The winding makes both floor normals point up. Recast marks a triangle walkable by the upward
  // part of its normal, so the reverse order would leave no walkable floor.
  tris->insert(tris->end(), {a, c, b, a, d, c});
  for (const Box& box : boxes) {
    const float cs = std::cos(box.yaw), sn = std::sin(box.yaw);
    int corner[8];
    for (int i = 0; i < 8; ++i) {
      // The bits of the corner number choose the position: bit 0 the side along the width, bit 1
      // the side along the depth, bit 2 the top. Corner 5 is thus at +width, -depth on the top.
      const float u = (i & 1 ? 1.0f : -1.0f) * box.halfWidth, v = (i & 2 ? 1.0f : -1.0f) * box.halfDepth;
      corner[i] = vertex(box.x + cs * u - sn * v, i & 4 ? box.height : 0.0f, box.z + sn * u + cs * v);
    }
    // Each face lists its corners in order around the edge, because the loop below splits it along
    // the diagonal from the first corner to the third.
    const int faces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
      tris->insert(tris->end(),
                   {corner[f[0]], corner[f[1]], corner[f[2]], corner[f[0]], corner[f[2]], corner[f[3]]});
  }
}

// Runs Recast's solo mesh steps from triangles to Detour tile data. The caller owns the returned
// mesh and releases it with dtFreeNavMesh.
dtNavMesh* BuildNavMesh(const std::vector<Box>& boxes) {
  std::vector<float> verts;
  std::vector<int> tris;
  SceneTriangles(boxes, &verts, &tris);
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = 0.3f;
  cfg.ch = 0.2f;
  cfg.walkableSlopeAngle = 45.0f;
  // Recast takes these limits in voxels: 2.0 m of headroom is 10 cells, a 0.9 m climb is 4 cells
  // and a 0.6 m radius is 2 cells. Headroom and radius round up and climb rounds down, so the
  // voxel limits are never looser than the metres.
  cfg.walkableHeight = static_cast<int>(std::ceil(2.0f / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(0.9f / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(0.6f / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are in cells of 0.3 x 0.3 m: regions below 64 cells, about 5.8 m2, may be dropped, and
  // those below 400 cells, 36 m2, are merged into neighbours where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;
  const int ntris = static_cast<int>(tris.size() / 3), nverts = static_cast<int>(verts.size() / 3);
  rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  rcHeightfield* solid = rcAllocHeightfield();
  rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  // Zero is Recast's null area. The marking call sets only walkable triangles and leaves the rest
  // as they are, so the array has to start cleared.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                          areas.data());
  rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                       cfg.walkableClimb);
  // The filters change the walkable marks on the solid spans, so they must finish before the
  // compact heightfield is built from them.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
  rcFreeHeightField(solid);
  for (const Box& box : boxes) {
    float poly[12];
    const float cs = std::cos(box.yaw), sn = std::sin(box.yaw);
    for (int i = 0; i < 4; ++i) {
      // Corners go around the outline here, unlike the bit numbering in SceneTriangles, because
      // the area call expects a polygon's outline.
      const float u = (i == 1 || i == 2 ? 1.0f : -1.0f) * box.halfWidth,
                  v = (i >= 2 ? 1.0f : -1.0f) * box.halfDepth;
      poly[i * 3] = box.x + cs * u - sn * v;
      poly[i * 3 + 1] = 0.0f;
      poly[i * 3 + 2] = box.z + sn * u + cs * v;
    }
    // The height range runs from 1 m below the floor to 1 m above the box, so the floor under it
    // and its top are both excluded. This must precede the erosion, which then keeps the walkable
    // area 2 cells, or 0.6 m, away from the footprint as well.
    rcMarkConvexPolyArea(&ctx, poly, 4, -1.0f, box.height + 1.0f, RC_NULL_AREA, *chf);
  }
  rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  // The region builder works from the distance field, so this has to come first, and after the
  // last change to the areas.
  rcBuildDistanceField(&ctx, *chf);
  rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
  rcContourSet* contours = rcAllocContourSet();
  rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours);
  rcPolyMesh* mesh = rcAllocPolyMesh();
  rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh);
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(contours);
  // Detour's default filter accepts a polygon only if its flags share a bit with the include mask,
  // so polygons left at zero would never be found or crossed.
  for (int i = 0; i < mesh->npolys; ++i) mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
  dtNavMeshCreateParams params{};
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Unlike the settings in cfg, these are in world units, so the metres are given directly.
  params.walkableHeight = 2.0f;
  params.walkableRadius = 0.6f;
  params.walkableClimb = 0.9f;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  dtCreateNavMeshData(&params, &data, &size);
  // The tile data is a separate buffer with its own copy of the geometry. Until that call returns,
  // params points into these two meshes, so they can't be freed earlier.
  rcFreePolyMesh(mesh);
  rcFreePolyMeshDetail(detail);
  dtNavMesh* navMesh = dtAllocNavMesh();
  // The flag hands the data buffer to the navmesh, which frees it with the tile, so it must not be
  // freed here.
  navMesh->init(data, size, DT_TILE_FREE_DATA);
  return navMesh;
}

void BM_DetourFindPathScene(benchmark::State& state) {
  const std::vector<Box> boxes = MakeBoxes();
  dtNavMesh* navMesh = BuildNavMesh(boxes);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  // The second argument is the size of the search node pool. A search that uses up the pool gives
  // only a partial path, so a small value would distort the times.
  query->init(navMesh, 65535);
  dtQueryFilter filter;
  // Components over the polygons' links, once.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(navMesh)->getTile(0);
  std::vector<int32_t> component(static_cast<size_t>(tile->header->polyCount), -1);
  // The label advances with every polygon, so labels have gaps. That does no harm, as they are
  // only compared for equality.
  for (int32_t start = 0, label = 0; start < tile->header->polyCount; ++start, ++label) {
    if (component[start] >= 0) continue;
    std::vector<int32_t> stack{start};
    component[start] = label;
    while (!stack.empty()) {
      const dtPoly& poly = tile->polys[stack.back()];
      stack.pop_back();
      for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        // The mesh has a single tile, so the polygon part of the reference is enough to index the
        // labels.
        const auto t = static_cast<int32_t>(navMesh->decodePolyIdPoly(tile->links[l].ref));
        if (component[t] < 0) {
          component[t] = label;
          stack.push_back(t);
        }
      }
    }
  }
  std::mt19937 random(kSceneSeed + 1);
  std::uniform_real_distribution<float> floor(0.0f, kFloor);
  // Half extents of the search box: a point with no polygon within reach of 2 m sideways and 4 m
  // vertically gets reference 0 and is rejected below.
  const float extents[3] = {2.0f, 4.0f, 2.0f};
  struct Pair {
    dtPolyRef a, b;
    float pa[3], pb[3];
  };
  std::vector<Pair> pairs;
  while (pairs.size() < kPairs) {
    // Cleared so that a lookup that finds nothing leaves the reference at 0, which the test below
    // takes as no polygon.
    Pair p{};
    const float ca[3] = {floor(random), 0.0f, floor(random)}, cb[3] = {floor(random), 0.0f, floor(random)};
    query->findNearestPoly(ca, extents, &filter, &p.a, p.pa);
    query->findNearestPoly(cb, extents, &filter, &p.b, p.pb);
    if (p.a == 0 || p.b == 0) continue;
    if (component[navMesh->decodePolyIdPoly(p.a)] != component[navMesh->decodePolyIdPoly(p.b)]) continue;
    pairs.push_back(p);
  }
  std::vector<dtPolyRef> path(4096);
  for (auto _ : state) {
    std::vector<double> micros;
    double polys = 0.0;
    for (const Pair& p : pairs) {
      int count = 0;
      const auto start = std::chrono::steady_clock::now();
      // The capacity must match the size of path. The search starts and ends at the points snapped
      // onto the polygons, and the snapping itself was done before timing.
      query->findPath(p.a, p.b, p.pa, p.pb, &filter, path.data(), &count, 4096);
      micros.push_back(Micros(start, std::chrono::steady_clock::now()));
      polys += count;
    }
    const Figures f = Summarise(micros, polys);
    state.counters["detour_findpath_median_us"] = f.median;
    state.counters["detour_findpath_p95_us"] = f.p95;
    state.counters["detour_path_mean_polys"] = f.meanNodes;
  }
  // The tile belongs to the navmesh, so its polygon count is read before the mesh is freed. The
  // query refers to the mesh as well and is released first.
  state.counters["detour_polys"] = tile->header->polyCount;
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(navMesh);
}
BENCHMARK(BM_DetourFindPathScene)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
