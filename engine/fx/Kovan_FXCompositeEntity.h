#pragma once
// The server entity of a composite effect (engine type 83): the definition key, the
// transform, up to four parameters that select the effect's variants, the AI route links
// it blocks, and an expiry time. Its first update after loading (or its activation)
// announces it to every machine with the creation record (message 123); it answers a machine that asks again (126), takes parameter changes
// (106 parameter 0, 110 one parameter, 120 a merge of nonzero values), sends the new list
// after a change (122), and deletes itself on message 2 or when its expiry time has
// passed, firing its condition-119 links on the way out. Its controller tree keeps the
// counters the game's hits count down and the models' recorded physics states.
//
// On the machine that runs the server, once a frame, each replicated physics object of
// the tree its client object grew here is handed to the controller at its path, which
// records its state; while any of them is awake (or an attached object moves) the
// entity is updated on every pass, so that its state messages follow the bodies.
//
// Record (little-endian): version (0..6, a newer one is not read), the server entity
// record, key, position, orientation; version 6 a count and that many values (the first
// four kept, the count clamped to 1..4), versions 1..5 one value; versions 2 and 3 a
// dropped list of transforms; from version 3 the controller state (a word 1, then records
// {u16 size, u16 version, path, key, kind} and their bytes until a word -1; any other
// first word ends it; records no controller claims are skipped by their size); from version 5 a link count (low byte) and {u16 node, u16 link} pairs.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_FXCompositeRecords.h"
#include "engine/fx/Kovan_FXComposite_Controllers.h"
#include "engine/fx/Kovan_FXComposite_Variation.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr int32_t kKovanCompositeRecordVersion = 6;
inline constexpr uint16_t kKovanMsgCompositeSetFirst = 106;
inline constexpr uint16_t kKovanMsgCompositeSetOne = 110;
inline constexpr uint16_t kKovanMsgCompositeMerge = 120;
inline constexpr uint16_t kKovanLinkOnCompositeEnd = 119;
inline constexpr uint32_t kKovanCompositeMaxBlockedLinks = 255;

struct Kovan_FXBlockedLink {
  uint16_t m_uNode = 0;
  uint16_t m_uLink = 0;
  bool operator==(const Kovan_FXBlockedLink&) const = default;
};

// What an advance of an element did: its counter's value and percent before and after.
// Finished: the counter reached 0 in this advance.
struct Kovan_FXElementAdvance {
  float m_fOldValue = 0.0f;
  float m_fNewValue = 0.0f;
  float m_fOldPercent = 0.0f;
  float m_fNewPercent = 0.0f;
  bool m_bFound = false;
  bool m_bChanged = false;
  bool m_bCrossed = false;
  bool m_bFinished = false;
};

class Kovan_FXComposite_Element;
class Kovan_Physics_Object;

// A body description given to a run-time composite effect: where the body starts and six
// further words (its linear and angular velocity). The entity keeps a copy until the
// frame after the one in which its announced tree was first counted on this machine: a
// dynamic body of that tree starts with those velocities when its state is first
// recorded.
struct Kovan_FXBodyRecord {
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  float m_afWords[6] = {};
};

