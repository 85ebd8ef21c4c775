/*
 * Defines a base class that keeps the state common to all events (time, target, condition, flags,
 * fired mark) and one subclass per kind of effect. The factory picks the subclass from a type
 * number; the event is then filled through its setters or by ReadFromFile. Reading, writing and
 * Process are non-virtual in the base and leave the differences to virtual hooks: Fire, Update,
 * Stop and Reset for playing, FormWord, AcceptsForm and the type-field pair for the chunk.
 * Authored values and the state of the current play, such as handles and saved values, sit side by
 * side in the same object, so one object serves one play at a time.
 */
#pragma once
// Cutscene events: the timed actions of a cutscene. The cutscene walks its events in
// file order on every update (Process); an event fires once its time has come, or
// whenever its condition actor's animation bits match its mask. Each type reads and
// writes its CTEV body (the common part, then its own fields).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"

// Declarations are enough here because these classes appear only as pointers and references.
// Strings, curves, vectors and beam definitions are members by value, so their headers have to be
// included.
class Kovan_Cutscene;
class Kovan_CutsceneActor;
class Kovan_CutsceneIn;
class Kovan_CutsceneOut;
class Kovan_Stream;

inline constexpr int32_t kKovanCtevNewestVersion = 13;
// Added to the body when a chunk is sized: a body of 40 bytes gives a GetWriteSize of 64.
inline constexpr size_t kKovanCtevHeaderBytes = 24;
// Event flags.
inline constexpr uint32_t kKovanEventSkipWhenSeeking = 1u << 0;
// Flags are single bits and can be combined, so an event with both set holds 3. SetFlags replaces
// the whole word; to add one bit, combine it with GetFlags first.
inline constexpr uint32_t kKovanEventDisabled = 1u << 1;

// The numbers identify types in the data, so they must not be renumbered, and the gaps at 8, 12
// and 28 stay gaps: the factory builds nothing for them and its caller has to expect null. The
// fixed int32_t base lets any 32-bit type number be converted to this enum without undefined
// behaviour.
enum Kovan_CutsceneEventType : int32_t {
  kKovanEventPlayAnimation = 0,
  kKovanEventTimeScale = 1,
  kKovanEventFieldOfView = 2,
  kKovanEventPlayLayer = 3,
  kKovanEventTrigger = 4,
  kKovanEventLoop = 5,
  kKovanEventAttachmentOn = 6,
  kKovanEventAttachmentOff = 7,
  kKovanEventBeam = 9,
  kKovanEventScreenFade = 10,
  kKovanEventAttachmentRestart = 11,
  kKovanEventMarker = 13,
  kKovanEventShaderState = 14,
  kKovanEventSubtitle = 15,
  kKovanEventText = 16,
  kKovanEventCutToCamera = 17,
  kKovanEventLookAt = 18,
  kKovanEventAttachmentSet = 19,
  kKovanEventHideActor = 20,
  kKovanEventShowActor = 21,
  kKovanEventCameraShake = 22,
  kKovanEventActorOpacity = 23,
  kKovanEventFreeLookLimits = 24,
  kKovanEventMenuPage = 25,
  kKovanEventConsoleVariable = 26,
  kKovanEventPostEffect = 27,
  kKovanEventMixerPreset = 29,
};

class Kovan_CutsceneEvent {
 public:
  // The type is passed in rather than implied by the class, because several classes serve more
  // than one type, for example PlayAnimation for 0 and 3. The cutscene pointer is stored as given
  // and never deleted by the destructor.
  Kovan_CutsceneEvent(int32_t type, Kovan_Cutscene* cutscene) : m_pxCutscene(cutscene), m_iType(type) {}
  // Virtual so that an event can be deleted through the base pointer the factory returns.
  // Destruction runs neither Stop nor ReleaseResources, so whatever those undo must be undone by
  // calling them before the delete.
  virtual ~Kovan_CutsceneEvent() = default;
  // Deleting the copy operations also leaves the class without a move, so containers have to hold
  // events by pointer. A copied event would carry the same layer or beam handle as its source.
  Kovan_CutsceneEvent(const Kovan_CutsceneEvent&) = delete;
  Kovan_CutsceneEvent& operator=(const Kovan_CutsceneEvent&) = delete;

