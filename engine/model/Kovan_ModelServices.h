#pragma once
// The services the model layer calls that live in subsystems not built (dialogue, voices
// that release themselves, lighting probes, shadow casters, projectors, coronas,
// composite effects) or that tests replace (sound events). Each is a table of function
// pointers installed by the subsystem that owns it; a null entry does nothing or gives
// the answer its comment names. Sound events start bound to the engine's audio.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Render_ObjectInstance;
class Kovan_ShadowCasterContext;
struct Kovan_PC_AnimatedDraw;
struct Kovan_Collision_Ray;
struct Kovan_Collision_RayResult;

// ---- Audio

struct Kovan_Model_VoiceRequest {
  uint32_t m_uSampleKey = 0;
  float m_fVolume = 1.0f;
  float m_fNearDistance = 1.0f;
  float m_fFarDistance = 10.0f;
  float m_fRate = 1.0f;
  Kovan_Vector3 m_xPosition;
};

struct Kovan_Model_AudioLink {
  // A sound-event definition of that hash whose skip flag is clear (null: none).
  bool (*SoundExists)(uint32_t soundHash) = nullptr;
  // With a handle slot the audio keeps it and writes -1 there when the sound ends.
  void (*PlaySound)(uint32_t soundHash, int32_t* handle, const Kovan_Vector3& position, float volume,
                    uint32_t sourceEntity) = nullptr;
  void (*StopSound)(int32_t* handle, float fadeSeconds) = nullptr;
  bool (*IsSoundPlaying)(int32_t handle) = nullptr;
  void (*SetSoundPosition)(int32_t handle, const Kovan_Vector3& position) = nullptr;
  bool (*DialogueExists)(uint32_t dialogueHash) = nullptr;
  // Stores the handle, -1 when the line did not start.
  void (*PlayDialogue)(uint32_t dialogueHash, const Kovan_Vector3& position, uint32_t sourceEntity,
                       int32_t* handle) = nullptr;
  bool (*IsDialoguePlaying)(int32_t handle) = nullptr;
  void (*SetDialoguePosition)(int32_t handle, const Kovan_Vector3& position) = nullptr;
  // Stops and releases the line; the handle becomes -1.
  void (*StopDialogue)(int32_t* handle) = nullptr;
  // A voice for the sample, set up, placed, started and marked to release itself; the
  // start's result, 0 when no voice was made.
  int32_t (*PlayVoice)(const Kovan_Model_VoiceRequest& request) = nullptr;
};
// Null puts back the engine's sound events (and nothing else).
void Kovan_Model_SetAudioLink(const Kovan_Model_AudioLink* link);
const Kovan_Model_AudioLink& Kovan_Model_GetAudio();

// ---- Lighting and shadows

class Kovan_Model_ShadowLight;

struct Kovan_Model_LightingLink {
  // A probe sample with direct coefficients and, when asked, indirect ones (null: none).
  void* (*CreateProbeSample)(bool indirect) = nullptr;
  void (*DestroyProbeSample)(void* sample) = nullptr;
  void (*SetProbePosition)(void* sample, const Kovan_Vector3& point) = nullptr;
  // Makes the sample's lighting current: its direct part, and the indirect when asked.
  void (*ApplyProbeSample)(void* sample, bool indirect) = nullptr;
  // Clears the sample's applied mark so the next apply gathers again.
  void (*ClearAppliedMark)(void* sample) = nullptr;
  // The global switch of the indirect part (null: off).
  bool (*IsIndirectEnabled)() = nullptr;
  // The current ambient coefficients: three blocks of 3 colours x 4 coefficients.
  float* (*GetAmbientCoefficients)() = nullptr;
  // Calls back once for every chosen light near the position (at most 32).
  void (*RequestLights)(const Kovan_Vector3& position, void* context,
                        void (*callback)(void* context, Kovan_Model_ShadowLight* light)) = nullptr;
  // Makes the instance's caster for the light (both scale factors 1.0) and adds it to
  // the frame's list; false when the list is full (the caster is deleted). An added
  // caster has updated its distance and gives the point and reach of its projection.
  bool (*AddInstanceCaster)(Kovan_Model_ShadowLight* light, Kovan_Animation_HierarchyInstance& instance,
                            Kovan_Vector3* point, float* reach) = nullptr;
  // A render object drawn into the shadow buffer through a temporary caster.
  void (*DrawObjectShadow)(Kovan_ShadowCasterContext* context, Kovan_Render_ObjectInstance& object) = nullptr;
  // The shadow casters of a render object requested.
  void (*RequestObjectShadows)(Kovan_Render_ObjectInstance& object) = nullptr;
  // A skinned hierarchy drawn into the caster's shadow buffer (`parts`: it has part
  // records).
  void (*DrawSkinnedShadow)(Kovan_ShadowCasterContext* context, const Kovan_PC_AnimatedDraw& draw,
                            bool parts) = nullptr;
};
void Kovan_Model_SetLightingLink(const Kovan_Model_LightingLink* link);
const Kovan_Model_LightingLink& Kovan_Model_GetLighting();

