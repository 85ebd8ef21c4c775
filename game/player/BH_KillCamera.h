#pragma once
// BH_KillCamera: the local player's view while his character plays a finishing move. The
// move names a camera path: an animation of the "KillCam" model, whose "cam" marker is
// the camera. The model plays it at the move's place, and the view looks from the marker
// along the marker's third axis. A wall within 2 m behind the marker's eye pulls the
// camera in to 0.1 in front of it, eased in and out at 5 a second. A move without a path
// looks from the camera rig toward the character's chest, stepped back and to the side,
// worked out once per move. World y grows downward. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_HumanRoom.h"

class Kovan_Animation_HierarchyInstance;

class BH_KillCamera {
 public:
  explicit BH_KillCamera(BH_RoomRay ray = BH_HumanRoom_LevelRay);
  ~BH_KillCamera();
  BH_KillCamera(const BH_KillCamera&) = delete;
  BH_KillCamera& operator=(const BH_KillCamera&) = delete;

  // One frame of `dt` seconds along the path, the model at the move's place; the ray
  // ignores `ignore` (the character). False when the path gives no camera (no "KillCam"
  // model, or no "cam" marker): nothing is shown.
  bool Follow(uint32_t path, const Kovan_Vector3& at, const Kovan_Matrix33& turn, float dt, uint32_t ignore);
  // A move without a path: from the rig toward the chest, once per move.
  void Aim(const Kovan_Vector3& rig, const Kovan_Vector3& chest);
  // The move is over: its model goes, and the next move aims anew.
  void Stop();

  // Where the view stands: the marker's place, pulled in toward the tested place by the
  // blend.
  Kovan_Vector3 GetViewPosition() const;
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }
  // The marker's place (or the aimed place), and the place the wall test leaves.
  const Kovan_Vector3& GetOffset() const { return m_xOffset; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  float GetBlend() const { return m_fBlend; }
  bool HasModel() const { return m_pxModel != nullptr; }

 private:
  bool MakeModel(uint32_t path);
  void TestWall(float dt, uint32_t ignore);

  BH_RoomRay m_pfnRay;
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxModel;
  Kovan_Vector3 m_xOffset;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  float m_fBlend = 0.0f;
  bool m_bBlendActive = false;
  bool m_bOffsetKept = false;
};