  virtual void ReleaseResources(Kovan_Cutscene&) {}
  // A subclass that overrides this for its own play state replaces the base version, so it has to
  // call the base as well if the common state is to be reset. The base cannot reach private
  // members of subclasses.
  virtual void Reset();
  virtual void Stop() {}
  virtual void Fire(Kovan_Cutscene& cutscene);
  // Types whose effect runs on over time override this, such as field of view, beam and opacity.
  // ScreenFade and Subtitle also have a duration but no Update of their own, so for them the
  // duration has to be put to use in Fire.
  virtual void Update(Kovan_Cutscene& cutscene);
  virtual void Animate(Kovan_Cutscene&) {}
  // Types with nothing to load report success by default; only the animation types override it.
  virtual bool LoadResources() { return true; }

  // The whole chunk: the body and the 24-byte header.
  size_t GetWriteSize() const;
  // The cursor is passed by address so that it can be moved past the written bytes. No buffer size
  // is passed, so the caller must provide the room beforehand; GetWriteSize gives the amount.
  void WriteToMemory(uint8_t** cursor) const;
  void Write(Kovan_Stream& stream) const;
  // The body (the common part and the type's fields); false refuses the chunk.
  bool ReadFromFile(Kovan_CutsceneIn& in);

  void Process(Kovan_Cutscene& cutscene);

  int32_t GetType() const { return m_iType; }
  float GetTime() const { return m_fTime; }
  // Changes the time only. The event keeps its place in the cutscene's list, and as that list is
  // walked in file order, an earlier time does not make it run before the events ahead of it.
  void SetTime(float time) { m_fTime = time; }
  // Null until a name has been resolved to an actor, so test it before use. The name is held
  // separately and can be set while this is null.
  Kovan_CutsceneActor* GetTarget() const { return m_pxTarget; }
  const Kovan_String& GetTargetName() const { return m_xTargetName; }
  // The name, resolved against the cutscene's actors (first case-insensitive match).
  void SetTargetName(const char* name);
  Kovan_CutsceneActor* GetConditionActor() const { return m_pxCondition; }
  void SetCondition(const char* actorName, uint32_t mask);
  uint32_t GetConditionMask() const { return m_uConditionMask; }
  int32_t GetReserved() const { return m_iReserved; }
  void SetReserved(int32_t value) { m_iReserved = value; }
  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint32_t flags) { m_uFlags = flags; }
  int32_t GetVariant() const { return m_iVariant; }
  void SetVariant(int32_t variant) { m_iVariant = variant; }
  bool HasFired() const { return m_bFired; }
  // Sets the mark without calling Fire and without touching the fire time. Code that marks an
  // event by hand has to set the fire time too if elapsed time is to be measured from it.
  void SetFired(bool on) { m_bFired = on; }
  float GetFireTime() const { return m_fFireTime; }
  void SetFireTime(float t) { m_fFireTime = t; }

 protected:
  // The form word some types write before the common part (-1: none).
  virtual int32_t FormWord() const { return -1; }
  // Types 25..27 refuse a form they do not know: nothing more is read.
  virtual bool AcceptsForm(uint32_t) const { return true; }
  // Must put out the same fields in the same order as ReadTypeFields takes them in, or the values
  // that follow are read from the wrong place. Change the two together. Types without fields keep
  // both defaults, and their body is then the common part alone.
  virtual void WriteTypeFields(Kovan_CutsceneOut&) const {}
  virtual bool ReadTypeFields(Kovan_CutsceneIn&) { return true; }
  void BaseFire(Kovan_Cutscene& cutscene);
  Kovan_CutsceneActor* ResolveActor(const char* name) const;

  // Borrowed, not owned. Reset, Stop and LoadResources receive no cutscene argument, so this
  // pointer is how they reach it, and the cutscene must outlive those calls.
  Kovan_Cutscene* m_pxCutscene;
  // Within reach of subclasses so that ReadTypeFields can choose a layout by form. It is unsigned,
  // so the -1 that FormWord uses for "none" has no place here.
  uint32_t m_uForm = 0;

 private:
  void Write(Kovan_CutsceneOut& out) const;
  // Private and non-virtual, so a subclass cannot alter the layout of the common part, only what
  // comes after it.
  void ReadCommon(Kovan_CutsceneIn& in);

  int32_t m_iType;
  float m_fTime = 0.0f;
  Kovan_CutsceneActor* m_pxTarget = nullptr;
  Kovan_String m_xTargetName;
  int32_t m_iReserved = -1;
  // Bit 0 by default, but it has no effect by itself: the condition actor starts as null, and
  // without an actor there are no animation bits to compare.
  uint32_t m_uConditionMask = 1;
  Kovan_CutsceneActor* m_pxCondition = nullptr;
  Kovan_String m_xConditionName;
  int32_t m_iVariant = 0;
  uint32_t m_uFlags = 0;
  bool m_bFired = false;
  // Zero is a valid fire time, so it cannot stand for "not fired yet"; m_bFired carries that.
  float m_fFireTime = 0.0f;
};

