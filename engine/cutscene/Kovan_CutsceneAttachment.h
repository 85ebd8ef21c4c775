/*
 * Declares a base class with the state shared by all attachment kinds (actor, marker, flags,
 * second name, tag, offset and on/off state) and one subclass per kind with its own payload.
 * Callers work through the base: Start, Stop and the per-frame hooks are virtual, and a kind
 * overrides those it needs. Serialising is split the same way, since the read and write entry
 * points belong to the base and a kind supplies WriteTypeFields and ReadTypeFields for its part.
 * What is stored (hashes, names, indices) stays apart from what exists at run time (handles,
 * pointers).
 */
#pragma once
// Cutscene attachments: what a character carries on a marker of its model and switches
// on and off while the cutscene plays. Eight kinds: a second model, a static mesh,
// another actor, a world entity, a corona, a particle effect, a sound event and a
// composite effect. Each reads and writes its CTAT body.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Animation_InstanceAttachment;
class Kovan_CutsceneActor;
class Kovan_CutsceneIn;
class Kovan_CutsceneModelActor;
class Kovan_CutsceneOut;
class Kovan_Stream;

// Values run from 0 without gaps, so the composite kind is 7 and kKovanAttachTypeCount is 8. A new
// kind belongs just before the count; put in the middle, it would renumber the kinds after it,
// which the factory receives as plain integers.
enum Kovan_CutsceneAttachmentType : int32_t {
  kKovanAttachModel = 0,
  kKovanAttachMesh,
  kKovanAttachActorLink,
  kKovanAttachEntity,
  kKovanAttachCorona,
  kKovanAttachEffect,
  kKovanAttachSound,
  kKovanAttachComposite,
  kKovanAttachTypeCount
};

inline constexpr int32_t kKovanCtatNewestVersion = 3;
// Bit 0 is the default of m_uFlags. SetFlags replaces the whole word, so passing 2 to get the
// offset also clears this bit; 3 keeps both.
inline constexpr uint32_t kKovanAttachActiveAtStart = 1u << 0;
inline constexpr uint32_t kKovanAttachApplyOffset = 1u << 1;

class Kovan_CutsceneAttachment {
 public:
  explicit Kovan_CutsceneAttachment(Kovan_CutsceneModelActor* actor) : m_pxActor(actor) {}
  // Virtual because the factory hands out a base pointer: deleting through it must reach the
  // derived destructors, such as the one of the model kind.
  virtual ~Kovan_CutsceneAttachment() = default;
  // With copying off, two objects can never end up holding the same corona, sound or composite
  // handle.
  Kovan_CutsceneAttachment(const Kovan_CutsceneAttachment&) = delete;
  Kovan_CutsceneAttachment& operator=(const Kovan_CutsceneAttachment&) = delete;

  virtual int32_t GetType() const = 0;
  virtual void Start();
  // By default stopping is just switching off. The model, effect and sound kinds override it
  // because they have more to do.
  virtual void Stop() { SetActive(false); }
  // The hooks from here to PreUpdate are empty so that a kind pays for what it uses: effect and
  // sound take Update, entity takes Animate, mesh takes Animate and Draw, and the actor link takes
  // all three.
  virtual void Update(float) {}
  virtual void Animate() {}
  virtual void Draw() {}
  virtual void ReleaseResources() {}
  virtual void PreUpdate() {}

  // The CTAT body alone. Taking a size changes nothing; a null name is written as an
  // empty text, in every form.
  size_t GetWriteSize() const;
  // The double pointer lets the call move the caller's cursor. No buffer size is passed, so
  // reserve GetWriteSize() bytes beforehand.
  void WriteToMemory(uint8_t** cursor) const;
  void Write(Kovan_Stream& stream) const;
  bool ReadFromFile(Kovan_CutsceneIn& in);

  void SetActive(bool on);
  bool IsActive() const { return m_bActive; }
  // The marker's world placement (with the offset under flag bit 1); false without a
  // model, a marker name or the marker.
  bool GetMarkerTransform(Kovan_Vector3* position, Kovan_Matrix33* orientation) const;