// ---- Projectors, coronas and composite effects

struct Kovan_Model_ProjectorRecord {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xRotation;
  Kovan_Bounds m_xBounds;
};

// The summary a composite effect gives of its elements: words 1, 2, 3 and 6 count the
// per-frame updates, placements, shadows and ray-testable elements.
struct Kovan_Model_CompositeSummary {
  uint32_t m_auCounts[8] = {};
  uint32_t m_uUserValue = 0;
};

struct Kovan_Model_ParamList {
  static constexpr uint32_t kOff = 109935;  // the name hash of "off"
  int32_t m_iCount = 0;
  uint32_t m_auValues[4] = {};

  bool Differs(const Kovan_Model_ParamList& other) const;
  void Assign(const Kovan_Model_ParamList& other);
  // Every value is 0 or "off" (an empty list too).
  bool IsUnset() const;
};

class Kovan_Model_CompositeEffect {
 public:
  virtual ~Kovan_Model_CompositeEffect() = default;
  virtual uint32_t GetTemplateHash() const = 0;
  virtual void SetParameters(const Kovan_Model_ParamList& parameters) = 0;
  virtual void Start() = 0;
  virtual void GetSummary(Kovan_Model_CompositeSummary* summary) = 0;
  virtual void PlaceInitially(const Kovan_Vector3& position, const Kovan_Matrix33& matrix) = 0;
  virtual void Move(const Kovan_Vector3& position, const Kovan_Matrix33& matrix) = 0;
  virtual void Shadow(Kovan_ShadowCasterContext* context) = 0;
  virtual void Update() = 0;
  virtual bool RayCast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) = 0;
  virtual bool GetBoneSphere(Kovan_Vector3* centre, float* radius) = 0;
  virtual bool GetBoundsSphere(Kovan_Vector3* centre, float* radius) = 0;
  virtual bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) = 0;
};

class Kovan_Model_CompositeElement {
 public:
  virtual ~Kovan_Model_CompositeElement() = default;
  // Whether the element has a renderable part to move and shadow.
  virtual bool HasRenderable() const = 0;
  virtual void MoveRenderable(const Kovan_Vector3& position, const Kovan_Matrix33& matrix) = 0;
  virtual void ShadowRenderable(Kovan_ShadowCasterContext* context) = 0;
  // The template's local offset applied; false (outputs untouched) without one.
  virtual bool ApplyOffset(const Kovan_Vector3& position, const Kovan_Matrix33& matrix,
                           Kovan_Vector3* outPosition, Kovan_Matrix33* outMatrix) const = 0;
  virtual bool GetBoneSphere(Kovan_Vector3* centre, float* radius) = 0;
  virtual bool GetBoundsSphere(Kovan_Vector3* centre, float* radius) = 0;
  virtual bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) = 0;
};

struct Kovan_Model_EffectsLink {
  Kovan_Model_ProjectorRecord* (*FindProjector)(int32_t handle) = nullptr;
  void (*UpdateProjectorFrustum)(Kovan_Model_ProjectorRecord* projector) = nullptr;
  void (*DestroyProjector)(int32_t handle) = nullptr;
  bool (*CoronaExists)(int32_t id) = nullptr;
  // A new corona holding a copy of the record; -1 when the pool is full (null: -1).
  int32_t (*DuplicateCorona)(int32_t id) = nullptr;
  // Frees the corona and sets the id to -1.
  void (*ReleaseCorona)(int32_t* id) = nullptr;
  void (*SetCoronaPosition)(int32_t id, const Kovan_Vector3& position) = nullptr;
  void (*SetCoronaDirection)(int32_t id, const Kovan_Vector3& direction) = nullptr;
  bool (*GetCoronaRadius)(int32_t id, float* radius) = nullptr;
  void (*SetCoronaAttached)(int32_t id, bool attached) = nullptr;
  // A new instance of the template (its use count one higher), null when none.
  Kovan_Model_CompositeEffect* (*CreateComposite)(uint32_t templateHash) = nullptr;
  void (*DestroyComposite)(Kovan_Model_CompositeEffect* effect) = nullptr;
  void (*SetQuietDestruction)(bool on) = nullptr;
  // The render object's ray test at a placement (null: no hit).
  bool (*RayCastObject)(Kovan_Render_ObjectInstance& object, const Kovan_Vector3& position,
                        const Kovan_Matrix33& matrix, const Kovan_Collision_Ray& ray,
                        Kovan_Collision_RayResult& result) = nullptr;
};
void Kovan_Model_SetEffectsLink(const Kovan_Model_EffectsLink* link);
const Kovan_Model_EffectsLink& Kovan_Model_GetEffects();
