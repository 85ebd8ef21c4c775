#pragma once
// Cutscene actors: the things a cutscene moves along keyed tracks. The root class is a
// locator (an invisible point); cameras (Kovan_CutsceneCamera.h), props (a static
// shape) and characters (an animated model with attachments) derive from it. Each
// actor reads and writes its CTAC body; its tracks are CTTR chunks, a character's
// attachments CTAT chunks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Kovan_NoEntity.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/text/Kovan_String.h"

class Kovan_Animation_ChainSystem;
class Kovan_Animation_HierarchyInstance;
class Kovan_Cutscene;
class Kovan_CutsceneAttachment;
class Kovan_CutsceneIn;
class Kovan_CutsceneOut;
class Kovan_SplineTrack;
class Kovan_Stream;

enum Kovan_CutsceneActorType : int32_t {
  kKovanActorCamera = 0,
  kKovanActorLocator = 1,
  kKovanActorCharacter = 2,
  kKovanActorProp = 3,
};

inline constexpr int32_t kKovanCtacNewestVersion = 22;
// Actor flags.
inline constexpr uint32_t kKovanActorClockFrozen = 1u << 0;
inline constexpr uint32_t kKovanActorKinematicBody = 1u << 1;
// Character flags.
inline constexpr uint32_t kKovanCharacterNoShadow = 1u << 0;
inline constexpr uint32_t kKovanCharacterHiddenAtStart = 1u << 1;
inline constexpr uint32_t kKovanCharacterFlatLighting = 1u << 2;
inline constexpr uint32_t kKovanCharacterHidden = 1u << 3;
// Base animation play flags: bit 30 turns root motion off.
inline constexpr uint32_t kKovanPlayNoRootMotion = 1u << 30;

class Kovan_CutsceneActor {
 public:
  Kovan_CutsceneActor(int32_t type, Kovan_Cutscene* cutscene);
  virtual ~Kovan_CutsceneActor();
  Kovan_CutsceneActor(const Kovan_CutsceneActor&) = delete;
  Kovan_CutsceneActor& operator=(const Kovan_CutsceneActor&) = delete;

  virtual void ReleaseResources() {}
  bool IsCharacter() const { return m_iType == kKovanActorCharacter; }
  virtual void SetOpacity(float) {}
  virtual float GetOpacity() const { return 1.0f; }
  virtual void Reset();
  virtual void Bind() {}
  virtual void Stop();
  virtual void Update(float dt);
  virtual void Animate() {}
  virtual void Draw() {}
  virtual bool LoadResources() { return true; }
  virtual bool IsModelActor() const { return false; }
  bool IsCamera() const { return m_iType == kKovanActorCamera; }
  bool IsLocator() const { return m_iType == kKovanActorLocator; }
  virtual uint32_t GetOldTrackFlags() const { return 0; }
  virtual uint32_t GetAnimationBits() const { return 0; }
  virtual Kovan_Vector3 GetPosition() const { return m_xPosition; }
  void ApplyTrackRotation();
  virtual bool LoadAnimation(int32_t, int32_t) { return false; }

  // The CTAC body alone.
  size_t GetWriteSize() const;
  void WriteToMemory(uint8_t** cursor) const;
  void Write(Kovan_Stream& stream) const;
  bool ReadFromFile(Kovan_CutsceneIn& in);
  void SetEntityHidden(bool hide);

  // Tracks: the CTAC header's count gives the entries (empty until each CTTR arrives).
  void AllocateTracks(int32_t count);
  std::vector<std::unique_ptr<Kovan_SplineTrack>>& Tracks() { return m_axTracks; }
  const std::vector<std::unique_ptr<Kovan_SplineTrack>>& Tracks() const { return m_axTracks; }
  Kovan_SplineTrack* AddTrack(std::unique_ptr<Kovan_SplineTrack> track);
  bool HasTracks() const;
  const Kovan_SplineTrack* CurrentTrack() const;
  const Kovan_SplineTrack* NextTrack() const;
  // Track index and local time; a time below the current goes back to the first track.
  void SetLocalTime(float t);
  // The end time of the last track (0 without tracks).
  float GetLength() const;
  float GetTrackSpeed() const;

