#pragma once
// Render object instances: what a world entity owns to be drawn, either a static shape of
// the level's shape registry or an animated model instance the object owns (never both).
// The object decides in which views it is seen (its view ids, the owner of the model it
// hangs on, the visibility query) and either records itself in the sorted list or draws
// at once. Shapes and animated instances belong to layers above the renderer; each
// installs the functions the object calls (a null entry does nothing or answers its
// default: no shape, opaque, no model).
//
// Main thread only.

#include <cstdint>

class Kovan_Animation_HierarchyInstance;
struct Kovan_Collision_Ray;
struct Kovan_Collision_RayResult;
class Kovan_Render_ObjectInstance;

inline constexpr float kKovanObjectNotPlaced = 1e30f;

enum Kovan_Render_ObjectFlag : uint32_t {
  kKovanObjectTinted = 0x1,
  kKovanObjectNoShadows = 0x2,
  kKovanObjectLevelLight = 0x20,
  kKovanObjectSkipVisibility = 0x40,
  kKovanObjectFlatGrey = 0x80,
  kKovanObjectKeepAmbient = 0x100,
  kKovanObjectFollowRoot = 0x200,
};

// The shape registry's and the shape drawing's side (shapes are opaque here).
struct Kovan_Render_ShapeFunctions {
  const void* (*find)(uint32_t shapeId) = nullptr;
  bool (*hasRenderData)(const void* shape) = nullptr;
  uint32_t (*materialHash)(const void* shape) = nullptr;
  // min x, max x, min y, max y, min z, max z
  void (*localBounds)(const void* shape, float bounds[6]) = nullptr;
  void (*draw)(const Kovan_Render_ObjectInstance& object, uint32_t viewMask, uint32_t colour) = nullptr;
  float (*boundingRadius)(const void* shape) = nullptr;
  // The shape's collision object's ray test at the placement; false without one.
  bool (*rayCast)(const void* shape, const float position[3], const float orientation[3][3],
                  const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) = nullptr;
};
void Kovan_Render_SetShapeFunctions(const Kovan_Render_ShapeFunctions& functions);

// The animation layer's side of an owned model instance.
struct Kovan_Render_AnimatedFunctions {
  void (*destroy)(Kovan_Animation_HierarchyInstance* instance) = nullptr;
  void (*setParent)(Kovan_Animation_HierarchyInstance* instance, Kovan_Animation_HierarchyInstance* parent) = nullptr;
  uint32_t (*rootOwnerId)(const Kovan_Animation_HierarchyInstance* instance) = nullptr;
  void (*setColour)(Kovan_Animation_HierarchyInstance* instance, float red, float green, float blue) = nullptr;
  void (*setAlpha)(Kovan_Animation_HierarchyInstance* instance, float alpha) = nullptr;
  void (*update)(Kovan_Animation_HierarchyInstance* instance, const float position[3], const float orientation[3][3],
                 float timeStep, uint32_t drawFlags) = nullptr;
  // A new instance of the model (null when it cannot be made).
  Kovan_Animation_HierarchyInstance* (*create)(uint32_t modelId) = nullptr;
  uint32_t (*modelId)(const Kovan_Animation_HierarchyInstance* instance) = nullptr;
  // Binds skeleton slot 0 to the model; whether the instance has a model afterwards.
  bool (*bindModel)(Kovan_Animation_HierarchyInstance* instance, uint32_t modelId) = nullptr;
  void (*play)(Kovan_Animation_HierarchyInstance* instance, uint32_t animationId, uint32_t playFlags,
               float blendSeconds, float startOffset) = nullptr;
  void (*playRange)(Kovan_Animation_HierarchyInstance* instance, uint32_t animationId, uint32_t playFlags,
                    float blendSeconds, float from, float to) = nullptr;
  void (*setTimeScale)(Kovan_Animation_HierarchyInstance* instance, float scale) = nullptr;
  void (*worldPosition)(const Kovan_Animation_HierarchyInstance* instance, float out[3]) = nullptr;
  // The animated root's offset and rotation of the evaluated pose; false without one.
  bool (*rootTransform)(Kovan_Animation_HierarchyInstance* instance, float offset[3], float rotation[3][3]) = nullptr;
  // The instance's ray test at the placement given; with `followRoot` its bounds are
  // refreshed first (the object has moved the placement by the root already).
  bool (*rayCast)(Kovan_Animation_HierarchyInstance* instance, const float position[3], const float orientation[3][3],
                  bool followRoot, const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) = nullptr;
  void (*applyParentLighting)(Kovan_Animation_HierarchyInstance* parent) = nullptr;
  void (*setLightingValue)(Kovan_Animation_HierarchyInstance* instance, int32_t value) = nullptr;
  bool (*markerTransform)(Kovan_Animation_HierarchyInstance* instance, uint32_t markerHash, float position[3],
                          float orientation[3][3], int32_t tag) = nullptr;
};

