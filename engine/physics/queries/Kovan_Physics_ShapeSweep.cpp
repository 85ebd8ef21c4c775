/*
 * Moves a shape by straight pieces. Perform builds a ShapeSweep over the request and the result,
 * and Run repeats Iterate until the motion is used up, a stop condition is met or the iteration
 * limit is reached. Each iteration places the box, lets the level and then the bodies shorten the
 * allowed distance, advances the result by that distance and has Slide turn the direction along
 * the last surface met. The result doubles as working state: its position places the next box and
 * its normal steers the slide.
 */
#include "engine/physics/queries/Kovan_Physics_ShapeSweep.h"

#include <algorithm>

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/mpr/Kovan_Physics_SphereSet.h"
#include "engine/physics/queries/Kovan_Physics_QueryCache.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"
#include "engine/physics/world/Kovan_Physics_SpatialGrid.h"

namespace {

using namespace Kovan_Physics_SweepOption;

constexpr int kMostIterations = 10;
// Distance kept between a stopped box and what stopped it.
constexpr float kSkin = 0.005f;
constexpr float kShortestRemainder = 1e-4f;
// Compared with the length of a formerly unit direction after the slide. A head-on hit leaves 1 -
// 1.01 = -0.01 along the normal, so its length of 0.01 ends the sweep.
constexpr float kShortestSlide = 0.1f;
// Sliding removes the into-surface part of the direction with one per cent more.
constexpr float kSlidePush = 1.01f;
// The y axis points down, so ground normals have a negative y; this value is a slope of 45
// degrees.
constexpr float kGroundNormalY = -0.7071f;
constexpr uint16_t kClimbableFace = 0x10;
// The y of the slide direction on a steep climbable face, before normalising.
constexpr float kClimbDirectionY = -30.0f;
// Results of the one-sided box-triangle test below this mean "overlapping at start".
constexpr float kOverlapResult = -0.1f;
constexpr uint32_t kNoTriangle = 0xFFFFFFFFu;

constexpr uint16_t kAnyBodies = kStaticBodies | kKinematicBodies | kCharacterBodies | kDynamicBodies;

class ShapeSweep {
 public:
  ShapeSweep(const Kovan_Physics_SweepRequest& request, Kovan_Physics_SweepResult& result)
      : m_xRequest(request), m_xResult(result), m_xCache(request.m_uExcludeFaceFlags, false) {}

  void Run() {
    m_xDirection = m_xRequest.m_xMotion;
    // Normalise3 makes the direction a unit vector and returns the length it had, so direction and
    // remaining distance are tracked apart from here on.
    m_fRemaining = m_xDirection.Normalise3();
    m_xDirection.w = 0.0f;
    m_xResult.m_xPosition = m_xRequest.m_xStart;
    m_xResult.m_xMoved = {};
    m_xResult.m_xNormal = {};
    // Zero motion, or a length that is NaN, leaves the result at the start with nothing moved.
    if (!(m_fRemaining > 0.0f)) return;
    for (int iteration = 1; iteration <= kMostIterations && m_fRemaining > 0.0f; ++iteration) {
      if (!Iterate()) return;
    }
  }

 private:
  // One straight piece and the slide after it; false when the sweep ends.
  bool Iterate() {
    // The hit is cleared for each piece, or Slide would read the face flags of an earlier surface.
    m_uHitTriangle = kNoTriangle;
    m_uHitFaceFlags = 0;
    m_xStep = m_xDirection * m_fRemaining;
    m_fAllowed = m_fRemaining;
    PlaceBox();
    if (m_xRequest.Has(kEnvironment) && !SweepEnvironment()) return false;
    // Bodies are skipped when the level already allows no movement; Slide then works from the
    // level contact alone.
    if (m_xRequest.Has(kAnyBodies) && m_fAllowed > 0.0f && !SweepBodies()) return false;
    if (m_fAllowed > 0.0f) {
      const Kovan_Vector4 piece = m_xDirection * m_fAllowed;
      m_xResult.m_xPosition = m_xResult.m_xPosition + piece;
      m_xResult.m_xMoved = m_xResult.m_xMoved + piece;
      m_fRemaining -= m_fAllowed;
    }
    // When nothing was hit, the piece used up the whole remainder, so the sweep ends here and
    // never reaches Slide.
    if (m_xRequest.Has(kSingleMove) || m_fRemaining < kShortestRemainder) return false;
    return Slide();
  }

