/*
 * Moves a sphere through the level with the general shape sweep, then returns the position it
 * reached and a velocity that no longer drives into the surface it met.
 */
#include "engine/physics/queries/Kovan_Physics_SphereSweep.h"

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/physics/queries/Kovan_Physics_ShapeSweep.h"

bool Kovan_Physics_SphereSweepEnvironment(Kovan_Vector3* position, Kovan_Vector3* velocity,
                                          const Kovan_Vector3& motion, float radius, uint16_t excludedFaceFlags) {
  const Kovan_Vector4 start{position->x, position->y, position->z, 0.0f};
  Kovan_OrientedBox shape;
  Kovan_OrientedBox::FromBoundsAt(shape, Kovan_Bounds::FromMinMax({-radius, -radius, -radius}, {radius, radius, radius}),
                                  {});
  Kovan_Physics_SweepOptions options;
  options.environment = true;
  Kovan_Physics_SweepRequest request;
  request.Init(start, {motion.x, motion.y, motion.z, 0.0f}, shape, kKovanSweepShapeSphere, excludedFaceFlags, options,
               0, 0);
  Kovan_Physics_SweepResult result;
  result.Perform(request);
  *position = result.m_xPosition.XYZ();
  const Kovan_Vector3 normal = result.m_xNormal.XYZ();
  // A normal with no length means that nothing was met; the negated test also turns away NaN.
  if (!(normal.LengthSquared() > 0.0f)) return false;
  const float into = Kovan_Dot(*velocity, normal);
  // Only inward speed is taken out: velocity (3, -2, 0) on normal (0, 1, 0) has into = -2 and
  // becomes (3, 0, 0).
  if (into < 0.0f) *velocity = *velocity - normal * into;
  return true;
}
