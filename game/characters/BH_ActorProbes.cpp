/*
 * Searches for a spot near a client actor where a shape fits, and reads or applies the collision
 * box that gives its body a shape. The search takes its test as a callback with a context pointer,
 * so it knows nothing of physics; the client actor passes in a query that asks the physics world.
 * Both halves meet in the body's shape mode: SetCollisionBox sets it, and TestShapeAtProbes reads
 * it to choose how many orientations to try.
 */
#include "game/characters/BH_ActorProbes.h"

#include <cmath>
#include <numbers>

#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/physics/queries/Kovan_Physics_VolumeQueries.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorClient.h"
#include "game/player/BH_CollisionBoxDefs.h"

namespace {

constexpr uint32_t kCollisionBoxKey = 0xFCEAB767;
constexpr float kProbeStep = 0.1f;
constexpr Kovan_Vector3 kOffsets[] = {{0, 0, 0},          {kProbeStep, 0, 0},  {-kProbeStep, 0, 0},
                                      {0, kProbeStep, 0}, {0, -kProbeStep, 0}, {0, 0, kProbeStep},
                                      {0, 0, -kProbeStep}};

// Builds a rotation that leaves the second axis alone. Each result is multiplied on the right of
// the actor's orientation, so the turn is about the actor's own axis, not the world's.
Kovan_Matrix33 TurnAboutSecondAxis(float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  Kovan_Matrix33 m = Kovan_Matrix33::Identity();
  m.m[0][0] = std::cos(a);
  m.m[0][2] = std::sin(a);
  m.m[2][0] = -std::sin(a);
  m.m[2][2] = std::cos(a);
  return m;
}

}  // namespace

bool BH_ActorProbes_TestShape(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                              int32_t shapeMode, BH_ShapeFits fits, void* context) {
  // Modes 0 and 3 cost up to 21 calls of the callback (7 points by 3 orientations), modes 1 and 2
  // up to 7. Another mode returns before the first call.
  const bool turned = shapeMode == 0 || shapeMode == 3;
  if (!turned && shapeMode != 1 && shapeMode != 2) return false;
  const Kovan_Matrix33 orientations[] = {orientation, orientation.Multiply(TurnAboutSecondAxis(5.0f)),
                                         orientation.Multiply(TurnAboutSecondAxis(-5.0f))};
  for (const Kovan_Vector3& offset : kOffsets) {
    const Kovan_Vector3 point = position + offset;
    // Index 0 is the orientation as given, so a limit of 1 leaves out both turned ones.
    for (int32_t i = 0; i < (turned ? 3 : 1); ++i) {
      if (fits(point, orientations[i], context)) return true;
    }
  }
  return false;
}

// The client actor's test ----------------------------------------------------------------------

namespace {

struct ShapeAt {
  const Kovan_BoxVolume* shape;
  uint32_t owner;
};

// The context must be a ShapeAt. The caller keeps it on its stack, which is enough because the
// search calls back only before it returns.
bool IsFree(const Kovan_Vector3& point, const Kovan_Matrix33& orientation, void* context) {
  const ShapeAt& at = *static_cast<const ShapeAt*>(context);
  const Kovan_Vector4 place{point.x, point.y, point.z, 0.0f};
  return Kovan_Physics_IsShapeFree(place, Kovan_SimdMatrix33::FromMatrix33(orientation), *at.shape, 0,
                                   at.owner, kKovanEveryFace, true, true);
}

}  // namespace

bool BH_ActorClient::TestShapeAtProbes(const Kovan_BoxVolume* shape) {
  // The body supplies only the shape mode; the place and orientation tried are the actor's own.
  const Kovan_Physics_Object* object = m_pxClientBody != nullptr ? m_pxClientBody->GetObject() : nullptr;
  if (object == nullptr || shape == nullptr) return false;
  ShapeAt at{shape, GetGuid()};
  return BH_ActorProbes_TestShape(GetPositionRef(), GetOrientationRef(), object->GetShapeMode(), IsFree, &at);
}

// Collision boxes -----------------------------------------------------------------------------

const Kovan_BoxVolume* BH_ActorClient::GetCollisionBoxShape() const {
  const Kovan_PropertySet* properties = GetResource();
  Kovan_PropertyVariant key;
  if (properties == nullptr || !properties->Lookup(kCollisionBoxKey, &key)) return nullptr;
  const BH_CollisionBoxDef* definition = BH_CollisionBoxDef_Get(key.AsHash());
  return definition != nullptr ? definition->m_pxShape.get() : nullptr;
}

void BH_ActorClient::SetCollisionBox(uint32_t boxKey) {
  const BH_CollisionBoxDef* definition = BH_CollisionBoxDef_Get(boxKey);
  Kovan_Physics_Object* object = m_pxClientBody != nullptr ? m_pxClientBody->GetObject() : nullptr;
  if (definition == nullptr || object == nullptr) return;
  // The mode goes in before the shape, and only when it differs. An unknown key or a missing body
  // leaves both as they were.
  if (object->GetShapeMode() != definition->m_iShapeMode) object->SetShapeMode(definition->m_iShapeMode);
  // The same shape again changes nothing.
  object->SetShape(definition->m_pxShape.get());
}
