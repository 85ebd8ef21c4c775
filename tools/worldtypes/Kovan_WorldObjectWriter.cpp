/*
 * Turns plain descriptions of world objects into byte records, appending fields in the exact order
 * of each layout. Version checks add, drop or resize fields, and the small helpers at the top keep
 * vectors, quaternions and bounds in one order throughout. Shape lists can carry a tree built from
 * the engine's own bounds for each shape. The rigid body record joins the body and physics
 * records, passing the stream position along because the physics padding depends on it.
 */
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

#include "engine/world/volume/Kovan_VolumeShape.h"
#include "tools/physics/Kovan_AabbTreeBuilder.h"

namespace {

void Quaternion(Kovan_ByteWriter& out, const Kovan_Quaternion& q) { out.F32(q.x).F32(q.y).F32(q.z).F32(q.w); }

void Vector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

void Bounds(Kovan_ByteWriter& out, const Kovan_Bounds& b) {
  out.F32(b.minX).F32(b.maxX).F32(b.minY).F32(b.maxY).F32(b.minZ).F32(b.maxZ);
}

void Shape(Kovan_ByteWriter& out, const Kovan_ShapeDesc& shape) {
  out.U32(shape.m_uKind);
  // An empty slot or an unknown kind ends after its kind word, with neither version nor
  // orientation.
  if (shape.m_uKind == kKovanVolumeShapeEmpty || shape.m_uKind > kKovanVolumeShapeCylinder) return;
  out.U32(shape.m_uVersion);
  // Only version 0 has a body here; another version leaves just the kind and version words.
  if (shape.m_uVersion != 0) return;
  if (shape.m_uKind == kKovanVolumeShapeBox) {
    Bounds(out, shape.m_xBox);
  } else {
    Vector(out, shape.m_xPosition);
    out.F32(shape.m_fRadius);
    if (shape.m_uKind == kKovanVolumeShapeCylinder) out.F32(shape.m_fHeight);
  }
  Quaternion(out, shape.m_xOrientation);
}

}  // namespace

// Asks the engine's volume classes for the bounds instead of computing them here, so the tree
// agrees with what the engine derives. Empty and unknown kinds keep the zero box.
Kovan_Bounds Kovan_ShapeSpec_Bounds(const Kovan_ShapeDesc& shape) {
  Kovan_Bounds out{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  switch (shape.m_uKind) {
    case kKovanVolumeShapeBox:
      Kovan_VolumeOrientedBox(shape.m_xBox, shape.m_xOrientation).GetBounds(&out);
      break;
    case kKovanVolumeShapeSphere:
      Kovan_VolumeSphere(shape.m_xPosition, shape.m_fRadius).GetBounds(&out);
      break;
    case kKovanVolumeShapeCylinder: {
      Kovan_VolumeCylinder cylinder(shape.m_xPosition, shape.m_fRadius, shape.m_fHeight);
      // The constructor call takes no orientation, so it has to be set before GetBounds for a
      // tilted cylinder to get the right box.
      cylinder.m_xOrientation = shape.m_xOrientation;
      cylinder.GetBounds(&out);
      break;
    }
    default:
      break;
  }
  return out;
}

Kovan_Bytes Kovan_ShapeList_Write(const std::vector<Kovan_ShapeDesc>& shapes, uint32_t listVersion, bool withTree,
                                  int64_t countOverride) {
  Kovan_ByteWriter out;
  out.U32(listVersion);
  // Version 0 has no flags word to announce a tree, so a request for one is ignored there.
  const bool tree = withTree && listVersion >= 1;
  if (listVersion >= 1) out.U32(tree ? 1 : 0);
  // The override changes this word only: with two shapes and an override of 5, the list says 5 and
  // two shapes still follow.
  out.U32(countOverride >= 0 ? static_cast<uint32_t>(countOverride) : static_cast<uint32_t>(shapes.size()));
  for (const Kovan_ShapeDesc& shape : shapes) Shape(out, shape);
  if (tree) {
    std::vector<Kovan_Bounds> boxes;
    // Every shape adds a box, empty slots included, so box positions match shape positions.
    for (const Kovan_ShapeDesc& shape : shapes) boxes.push_back(Kovan_ShapeSpec_Bounds(shape));
    Kovan_AabbTreeBuilder_Write(out, Kovan_AabbTreeBuilder_Build(boxes));
  }
  return out.Bytes();
}

std::vector<Kovan_ShapeDesc> Kovan_ShapeList_SpatialOrder(const std::vector<Kovan_ShapeDesc>& shapes) {
  std::vector<Kovan_Bounds> boxes;
  for (const Kovan_ShapeDesc& shape : shapes) boxes.push_back(Kovan_ShapeSpec_Bounds(shape));
  std::vector<Kovan_ShapeDesc> ordered;
  // The builder returns positions in the input list; copying in that order renumbers the shapes
  // and leaves the input untouched.
  for (uint32_t index : Kovan_AabbTreeBuilder_SpatialOrder(boxes)) ordered.push_back(shapes[index]);
  return ordered;
}

Kovan_Bytes Kovan_PhysicsRecord_Write(const Kovan_PhysicsRecordDesc& r, uint32_t streamOffset) {
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion);
  out.Raw(Kovan_EntityRecord_Write(r.m_xEntity));
  Vector(out, r.m_xPosition);
  Quaternion(out, r.m_xRotation);
  if (r.m_uVersion >= 18) {
    Vector(out, r.m_xVelocity);
    Vector(out, r.m_xAngularVelocity);
    out.U8(r.m_bAtRest ? 1 : 0);
  }
  out.F32(r.m_fHealth);
  if (r.m_uVersion >= 17) out.F32(r.m_fMaxHealth);
  out.U32(r.m_uShapeId).U32(r.m_uModelId).U32(r.m_uAnimationId).U32(r.m_uModelExtra);
  out.I32(r.m_iAnimationFlags).I32(r.m_iCollisionKey).U32(r.m_uObjectFlags).U32(r.m_uPhysicsFlags);
  out.F32(r.m_fAnimationTime).U16(static_cast<uint16_t>(r.m_iAnimationScale)).U8(r.m_uTextureAnimation);
  const uint32_t count =
      r.m_iCountOverride >= 0 ? static_cast<uint32_t>(r.m_iCountOverride) : static_cast<uint32_t>(r.m_axBlockedLinks.size());
  // The count is a full word from version 20 and a single byte before, which holds up to 255
  // links.
  if (r.m_uVersion >= 20) {
    out.U32(count);
  } else {
    out.U8(static_cast<uint8_t>(count));
  }
  out.F32(r.m_fAnimationEnd);
  // Pads by the position in the stream, not in this record: offset 2 plus 129 bytes written is
  // 131, so one zero follows. The outer modulo turns a padding of 4 into 0 when the position is
  // already aligned.
  out.Zeros((4 - (streamOffset + out.Size()) % 4) % 4);
  for (const auto& [node, link] : r.m_axBlockedLinks) out.U16(node).U16(link);
  if (r.m_uVersion >= 19 && (r.m_uObjectFlags & 0x8) != 0) out.Raw(r.m_xAgentBlock);
  return out.Bytes();
}