// The lighting subsystem's side: the shared ambient coefficients, the object's ambient
// sample, and the shadow requests (which make and offer the casters for the lights
// chosen; each answers how many were taken).
struct Kovan_Render_LightingFunctions {
  void (*setFlatAmbient)(float red, float green, float blue) = nullptr;
  // Moves the sample to the position unless `keepGathered` and it has gathered light,
  // then applies it.
  void (*applySample)(Kovan_Render_ObjectInstance& object, const float position[3], bool keepGathered,
                      bool secondPass) = nullptr;
  // Drops the light the object's sample gathered, so that the next one gathers anew.
  void (*forgetSample)(Kovan_Render_ObjectInstance& object) = nullptr;
  // Frees the object's sample (its destructor).
  void (*destroySample)(Kovan_Render_ObjectInstance& object) = nullptr;
  int32_t (*requestShapeShadows)(Kovan_Render_ObjectInstance& object, const float position[3],
                                 int32_t argument) = nullptr;
  int32_t (*requestInstanceShadows)(Kovan_Animation_HierarchyInstance* instance, const float position[3],
                                    bool followRoot) = nullptr;
};
void Kovan_Render_SetLightingFunctions(const Kovan_Render_LightingFunctions& functions);
void Kovan_Render_SetAnimatedFunctions(const Kovan_Render_AnimatedFunctions& functions);

// The level's light colour (0x00RRGGBB), set by the level's lights.
void Kovan_Render_SetLevelLightColour(uint32_t colour);
uint32_t Kovan_Render_GetLevelLightColour();

class Kovan_Render_ObjectInstance {
 public:
  Kovan_Render_ObjectInstance() = default;
  virtual ~Kovan_Render_ObjectInstance();
  Kovan_Render_ObjectInstance(const Kovan_Render_ObjectInstance&) = delete;
  Kovan_Render_ObjectInstance& operator=(const Kovan_Render_ObjectInstance&) = delete;

  void ConstructWithShape(uint32_t shapeId);
  void SetShape(uint32_t shapeId);
  void SetAnimatedInstance(Kovan_Animation_HierarchyInstance* instance);
  // Switches to an animated model and plays the animation from `startTime` on: a new
  // model starts it at once, the same model blends into a different animation over 0.2 s
  // and leaves a running one alone. Any shape is dropped.
  void SetAnimation(uint32_t modelId, uint32_t animationId, uint32_t playFlags, float startTime);
  void PlayAnimation(uint32_t animationId, uint32_t playFlags, float blendSeconds);
  void PlayAnimationRange(uint32_t animationId, uint32_t playFlags, float blendSeconds, float from, float to);
  void SetAnimationSpeed(float scale);
  // The shape id of a static shape, the model of an animated instance, else 0.
  uint32_t GetModelId() const;
  // The texture slot 0 of the shape's material; -1 for an animated model (no single
  // material) or nothing.
  int32_t GetTextureId() const;
  void ResetAmbientCache();
  void SetInstanceLightingValue(int32_t value);
  bool GetMarkerTransform(uint32_t markerHash, float position[3], float orientation[3][3], int32_t tag);
  // The shape's bounding sphere, placed, against the current view.
  bool IsInCurrentView() const;
  // A flat ambient for tinted or flat-grey objects, else the parent's lighting, else the
  // object's own ambient sample at its position.
  void ApplyLighting();
  // Shadow casters for the object (nothing with kKovanObjectNoShadows); the casters taken.
  int32_t RequestShadows(int32_t argument);
  bool RayCast(const float position[3], const float orientation[3][3], const Kovan_Collision_Ray& ray,
               Kovan_Collision_RayResult* result);
  void SetParent(Kovan_Animation_HierarchyInstance* parent);
  void SetTransform(const float position[3], const float orientation[3][3]);
  void InvalidateVisibility() { m_iVisibilityIndex = -1; }

  // Which views of the current set see the object (its view ids and the visibility query).
  uint32_t BuildViewMask();
  void Draw(uint32_t viewMask);
  // The shape's colour: alpha byte from the alpha, colour bytes by the flags.
  uint32_t ShapeColour() const;

  bool HasShape() const { return m_pxShape != nullptr; }
  uint32_t GetShapeMaterialHash() const;
  // The sorted list's opacity test: no material, blend mode 0, or drawn as not blended.
  bool IsShapeOpaque() const;
  float GetAlpha() const { return m_fAlpha; }
  const float* GetPosition() const { return m_afPosition; }
  const float* GetBounds() const { return m_afBounds; }

  uint32_t m_uShapeId = 0;
  const void* m_pxShape = nullptr;
  Kovan_Animation_HierarchyInstance* m_pxAnimated = nullptr;
  Kovan_Animation_HierarchyInstance* m_pxParent = nullptr;
  int32_t m_iVisibilityIndex = -1;
  uint32_t m_uNodeCache = 0;
  uint32_t m_uVisibilityWord = 0;
  float m_afBounds[6] = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
  float m_afPosition[3] = {kKovanObjectNotPlaced, 0.0f, 0.0f};
  float m_afOrientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  uint32_t m_uTint = 0;
  float m_fAlpha = 1.0f;
  float m_fTimeStep = -1.0f;
  uint32_t m_uFlags = kKovanObjectLevelLight;
  uint32_t m_uExcludedViewId = 999;
  uint32_t m_uExclusiveViewId = 999;
  uint32_t m_uAnimationId = 0;  // the one last started by SetAnimation
  void* m_pLightingSample = nullptr;  // the lighting's, made by its applySample

 private:
  void DeleteAnimated();
  void DrawAnimated();
  // With kKovanObjectFollowRoot, the base placement moved by the instance's animated root.
  void FollowRoot(const float base[3], const float baseOrientation[3][3], float position[3],
                  float orientation[3][3]) const;
};

// Every function table back to none and the level light colour to 0 (tests).
void Kovan_Render_ObjectInstance_ResetFunctions();