class Kovan_FXCompositeEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_FXCompositeEntity(uint32_t guid);
  ~Kovan_FXCompositeEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void OnActivated() override;
  void OnDeactivating() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void Update() override;
  bool RecreateOnEnable() const override { return true; }
  // Checkpoints keep the stream record, with the controllers' state.
  bool IsSaveable() const override { return true; }
  bool SavesMemoryRecord() const override { return false; }
  // A subclass's part of the creation record and its hooks around a change of variant.
  virtual uint32_t ExtraSize() const { return 0; }
  virtual void WriteExtra(uint8_t* buffer) const { (void)buffer; }
  virtual void OnStopElements() {}
  virtual void OnRestartElements() {}

  // Whether the last Read took its record (a version 0..6 that did not end early).
  bool IsRecordValid() const { return m_bRecordValid; }
  uint32_t GetKey() const { return m_uKey; }
  const Kovan_FxParamList& GetParameters() const { return m_xParameters; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Quaternion& GetOrientation() const { return m_xOrientation; }
  const std::vector<Kovan_FXBlockedLink>& GetBlockedLinks() const { return m_axLinks; }
  bool AreLinksBlocked() const { return m_bLinksBlocked; }
  void SetBlockedLinks(const std::vector<Kovan_FXBlockedLink>& links);
  // The links the tree's physics body stands across (collected when there are none yet or
  // when forced, and only while some parameter is set); without a body the links go.
  // Answers whether the list changed.
  bool RecomputeBlockedLinks(bool force);
  // Game time at which the entity deletes itself; 0 or less never.
  void SetExpiry(float gameTime) { m_fExpiry = gameTime; }
  void SetTransform(const Kovan_Vector3& position, const Kovan_Quaternion& orientation);
  void SetKey(uint32_t key) { m_uKey = key; }
  // Takes the list when it differs from the current one (the hooks, an update scheduled).
  void ChangeParameters(const Kovan_FxParamList& list);
  // Takes `step` off the counter of the group that owns the path (only while that counter
  // has parameters, and not for a model that keeps the counters); a change of variant or
  // the counter reaching 0 goes through the hooks, `notify` tells the client objects
  // (reliably at 0), and the links of conditions 15..114 fire when the percent falls to
  // or below condition - 15.
  Kovan_FXElementAdvance AdvanceElement(int32_t path, float step, bool notify);
  // The element at the path in the tree the client object of this guid holds on this
  // machine (none without one).
  Kovan_FXComposite_Element* FindElement(int32_t path) const;
  // As the client object's FindTag: the tree searched is the one the client object of this
  // guid holds on this machine (none without one).
  const Kovan_FXComposite_FlatDef* FindTag(uint32_t tagId, bool byDefinition) const;
  // The velocities recorded for the model at the path; false without such a model or
  // without a recorded state.
  bool GetElementVelocity(int32_t path, Kovan_Vector3* linear, Kovan_Vector3* angular) const;
  // Whether some counter of the tree has parameters and is above 0. The answer is kept until
  // something that can change it happens (new parameters, a counter crossing a variant's
  // threshold or reaching 0, a record read), since the AI asks it often.
  bool HasLiveCounter() const;
  // The objects attached to this guid, how many of them the tree's elements accept, and
  // whether some are still moving (which keeps the entity updated on every pass).
  int32_t GetAttachedCount() const { return m_iAttached; }
  int32_t GetAcceptedCount() const { return m_iAccepted; }
  bool HasMovingAttachments() const { return m_bMovingAttachments; }
  Kovan_FXComposite_ServerController* GetControllers() const { return m_pxControllers.get(); }
  int32_t GetCounterCount() const { return m_iCounters; }
  // Whether HasLiveCounter's kept answer still stands.
  bool IsLiveCounterAnswerCurrent() const { return m_bLiveCounterCurrent; }
  // Hands the tree's replicated physics objects to their controllers (once a game time);
  // answers how many controllers recorded a state for the first time.
  int32_t CountPhysics();
  // Physics objects seen by the last count, and whether one of them was awake.
  int32_t GetPhysicsObjectCount() const { return m_iPhysicsObjects; }
  bool HasAwakePhysics() const { return m_bAwakePhysics; }
  // The body record of a run-time effect, until the frame after its tree's first count.
  const Kovan_FXBodyRecord* GetBodyRecord() const { return m_pxBodyRecord.get(); }
  void SetBodyRecord(const Kovan_FXBodyRecord& record);

 private:
  void ApplyParameterMessage(const Kovan_Message& message);
  // The models' recorded physics states, at most five, by path.
  std::vector<Kovan_FXCompositeTransform> RecordedTransforms() const;
  // Every counter of the tree with its value.
  std::vector<Kovan_FXCompositeCounter> Counters() const;
  // The parameters with those states: 122 without any, 171 for one, 172 for more.
  void SendState();
  // To the client objects of this guid.
  void SendRecord(uint16_t id, const std::vector<uint8_t>& bytes, bool reliable);
  void Expire();
  void BlockLinks(bool block);
  void RefreshLinkBlocking() { BlockLinks(!m_axLinks.empty() && IsActive()); }
  // The parameter count of the definition's root (1..4), new slots 0.
  void FitParameterCount();
  // A tree for the key unless the one held is for it already.
  void RebuildControllers();
  void FirePercentLinks(float oldPercent, float newPercent);
  void CountAttachments();
  // The physics object of the first model in the tree this machine grew for the guid.
  Kovan_Physics_Object* FindBody() const;
  // Every pass while attached objects or the tree's bodies move; one last update once
  // they rest.
  void FollowMotion();
  // A body the tree grew while the body record is held starts with its velocities.
  void StartBody(Kovan_Physics_Object& body) const;

  uint32_t m_uKey = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  Kovan_FxParamList m_xParameters;
  std::vector<Kovan_FXBlockedLink> m_axLinks;
  bool m_bLinksBlocked = false;
  bool m_bAnnounced = false;
  bool m_bRecordValid = false;
  float m_fExpiry = -1.0f;
  std::unique_ptr<Kovan_FXComposite_ServerController> m_pxControllers;
  int32_t m_iCounters = 0;
  int32_t m_iAttached = 0;
  int32_t m_iAccepted = 0;
  uint32_t m_uAttachStamp = 0;
  bool m_bAttachCounted = false;
  bool m_bMovingAttachments = false;
  bool m_bEveryPass = false;
  int32_t m_iPhysicsObjects = 0;
  bool m_bAwakePhysics = false;
  float m_fPhysicsCountTime = -1.0f;
  std::unique_ptr<Kovan_FXBodyRecord> m_pxBodyRecord;
  bool m_bFreeBodyRecord = false;
  bool m_bTreeCounted = false;
  mutable bool m_bLiveCounter = false;
  mutable bool m_bLiveCounterCurrent = false;
  // The first recorded body states are told once, so that a run shows the replication.
  bool m_bReportedBodies = false;
};

// The factory the registry holds for server entities, as a Kovan_FXCompositeEntity pointer.
void* Kovan_FXComposite_NewServerEntity(uint32_t guid);
// The level's creator of type 83: the registry's server entity, then its Read.
void Kovan_FXCompositeEntity_Create(uint32_t guid, Kovan_Stream& record);
// A run-time composite effect with the next run-time guid, announced by its first update; null when
// none could be made.
Kovan_FXCompositeEntity* Kovan_FXCompositeEntity_Spawn(uint32_t key, const Kovan_FxParamList& list,
                                                       const Kovan_Vector3& position,
                                                       const Kovan_Quaternion& orientation);
// As Spawn, placed where the body record starts, which it keeps until its tree is grown.
Kovan_FXCompositeEntity* Kovan_FXCompositeEntity_CreateWithBody(uint32_t key, const Kovan_FxParamList& list,
                                                                const Kovan_FXBodyRecord& body);
// The type-83 server entity of that guid on this machine, or null.
Kovan_FXCompositeEntity* Kovan_FXCompositeEntity_Find(uint32_t guid);
// Both creators of type 83 (the client side from the creation message) and the factories.
void Kovan_FXCompositeEntity_Register();
void Kovan_FXCompositeEntity_Unregister();
