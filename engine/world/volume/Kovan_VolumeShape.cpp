/*
 * Implements the box, sphere and cylinder shapes: point and box tests, movement, bounds and stream
 * records. The base class handles the version and orientation and leaves the fields between them
 * to each kind. Position and orientation are stored apart, so the box and cylinder tests turn the
 * point back into the unrotated frame instead of turning the shape. Loading takes two steps:
 * Kovan_VolumeShape_Create makes a default shape from the kind, then Read fills it.
 */
#include "engine/world/volume/Kovan_VolumeShape.h"

#include <cmath>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr uint32_t kShapeVersion = 0;

Kovan_Vector3 RotateAboutPivot(const Kovan_Vector3& point, const Kovan_Vector3& pivot,
                               const Kovan_Matrix33& rotation) {
  return pivot + rotation.MultiplyVector(point - pivot);
}

// Moves a box to a new centre and keeps its size: x from 0 to 4 centred on 10 becomes 8 to 12.
Kovan_Bounds CentredOn(const Kovan_Bounds& box, const Kovan_Vector3& centre) {
  const Kovan_Vector3 half = box.Size() * 0.5f;
  return {centre.x - half.x, centre.x + half.x, centre.y - half.y,
          centre.y + half.y, centre.z - half.z, centre.z + half.z};
}

// The axis-aligned box around `box` turned about its own centre.
Kovan_Bounds TurnedBounds(const Kovan_Bounds& box, const Kovan_Quaternion& orientation) {
  // For a unit quaternion w = 1 means no turn, so the box is returned exactly, without rounding
  // from a matrix.
  if (orientation.w == 1.0f) return box;
  Kovan_Bounds out;
  out.SetRotated(box, orientation.ToMatrix33(), true);
  return out;
}

}  // namespace

void Kovan_VolumeShape::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Returns before any field is read, so the stream stays just behind the version word.
  if (version != kShapeVersion) return;
  ReadFields(stream);
  stream.ReadQuaternion(m_xOrientation);
}

void Kovan_VolumeShape::Write(Kovan_Stream& stream) const {
  // The kind goes first, but Read starts at the version, so whoever loads the record must take the
  // kind word off the stream before calling Read.
  stream.WriteUInt32(m_eKind).WriteUInt32(kShapeVersion);
  WriteFields(stream);
  stream.WriteQuaternion(m_xOrientation);
}

void Kovan_VolumeShape::Rotate(const Kovan_Matrix33& rotation) {
  // The new rotation is the left factor, so it acts after the orientation the shape already has.
  // Swapping the factors would give another result whenever the two turn about different axes.
  m_xOrientation = Kovan_Quaternion::FromMatrix33(rotation).Multiply(m_xOrientation);
}

Kovan_VolumeOrientedBox::Kovan_VolumeOrientedBox(const Kovan_Bounds& bounds, const Kovan_Quaternion& orientation)
    : Kovan_VolumeShape(kKovanVolumeShapeBox), m_xBounds(bounds) {
  m_xOrientation = orientation;
}

Kovan_Vector3 Kovan_VolumeOrientedBox::ToOwnFrame(const Kovan_Vector3& point) const {
  if (!IsRotated()) return point;
  const Kovan_Vector3 centre = m_xBounds.Centre();
  // The conjugate undoes the turn only for a unit quaternion. Take a box 4 long in x and 2 in y,
  // turned a quarter about z: a point 1.5 from the centre along x lands 1.5 along y, beyond the
  // half size of 1, and so is outside.
  return m_xOrientation.Conjugate().RotateVector(point - centre) + centre;
}

bool Kovan_VolumeOrientedBox::ContainsPoint(const Kovan_Vector3& point) const {
  return m_xBounds.ContainsPoint(ToOwnFrame(point));
}

bool Kovan_VolumeOrientedBox::OverlapsBox(const Kovan_Bounds& box) const {
  return Kovan_OrientedBounds::OverlapsBounds(m_xOrientation, m_xBounds, box);
}

