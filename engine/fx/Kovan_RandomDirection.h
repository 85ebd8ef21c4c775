#pragma once
// The random unit direction that the noise gradients and the effect groups' velocities
// draw: a point of the cube [-1, 1)^3 kept when its squared length is in [0.01, 1], then
// normalised. Three draws per try, from the given generator.

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Random;

Kovan_Vector3 Kovan_Random_DirectionOnSphere(Kovan_Random& generator);
