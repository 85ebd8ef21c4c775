// A rigid body's debug lines: a wire shape in the colour of its state and, for each
// contact point of its clusters, a small cross and the cluster normal.

#include <cmath>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "engine/physics/dynamics/Kovan_Physics_RenderHooks.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"
#include "engine/physics/mpr/Kovan_Physics_SphereSet.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"

namespace {

// One set of hooks serves every body. It is held by value, and WorthDrawing tests its pointers
// before any line is drawn.
Kovan_Physics_RenderHooks g_xHooks;

// Squared so that the distance test needs no square root: 2500 is 50 units from the camera.
constexpr float kDrawDistanceSquared = 2500.0f;
constexpr int kSphereRings = 9;
// With nine rings of 16 segments a sphere costs 144 lines, and a set of four spheres 576.
constexpr int kRingSegments = 16;
constexpr float kContactCrossHalfLength = 0.025f;
constexpr float kContactNormalLength = 0.1f;
constexpr float kPi = 3.14159265f;

// Nothing masks the channels, so each must stay within 0 to 255 or it spills into its neighbour.
// Argb(255, 255, 255, 0) gives 0xFFFFFF00.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr uint32_t kContactColour = Argb(255, 255, 255, 0);
// The same magenta as a sleeping body's shape, just as the contact yellow is also the character
// colour; tell them apart by what is drawn.
constexpr uint32_t kEnvironmentEdgeColour = Argb(255, 255, 0, 255);

// The first match wins, so the order is a priority: a disabled static body shows dark blue, not
// green. Red is left for an awake body that is none of the others.
uint32_t StateColour(const Kovan_Physics_RigidBody& body) {
  if (body.IsDisabled()) return Argb(255, 0, 0, 127);
  if (body.IsStatic()) return Argb(255, 0, 255, 0);
  if (body.IsAsleep()) return Argb(255, 255, 0, 255);
  if (body.Has(Kovan_Physics_BodyFlag::kKinematic)) return Argb(255, 0, 255, 255);
  if (body.IsCharacter()) return Argb(255, 255, 255, 0);
  return Argb(255, 255, 0, 0);
}

// Calls the hook without a null test, so it may run only after WorthDrawing has returned true.
void Line(const float a[3], const float b[3], uint32_t colour) { g_xHooks.drawLine(a, b, colour); }

bool WorthDrawing(const Kovan_Physics_RigidBody& body) {
  if (g_xHooks.drawLine == nullptr || g_xHooks.isBoundsVisible == nullptr) return false;
  if (!g_xHooks.isBoundsVisible(body.m_xWorldBox)) return false;
  float camera[3] = {0, 0, 0};
  // The camera hook is optional; without it the distance is measured from the world origin.
  if (g_xHooks.getCameraPosition != nullptr) g_xHooks.getCameraPosition(camera);
  const float d[3] = {body.m_xCentre.x - camera[0], body.m_xCentre.y - camera[1],
                      body.m_xCentre.z - camera[2]};
  // Measured to the body's centre, not its box, so a large body disappears as a whole once its
  // centre is more than 50 units away.
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= kDrawDistanceSquared;
}

void Point(const Kovan_Vector4& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Rings of constant latitude about the body's y axis, turned by its orientation.
void DrawWireSphere(const Kovan_Physics_RigidBody& body, const Kovan_Vector4& centre, float radius,
                    uint32_t colour) {
  const Kovan_Physics_Rows& m = body.m_axOrientation;
  // Each world component is one orientation row dotted with the local point, then moved to the
  // sphere's centre, which for a sphere set is not the body's centre.
  auto toWorld = [&](float lx, float ly, float lz, float out[3]) {
    out[0] = centre.x + m[0].x * lx + m[0].y * ly + m[0].z * lz;
    out[1] = centre.y + m[1].x * lx + m[1].y * ly + m[1].z * lz;
    out[2] = centre.z + m[2].x * lx + m[2].y * ly + m[2].z * lz;
  };
  for (int ring = 0; ring < kSphereRings; ++ring) {
    // The +1 on both sides leaves out the poles, where a ring would shrink to a point: ring 0 lies
    // at -72 degrees, ring 4 on the equator and ring 8 at 72.
    const float latitude = -kPi / 2 + kPi * static_cast<float>(ring + 1) / (kSphereRings + 1);
    const float y = radius * std::sin(latitude), ringRadius = radius * std::cos(latitude);
    float previous[3];
    toWorld(ringRadius, y, 0.0f, previous);
    // Runs up to and including the last segment, whose angle is a full turn, so the ring closes on
    // its starting point.
    for (int segment = 1; segment <= kRingSegments; ++segment) {
      const float angle = 2.0f * kPi * static_cast<float>(segment) / kRingSegments;
      float next[3];
      toWorld(ringRadius * std::cos(angle), y, ringRadius * std::sin(angle), next);
      Line(previous, next, colour);
      for (int i = 0; i < 3; ++i) previous[i] = next[i];
    }
  }
}

// The polyhedron's edges between the body's world vertices, refreshed first: a body
// placed since its last step has not moved them yet.
void DrawPolyhedronEdges(const Kovan_Physics_RigidBody& body, uint32_t colour) {
  const Kovan_Physics_Polyhedron* polyhedron = body.m_pShape->m_pPolyhedron;
  if (polyhedron == nullptr || body.m_pxWorldVertices == nullptr) return;
  // Writes into the body's own vertex buffer although the body is const here, so drawing must not
  // overlap other use of that buffer.
  body.FillWorldVertices(body.m_pxWorldVertices);
  for (uint32_t i = 0; i < polyhedron->m_uEdgeCount; ++i) {
    const Kovan_Physics_PolyhedronEdge& edge = polyhedron->m_pxEdges[i];
    if (edge.first >= polyhedron->m_uVertexCount || edge.second >= polyhedron->m_uVertexCount) continue;
    float a[3], b[3];
    Point(body.m_pxWorldVertices[edge.first], a);
    Point(body.m_pxWorldVertices[edge.second], b);
    Line(a, b, colour);
  }
}

void DrawSphereSet(const Kovan_Physics_RigidBody& body, uint32_t colour) {
  Kovan_Physics_SphereSet set;
  set.FromBody(body);
  // The second bound keeps the loop to four centres whatever the count says.
  for (uint32_t i = 0; i < set.count && i < 4; ++i) DrawWireSphere(body, set.centres[i], set.radius, colour);
}

// The mesh is in body space about the shape's centre offset.
void DrawMeshTriangles(const Kovan_Physics_RigidBody& body, uint32_t colour) {
  const Kovan_PolyMesh* mesh = body.m_pShape->m_pMesh;
  if (mesh == nullptr) return;
  const Kovan_Physics_Rows& m = body.m_axOrientation;
  const Kovan_Vector4& offset = body.m_pShape->m_xCentreOffset;
  float centre[3];
  Point(body.m_xCentre, centre);
  // The offset comes off before the turn because m_xCentre is the world position of that offset
  // point: a corner equal to the offset lands exactly on m_xCentre.
  auto toWorld = [&](const float* local, float out[3]) {
    const float l[3] = {local[0] - offset.x, local[1] - offset.y, local[2] - offset.z};
    for (int row = 0; row < 3; ++row) out[row] = centre[row] + m[row].x * l[0] + m[row].y * l[1] + m[row].z * l[2];
  };
  for (uint32_t face = 0; face < mesh->GetFaceCount(); ++face) {
    // Room for four corners of three floats, the most a face may return.
    float corners[12];
    const int count = mesh->GetFaceCorners(corners, face);
    for (int i = 0; i < count; ++i) {
      float a[3], b[3];
      toWorld(&corners[i * 3], a);
      // The modulo closes the outline: three corners give edges 0-1, 1-2 and 2-0. A count of zero
      // never reaches it.
      toWorld(&corners[((i + 1) % count) * 3], b);
      Line(a, b, colour);
    }
  }
}

void DrawEnvironmentEdges(const Kovan_Physics_RigidBody& body) {
  const Kovan_Physics_Environment& environment = Kovan_Physics_GetEnvironment();
  for (const Kovan_Physics_CachedEdge* edge = body.m_xEnvironmentCache.GetEdges(); edge != nullptr;
       edge = edge->m_pxNext) {
    // A cached vertex packs its mesh index in the high 16 bits and its vertex index in the low 16:
    // 0x00020005 is vertex 5 of mesh 2.
    const uint32_t meshA = edge->m_uVertexA >> 16, meshB = edge->m_uVertexB >> 16;
    if (meshA >= environment.GetMeshCount() || meshB >= environment.GetMeshCount()) continue;
    float a[3], b[3];
    Point(environment.GetVertex(meshA, edge->m_uVertexA & 0xFFFF), a);
    Point(environment.GetVertex(meshB, edge->m_uVertexB & 0xFFFF), b);
    Line(a, b, kEnvironmentEdgeColour);
  }
}

void DrawContacts(const Kovan_Physics_RigidBody& body) {
  for (const Kovan_Physics_ContactCluster* cluster = body.m_pClusters; cluster != nullptr;
       cluster = cluster->m_pNext) {
    for (uint32_t i = 0; i < cluster->m_uPointCount && i < kKovanClusterMostPoints; ++i) {
      const float p[3] = {cluster->m_axPoints[i].x, cluster->m_axPoints[i].y, cluster->m_axPoints[i].z};
      // The cross follows the world axes, not the body's, and each arm is 0.05 long from end to
      // end.
      for (int axis = 0; axis < 3; ++axis) {
        float a[3] = {p[0], p[1], p[2]}, b[3] = {p[0], p[1], p[2]};
        a[axis] -= kContactCrossHalfLength;
        b[axis] += kContactCrossHalfLength;
        Line(a, b, kContactColour);
      }
      // All points of a cluster share its normal, so their normal lines run parallel.
      const float n[3] = {p[0] + cluster->m_xNormal.x * kContactNormalLength,
                          p[1] + cluster->m_xNormal.y * kContactNormalLength,
                          p[2] + cluster->m_xNormal.z * kContactNormalLength};
      Line(p, n, kContactColour);
    }
  }
}

}  // namespace

// Copies the struct, so the caller's own may go away, but the functions it points to must stay
// callable until the hooks are replaced or cleared.
void Kovan_Physics_SetRenderHooks(const Kovan_Physics_RenderHooks& hooks) { g_xHooks = hooks; }
void Kovan_Physics_ClearRenderHooks() { g_xHooks = Kovan_Physics_RenderHooks(); }
// Refers to the live hooks, so a later set or clear shows through it.
const Kovan_Physics_RenderHooks& Kovan_Physics_GetRenderHooks() { return g_xHooks; }

void Kovan_Physics_RigidBody::DrawDebug() const {
  if (!WorthDrawing(*this)) return;
  const uint32_t colour = StateColour(*this);
  // Guards the shape helpers, which read m_pShape without a test. A body without a shape still
  // gets its contacts and environment edges.
  if (m_pShape != nullptr) {
    switch (m_iShapeMode) {
      case kKovanShapeBox: DrawPolyhedronEdges(*this, colour); break;
      case kKovanShapeSphere: DrawWireSphere(*this, m_xCentre, m_pShape->LargestHalfExtent(), colour); break;
      case kKovanShapeMultiSphere: DrawSphereSet(*this, colour); break;
      case kKovanShapeMesh: DrawMeshTriangles(*this, colour); break;
      default: break;
    }
  }
  // The solver renews clusters only for bodies that are neither fixed nor asleep, so a sleeping
  // body may still show those of its last awake solve.
  DrawContacts(*this);
  DrawEnvironmentEdges(*this);
}
