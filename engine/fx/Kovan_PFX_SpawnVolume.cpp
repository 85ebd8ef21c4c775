/*
 * Stores, copies and samples the shapes that particles are born in. ParameterCount is the one
 * table of how many floats a shape has; the stream form, the memory form and both size queries
 * derive from it, and its -1 makes each of them refuse an unknown type. Sampling draws from the
 * caller's generator, so the number and order of the draws decide what later users of that
 * generator receive.
 */
#include "engine/fx/Kovan_PFX_SpawnVolume.h"

#include <cmath>
#include <cstring>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr float kFourThirdsPi = 4.1887903f;
constexpr int32_t kBoxFaces = 6;

// A count above 6 would overrun m_afParameters, which the read, write and copy code indexes by
// this number.
int32_t ParameterCount(uint32_t type) {
  switch (type) {
    case kKovanPFXVolumePoint:
      return 0;
    case kKovanPFXVolumeBox:
      return 6;
    case kKovanPFXVolumeSphere:
      return 1;
    case kKovanPFXVolumeEllipsoid:
      return 3;
    default:
      return -1;
  }
}

float Uniform(Kovan_Random& generator, float a, float b) { return generator.InRange(a, b); }

// Three uniforms in [-1, 1] until the squared length falls in [least, 1].
Kovan_Vector3 UnitBallPoint(Kovan_Random& generator, float least) {
  // Rejection sampling: a point in the cube is kept if it falls in the ball, about 4.19 / 8 or 52%
  // of the tries. The number of draws therefore varies from call to call.
  for (;;) {
    // Braces fix the evaluation order, so the draws go to x, y and z in turn; a call with
    // parentheses would not promise that.
    const Kovan_Vector3 point{Uniform(generator, -1.0f, 1.0f), Uniform(generator, -1.0f, 1.0f),
                              Uniform(generator, -1.0f, 1.0f)};
    const float lengthSquared = point.LengthSquared();
    if (lengthSquared >= least && lengthSquared <= 1.0f) return point;
  }
}

Kovan_Vector3 UnitPoint(Kovan_Random& generator, bool surface) {
  if (!surface) return UnitBallPoint(generator, 0.0f);
  // The least squared length of 0.01 keeps out points close to the centre, where normalising would
  // divide by almost nothing.
  Kovan_Vector3 direction = UnitBallPoint(generator, 0.01f);
  direction.Normalise();
  return direction;
}

Kovan_Vector3 BoxPoint(Kovan_Random& generator, const float (&box)[6], bool surface) {
  float coordinates[3];
  int32_t faceAxis = -1;
  float faceValue = 0.0f;
  if (surface) {
    // The faces are numbered as the bounds are stored, so face 3 has axis 3 / 2 = 1 and value
    // box[3], the maximum y. The other two axes are drawn as for a solid box.
    const int32_t face = static_cast<int32_t>(generator.Next() % kBoxFaces);
    faceAxis = face / 2;
    faceValue = box[face];
  }
  for (int32_t axis = 0; axis < 3; ++axis) {
    coordinates[axis] =
        axis == faceAxis ? faceValue : Uniform(generator, box[2 * axis], box[2 * axis + 1]);
  }
  return {coordinates[0], coordinates[1], coordinates[2]};
}

}  // namespace

uint32_t Kovan_PFX_SpawnVolume::GetStreamSize(uint32_t type) {
  const int32_t bytes = GetParameterBytes(type);
  return bytes < 0 ? 0u : 8u + static_cast<uint32_t>(bytes);
}

int32_t Kovan_PFX_SpawnVolume::GetParameterBytes(uint32_t type) {
  const int32_t count = ParameterCount(type);
  return count < 0 ? -1 : 4 * count;
}