// Types 0 and 3.
class Kovan_CutsceneEvent_PlayAnimation : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void ReleaseResources(Kovan_Cutscene& cutscene) override;
  bool LoadResources() override;
  void SetAnimation(int32_t index, uint32_t flags, float blend) {
    m_iAnimation = index;
    m_uPlayFlags = flags;
    m_fBlend = blend;
  }
  // The offset comes last here but is declared before the fractions below. All three are floats,
  // so the compiler will not notice a swap: SetRange(0.25, 0.75, 0.1) stores start 0.25, end 0.75
  // and offset 0.1.
  void SetRange(float start, float end, float offset) {
    m_fStartFraction = start;
    m_fEndFraction = end;
    m_fStartOffset = offset;
  }
  int32_t GetAnimation() const { return m_iAnimation; }
  uint32_t GetPlayFlags() const { return m_uPlayFlags; }
  float GetBlend() const { return m_fBlend; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

  int32_t m_iAnimation = -1;
  // Bit 0 is on by default. SetAnimation replaces the whole word, so passing 0 turns that bit off.
  uint32_t m_uPlayFlags = 1;
  float m_fBlend = 0.2f;
  float m_fStartOffset = 0.0f;
  float m_fStartFraction = 0.0f;
  float m_fEndFraction = 0.0f;
};

// A PlayAnimation that also owns a running layer. It inherits the choice of animation and the
// loading and releasing of it, and adds weight, duration and the handle by which the layer is
// stopped.
class Kovan_CutsceneEvent_PlayLayer : public Kovan_CutsceneEvent_PlayAnimation {
 public:
  using Kovan_CutsceneEvent_PlayAnimation::Kovan_CutsceneEvent_PlayAnimation;
  void Reset() override;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Update(Kovan_Cutscene& cutscene) override;
  void Stop() override;
  void SetLayer(float weight, float duration) {
    m_fWeight = weight;
    m_fDuration = duration;
  }
  int32_t GetHandle() const { return m_iHandle; }

 protected:
  // Overriding replaces the parent's version, so the animation fields reach the chunk only through
  // a call to it. The reader has to make its parent call at the same point.
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  void StopLayer();
  float m_fWeight = 1.0f;
  float m_fDuration = 0.0f;
  // -1 means no layer is held, which leaves 0 free as a real handle. It has to go back to -1 once
  // the layer is stopped, or a later Stop would act on a stale handle.
  int32_t m_iHandle = -1;
};