void Kovan_VolumeOrientedBox::SetPosition(const Kovan_Vector3& point) { m_xBounds = CentredOn(m_xBounds, point); }

void Kovan_VolumeOrientedBox::Translate(const Kovan_Vector3& offset) {
  m_xBounds = CentredOn(m_xBounds, m_xBounds.Centre() + offset);
}

void Kovan_VolumeOrientedBox::RotateAbout(const Kovan_Vector3& pivot, const Kovan_Matrix33& rotation) {
  Rotate(rotation);
  // m_xBounds stays the unturned box; only its centre travels around the pivot, while the turn
  // itself lives in the orientation.
  m_xBounds = CentredOn(m_xBounds, RotateAboutPivot(m_xBounds.Centre(), pivot, rotation));
}

Kovan_VolumeShape* Kovan_VolumeOrientedBox::Clone() const { return new (std::nothrow) Kovan_VolumeOrientedBox(*this); }

void Kovan_VolumeOrientedBox::GetBounds(Kovan_Bounds* out) const { *out = TurnedBounds(m_xBounds, m_xOrientation); }

float Kovan_VolumeOrientedBox::DistanceToPoint(const Kovan_Vector3& point) const {
  // Turning the point about the centre changes no distance, so the result holds in world space
  // too.
  return std::sqrt(m_xBounds.SquaredDistanceToPoint(ToOwnFrame(point)));
}

void Kovan_VolumeOrientedBox::ClosestPoint(const Kovan_Vector3& point, Kovan_Vector3* out) const {
  const Kovan_Vector3 local = ToOwnFrame(point);
  Kovan_Vector3 offset;
  m_xBounds.OffsetToPoint(local, &offset);
  // The offset leads from the point to the box, so adding it gives the closest point, still in the
  // box's own frame.
  const Kovan_Vector3 closest = local + offset;
  if (!IsRotated()) {
    *out = closest;
    return;
  }
  const Kovan_Vector3 centre = m_xBounds.Centre();
  *out = m_xOrientation.RotateVector(closest - centre) + centre;
}

void Kovan_VolumeOrientedBox::ReadFields(Kovan_Stream& stream) { stream.ReadBounds(m_xBounds); }

void Kovan_VolumeOrientedBox::WriteFields(Kovan_Stream& stream) const { stream.WriteBounds(m_xBounds); }

Kovan_VolumeSphere::Kovan_VolumeSphere(const Kovan_Vector3& centre, float radius)
    : Kovan_VolumeShape(kKovanVolumeShapeSphere), m_xCentre(centre), m_fRadius(radius) {}

bool Kovan_VolumeSphere::ContainsPoint(const Kovan_Vector3& point) const {
  // Comparing squares saves the root. With radius 2, a point at distance 2 gives 4 < 4 and is
  // outside, and a radius of 0 contains nothing, not even the centre.
  return (point - m_xCentre).LengthSquared() < m_fRadius * m_fRadius;
}

bool Kovan_VolumeSphere::OverlapsBox(const Kovan_Bounds& box) const {
  // Unlike the point test this one counts touching: a box exactly one radius away overlaps.
  return box.SquaredDistanceToPoint(m_xCentre) <= m_fRadius * m_fRadius;
}

void Kovan_VolumeSphere::RotateAbout(const Kovan_Vector3& pivot, const Kovan_Matrix33& rotation) {
  // The sphere's own tests ignore the orientation, but it is still kept up to date for
  // GetOrientation and the record.
  Rotate(rotation);
  m_xCentre = RotateAboutPivot(m_xCentre, pivot, rotation);
}

Kovan_VolumeShape* Kovan_VolumeSphere::Clone() const { return new (std::nothrow) Kovan_VolumeSphere(*this); }

void Kovan_VolumeSphere::GetBounds(Kovan_Bounds* out) const {
  const Kovan_Vector3 r{m_fRadius, m_fRadius, m_fRadius};
  *out = Kovan_Bounds::FromMinMax(m_xCentre - r, m_xCentre + r);
}