  int32_t GetType() const { return m_iType; }
  const Kovan_String& GetName() const { return m_xName; }
  void SetName(const char* name) { m_xName.Assign(name); }
  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint32_t flags) { m_uFlags = flags; }
  void SetClockFrozen(bool on);
  void SetKinematicBody(bool on);
  uint32_t GetBoundEntity() const { return m_uBoundGuid; }
  void SetBoundEntity(uint32_t guid) { m_uBoundGuid = guid; }
  uint32_t GetControlledEntity() const { return m_uControlledGuid; }
  void SetControlledEntity(uint32_t guid) { m_uControlledGuid = guid; }
  Kovan_Cutscene* GetCutscene() const { return m_pxCutscene; }
  int32_t GetTrackIndex() const { return m_iTrack; }
  float GetLocalTime() const { return m_fLocalTime; }
  bool IsHidePending() const { return m_bHidePending; }
  void SetPosition(const Kovan_Vector3& position) { m_xPosition = position; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }
  void SetOrientation(const Kovan_Matrix33& orientation) { m_xOrientation = orientation; }
  bool IsDetached() const { return m_bDetached; }
  void SetDetached(bool on) { m_bDetached = on; }
  int32_t GetBody() const { return m_iBody; }

 protected:
  // The fields after the common part, by actor type.
  virtual void WriteTypeFields(Kovan_CutsceneOut&) const {}
  virtual bool ReadTypeFields(Kovan_CutsceneIn& in);
  void DestroyBody();

  int32_t m_iType;
  Kovan_String m_xName;
  uint32_t m_uFlags = 0;
  uint32_t m_uBoundGuid = kKovanNoEntity;
  uint32_t m_uControlledGuid = kKovanNoEntity;
  std::vector<std::unique_ptr<Kovan_SplineTrack>> m_axTracks;
  Kovan_Cutscene* m_pxCutscene;
  int32_t m_iTrack = 0;
  float m_fLocalTime = 0.0f;
  bool m_bHidePending = false;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  bool m_bDetached = false;
  int32_t m_iBody = -1;

 private:
  void Write(Kovan_CutsceneOut& out) const;
};

class Kovan_CutsceneProp : public Kovan_CutsceneActor {
 public:
  explicit Kovan_CutsceneProp(Kovan_Cutscene* cutscene) : Kovan_CutsceneActor(kKovanActorProp, cutscene) {}

  void SetOpacity(float value) override { m_fOpacity = value; }
  float GetOpacity() const override { return m_fOpacity; }
  void Update(float dt) override;
  void Animate() override;
  void Draw() override;

  uint32_t GetShape() const { return m_uShape; }
  void SetShape(uint32_t hash) { m_uShape = hash; }
  uint32_t GetPropFlags() const { return m_uPropFlags; }
  void SetPropFlags(uint32_t flags) { m_uPropFlags = flags; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  uint32_t m_uShape = 0;
  uint32_t m_uPropFlags = 0;  // bit 0 casts no shadow
  float m_fOpacity = 1.0f;
};

// An actor with models and attachments. The character below is the one kind.
class Kovan_CutsceneModelActor : public Kovan_CutsceneActor {
 public:
  Kovan_CutsceneModelActor(int32_t type, Kovan_Cutscene* cutscene);
  ~Kovan_CutsceneModelActor() override;

  void ReleaseResources() override;
  void Reset() override;
  void Update(float dt) override;
  bool IsModelActor() const override { return true; }
  bool LoadResources() override;
  virtual Kovan_Animation_HierarchyInstance* GetModel() const = 0;
  virtual void AdvanceAnimation() = 0;

  // The first model name, null when empty or unset.
  const char* GetModelName() const;
  Kovan_CutsceneAttachment* FindAttachmentByTag(uint32_t tag) const;
  Kovan_CutsceneAttachment* GetAttachment(int32_t n) const;
  void SetAttachmentActive(uint32_t tag, bool on);
  // The first empty attachment entry, -1 when every entry is in use.
  int32_t FreeAttachmentSlot() const;
  std::vector<std::unique_ptr<Kovan_CutsceneAttachment>>& Attachments() { return m_axAttachments; }
  const std::vector<std::unique_ptr<Kovan_CutsceneAttachment>>& Attachments() const { return m_axAttachments; }
  Kovan_CutsceneAttachment* AddAttachment(std::unique_ptr<Kovan_CutsceneAttachment> attachment);

