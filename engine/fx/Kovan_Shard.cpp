/*
 * Turns a broken pane into a set of independent triangles and simulates them until their life runs
 * out. A break builds the grid in pane coordinates, gives each triangle world positions,
 * velocities and a start delay, and appends the set to one global list. Updates gather frame time
 * and step each set in larger slices; an emptied set is only flagged, and the next render call
 * erases it before drawing. Initialisation must have made the vertex declaration, or nothing is
 * drawn.
 */
#include "engine/fx/Kovan_Shard.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"

namespace {

constexpr int32_t kMaxShards = 50;
constexpr int32_t kLeastLines = 3;
constexpr float kStartDensity = 2.0f;
constexpr float kDensityStep = 0.75f;
constexpr float kLife = 5.0f;
constexpr float kJitterShare = 0.45f;
constexpr float kThrow = 12.5f;
constexpr float kNearZone = 0.25f;
constexpr float kGravity = 13.0f;
constexpr float kStepInterval = 0.04f;
constexpr float kLeastMove = 1e-6f;
constexpr float kTearSpeed = 10.0f;
constexpr float kSettleSpeed = 0.75f;
constexpr float kDrag = 0.025f;
constexpr int32_t kAlphaBlend = 1;

enum class Model { Impact, Burst };

struct Impact {
  Model m_eModel;
  float m_fX, m_fY;
  Kovan_Vector3 m_xDirection;  // in pane space
  float m_fStrength;
};

struct Shards {
  std::vector<Kovan_ShardSet> m_axSets;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
};

Shards& TheShards() {
  static Shards shards;
  return shards;
}

float Uniform() { return Kovan_Random_Global().NextUnit(); }

// The pull is strongest half a pane away and fades to nothing at the impact itself and at distance
// 1. With t = 0.5 and c = 0.25 the line moves to 0.40625. The order of the lines is kept, and
// their spacing shrinks to about half near the impact.
float MoveTowards(float t, float c) { return t + (c - t) * (1.0f - std::fabs(c - t)) * 0.5f; }

// Lines 0 .. count; the interior ones drawn towards the impact coordinate.
std::vector<float> Lines(int32_t count, float impact) {
  std::vector<float> lines(static_cast<size_t>(count) + 1);
  for (int32_t k = 0; k <= count; ++k)
    lines[k] = k == count ? 1.0f : MoveTowards(static_cast<float>(k) / static_cast<float>(count), impact);
  // The first and last lines are pinned to exactly 0 and 1, so the shards cover the whole pane.
  lines[0] = 0.0f;
  return lines;
}

float Jitter(const std::vector<float>& lines, int32_t k) {
  const float low = lines[k] - kJitterShare * (lines[k] - lines[k - 1]);
  const float high = lines[k] + kJitterShare * (lines[k + 1] - lines[k]);
  return low + Uniform() * (high - low);
}

struct Grid {
  int32_t m_iColumns, m_iRows;
  std::vector<Kovan_Vector2> m_axPoints;  // (columns + 1) x (rows + 1), row by row
  const Kovan_Vector2& At(int32_t k, int32_t j) const { return m_axPoints[j * (m_iColumns + 1) + k]; }
};

Grid MakeGrid(float width, float height, const Impact& impact) {
  Grid grid{};
  Kovan_Shard_GridSize(width, height, &grid.m_iColumns, &grid.m_iRows);
  const std::vector<float> columns = Lines(grid.m_iColumns, impact.m_fX);
  const std::vector<float> rows = Lines(grid.m_iRows, impact.m_fY);
  for (int32_t j = 0; j <= grid.m_iRows; ++j) {
    for (int32_t k = 0; k <= grid.m_iColumns; ++k) {
      Kovan_Vector2 point{columns[k], rows[j]};
      // Border points stay put to preserve the pane's outline. Interior points are drawn once and
      // shared by the cells around them, so the triangles start without gaps.
      if (k > 0 && k < grid.m_iColumns && j > 0 && j < grid.m_iRows) {
        point.x = Jitter(columns, k);
        point.y = Jitter(rows, j);
      }
      grid.m_axPoints.push_back(point);
    }
  }
  return grid;
}

float SquaredDistance(const Kovan_Vector2& p, const Impact& impact) {
  const float dx = p.x - impact.m_fX, dy = p.y - impact.m_fY;
  return dx * dx + dy * dy;
}

// Falls from 5 at the impact and passes the near-zone limit of 0.25 at a squared distance of about
// 0.0214, which is roughly 0.146 in pane units.
float NearZoneSpeed(float squaredDistance) { return 5.0f - 222.222f * squaredDistance; }

Kovan_Vector3 Normalised(Kovan_Vector3 v) {
  v.Normalise();
  return v;
}

// The result is in pane axes but not scaled by the pane's size. Each call draws its own factor f,
// nominally 0.75 to 1.25, so a grid point shared by several triangles gets a different velocity in
// each and they come apart.
Kovan_Vector3 PaneVelocity(const Kovan_Vector2& p, const Impact& impact) {
  const float f = 1.25f - 0.5f * Uniform();
  const float s = impact.m_fStrength * kThrow;
  if (impact.m_eModel == Model::Burst) {
    const float dx = p.x - 0.5f, dy = p.y - 0.5f;
    const Kovan_Vector3 v{dx, dy, (1.25f - dx - dy) * impact.m_xDirection.z};
    // The speed peaks at the centre, where the bracket is 1, drops to 0.5 at the middle of an edge
    // and reaches 0 at the pane's corners.
    const float speed = f * (2.0f * p.x * (1.0f - p.x) + 2.0f * p.y * (1.0f - p.y)) * s;
    return Normalised(v) * speed;
  }
  const float q = SquaredDistance(p, impact);
  const float k = NearZoneSpeed(q);
  if (k > kNearZone) return Normalised(impact.m_xDirection) * (k * s * f);
  // Beyond the near zone the push is straight along the normal, on the side the impact heads for,
  // and dies out at distance 0.5. At distance 0.25 with strength 1 and f = 1 it is 0.1785 x 12.5,
  // about 2.2.
  const float speed = std::max(0.0f, f * (0.357f - 0.714f * std::sqrt(q)));
  const float side = impact.m_xDirection.z < 0.0f ? -1.0f : 1.0f;
  return Kovan_Vector3{0.0f, 0.0f, side} * (speed * s);
}

// The smallest distance of a corner from the impact, when none is in the near zone.
float StartDelay(const Kovan_Vector2 (&corners)[3], const Impact& impact) {
  if (impact.m_eModel == Model::Burst) return 0.0f;
  float least = 0.0f;
  for (int c = 0; c < 3; ++c) {
    const float q = SquaredDistance(corners[c], impact);
    // One corner in the near zone is enough to release the whole triangle at once.
    if (NearZoneSpeed(q) > kNearZone) return 0.0f;
    least = c == 0 ? std::sqrt(q) : std::min(least, std::sqrt(q));
  }
  // The distance in pane units is used directly as seconds, so the break spreads outwards: a
  // nearest corner at 0.3 waits between 0.25 and 0.35. Near-zone corners were ruled out above, so
  // the jitter can't make this negative.
  return least + (Uniform() * 0.1f - 0.05f);
}

Kovan_Shard MakeShard(const Kovan_GlassPane& pane, const Kovan_Vector2 (&corners)[3], const Impact& impact) {
  Kovan_Shard shard;
  shard.m_fLife = kLife;
  // The pane's size is folded into the axes, so unit coordinates map straight to world positions.
  // Velocities below are only rotated.
  const Kovan_Vector3 across = pane.m_xOrientation.GetColumn(0) * pane.m_fWidth;
  const Kovan_Vector3 up = pane.m_xOrientation.GetColumn(1) * pane.m_fHeight;
  for (int c = 0; c < 3; ++c) {
    const Kovan_Vector2& p = corners[c];
    shard.m_axPosition[c] = pane.m_xPosition + across * p.x + up * p.y;
    shard.m_afU[c] = pane.m_afU[0] + (pane.m_afU[1] - pane.m_afU[0]) * p.x;
    shard.m_afV[c] = pane.m_afV[0] + (pane.m_afV[1] - pane.m_afV[0]) * p.y;
    shard.m_axVelocity[c] = pane.m_xOrientation.MultiplyVector(PaneVelocity(p, impact));
  }
  for (int e = 0; e < 3; ++e) shard.m_afEdge[e] = (shard.m_axPosition[(e + 1) % 3] - shard.m_axPosition[e]).Length();
  shard.m_fStartDelay = StartDelay(corners, impact);
  return shard;
}

void Extend(float (&bounds)[6], const Kovan_Vector3& p) {
  const float axes[3] = {p.x, p.y, p.z};
  for (int a = 0; a < 3; ++a) {
    bounds[2 * a] = std::min(bounds[2 * a], axes[a]);
    bounds[2 * a + 1] = std::max(bounds[2 * a + 1], axes[a]);
  }
}

// Inverted limits let the first point set both ends of each axis. They have to be followed by at
// least one Extend to describe a box.
void ResetBounds(float (&bounds)[6]) {
  for (int a = 0; a < 3; ++a) {
    bounds[2 * a] = 3.4e38f;
    bounds[2 * a + 1] = -3.4e38f;
  }
}

void Shatter(const Kovan_GlassPane& pane, const Impact& impact) {
  const Grid grid = MakeGrid(pane.m_fWidth, pane.m_fHeight, impact);
  Kovan_ShardSet set;
  // The pane's bit 0 becomes bit 1 here, because bit 0 of a set means finished.
  set.m_uFlags = (pane.m_uFlags & 1u) != 0 ? 2u : 0u;
  set.m_uColour = pane.m_uColour;
  set.m_iTexture = pane.m_iTexture;
  ResetBounds(set.m_afBounds);
  for (int32_t j = 0; j < grid.m_iRows; ++j) {
    for (int32_t k = 0; k < grid.m_iColumns; ++k) {
      const Kovan_Vector2 &a = grid.At(k, j), &b = grid.At(k + 1, j), &c = grid.At(k + 1, j + 1),
                          &d = grid.At(k, j + 1);
      // A random bit picks the cell's diagonal: either a-b-c with a-c-d, or a-b-d with b-c-d. Both
      // choices cover the cell exactly.
      const bool otherDiagonal = (Kovan_Random_Global().Next() & 1u) != 0;
      const Kovan_Vector2 first[3] = {a, b, otherDiagonal ? d : c};
      const Kovan_Vector2 second[3] = {otherDiagonal ? b : a, c, d};
      for (const auto* corners : {&first, &second}) {
        // The grid yields at most 50 triangles, so this limit of 64 is a backstop.
        if (static_cast<int32_t>(set.m_axShards.size()) == kKovanShardsPerSet) break;
        set.m_axShards.push_back(MakeShard(pane, *corners, impact));
        for (const Kovan_Vector3& p : set.m_axShards.back().m_axPosition) Extend(set.m_afBounds, p);
      }
    }
  }
  TheShards().m_axSets.push_back(std::move(set));
}

// The transpose serves as the inverse, which requires an orientation that is a pure rotation.
Kovan_Vector3 ToPane(const Kovan_GlassPane& pane, const Kovan_Vector3& world) {
  return pane.m_xOrientation.Transposed().MultiplyVector(world);
}

// The order matters: positions move with the velocity of the previous step, then the velocities
// are damped, evened out and tested for rest, and gravity comes last for the next step.
void MoveVertices(Kovan_Shard& shard, float dt) {
  int32_t moving[3];
  int32_t movingCount = 0;
  for (int c = 0; c < 3; ++c) {
    Kovan_Vector3& v = shard.m_axVelocity[c];
    const Kovan_Vector3 displacement = v * dt;
    shard.m_axPosition[c] = shard.m_axPosition[c] + displacement;
    // Compares squared lengths, so the limit is a move of 0.001 units in this step. Above it the
    // sideways speed halves on every step while y is untouched, so shards soon drop almost
    // straight down.
    if (displacement.LengthSquared() >= kLeastMove) {
      moving[movingCount++] = c;
      v.x *= 0.5f;
      v.z *= 0.5f;
    } else {
      v = Normalised(displacement) * (v.Length() * (1.0f - kDrag * dt));
    }
  }
  for (int e = 0; e < 3; ++e) {
    Kovan_Vector3 &first = shard.m_axVelocity[e], &second = shard.m_axVelocity[(e + 1) % 3];
    const Kovan_Vector3 difference = second - first;
    if (difference.Length() <= kTearSpeed) continue;
    // Corners that differ by more than 10 each give way by a quarter of the difference, which
    // halves it: 12 becomes 6. Later edges see the values already changed by earlier ones.
    first = first + difference * 0.25f;
    second = second - difference * 0.25f;
  }
  if (movingCount >= 2 && shard.m_axVelocity[moving[0]].LengthSquared() +
                                  shard.m_axVelocity[moving[1]].LengthSquared() <
                              kSettleSpeed)
    shard.m_fStartDelay = shard.m_fLife;
  // Gravity is added, so positive y points down.
  for (Kovan_Vector3& v : shard.m_axVelocity) v.y += kGravity * dt;
}

void StepSet(Kovan_ShardSet& set, float dt) {
  ResetBounds(set.m_afBounds);
  std::vector<Kovan_Shard>& shards = set.m_axShards;
  for (size_t i = 0; i < shards.size();) {
    Kovan_Shard& shard = shards[i];
    if (shard.m_fStartDelay <= 0.0f) MoveVertices(shard, dt);
    // Waiting and resting shards count towards the bounds too, since they are still drawn.
    for (const Kovan_Vector3& p : shard.m_axPosition) Extend(set.m_afBounds, p);
    shard.m_fLife -= dt;
    shard.m_fStartDelay -= dt;
    if (shard.m_fLife > 0.0f) {
      ++i;
      continue;
    }
    // The last shard fills the gap and the index stays where it is, so the moved shard gets its
    // own step in this pass.
    shard = shards.back();
    shards.pop_back();
  }
  if (shards.empty()) {
    set.m_uFlags |= 1u;
  } else if (shards.front().m_fLife < set.m_fFadeTime) {
    // Shards of a set start with equal lives and lose equal time, so the first one speaks for them
    // all. With 0.3 seconds left of a 0.75 second fade the value is 0.6.
    set.m_fFade = (set.m_fFadeTime - shards.front().m_fLife) / set.m_fFadeTime;
  }
}

struct ShardVertex {
  float m_afPosition[3];
  float m_afColour[4];
  float m_afTexcoord[4];
};

void DrawSet(IDirect3DDevice9* device, const Kovan_ShardSet& set) {
  // The faded alpha is rounded to whole byte steps: 255 at a fade of 0.6 gives 102, or 0.4.
  const float alpha = std::nearbyint(static_cast<float>(set.m_uColour >> 24) * (1.0f - set.m_fFade));
  const float colour[4] = {static_cast<float>((set.m_uColour >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((set.m_uColour >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(set.m_uColour & 0xFF) / 255.0f, alpha / 255.0f};
  device->SetTexture(0, Kovan_PC_GetTexture(set.m_iTexture));
  for (const Kovan_Shard& shard : set.m_axShards) {
    ShardVertex corners[3];
    for (int c = 0; c < 3; ++c) {
      const Kovan_Vector3& p = shard.m_axPosition[c];
      corners[c] = {{p.x, p.y, p.z}, {colour[0], colour[1], colour[2], colour[3]}, {shard.m_afU[c], shard.m_afV[c]}};
    }
    // Both windings, so the shard shows from either side.
    const ShardVertex both[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[1]};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, both, sizeof(ShardVertex));
  }
}

bool AnyViewSees(const Kovan_ShardSet& set) {
  const float centre[3] = {(set.m_afBounds[0] + set.m_afBounds[1]) * 0.5f,
                           (set.m_afBounds[2] + set.m_afBounds[3]) * 0.5f,
                           (set.m_afBounds[4] + set.m_afBounds[5]) * 0.5f};
  const float dx = set.m_afBounds[1] - set.m_afBounds[0], dy = set.m_afBounds[3] - set.m_afBounds[2],
              dz = set.m_afBounds[5] - set.m_afBounds[4];
  // Half the box's diagonal gives a sphere that encloses the box, so the test may keep a set that
  // is just out of view but doesn't drop one for its corners.
  const float radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
  bool seen = false;
  Kovan_SFX_ForEachView([&](int32_t, const Kovan_RenderCamera&) {
    seen = seen || Kovan_RenderCamera_SphereInFrustum(centre, radius);
  });
  return seen;
}

void CreateDeclaration() { Kovan_SFX_MakeColouredTexturedDeclaration(&TheShards().m_pxDeclaration); }

}  // namespace

void Kovan_Shard_GridSize(float width, float height, int32_t* columns, int32_t* rows) {
  float density = kStartDensity;
  for (;;) {
    *columns = std::max(kLeastLines, static_cast<int32_t>(width * density));
    *rows = std::max(kLeastLines, static_cast<int32_t>(height * density));
    // The loop ends because the minimum of 3 x 3 lines makes only 18 triangles. A 4 x 2 pane
    // starts at 8 x 4, which is 64 triangles, and settles at density 1.5 with 6 x 3, which is 36.
    if (*columns * *rows * 2 <= kMaxShards) return;
    density *= kDensityStep;
  }
}

void Kovan_Shard_Break(const Kovan_GlassPane& pane, float strength, float impactX, float impactY,
                       const Kovan_Vector3& direction) {
  // The direction need not be of unit length: it is normalised near the impact, and elsewhere only
  // the sign of its normal component counts.
  Shatter(pane, {Model::Impact, impactX, impactY, ToPane(pane, direction), strength});
}

void Kovan_Shard_BreakAll(const Kovan_GlassPane& pane, float strength, bool front) {
  const Kovan_Vector3 normal = pane.m_xOrientation.GetColumn(2);
  Shatter(pane, {Model::Burst, 0.5f, 0.5f, ToPane(pane, front ? normal : -normal), strength});
}

void Kovan_Shard_UpdateAll() {
  const Kovan_PFX_FrameTimes times = Kovan_PFX_GetFrameTimes();
  for (Kovan_ShardSet& set : TheShards().m_axSets) {
    if ((set.m_uFlags & 1u) != 0) continue;
    set.m_fAccumulated += times.m_fDelta;
    // The interval shrinks with the time scale, so slow motion still steps often enough to look
    // smooth. The test against zero covers a scale of 0, where the interval is 0 as well and a
    // step would have no length.
    if (set.m_fAccumulated <= 0.0f || set.m_fAccumulated < kStepInterval * times.m_fTimeScale) continue;
    // The whole accumulated time is used, not a fixed 0.04: at 60 frames a second a step comes
    // every third frame and lasts about 0.05.
    const float dt = set.m_fAccumulated;
    set.m_fAccumulated = 0.0f;
    StepSet(set, dt);
  }
}

void Kovan_Shard_RenderAll() {
  std::vector<Kovan_ShardSet>& sets = TheShards().m_axSets;
  // Erasing comes before the early return, so finished sets go even when there is no device to
  // draw with.
  std::erase_if(sets, [](const Kovan_ShardSet& set) { return (set.m_uFlags & 1u) != 0; });
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (sets.empty() || device == nullptr || TheShards().m_pxDeclaration == nullptr) return;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetBlendMode(kAlphaBlend);
  states.SetDepthTest(true);
  // Blended shards test against the scene's depth but don't write it, so they can't hide one
  // another; writing is turned on again at the end.
  states.SetDepthWrite(false);
  device->SetVertexDeclaration(TheShards().m_pxDeclaration);
  const Kovan_SFX_Programs programs(device, Kovan_SFX_VertexProgram::World);
  for (const Kovan_ShardSet& set : sets) {
    if (!AnyViewSees(set)) continue;
    Kovan_SFX_ForEachView([&](int32_t, const Kovan_RenderCamera&) {
      programs.SetView();
      DrawSet(device, set);
    });
  }
  states.SetDepthWrite(true);
}

void Kovan_Shard_Init() {
  TheShards().m_axSets.clear();
  CreateDeclaration();
}

// Drops the sets but keeps the declaration, so breaking and drawing can go on without another
// Init.
void Kovan_Shard_Reset() { TheShards().m_axSets.clear(); }

void Kovan_Shard_Shutdown() {
  TheShards().m_axSets.clear();
  Kovan_SFX_ReleaseDeclaration(&TheShards().m_pxDeclaration);
}

// The reference stays valid, but pointers to single sets don't outlast the next break or render
// call, which may move or erase them.
const std::vector<Kovan_ShardSet>& Kovan_Shard_GetSets() { return TheShards().m_axSets; }

int32_t Kovan_Shard_LiveShards() {
  int32_t live = 0;
  for (const Kovan_ShardSet& set : TheShards().m_axSets) live += static_cast<int32_t>(set.m_axShards.size());
  return live;
}