bool Kovan_PFX_SpawnVolume::Read(Kovan_Stream& stream) {
  uint32_t type = 0;
  uint32_t flags = 0;
  stream.ReadUInt32(type).ReadUInt32(flags);
  const int32_t count = ParameterCount(type);
  if (stream.IsInError() || count < 0) {
    *this = Kovan_PFX_SpawnVolume{};
    return false;
  }
  // Filled apart and assigned only once complete, so a stream that ends among the parameters
  // leaves no half-read volume.
  Kovan_PFX_SpawnVolume volume;
  volume.m_uType = type;
  volume.m_uFlags = flags;
  for (int32_t i = 0; i < count; ++i) stream.ReadFloat(volume.m_afParameters[i]);
  if (stream.IsInError()) {
    *this = Kovan_PFX_SpawnVolume{};
    return false;
  }
  *this = volume;
  return true;
}

bool Kovan_PFX_SpawnVolume::Write(Kovan_Stream& stream) const {
  const int32_t count = ParameterCount(m_uType);
  if (count < 0) return false;
  stream.WriteUInt32(m_uType).WriteUInt32(m_uFlags);
  for (int32_t i = 0; i < count; ++i) stream.WriteFloat(m_afParameters[i]);
  return !stream.IsInError();
}

size_t Kovan_PFX_SpawnVolume::CopyToMemory(void* record, size_t size) const {
  const uint32_t bytes = GetStreamSize(m_uType);
  if (bytes == 0 || size < bytes) return 0;
  auto* out = static_cast<uint8_t*>(record);
  // Copied in three pieces because the struct holds the flags after the parameters and the packed
  // form before them.
  std::memcpy(out, &m_uType, 4);
  std::memcpy(out + 4, &m_uFlags, 4);
  std::memcpy(out + 8, m_afParameters, bytes - 8);
  return bytes;
}

size_t Kovan_PFX_SpawnVolume::CopyFromMemory(const void* record, size_t size) {
  // The type can be read only when the eight leading bytes are there; the second size check needs
  // that type. On failure the volume keeps its old value, whereas Read resets it.
  if (size < 8) return 0;
  const auto* in = static_cast<const uint8_t*>(record);
  uint32_t type = 0;
  std::memcpy(&type, in, 4);
  const uint32_t bytes = GetStreamSize(type);
  if (bytes == 0 || size < bytes) return 0;
  *this = Kovan_PFX_SpawnVolume{};
  m_uType = type;
  std::memcpy(&m_uFlags, in + 4, 4);
  std::memcpy(m_afParameters, in + 8, bytes - 8);
  return bytes;
}

float Kovan_PFX_SpawnVolume::GetVolume() const {
  const float* p = m_afParameters;
  // A box from -1 to 1, 0 to 2 and 0 to 3 gives 2 * 2 * 3 = 12. A point gives 0, and the surface
  // flag makes no difference.
  switch (m_uType) {
    case kKovanPFXVolumeBox:
      return (p[1] - p[0]) * (p[3] - p[2]) * (p[5] - p[4]);
    case kKovanPFXVolumeSphere:
      return kFourThirdsPi * p[0] * p[0] * p[0];
    case kKovanPFXVolumeEllipsoid:
      return kFourThirdsPi * p[0] * p[1] * p[2];
    default:
      return 0.0f;
  }
}

// Only the surface flag is consulted; the result is in the volume's own axes, and turning or
// moving it is left to the caller.
Kovan_Vector3 Kovan_PFX_SpawnVolume::RandomPoint(Kovan_Random& generator) const {
  const bool surface = (m_uFlags & kKovanPFXVolumeSurface) != 0;
  const float* p = m_afParameters;
  switch (m_uType) {
    case kKovanPFXVolumeBox:
      return BoxPoint(generator, m_afParameters, surface);
    case kKovanPFXVolumeSphere:
      return UnitPoint(generator, surface) * p[0];
    case kKovanPFXVolumeEllipsoid: {
      const Kovan_Vector3 unit = UnitPoint(generator, surface);
      return {unit.x * p[0], unit.y * p[1], unit.z * p[2]};
    }
    default:
      return {0.0f, 0.0f, 0.0f};
  }
}
