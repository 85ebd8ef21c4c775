#pragma once
// The simple shapes that trigger volumes, sound and effect regions and several game
// objects describe space with: oriented boxes, spheres and upright cylinders, each
// with its own orientation (w = 1 means unrotated and takes the plain tests). They
// answer whether a point lies inside and whether an axis-aligned box touches them, and
// can be moved, turned about a pivot and copied so that a list can follow its owner.
//
// Shape record (little-endian): kind word (written here, read by the list), version 0
// (any other version ends the record, the shape keeps its defaults), then the kind's
// fields and the orientation x, y, z, w.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

enum Kovan_VolumeShapeKind : uint32_t {
  kKovanVolumeShapeEmpty = 0,
  kKovanVolumeShapeBox = 1,
  kKovanVolumeShapeSphere = 2,
  kKovanVolumeShapeCylinder = 3,
};

class Kovan_VolumeShape {
 public:
  virtual ~Kovan_VolumeShape() = default;

  virtual bool ContainsPoint(const Kovan_Vector3& point) const = 0;
  virtual bool OverlapsBox(const Kovan_Bounds& box) const {
    (void)box;
    return false;
  }
  const Kovan_Quaternion& GetOrientation() const { return m_xOrientation; }
  virtual void SetPosition(const Kovan_Vector3& point) = 0;
  virtual void Translate(const Kovan_Vector3& offset) = 0;
  // The orientation takes the rotation on top, and the centre or position moves around
  // the pivot with it.
  virtual void RotateAbout(const Kovan_Vector3& pivot, const Kovan_Matrix33& rotation) = 0;
  // Null when no memory is left.
  virtual Kovan_VolumeShape* Clone() const = 0;
  virtual void GetBounds(Kovan_Bounds* out) const = 0;
  // From the version word on (the kind was read by the caller).
  void Read(Kovan_Stream& stream);
  void Write(Kovan_Stream& stream) const;

  Kovan_VolumeShapeKind GetKind() const { return m_eKind; }

  Kovan_Quaternion m_xOrientation;

 protected:
  explicit Kovan_VolumeShape(Kovan_VolumeShapeKind kind) : m_eKind(kind) {}
  Kovan_VolumeShape(const Kovan_VolumeShape&) = default;
  Kovan_VolumeShape& operator=(const Kovan_VolumeShape&) = default;
  bool IsRotated() const { return m_xOrientation.w != 1.0f; }
  void Rotate(const Kovan_Matrix33& rotation);
  virtual void ReadFields(Kovan_Stream& stream) = 0;
  virtual void WriteFields(Kovan_Stream& stream) const = 0;

 private:
  Kovan_VolumeShapeKind m_eKind;
};

class Kovan_VolumeOrientedBox final : public Kovan_VolumeShape {
 public:
  Kovan_VolumeOrientedBox() : Kovan_VolumeShape(kKovanVolumeShapeBox) {}
  Kovan_VolumeOrientedBox(const Kovan_Bounds& bounds, const Kovan_Quaternion& orientation);
  Kovan_VolumeOrientedBox(const Kovan_VolumeOrientedBox&) = default;
  Kovan_VolumeOrientedBox& operator=(const Kovan_VolumeOrientedBox&) = default;

  bool ContainsPoint(const Kovan_Vector3& point) const override;
  bool OverlapsBox(const Kovan_Bounds& box) const override;
  void SetPosition(const Kovan_Vector3& point) override;
  void Translate(const Kovan_Vector3& offset) override;
  void RotateAbout(const Kovan_Vector3& pivot, const Kovan_Matrix33& rotation) override;
  Kovan_VolumeShape* Clone() const override;
  void GetBounds(Kovan_Bounds* out) const override;

  const Kovan_Bounds& GetLocalBounds() const { return m_xBounds; }
  void SetLocalBounds(const Kovan_Bounds& bounds) { m_xBounds = bounds; }
  // Measured in the box's own frame (the point turned into it about the centre); the
  // closest point is turned back.
  float DistanceToPoint(const Kovan_Vector3& point) const;
  void ClosestPoint(const Kovan_Vector3& point, Kovan_Vector3* out) const;

 private:
  void ReadFields(Kovan_Stream& stream) override;
  void WriteFields(Kovan_Stream& stream) const override;
  Kovan_Vector3 ToOwnFrame(const Kovan_Vector3& point) const;

  Kovan_Bounds m_xBounds{-1.5f, 1.5f, -1.5f, 1.5f, -1.5f, 1.5f};
};

class Kovan_VolumeSphere final : public Kovan_VolumeShape {
 public:
  Kovan_VolumeSphere() : Kovan_VolumeShape(kKovanVolumeShapeSphere) {}
  Kovan_VolumeSphere(const Kovan_Vector3& centre, float radius);
  Kovan_VolumeSphere(const Kovan_VolumeSphere&) = default;
  Kovan_VolumeSphere& operator=(const Kovan_VolumeSphere&) = default;

  // The surface is outside.
  bool ContainsPoint(const Kovan_Vector3& point) const override;
  bool OverlapsBox(const Kovan_Bounds& box) const override;
  void SetPosition(const Kovan_Vector3& point) override { m_xCentre = point; }
  void Translate(const Kovan_Vector3& offset) override { m_xCentre = m_xCentre + offset; }
  void RotateAbout(const Kovan_Vector3& pivot, const Kovan_Matrix33& rotation) override;
  Kovan_VolumeShape* Clone() const override;
  void GetBounds(Kovan_Bounds* out) const override;

  Kovan_Vector3 m_xCentre;
  float m_fRadius = 1.0f;

 private:
  void ReadFields(Kovan_Stream& stream) override;
  void WriteFields(Kovan_Stream& stream) const override;
};

// Reaches from the top centre down by the height along its own up axis.
class Kovan_VolumeCylinder final : public Kovan_VolumeShape {
 public:
  Kovan_VolumeCylinder() : Kovan_VolumeShape(kKovanVolumeShapeCylinder) {}
  Kovan_VolumeCylinder(const Kovan_Vector3& top, float radius, float height);
  Kovan_VolumeCylinder(const Kovan_VolumeCylinder&) = default;
  Kovan_VolumeCylinder& operator=(const Kovan_VolumeCylinder&) = default;

  bool ContainsPoint(const Kovan_Vector3& point) const override;
  bool OverlapsBox(const Kovan_Bounds& box) const override;
  void SetPosition(const Kovan_Vector3& point) override { m_xTop = point; }
  void Translate(const Kovan_Vector3& offset) override { m_xTop = m_xTop + offset; }
  void RotateAbout(const Kovan_Vector3& pivot, const Kovan_Matrix33& rotation) override;
  Kovan_VolumeShape* Clone() const override;
  void GetBounds(Kovan_Bounds* out) const override;

  Kovan_Vector3 m_xTop;
  float m_fRadius = 1.0f;
  float m_fHeight = 1.0f;

 private:
  void ReadFields(Kovan_Stream& stream) override;
  void WriteFields(Kovan_Stream& stream) const override;
  // The box around the cylinder, centred on its axis so that it turns with it.
  Kovan_Bounds AxisBox() const;
};

// A new shape of the kind at its defaults; null for another kind or without memory.
Kovan_VolumeShape* Kovan_VolumeShape_Create(uint32_t kind);