  Kovan_CutsceneModelActor* GetActor() const { return m_pxActor; }
  const Kovan_String& GetMarker() const { return m_xMarker; }
  void SetMarker(const char* name) { m_xMarker.Assign(name); }
  const Kovan_String& GetSecondName() const { return m_xSecondName; }
  void SetSecondName(const char* name) { m_xSecondName.Assign(name); }
  uint32_t GetTag() const { return m_uTag; }
  void SetTag(uint32_t tag) { m_uTag = tag; }
  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint32_t flags) { m_uFlags = flags; }
  void SetOffset(const Kovan_Quaternion& rotation, const Kovan_Vector3& position);
  Kovan_CutsceneMarkerOffset Offset() const;

 protected:
  // The mesh kind is the one kind that leaves this empty; it holds no handle or object to switch.
  virtual void OnActiveChanged() {}
  // The body carries no field names, so this and ReadTypeFields must handle the same fields in the
  // same order and widths. Changing one without the other shifts every later value.
  virtual void WriteTypeFields(Kovan_CutsceneOut& out) const = 0;
  virtual bool ReadTypeFields(Kovan_CutsceneIn& in) = 0;
  Kovan_Animation_HierarchyInstance* ActorModel() const;
  bool CutsceneFlag(uint32_t flag) const;

  // Set once by the constructor and not owned: the destructor leaves the actor alone, so the actor
  // has to outlive its use here.
  Kovan_CutsceneModelActor* m_pxActor;
  Kovan_String m_xMarker;
  uint32_t m_uFlags = kKovanAttachActiveAtStart;
  Kovan_String m_xSecondName;
  uint32_t m_uTag = 0;
  Kovan_Quaternion m_xOffsetRotation;
  Kovan_Vector3 m_xOffsetPosition;
  // Present state, as opposed to flag bit 0, which is a stored setting. A new attachment therefore
  // has the flag set and is still inactive.
  bool m_bActive = false;

 private:
  // Takes the writer that can count, fill memory or feed a stream, matching GetWriteSize,
  // WriteToMemory and the public Write.
  void Write(Kovan_CutsceneOut& out) const;
};

class Kovan_CutsceneModelAttachment : public Kovan_CutsceneAttachment {
 public:
  explicit Kovan_CutsceneModelAttachment(Kovan_CutsceneModelActor* actor);
  // Defined out of line because m_pxModel is a unique_ptr to a class that is just forward-declared
  // here, and deleting it needs the complete type.
  ~Kovan_CutsceneModelAttachment() override;
  int32_t GetType() const override { return kKovanAttachModel; }
  void Start() override;
  void Stop() override;
  void PreUpdate() override;
  void ReleaseResources() override;
  // The index is not checked: n must be 0, 1 or 2, here and in SetModelIndex.
  int32_t GetModelIndex(int32_t n) const { return m_aiModels[n]; }
  void SetModelIndex(int32_t n, int32_t index) { m_aiModels[n] = index; }
  int32_t GetAnimation() const { return m_iAnimation; }
  void SetAnimation(int32_t index) { m_iAnimation = index; }
  // Lends the model without giving up ownership. The result is null while m_pxModel is empty, as
  // it is after construction.
  Kovan_Animation_HierarchyInstance* GetModel() const { return m_pxModel.get(); }

 protected:
  void OnActiveChanged() override;
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  void Detach();
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxModel;
  int32_t m_aiModels[3] = {-1, -1, -1};
  int32_t m_iAnimation = -1;
  bool m_bAttached = false;
};

class Kovan_CutsceneMeshAttachment : public Kovan_CutsceneAttachment {
 public:
  using Kovan_CutsceneAttachment::Kovan_CutsceneAttachment;
  int32_t GetType() const override { return kKovanAttachMesh; }
  void Animate() override;
  void Draw() override;
  uint32_t GetShape() const { return m_uShape; }
  void SetShape(uint32_t hash) { m_uShape = hash; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  // The stored hash is this kind's whole state; there is no object or handle to create or let go.
  uint32_t m_uShape = 0;
};

class Kovan_CutsceneActorLink : public Kovan_CutsceneAttachment {
 public:
  using Kovan_CutsceneAttachment::Kovan_CutsceneAttachment;
  int32_t GetType() const override { return kKovanAttachActorLink; }
  void Start() override;
  void Update(float dt) override;
  void Animate() override;
  void Draw() override;
  const Kovan_String& GetLinkedName() const { return m_xLinkedName; }
  void SetLinkedName(const char* name) { m_xLinkedName.Assign(name); }
  Kovan_CutsceneActor* GetLinked() const { return m_pxLinked; }

