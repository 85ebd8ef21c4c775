#pragma once
// The moving frame of a carrier body: bodies resting on the carrier attach to it and,
// at the start of their own step, move and turn with it by the carrier's motion since
// the frame's last update. Frames are kept in one world list and freed once they have
// neither a carrier nor attachments.

#include <cstdint>

#include "engine/physics/dynamics/Kovan_Physics_Basis.h"

struct Kovan_Physics_RigidBody;

struct Kovan_Physics_CarrierFrame {
  Kovan_Physics_Rows m_axInverseOrientation;  // at the last update
  Kovan_Physics_Rows m_axOrientation;         // now
  Kovan_Vector4 m_xCentre;                    // now
  Kovan_Vector4 m_xPreviousCentre;            // at the last update
  Kovan_Physics_RigidBody* m_pCarrier;        // null once the carrier let it go
  int32_t m_iAttachments;
  Kovan_Physics_CarrierFrame* m_pNext;

  // Takes the carrier's current pose, keeping the previous one.
  void Update();
  // A point of a carried body moved with the carrier.
  Kovan_Vector4 Carry(const Kovan_Vector4& point) const;
  // Rows of a carried body turned with the carrier.
  void TurnRows(Kovan_Physics_Rows& rows) const;
};

// A new frame for the carrier, at the head of the world list; null when out of memory.
Kovan_Physics_CarrierFrame* Kovan_Physics_CreateCarrierFrame(Kovan_Physics_RigidBody* carrier);
// First phase of each fixed step: frames with a carrier update, frames with neither
// carrier nor attachments are unlinked and freed.
void Kovan_Physics_UpdateCarrierFrames();
void Kovan_Physics_FreeCarrierFrames();