  // The box at the current position and the box the piece is gathered in: both of its
  // placed boxes, at the start and at the end of the step.
  void PlaceBox() {
    m_xBox = m_xRequest.m_xShape;
    m_xBox.centre = m_xResult.m_xPosition + m_xRequest.m_xShape.centre;
    m_xBox.centre.w = 0.0f;
    Kovan_OrientedBox end = m_xBox;
    end.centre = end.centre + m_xStep;
    // The box moves without turning, so the bounds of its two end placements, merged, hold every
    // placement between them.
    m_xBox.GetBounds(m_xSweptBox);
    Kovan_Bounds endBox;
    end.GetBounds(endBox);
    m_xSweptBox.Merge(endBox);
  }

  bool SweepEnvironment() {
    // Update is called without the Reset that Fill makes first, and that Reset is what forces a
    // fresh gather.
    m_xCache.Get().Update(m_xSweptBox, 0.0f);
    const int32_t kind = m_xRequest.m_iShapeKind;
    if (kind == kKovanSweepShapeSphere || kind == kKovanSweepShapeSphereChain) {
      SweepSpheres(kind == kKovanSweepShapeSphereChain);
      return true;
    }
    return SweepBoxThroughTriangles();
  }

  void SweepSpheres(bool chain) {
    Kovan_Physics_SphereSet spheres;
    spheres.FromBox(m_xBox, chain);
    int32_t triangle = -1;
    bool edge = false;
    // The returned distance is used as it is, with no kSkin taken off here, and this path never
    // ends the sweep by itself. A triangle left at -1 means no level triangle is recorded for
    // Slide.
    m_fAllowed = spheres.SweepEnvironment(m_xDirection, m_fRemaining, m_xCache.Get(), &m_xResult.m_xNormal,
                                          &triangle, &edge);
    if (triangle >= 0) m_uHitTriangle = static_cast<uint32_t>(triangle);
  }

  // False when the box overlaps a triangle where it starts.
  bool SweepBoxThroughTriangles() {
    float smallest = 1.0f;
    for (Kovan_Physics_CachedTriangle* t = m_xCache.Triangles(); t != nullptr && smallest != 0.0f;
         t = t->m_pxNext) {
      Kovan_Physics_Triangle triangle;
      if (!Kovan_Physics_GetLevelTriangle(t->m_uTriangleId, triangle)) continue;
      // The axis the test leaves behind is stored in the cached record and handed back as the
      // starting value when that record is tested again.
      int axis = static_cast<int>(t->m_uUserWord);
      Kovan_Vector4 normal;
      bool offFace = false;
      const float fraction =
          Kovan_Physics_SweepBoxTriangle(m_xBox, m_xStep, triangle, axis, true, normal, offFace);
      t->m_uUserWord = static_cast<uint32_t>(axis);
      // Results from -0.1 up to 0 are not treated as an overlap: they become the smallest
      // fraction, the allowed distance is clamped to 0 and Slide still gets its turn.
      if (fraction < kOverlapResult) return false;
      if (fraction < smallest) {
        smallest = fraction;
        m_uHitTriangle = t->m_uTriangleId;
        m_xResult.m_xNormal = normal;
      }
    }
    // With a remainder of 2, a fraction of 0.5 allows 0.995; a fraction of 0.002 gives 0.004, less
    // than the skin, and allows 0.
    if (smallest < 1.0f) m_fAllowed = std::max(smallest * m_fRemaining - kSkin, 0.0f);
    return true;
  }