void Kovan_VolumeSphere::ReadFields(Kovan_Stream& stream) { stream.ReadVector3(m_xCentre).ReadFloat(m_fRadius); }

void Kovan_VolumeSphere::WriteFields(Kovan_Stream& stream) const {
  stream.WriteVector3(m_xCentre).WriteFloat(m_fRadius);
}

Kovan_VolumeCylinder::Kovan_VolumeCylinder(const Kovan_Vector3& top, float radius, float height)
    : Kovan_VolumeShape(kKovanVolumeShapeCylinder), m_xTop(top), m_fRadius(radius), m_fHeight(height) {}

bool Kovan_VolumeCylinder::ContainsPoint(const Kovan_Vector3& point) const {
  Kovan_Vector3 d = point - m_xTop;
  if (IsRotated()) d = m_xOrientation.Conjugate().RotateVector(d);
  // In this frame the top centre is the origin and the base lies at y = -height. Both end caps
  // count as inside, the side surface does not: with height 2 and radius 1, (0, -2, 0) is inside
  // and (1, -1, 0) is outside.
  return d.y >= -m_fHeight && d.y <= 0.0f && d.x * d.x + d.z * d.z < m_fRadius * m_fRadius;
}

Kovan_Bounds Kovan_VolumeCylinder::AxisBox() const {
  // The box turns about its own centre, so that centre is placed where the turned axis
  // has its middle: turning about the top centre and about the box centre then agree.
  Kovan_Vector3 middle{0.0f, -0.5f * m_fHeight, 0.0f};
  // With height 2 and a quarter turn about z, the middle moves from one unit below the top centre
  // to one unit beside it along x.
  if (IsRotated()) middle = m_xOrientation.RotateVector(middle);
  const Kovan_Vector3 centre = m_xTop + middle;
  const Kovan_Vector3 half{m_fRadius, 0.5f * m_fHeight, m_fRadius};
  return Kovan_Bounds::FromMinMax(centre - half, centre + half);
}

bool Kovan_VolumeCylinder::OverlapsBox(const Kovan_Bounds& box) const {
  // The enclosing box stands in for the cylinder, so a box that reaches only into its corners,
  // outside the round side, also counts as overlapping.
  return Kovan_OrientedBounds::OverlapsBounds(m_xOrientation, AxisBox(), box);
}

void Kovan_VolumeCylinder::RotateAbout(const Kovan_Vector3& pivot, const Kovan_Matrix33& rotation) {
  Rotate(rotation);
  m_xTop = RotateAboutPivot(m_xTop, pivot, rotation);
}

Kovan_VolumeShape* Kovan_VolumeCylinder::Clone() const { return new (std::nothrow) Kovan_VolumeCylinder(*this); }

void Kovan_VolumeCylinder::GetBounds(Kovan_Bounds* out) const { *out = TurnedBounds(AxisBox(), m_xOrientation); }

void Kovan_VolumeCylinder::ReadFields(Kovan_Stream& stream) {
  // The order must match WriteFields, since the record carries no field names.
  stream.ReadVector3(m_xTop).ReadFloat(m_fRadius).ReadFloat(m_fHeight);
}

void Kovan_VolumeCylinder::WriteFields(Kovan_Stream& stream) const {
  stream.WriteVector3(m_xTop).WriteFloat(m_fRadius).WriteFloat(m_fHeight);
}

Kovan_VolumeShape* Kovan_VolumeShape_Create(uint32_t kind) {
  switch (kind) {
    case kKovanVolumeShapeBox:
      return new (std::nothrow) Kovan_VolumeOrientedBox();
    case kKovanVolumeShapeSphere:
      return new (std::nothrow) Kovan_VolumeSphere();
    case kKovanVolumeShapeCylinder:
      return new (std::nothrow) Kovan_VolumeCylinder();
    // The empty kind 0 also ends here, so a null result does not by itself mean that memory ran
    // out.
    default:
      return nullptr;
  }
}