// Types whose only field is one word or one float: time scale (1), trigger (4),
// attachment on / off / restart (6, 7, 11), mixer preset (29); and the field-less
// types (13 marker, 17 cut to camera, 20 hide, 21 show) are plain events.
class Kovan_CutsceneEvent_TimeScale : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Reset() override;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Stop() override;
  float GetScale() const { return m_fScale; }
  void SetScale(float scale) { m_fScale = scale; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  float m_fScale = 1.0f;
  // Kept apart from m_fScale so that the authored scale survives a play. SetScale does not touch
  // it, so changing the event's scale in mid-play leaves the saved one as it was.
  float m_fSavedScale = 1.0f;
};

class Kovan_CutsceneEvent_FieldOfView : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Update(Kovan_Cutscene& cutscene) override;
  void SetChange(float duration, float targetDegrees) {
    m_fDuration = duration;
    m_fTarget = targetDegrees;
  }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  float m_fDuration = 0.0f;
  float m_fTarget = 75.0f;
  float m_fStart = 0.0f;
  // Play state, like m_fStart. This class does not override Reset and the base cannot reach either
  // member, so a replay gets fresh values only from Fire or Update.
  bool m_bDone = false;
};

class Kovan_CutsceneEvent_Trigger : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void ReleaseResources(Kovan_Cutscene& cutscene) override;
  uint16_t GetTrigger() const { return m_uTrigger; }
  // The id is 16 bits wide and a larger number is cut down without an error: 65537 becomes 1. The
  // default, 0xFFFF, is the highest id that fits.
  void SetTrigger(uint16_t id) { m_uTrigger = id; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  uint16_t m_uTrigger = 0xFFFF;
};

class Kovan_CutsceneEvent_Loop : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void SetLoop(float length, int32_t startEvent) {
    m_fLength = length;
    m_iStartEvent = startEvent;
  }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  float m_fLength = 0.0f;
  // Starts at -1, which is no position in a list; SetLoop stores what it is given without a range
  // check.
  int32_t m_iStartEvent = -1;
};

// One class for on, off and restart. The tag does not say which is meant, so Fire has to tell them
// apart by GetType.
class Kovan_CutsceneEvent_AttachmentSwitch : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  uint32_t GetTag() const { return m_uTag; }
  void SetTag(uint32_t tag) { m_uTag = tag; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  uint32_t m_uTag = 0;
};

class Kovan_CutsceneEvent_Beam : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Update(Kovan_Cutscene& cutscene) override;
  void Stop() override;
  // Stores the new values only. A beam already running under m_iHandle is not restarted or changed
  // by this call.
  void SetBeam(const Kovan_Vector3& start, const Kovan_Vector3& end, float duration,
               const Kovan_CutsceneBeamDefinition& beam) {
    m_xStart = start;
    m_xEnd = end;
    m_fDuration = duration;
    m_xBeam = beam;
  }
  int32_t GetHandle() const { return m_iHandle; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  Kovan_Vector3 m_xStart;
  Kovan_Vector3 m_xEnd;
  float m_fDuration = 1.0f;
  Kovan_CutsceneBeamDefinition m_xBeam;
  // -1 while no beam is held. Reset is not overridden here, so clearing the handle falls to the
  // beam's own methods, such as Stop.
  int32_t m_iHandle = -1;
  float m_fLastAdvance = 0.0f;
};

class Kovan_CutsceneEvent_ScreenFade : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Stop() override;
  void SetFade(float r, float g, float b, float duration, uint32_t flags) {
    m_afColour[0] = r;
    m_afColour[1] = g;
    m_afColour[2] = b;
    m_fDuration = duration;
    m_uFadeFlags = flags;
  }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  float m_afColour[3] = {};
  float m_fDuration = 1.0f;
  // The default of 3 has bits 0 and 1 on (1 + 2). SetFade overwrites the word, so a caller who
  // wants those bits must pass them again.
  uint32_t m_uFadeFlags = 3;
};

