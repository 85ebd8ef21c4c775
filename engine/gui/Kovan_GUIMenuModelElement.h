#pragma once
// The animation element: an animated model drawn through its own camera inside the
// element's rectangle. Models belong to the layer that owns hierarchies and animation
// players; it installs the functions below. Without them (or with hierarchy 0) the element
// makes no model and draws nothing.

#include <cstdint>

#include "engine/gui/Kovan_GUIMenuElement.h"

inline constexpr uint32_t kKovanGuiTypeAnimation = 1004;

// Where and how one model is drawn in one frame.
struct Kovan_GUIMenu_ModelView {
  float m_afViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as render-target fractions
  float m_afCameraPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afCameraRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows
  float m_fFieldOfView = 0.0f;                                // radians, the zoom applied
  float m_fAspect = 1.0f;
  bool m_bVerticalFieldOfView = false;
  float m_afModelPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afModelRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float m_fFrameTime = 0.0f;
};

struct Kovan_GUIMenu_ModelFunctions {
  void* (*Create)(uint32_t hierarchyHash) = nullptr;  // null when it cannot be made
  void (*Destroy)(void* model) = nullptr;
  uint32_t (*GetHierarchy)(void* model) = nullptr;
  void (*SetHierarchy)(void* model, uint32_t hierarchyHash) = nullptr;
  void (*SetColour)(void* model, float r, float g, float b) = nullptr;
  // The animation and flags of the player with that key; false when there is none.
  bool (*FindPlayer)(void* model, uint32_t key, uint32_t* animation, uint32_t* flags) = nullptr;
  void (*RemovePlayer)(void* model, uint32_t key) = nullptr;
  // A new player, asked to play.
  void (*StartPlayer)(void* model, uint32_t key, uint32_t flags, uint32_t animation) = nullptr;
  // The player is asked to finish, takes the flags and is asked to play again.
  void (*ReplayPlayer)(void* model, uint32_t key, uint32_t flags) = nullptr;
  // Advances and draws the model into the view with depth on, then puts the render camera
  // and the full-screen viewport back.
  void (*Draw)(void* model, const Kovan_GUIMenu_ModelView& view) = nullptr;
};

void Kovan_GUIMenu_SetModelFunctions(const Kovan_GUIMenu_ModelFunctions& functions);
bool Kovan_GUIMenu_HasModelFunctions();

// The rotation matrix (rows) of the Euler angles a, b, c.
void Kovan_GUIMenu_RotationFromAngles(const float* angles, float* rows);

class Kovan_GUIMenu_Element_Animation : public Kovan_GUIMenu_Element {
 public:
  Kovan_GUIMenu_Element_Animation() : Kovan_GUIMenu_Element(kKovanGuiTypeAnimation) {}
  ~Kovan_GUIMenu_Element_Animation() override;
  Kovan_GUIMenu_Element_Animation(const Kovan_GUIMenu_Element_Animation&) = delete;
  Kovan_GUIMenu_Element_Animation& operator=(const Kovan_GUIMenu_Element_Animation&) = delete;

  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  void DrawElement(uint32_t stateFlags, const Kovan_GUIMenu_Rect& rect) override;

  void SetModel(uint32_t hierarchyHash);
  void SetAnimation(uint32_t animationHash, uint32_t flags);
  void SetModelColour(float r, float g, float b);
  void* GetModel() const { return m_pModel; }
  uint32_t GetHierarchyHash() const { return m_xSetup.m_uHierarchy; }
  uint32_t GetAnimationHash() const { return m_xSetup.m_uAnimation; }
  uint32_t GetAnimationFlags() const { return m_xSetup.m_uAnimationFlags; }
  const float* GetModelAngles() const { return m_xSetup.m_afModelAngles; }
  // The view DrawElement hands to the model for a screen rectangle.
  Kovan_GUIMenu_ModelView ViewFor(const Kovan_GUIMenu_Rect& rect) const;

 private:
  struct Setup {
    uint32_t m_uHierarchy = 0, m_uAnimation = 0, m_uAnimationFlags = 1;
    float m_fFieldOfView = 0.654f, m_fZoom = 1.0f;
    float m_afCameraPosition[3] = {0.0f, 0.0f, -1.0f};
    float m_afModelAngles[3] = {0.0f, 3.14159265f, 0.0f};
    float m_afModelPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_afCameraAngles[3] = {0.0f, 0.0f, 0.0f};
    float m_afSpin[3] = {0.0f, 0.0f, 0.0f};
    bool m_bVerticalFieldOfView = false, m_bSquareAspect = false;
  };
  void PlayAnimation();
  void DropModel();

  Setup m_xSetup;
  void* m_pModel = nullptr;
  float m_fFrameTime = 0.0f;
};
