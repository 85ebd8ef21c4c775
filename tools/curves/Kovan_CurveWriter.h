#pragma once
// Writers of stored curves and splines for the sample content and test fixtures.
//
// A stored curve is a header and a sample table (see engine/core/curves/
// Kovan_CurveStorage.h). The engine writes the current header itself; these writers
// also make the older headers that level data still carries, with zeroed key records,
// so every form the reader accepts can be produced.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Spline;

// A sample table of `count` values of `components` floats (1 to 4) under the header of
// `version`: 10002 or above writes the sampled form word, 10001 and 10000 write
// `legacyKeyCount` zeroed key records (and 10001 the zeroed limits), and a version below
// 10000 is itself the key count of the zeroed records.
std::vector<uint8_t> Kovan_CurveWriter_SampleTable(const float* values, uint32_t count, int components,
                                                   uint32_t version, uint32_t legacyKeyCount);

// A spline through `interior` points (at least 2): end control points mirrored about the
// first and last points, knots at the cumulative chord lengths, one straight flag per
// interior point. False when the points are too few or the flags do not match.
bool Kovan_SplineWriter_FromPoints(const std::vector<Kovan_Vector3>& interior,
                                   const std::vector<uint8_t>& straight, Kovan_Spline* spline);
// The stored form of `spline` (Kovan_Spline::Write, or the oriented form for an oriented
// spline).
std::vector<uint8_t> Kovan_SplineWriter_Bytes(const Kovan_Spline& spline);