  bool Tested(const Kovan_Physics_RigidBody& body) const {
    // The match must hold both ways: a request of category 2 and mask 4 meets a body of category 4
    // and mask 2, but not one of category 4 and mask 4.
    return (body.m_uMask & m_xRequest.m_uCategory) != 0 && (body.m_uCategory & m_xRequest.m_uMask) != 0 &&
           body.m_iIndex != m_xRequest.m_iIgnoredBody;
  }

  // False when the box is stuck against a mesh body.
  bool SweepBodies() {
    Kovan_Physics_BodyList bodies;
    bodies.Init();
    bodies.GatherInBox(m_xSweptBox, m_xRequest.Has(kStaticBodies), m_xRequest.Has(kKinematicBodies),
                       m_xRequest.Has(kCharacterBodies), m_xRequest.Has(kDynamicBodies));
    float best = 1.0f;
    for (const Kovan_Physics_BodyList::Node* node = bodies.head; node != nullptr; node = node->next) {
      const Kovan_Physics_RigidBody& body = *node->body;
      if (!Tested(body)) continue;
      // A body counts as a mesh only when its shape and mesh are both present; otherwise its
      // oriented box is swept.
      if (body.m_iShapeMode == kKovanShapeMesh && body.m_pShape != nullptr &&
          body.m_pShape->m_pMesh != nullptr) {
        SweepMeshBody(body, best);
      } else {
        SweepBoxBody(body, best);
      }
    }
    // Clearing comes before both returns; a return added inside the loop would leave the list
    // filled.
    bodies.Clear();
    if (best < 0.0f) {
      m_fAllowed = 0.0f;
      return false;
    }
    if (best < 1.0f) m_fAllowed = std::max(best * m_fAllowed - kSkin, 0.0f);
    return true;
  }

  void SweepMeshBody(const Kovan_Physics_RigidBody& body, float& best) {
    Kovan_PolyMesh::TriangleIterator triangles;
    triangles.SetMesh(body.m_pShape->m_pMesh);
    Kovan_Physics_Triangle triangle;
    for (triangles.Begin(); triangles.Get(triangle.m_axCorners); triangles.Next()) {
      // Mesh corners are stored relative to the body, so each is rotated and moved to the body's
      // origin before the test.
      for (Kovan_Vector4& corner : triangle.m_axCorners)
        corner = body.m_xOrigin + corner.RotateByRows(body.m_axOrientation);
      int axis = 0;
      Kovan_Vector4 normal;
      bool offFace = false;
      const float fraction =
          Kovan_Physics_SweepBoxTriangle(m_xBox, m_xStep, triangle, axis, true, normal, offFace);
      // Stricter than the level test: mere contact at the start, a fraction of 0, already counts
      // as stuck and ends the whole sweep.
      if (fraction <= 0.0f) {
        best = -1.0f;
        return;
      }
      const bool nearer = fraction < best;
      // Between equal fractions the normal that faces the motion more squarely wins: for a step of
      // (1, 0, 0), a normal with x = -1 replaces one with x = -0.5.
      const bool flatterTie =
          fraction == best && Kovan_Dot3(normal, m_xStep) < Kovan_Dot3(m_xResult.m_xNormal, m_xStep);
      if (nearer || flatterTie) {
        best = fraction;
        m_xResult.m_xNormal = normal;
        m_uHitFaceFlags = triangles.GetFlags();
        // Dropping the level triangle keeps Slide from replacing the mesh's face flags with those
        // of a level face.
        m_uHitTriangle = kNoTriangle;
      }
    }
  }

  void SweepBoxBody(const Kovan_Physics_RigidBody& body, float& best) {
    Kovan_Vector4 normal;
    if (!Kovan_Physics_SweepBoxBox(m_xBox, body.AsOrientedBox(), m_xStep, best, false, normal)) return;
    normal.Normalise3();
    m_xResult.m_xNormal = normal;
    m_uHitFaceFlags = 0;
    m_uHitTriangle = kNoTriangle;
  }

