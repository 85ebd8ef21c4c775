#pragma once
// The character as its camera frames it, handed to the camera each step. World y grows
// downward: heights above the character are negative y offsets.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/BH_HumanMoveTable.h"

// The character's cover as the cover view reads it: the segment's kind and flags (its
// open ends, kBHCoverOpenLeft and kBHCoverOpenRight), and the current move (the cover
// entry and exit hold the view).
struct BH_CoverSubject {
  bool m_bHasEdge = false;
  Kovan_Vector3 m_xEdgeDirection{1.0f, 0.0f, 0.0f};  // start to end, unit
  uint32_t m_uEdgeFlags = 0;
  uint32_t m_uEdgeKind = 0;  // kBHCoverKindLow or kBHCoverKindHigh
  bool m_bSide = false;   // faces the edge's end (right)
  bool m_bAtEnd = false;  // stands at the faced end of the cover
  bool m_bLow = true;     // the cover is below the eyes
  bool m_bHigh = false;   // the cover is of standing height
  bool m_bLean = false;   // leans out round the end
  bool m_bFreeYaw = false;
  bool m_bCrouched = false;
  bool m_bSidearm = true;  // a short weapon, or none
  bool m_bWideYaw = false;  // the human's flag that widens the front half by a degree
  bool m_bCrouchPressed = false;  // the crouch channel this frame
  // The current move (none: the view holds), its name and the cover view type it asks
  // for (-1: none).
  bool m_bHasMove = true;
  uint32_t m_uMoveHash = 0;
  int32_t m_iMoveCoverType = -1;
};

// Its place and orientation (columns the right, up and forward axes), its eyes and the
// way they look, where it aims from and to, how far its weapon is raised to aim, its
// cover, and the look of the frame.
struct BH_CameraSubject {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_Vector3 m_xEye;
  Kovan_Matrix33 m_xEyeOrientation;
  Kovan_Vector3 m_xAimOrigin;
  Kovan_Vector3 m_xAimDirection{0.0f, 0.0f, 1.0f};
  bool m_bAiming = false;
  float m_fAimBlend = 0.0f;  // 0..1
  BH_CoverSubject m_xCover;
  // The controller's look channels 0..3 (pad turn, pad tilt, mouse turn, mouse tilt), and
  // the look's tilt and turn of the frame (radians) that the cover view takes while the
  // character's own look is held in cover.
  float m_afLook[4] = {};
  float m_fLookTilt = 0.0f;
  float m_fLookTurn = 0.0f;
};