class Kovan_CutsceneEvent_ShaderState : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void SetState(int32_t state, float speed, uint32_t flags) {
    m_iState = state;
    m_fSpeed = speed;
    m_uStateFlags = flags;
  }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  int32_t m_iState = 0;
  float m_fSpeed = 1.0f;
  uint32_t m_uStateFlags = 0;
};

// Refers to its line by a 32-bit key, unlike the Text event, which carries its string in the
// chunk.
class Kovan_CutsceneEvent_Subtitle : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void SetSubtitle(uint32_t key, float duration) {
    m_uKey = key;
    m_fDuration = duration;
  }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  uint32_t m_uKey = 0;
  float m_fDuration = 0.0f;
};

// Types 16 (text) and 18 (look-at): one text.
class Kovan_CutsceneEvent_Text : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  const Kovan_String& GetText() const { return m_xText; }
  void SetText(const char* text) { m_xText.Assign(text); }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  Kovan_String m_xText;
};

class Kovan_CutsceneEvent_AttachmentSet : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  // Neither member has a default, so a Pair declared without braces holds indeterminate values;
  // fill in both. As an example, tag 7 with mode 3 turns that attachment off and then on again.
  struct Pair {
    uint32_t m_uTag;
    uint32_t m_uMode;  // 1 on, 2 off, 3 off then on, others nothing
  };
  void Fire(Kovan_Cutscene& cutscene) override;
  // Replaces the whole list, so an empty vector clears it. Taken by value and moved: a caller who
  // passes a temporary or moves its own vector in avoids a copy. Order and duplicate tags are
  // kept.
  void SetPairs(std::vector<Pair> pairs) { m_axPairs = std::move(pairs); }
  const std::vector<Pair>& GetPairs() const { return m_axPairs; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  std::vector<Pair> m_axPairs;
};

// Types 20 and 21.
class Kovan_CutsceneEvent_Visibility : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
};

// Types 13 and 17.
class Kovan_CutsceneEvent_CutToCamera : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  // Type 13 shares this class, so only GetType separates a marker from a cut.
  void Fire(Kovan_Cutscene& cutscene) override;
};

class Kovan_CutsceneEvent_CameraShake : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void SetShake(const Kovan_CameraShake& shake, float blend) {
    m_xShake = shake;
    m_fBlend = blend;
  }

 protected:
  // Any value other than -1 means a form word is written, so 0 is a real form. AcceptsForm is not
  // overridden here, so on reading an unfamiliar form does not cause a refusal as it does for
  // types 25 to 27.
  int32_t FormWord() const override { return 0; }
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  Kovan_CameraShake m_xShake;
  float m_fBlend = 0.0f;
};

class Kovan_CutsceneEvent_ActorOpacity : public Kovan_CutsceneEvent {
 public:
  Kovan_CutsceneEvent_ActorOpacity(int32_t type, Kovan_Cutscene* cutscene);
  void Fire(Kovan_Cutscene& cutscene) override;
  void Update(Kovan_Cutscene& cutscene) override;
  // Gives direct access for editing, with no setter in between. The reference is good only as long
  // as the event exists.
  Kovan_Curve& Curve() { return m_xCurve; }
  void SetDuration(float duration) { m_fDuration = duration; }

 protected:
  int32_t FormWord() const override { return 0; }
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  float Average() const;
  Kovan_Curve m_xCurve;
  float m_fDuration = 0.0f;
};

class Kovan_CutsceneEvent_FreeLookLimits : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Update(Kovan_Cutscene& cutscene) override;
  void SetLimits(float pitch, float yaw, float duration) {
    m_fPitch = pitch;
    m_fYaw = yaw;
    m_fDuration = duration;
  }

 protected:
  int32_t FormWord() const override { return 0; }
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  float m_fPitch = 0.0f;
  float m_fYaw = 0.0f;
  float m_fDuration = 0.0f;
  // The saved pitch and yaw have their own members so that storing them does not overwrite the
  // authored limits, which a replay needs again.
  float m_fSavedPitch = 0.0f;
  float m_fSavedYaw = 0.0f;
};