  int32_t GetModelIndex(int32_t n) const { return n >= 0 && n < 3 ? m_aiModels[n] : -1; }
  void SetModelIndex(int32_t n, int32_t index);
  int32_t GetBaseAnimation() const { return m_iBaseAnimation; }
  void SetBaseAnimation(int32_t index, uint32_t flags, float offset);
  uint32_t GetBaseFlags() const { return m_uBaseFlags; }
  float GetBaseOffset() const { return m_fBaseOffset; }
  uint32_t GetCharacterFlags() const { return m_uCharacterFlags; }
  void SetCharacterFlags(uint32_t flags) { m_uCharacterFlags = flags; }
  uint32_t GetTexture() const { return m_uTexture; }
  void SetTexture(uint32_t hash) { m_uTexture = hash; }
  uint32_t GetIkTemplate() const { return m_uIkTemplate; }
  void SetIkTemplate(uint32_t hash) { m_uIkTemplate = hash; }
  bool HasNoRootMotion() const { return m_bNoRootMotion; }
  void SetNoRootMotion(bool on) { m_bNoRootMotion = on; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;
  // Loads the file of a path formatted into a 200-character buffer; false (logged)
  // when the path does not fit or the file does not load.
  bool LoadPath(const char* format, const char* a, const char* b);

  int32_t m_aiModels[3] = {-1, -1, -1};
  int32_t m_iBaseAnimation = -1;
  uint32_t m_uBaseFlags = 0;
  float m_fBaseOffset = 0.0f;
  uint32_t m_uCharacterFlags = 0;
  uint32_t m_uTexture = 0;
  std::vector<std::unique_ptr<Kovan_CutsceneAttachment>> m_axAttachments;
  uint32_t m_uIkTemplate = 0;
  bool m_bNoRootMotion = false;
};

class Kovan_CutsceneCharacter : public Kovan_CutsceneModelActor {
 public:
  explicit Kovan_CutsceneCharacter(Kovan_Cutscene* cutscene);
  ~Kovan_CutsceneCharacter() override;

  void SetOpacity(float value) override;
  float GetOpacity() const override;
  void Reset() override;
  void Bind() override;
  void Stop() override;
  void Animate() override;
  void Draw() override;
  uint32_t GetAnimationBits() const override;
  Kovan_Vector3 GetPosition() const override;
  bool LoadAnimation(int32_t nameEntry, int32_t pathEntry) override;
  Kovan_Animation_HierarchyInstance* GetModel() const override { return m_pxModel.get(); }
  void AdvanceAnimation() override;

  void PlayAnimation(uint32_t templateHash, float time, uint32_t flags, float blend);
  void PlayAnimationByIndex(int32_t index, float time, uint32_t flags, float blend, float offset);
  void PlayAnimationRange(int32_t index, float time, float start, float end, uint32_t flags, float blend, float offset);
  int32_t PlayLayer(int32_t index, float time, uint32_t flags, float blend, float fade, bool oneShot, float offset);
  int32_t PlayLayerRange(int32_t index, float time, float start, float end, uint32_t flags, float weight, float rate,
                         bool oneShot, float offset);
  void StopLayer(int32_t handle);
  void SetShaderState(int32_t state, float speed, uint32_t flags);
  float GetClockOrigin() const { return m_fClockOrigin; }
  Kovan_Animation_ChainSystem* GetChainSystem() const { return m_pxChains.get(); }

 private:
  uint32_t AnimationHash(int32_t index) const;
  void ApplyTrackSpeed();
  Kovan_Vector3 ModelPosition() const;

  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxModel;
  float m_fClockOrigin = 0.0f;
  // The model's chains (from the IK template), run after each placement of the model.
  std::unique_ptr<Kovan_Animation_ChainSystem> m_pxChains;
};

// Builds the actor of a type: the game's hook first, then the engine's four.
Kovan_CutsceneActor* Kovan_CutsceneActorFactory_Create(int32_t type, bool logicOnly, Kovan_Cutscene* cutscene);
