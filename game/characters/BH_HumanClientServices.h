#pragma once
// What the client human asks of the player's companions that come with their own work
// (the character camera's view, the torch projector, the local player's visible
// characters and sight rays, the speech relay) and of the renderer for the local
// player's own model. The defaults use the render camera and depth ranges that exist and
// answer "none" for the rest; tests install recording doubles.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/items/BH_Torch.h"

class BH_EquipmentEffects;
class BH_HumanClient;

// One of the local player's visible characters.
struct BH_AimCandidate {
  uint32_t m_uGuid = 999;
  uint8_t m_uVisibility = 0;
  float m_afScreen[2] = {0.0f, 0.0f};
  Kovan_Vector3 m_xWorld;
};

// The torch's projector as the human creates it: these defaults, with what the torch's
// definition gives in their place (BH_TorchProjectorDesc_Of).
struct BH_TorchProjectorDesc {
  const char* m_pszTexture = "\\specialfx\\projectors\\torch.tga";
  const char* m_pszFalloff = "\\specialfx\\projectors\\torch_falloff.tga";
  // Name hashes that take the paths' place; 0 for the path's.
  uint32_t m_uTexture = 0;
  uint32_t m_uFalloff = 0;
  float m_fAngle = 0.69813174f;
  float m_fNear = 0.2f;
  float m_fFar = 25.0f;
  float m_afFurther[2] = {30.0f, 10.0f};
  float m_fScale = 1.05f;
  Kovan_Vector3 m_xColour{1.0f, 1.0f, 1.0f};
  bool m_bShadowed = false;
};
BH_TorchProjectorDesc BH_TorchProjectorDesc_Of(const BH_TorchProjectorValues& values);

class BH_HumanClientServices {
 public:
  virtual ~BH_HumanClientServices() = default;

  // A cutscene has control of the player.
  virtual bool IsCutsceneInControl();

  // The first-person draw's bracket on the render camera and the device's depth range.
  virtual void SetNearDepthRange();
  virtual void SetNormalDepthRange();
  virtual float GetNearPlane();
  virtual void SetNearPlane(float distance);
  virtual Kovan_Vector3 GetCameraPosition();
  virtual void SetCameraPosition(const Kovan_Vector3& position);
  // The camera's pitch and yaw.
  virtual void CameraAngles(float* pitch, float* yaw);
  virtual void DrawModel(BH_HumanClient& human);

  // The character camera: whether one exists, and its mode (0 the first-person view).
  virtual bool HasCharacterCamera() { return false; }
  virtual int32_t CameraMode() { return 0; }

  // The view the torch shines along: the character camera's, which the render camera
  // shows (the defaults take the render camera's). False when there is none.
  virtual bool TorchView(Kovan_Matrix33* orientation);
  // The torch projector, a light of the deferred pass: a handle (0 none), placed each
  // frame with the view's orientation, destroyed when the torch goes out.
  virtual uint32_t CreateTorchProjector(const BH_TorchProjectorDesc& desc);
  virtual void PlaceTorchProjector(uint32_t handle, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                   float angle);
  virtual void DestroyTorchProjector(uint32_t handle);

  // The local player's visible characters (at most `capacity`, written to `out`).
  virtual int32_t VisibleCharacters(BH_AimCandidate* out, int32_t capacity) {
    (void)out;
    (void)capacity;
    return 0;
  }
  // The camera's sight ray reaches the point.
  virtual bool CameraRayReaches(const Kovan_Vector3& point) {
    (void)point;
    return false;
  }

  // The beams and lights of the humans' equipment skins (the defaults make none).
  virtual BH_EquipmentEffects& GetEquipmentEffects();

  // A speech line the server had the human say: the level's dialogue line of that name
  // hash, spoken by the human (nothing when the level has no such line).
  virtual void PlaySpeechLine(uint32_t guid, uint32_t line);
};

// Null puts the defaults back.
void BH_HumanClientServices_Install(BH_HumanClientServices* services);
BH_HumanClientServices& BH_HumanClientServices_Get();