class Kovan_CutsceneEvent_MenuPage : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Update(Kovan_Cutscene& cutscene) override;
  // The only type with work in this step; for the others Animate does nothing.
  void Animate(Kovan_Cutscene& cutscene) override;
  void SetPage(uint32_t hash, float duration) {
    m_uPage = hash;
    m_fDuration = duration;
  }

 protected:
  int32_t FormWord() const override { return 0; }
  bool AcceptsForm(uint32_t form) const override { return form == 0; }
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  // Works the answer out from the cutscene passed in and keeps no flag, so there is nothing to
  // hold in step when the cutscene's time jumps.
  bool Showing(const Kovan_Cutscene& cutscene) const;
  uint32_t m_uPage = 0;
  float m_fDuration = 0.0f;
  float m_fLastAdvance = 0.0f;
};

class Kovan_CutsceneEvent_ConsoleVariable : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Reset() override;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Stop() override;
  // The name comes first here, although the value is the first member below. m_uVariableHash
  // belongs to the name, so any code that changes m_xVariable has to renew the hash with it.
  void SetVariable(const char* name, const char* value);
  const Kovan_String& GetVariableName() const { return m_xVariable; }

 protected:
  int32_t FormWord() const override { return 0; }
  bool AcceptsForm(uint32_t form) const override { return form == 0; }
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  Kovan_String m_xValue;
  uint32_t m_uReferenceForm = 0;
  Kovan_String m_xVariable;
  uint32_t m_uVariableHash = 0;
  Kovan_CutsceneVariableValue m_xSaved;
};

class Kovan_CutsceneEvent_PostEffect : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  void Update(Kovan_Cutscene& cutscene) override;
  void Stop() override;
  void SetDuration(float duration) { m_fDuration = duration; }
  // The 17 words this event applies (words 0..3 stay 0).
  uint32_t* Block() { return m_auBlock; }
  const uint32_t* Block() const { return m_auBlock; }

 protected:
  int32_t FormWord() const override { return 2; }
  // Forms 0, 1 and 2 can be read, but FormWord always gives 2, so an event read as form 1 is
  // written back as form 2. A form of 3 is refused. Raising FormWord means raising this limit too,
  // or the event could not read its own output.
  bool AcceptsForm(uint32_t form) const override { return form <= 2; }
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  void Restore();
  float m_fDuration = 0.0f;
  // Starts as all zeros. Block hands out a bare pointer without a bounds check; as words 0 to 3
  // stay 0, callers may fill indexes 4 to 16, which is 13 of the 17 words.
  uint32_t m_auBlock[kKovanPostEffectWords] = {};
};

// Has no Stop of its own, so stopping this event does nothing to the preset it applied.
class Kovan_CutsceneEvent_MixerPreset : public Kovan_CutsceneEvent {
 public:
  using Kovan_CutsceneEvent::Kovan_CutsceneEvent;
  void Fire(Kovan_Cutscene& cutscene) override;
  uint32_t GetPreset() const { return m_uPreset; }
  void SetPreset(uint32_t hash) { m_uPreset = hash; }

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  uint32_t m_uPreset = 0;
};

// Builds the event of a type: the game's hook first, then the engine's; nothing for
// 8, 12, 28 and unknown types.
Kovan_CutsceneEvent* Kovan_CutsceneEvent_Factory(int32_t type, Kovan_Cutscene* cutscene);

// The post-effect block saved from the render camera while a post-effect event holds it.
bool Kovan_CutsceneEvent_IsPostEffectSaved();
// Takes neither event nor cutscene, because the saved block is shared by all post-effect events
// and does not belong to one of them.
void Kovan_CutsceneEvent_ResetPostEffect();
