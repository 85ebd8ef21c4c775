#pragma once
// The space an emitter's particles are born in: a point, a box, a sphere or an
// ellipsoid around the emitter. Effect template entries carry one, and spawn calls may
// give one that replaces every entry's. The stream form (type, flags, then 24, 4 or 12
// bytes of parameters, nothing for a point) is also the raw form inside a template.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

enum Kovan_PFX_SpawnVolumeType : uint32_t {
  kKovanPFXVolumePoint = 0,
  kKovanPFXVolumeBox = 1,
  kKovanPFXVolumeSphere = 2,
  kKovanPFXVolumeEllipsoid = 3,
};

inline constexpr uint32_t kKovanPFXVolumeSurface = 0x1;
inline constexpr uint32_t kKovanPFXVolumeInEmitterAxes = 0x2;

struct Kovan_PFX_SpawnVolume {
  uint32_t m_uType = kKovanPFXVolumePoint;
  // Box: min x, max x, min y, max y, min z, max z; sphere: radius; ellipsoid: radii.
  float m_afParameters[6] = {};
  uint32_t m_uFlags = 0;

  // Bytes of the stream form of a volume of this type: 8, 32, 12, 20; 0 for a type
  // no reader knows.
  static uint32_t GetStreamSize(uint32_t type);
  // Parameter bytes that follow type and flags; -1 for an unknown type.
  static int32_t GetParameterBytes(uint32_t type);

  // Reads the stream form; false (the volume left a point) for an unknown type or a
  // stream that ends early.
  bool Read(Kovan_Stream& stream);
  bool Write(Kovan_Stream& stream) const;
  // The packed memory form: as the stream form. Returns the bytes used; 0 when the
  // record is too small or the type unknown.
  size_t CopyToMemory(void* record, size_t size) const;
  size_t CopyFromMemory(const void* record, size_t size);

  float GetVolume() const;
  // A point of the volume relative to its origin, drawn from the generator.
  Kovan_Vector3 RandomPoint(Kovan_Random& generator) const;
};
static_assert(sizeof(Kovan_PFX_SpawnVolume) == 32, "the spawn volume is a 32-byte record");
