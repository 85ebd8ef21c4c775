/*
 * Draws random points until one falls within the accepted shell, then scales it to unit length.
 */
#include "engine/fx/Kovan_RandomDirection.h"

#include "engine/core/math/Kovan_Random.h"

Kovan_Vector3 Kovan_Random_DirectionOnSphere(Kovan_Random& generator) {
  for (;;) {
    const float x = generator.InRange(-1.0f, 1.0f);
    const float y = generator.InRange(-1.0f, 1.0f);
    Kovan_Vector3 v{x, y, generator.InRange(-1.0f, 1.0f)};
    const float squared = v.LengthSquared();
    // Dropping the cube's corners keeps directions evenly spread, and the lower bound avoids
    // normalising a vector near zero.
    if (squared >= 0.01f && squared <= 1.0f) {
      v.Normalise();
      return v;
    }
  }
}
