#pragma once
// The markers of a sentry gun's model, which its client twin carries: the animated
// hierarchy the mount moves place a character by first, then the twin's plain model.
// False (outputs untouched) without a twin, a model or the marker; either output may be
// null.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

bool BH_SentryGunModel_FindMarker(uint32_t gun, uint32_t marker, Kovan_Vector3* position, Kovan_Matrix33* orientation);