  // Turns the direction along the surface met; false when the sweep ends.
  bool Slide() {
    if (m_uHitTriangle != kNoTriangle) {
      // The upper 16 bits of the id pick the first argument, and the lower 16, halved, pick the
      // face, so two neighbouring triangles share flags: 0x00030005 asks for (3, 2).
      m_uHitFaceFlags =
          Kovan_Physics_GetEnvironment().GetFaceFlags(m_uHitTriangle >> 16, (m_uHitTriangle & 0xFFFF) >> 1);
    }
    const Kovan_Vector4& normal = m_xResult.m_xNormal;
    const bool climbable = (m_uHitFaceFlags & kClimbableFace) != 0;
    // Judged by the requested motion, not the current direction. A purely vertical sweep comes to
    // rest on ground or on a climbable face instead of sliding off it.
    const bool vertical = m_xRequest.m_xMotion.x == 0.0f && m_xRequest.m_xMotion.z == 0.0f;
    if (vertical && (normal.y < kGroundNormalY || climbable)) return false;
    // Only faces steeper than 45 degrees, neither ground nor ceiling, turn the motion upwards: (1,
    // 0, 0) becomes about (0.03, -1, 0). This precedes the push below, which then takes out
    // whatever still points into the face.
    if (normal.y > kGroundNormalY && normal.y < -kGroundNormalY && climbable) {
      m_xDirection.y = kClimbDirectionY;
      m_xDirection.Normalise3();
    }
    const float into = -Kovan_Dot3(m_xDirection, normal);
    // The extra one per cent leaves the direction pointing slightly away from the surface: an into
    // of 0.8 ends as 0.008 outwards. The remaining distance is not shortened by the turn.
    if (into > 0.0f) m_xDirection = m_xDirection + normal * (kSlidePush * into);
    m_xDirection.w = 0.0f;
    return m_xDirection.Normalise3() >= kShortestSlide;
  }

  // Held by reference, so the request must stay alive and unchanged while Run works.
  const Kovan_Physics_SweepRequest& m_xRequest;
  Kovan_Physics_SweepResult& m_xResult;
  Kovan_Physics_QueryCache m_xCache;
  Kovan_Vector4 m_xDirection;
  Kovan_Vector4 m_xStep;
  Kovan_OrientedBox m_xBox;
  Kovan_Bounds m_xSweptBox;
  float m_fRemaining = 0.0f;
  float m_fAllowed = 0.0f;
  uint32_t m_uHitTriangle = kNoTriangle;
  uint16_t m_uHitFaceFlags = 0;
};

}  // namespace

void Kovan_Physics_SweepRequest::Init(const Kovan_Vector4& start, const Kovan_Vector4& motion,
                                      const Kovan_OrientedBox& shape, int32_t shapeKind,
                                      uint16_t excludeFaceFlags, const Kovan_Physics_SweepOptions& options,
                                      uint32_t category, uint32_t mask) {
  m_xStart = start;
  m_xMotion = motion;
  m_xShape = shape;
  m_iShapeKind = shapeKind;
  // Init clears the ignored body, so SetIgnoredBody has to be called after it.
  m_iIgnoredBody = -1;
  m_uExcludeFaceFlags = excludeFaceFlags;
  // Each setter changes just its own bit, so the word must start at 0 or bits from an earlier use
  // would survive.
  m_uOptions = 0;
  SetSingleMove(options.singleMove);
  SetTestStatics(options.staticBodies);
  SetTestKinematics(options.kinematicBodies);
  SetTestCharacters(options.characterBodies);
  SetTestEnvironment(options.environment);
  SetTestDynamics(options.dynamicBodies);
  m_uCategory = category;
  m_uMask = mask;
}

const Kovan_Physics_SweepResult& Kovan_Physics_SweepResult::Perform(
    const Kovan_Physics_SweepRequest& request) {
  // The sweep object is a temporary, so its cache is reset by the destructor as soon as Run
  // returns.
  ShapeSweep(request, *this).Run();
  return *this;
}
