#pragma once
// Writers of the world objects' records: volume shape lists (with or without their
// tree), the physics server entity's record of every version, the rigid body's body
// parameter record of every version, and the 72-byte record of message 122.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

// One slot of a shape list: kind 0 is an empty slot, 1 box, 2 sphere, 3 cylinder; any
// other kind is written as its bare word (the reader stops there).
struct Kovan_ShapeDesc {
  uint32_t m_uKind = 1;
  uint32_t m_uVersion = 0;
  Kovan_Bounds m_xBox{-1.5f, 1.5f, -1.5f, 1.5f, -1.5f, 1.5f};
  Kovan_Vector3 m_xPosition;  // sphere centre, cylinder top centre
  float m_fRadius = 1.0f;
  float m_fHeight = 1.0f;
  Kovan_Quaternion m_xOrientation;
};

// The list record: version 0 (no flags, never a tree) or 1 (flags; with `withTree` the
// tree over the shapes' bounds follows). `countOverride` writes another count word.
Kovan_Bytes Kovan_ShapeList_Write(const std::vector<Kovan_ShapeDesc>& shapes, uint32_t listVersion, bool withTree,
                                  int64_t countOverride = -1);
// The shapes renumbered so that neighbours in space share subtrees of the list's tree
// (its leaf i is shape i), as a level tool writes a list of many shapes.
std::vector<Kovan_ShapeDesc> Kovan_ShapeList_SpatialOrder(const std::vector<Kovan_ShapeDesc>& shapes);
// The bounds the engine gives the shape (empty slots a point at the origin).
Kovan_Bounds Kovan_ShapeSpec_Bounds(const Kovan_ShapeDesc& shape);

// The physics server entity's record.
struct Kovan_PhysicsRecordDesc {
  uint32_t m_uVersion = 20;
  Kovan_EntityRecordDesc m_xEntity;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xRotation;
  Kovan_Vector3 m_xVelocity;
  Kovan_Vector3 m_xAngularVelocity;
  bool m_bAtRest = true;
  float m_fHealth = 0.0f;
  float m_fMaxHealth = 0.0f;
  uint32_t m_uShapeId = 0;
  uint32_t m_uModelId = 0;
  uint32_t m_uAnimationId = 0;
  uint32_t m_uModelExtra = 0;
  int32_t m_iAnimationFlags = 1;
  int32_t m_iCollisionKey = -1;
  uint32_t m_uObjectFlags = 0;
  uint32_t m_uPhysicsFlags = 0;
  float m_fAnimationTime = 0.0f;
  int16_t m_iAnimationScale = 100;
  uint8_t m_uTextureAnimation = 0;
  float m_fAnimationEnd = 1.0f;
  std::vector<std::pair<uint16_t, uint16_t>> m_axBlockedLinks;
  // Another blocked-link count word than the list's size.
  int64_t m_iCountOverride = -1;
  // The agent's record, written last when the object flags have bit 3 (versions 19, 20).
  Kovan_Bytes m_xAgentBlock;
};
// `streamOffset` is where the record starts in its stream: the padding before the
// blocked links runs to a multiple of 4 of the stream position.
Kovan_Bytes Kovan_PhysicsRecord_Write(const Kovan_PhysicsRecordDesc& record, uint32_t streamOffset = 0);

// The body parameter record of a rigid body (versions 0 to 5).
struct Kovan_BodyRecordDesc {
  uint32_t m_uVersion = 5;
  uint32_t m_uMotion = 2;  // version 5: the motion type; 2 to 4: non-zero = static
  int32_t m_iShapeMode = 0;
  float m_fGravityScale = 1.0f;
  float m_fElasticity = 1.0f;
  float m_fFriction = 0.2f;
  float m_fLinearDamping = 0.001f;
  float m_fMass = 1.0f;
  float m_fAngularDamping = 0.01f;
};
Kovan_Bytes Kovan_BodyRecord_Write(const Kovan_BodyRecordDesc& record);
// The level record of engine type 7: body parameters, then the physics record.
Kovan_Bytes Kovan_RigidBodyRecord_Write(const Kovan_BodyRecordDesc& body, const Kovan_PhysicsRecordDesc& physics,
                                        uint32_t streamOffset = 0);

// The 72-byte record of message 122.
struct Kovan_NetRecordDesc {
  Kovan_Quaternion m_xRotation;
  Kovan_Vector3 m_xPosition;
  float m_fHealth = 0.0f;
  uint32_t m_uModel = 0;
  uint32_t m_uAnimation = 0;
  int32_t m_iAnimationFlags = 0;
  float m_fAnimationTime = 0.0f;
  float m_fAnimationEnd = 1.0f;
  uint32_t m_uPhysicsFlags = 0;
  uint32_t m_uCarrier = 999;
  uint32_t m_uCarrierMarker = 0;
  uint32_t m_uPropertySet = 0;
  int16_t m_iAnimationScale = 100;
  uint8_t m_uTextureAnimation = 0;
};
Kovan_Bytes Kovan_NetRecord_Write(const Kovan_NetRecordDesc& record);
