#pragma once
// Smooth pseudo-random functions for animated effects: gradient noise in one, two and
// three dimensions over a 16-cell lattice, and the vector fields built from them
// (particle turbulence, wind). The tables come from the global generator once, so runs
// that start from the same generator state see the same noise; after that the noise
// only reads them and may run on any thread.

#include "engine/core/math/Kovan_Vector.h"

// Builds the gradient and permutation tables, once per run.
void Kovan_Noise_InitGradient();
bool Kovan_Noise_IsBuilt();

float Kovan_Noise_1D(float x, float* derivative);
// The derivatives, when asked for, are the partials along x and y.
float Kovan_Noise_2D(float x, float y, float* derivative);
float Kovan_Noise_3D(float x, float y, float z, float* derivative);

// (noise2(y, z), noise2(z, x), noise2(x, y)).
Kovan_Vector3 Kovan_Noise_Field2D(const Kovan_Vector3& point);
// (noise3(y, z, t), noise3(z, x, t), noise3(x, y, t)).
Kovan_Vector3 Kovan_Noise_Field3D(const Kovan_Vector3& point, float t);