// Each version extends the one before: versions 0 and 1 are the version word alone (4 bytes), 2 is
// 8 bytes, 3 is 32, and 4 upwards is 36.
Kovan_Bytes Kovan_BodyRecord_Write(const Kovan_BodyRecordDesc& r) {
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion);
  if (r.m_uVersion < 2) return out.Bytes();
  out.U32(r.m_uMotion);
  if (r.m_uVersion < 3) return out.Bytes();
  out.I32(r.m_iShapeMode).F32(r.m_fGravityScale).F32(r.m_fElasticity).F32(r.m_fFriction);
  out.F32(r.m_fLinearDamping).F32(r.m_fMass);
  if (r.m_uVersion >= 4) out.F32(r.m_fAngularDamping);
  return out.Bytes();
}

Kovan_Bytes Kovan_RigidBodyRecord_Write(const Kovan_BodyRecordDesc& body, const Kovan_PhysicsRecordDesc& physics,
                                        uint32_t streamOffset) {
  Kovan_ByteWriter out;
  out.Raw(Kovan_BodyRecord_Write(body));
  // The physics record starts after the body record, so its offset must include those bytes. A
  // version 5 body at offset 2 puts it at 38.
  out.Raw(Kovan_PhysicsRecord_Write(physics, streamOffset + static_cast<uint32_t>(out.Size())));
  return out.Bytes();
}

Kovan_Bytes Kovan_NetRecord_Write(const Kovan_NetRecordDesc& r) {
  Kovan_ByteWriter out;
  Quaternion(out, r.m_xRotation);
  Vector(out, r.m_xPosition);
  out.F32(r.m_fHealth).U32(r.m_uModel).U32(r.m_uAnimation).I32(r.m_iAnimationFlags);
  out.F32(r.m_fAnimationTime).F32(r.m_fAnimationEnd).U32(r.m_uPhysicsFlags);
  out.U32(r.m_uCarrier).U32(r.m_uCarrierMarker).U32(r.m_uPropertySet);
  // These last four bytes, the final one a filler zero, bring the record from 68 to 72 bytes.
  out.U16(static_cast<uint16_t>(r.m_iAnimationScale)).U8(r.m_uTextureAnimation).U8(0);
  return out.Bytes();
}