 protected:
  void OnActiveChanged() override;
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  Kovan_String m_xLinkedName;
  // Not owned, and null until an actor has been linked, so test GetLinked before use.
  // SetLinkedName changes the name alone and leaves this pointer as it was.
  Kovan_CutsceneActor* m_pxLinked = nullptr;
};

class Kovan_CutsceneEntityAttachment : public Kovan_CutsceneAttachment {
 public:
  using Kovan_CutsceneAttachment::Kovan_CutsceneAttachment;
  int32_t GetType() const override { return kKovanAttachEntity; }
  void Start() override;
  void Animate() override;
  uint32_t GetEntity() const { return m_uEntity; }
  // Replaces the guid alone; the entity type keeps its former value and has no setter.
  void SetEntity(uint32_t guid) { m_uEntity = guid; }
  uint16_t GetEntityType() const { return m_uEntityType; }

 protected:
  void OnActiveChanged() override;
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  void Place();
  Kovan_Vector3 m_xLastPosition;
  uint32_t m_uEntity = 999;
  uint16_t m_uEntityType = 0;
  bool m_bPlacedOnce = false;
};

class Kovan_CutsceneCoronaAttachment : public Kovan_CutsceneAttachment {
 public:
  using Kovan_CutsceneAttachment::Kovan_CutsceneAttachment;
  ~Kovan_CutsceneCoronaAttachment() override;
  int32_t GetType() const override { return kKovanAttachCorona; }
  const Kovan_CutsceneCoronaDesc& GetCorona() const { return m_xCorona; }
  // Description and slot are passed together because the description's texture is a run-time
  // handle, while the slot is what gets written back.
  void SetCorona(const Kovan_CutsceneCoronaDesc& corona, int32_t slot);
  int32_t GetTextureSlot() const { return m_iSlot; }
  int32_t GetHandle() const { return m_iHandle; }

 protected:
  void OnActiveChanged() override;
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  void Release();
  Kovan_CutsceneCoronaDesc m_xCorona;  // the texture is the slot's handle
  int32_t m_iSlot = -1;                // the slot as read, written back
  int32_t m_iHandle = -1;
};

class Kovan_CutsceneEffectAttachment : public Kovan_CutsceneAttachment {
 public:
  using Kovan_CutsceneAttachment::Kovan_CutsceneAttachment;
  int32_t GetType() const override { return kKovanAttachEffect; }
  void Stop() override;
  void Update(float dt) override;
  uint32_t GetTemplate() const { return m_uTemplate; }
  void SetTemplate(uint32_t hash) { m_uTemplate = hash; }
  uint32_t GetEffect() const { return m_uEffect; }

 protected:
  void OnActiveChanged() override;
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  void Place();
  uint32_t m_uTemplate = 0;
  // Starts at 0, whereas the corona, sound and composite handles start at -1, so code that tests
  // for an unset value must use the right one for the kind.
  uint32_t m_uEffect = 0;
  bool m_bPlacedOnce = false;
};

class Kovan_CutsceneSoundAttachment : public Kovan_CutsceneAttachment {
 public:
  using Kovan_CutsceneAttachment::Kovan_CutsceneAttachment;
  int32_t GetType() const override { return kKovanAttachSound; }
  void Stop() override;
  void Update(float dt) override;
  uint32_t GetSound() const { return m_uSound; }
  void SetSound(uint32_t hash) { m_uSound = hash; }
  int32_t GetHandle() const { return m_iHandle; }

 protected:
  void OnActiveChanged() override;
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  uint32_t m_uSound = 0;
  int32_t m_iHandle = -1;
  bool m_bStartPending = false;
};

class Kovan_CutsceneCompositeAttachment : public Kovan_CutsceneAttachment {
 public:
  using Kovan_CutsceneAttachment::Kovan_CutsceneAttachment;
  ~Kovan_CutsceneCompositeAttachment() override;
  int32_t GetType() const override { return kKovanAttachComposite; }
  float GetValue() const { return m_fValue; }
  // At most four hashes are kept; none gives one element of hash 0.
  void SetElements(float value, const uint32_t* hashes, int32_t count);
  int32_t GetElementCount() const { return m_iElements; }
  // The index is not checked; n must lie below GetElementCount(), which is at most 4.
  uint32_t GetElement(int32_t n) const { return m_auElements[n]; }
  int32_t GetHandle() const { return m_iHandle; }

 protected:
  void OnActiveChanged() override;
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  void Release();
  float m_fValue = 0.0f;
  // Starts at 1 over a zeroed array, so a fresh object equals the result of SetElements with no
  // hashes.
  int32_t m_iElements = 1;
  uint32_t m_auElements[4] = {};
  int32_t m_iHandle = -1;
};

// Builds the attachment of a type for the actor: the game's hook first, then 0..7.
Kovan_CutsceneAttachment* Kovan_CutsceneAttachmentFactory_Create(Kovan_CutsceneModelActor* actor, int32_t type);
