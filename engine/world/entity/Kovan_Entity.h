#pragma once
// Kovan_Entity: the part every world object shares, on the server side and the client
// side alike: a 32-bit guid, a 16-bit type id, the state flags and the names of its
// tuning property set. Server entities carry their logic, client entities what each
// machine draws; both reach this part (client entities through a virtual base).
//
// Guids: 999 means none; level entities use 100000..9999999; entities made at run time
// count up from 10000000; values below 1000 are route codes, never entities.
//
// Nothing is ever destroyed by Delete: it flags the entity and queues it, and the
// deletion sweep of the frame destroys it (Kovan_EntityPasses). Main thread only.

#include <cstdint>

class Kovan_PlacedClientEntity;
class Kovan_Stream;
class Kovan_PropertySet;
struct Kovan_Message;

inline constexpr uint32_t kKovanGuidNone = 999;
inline constexpr uint32_t kKovanGuidFirstRunTime = 10000000;
inline constexpr uint32_t kKovanGuidFirstLevel = 100000;
inline constexpr uint32_t kKovanGuidLastLevel = 9999999;
inline constexpr uint32_t kKovanGuidFirstEntity = 1000;

// Entity flag bits.
inline constexpr uint32_t kKovanEntityFlagDeleted = 1u << 0;
inline constexpr uint32_t kKovanEntityFlagEnabled = 1u << 1;
inline constexpr uint32_t kKovanEntityFlagInRange = 1u << 2;
inline constexpr uint32_t kKovanEntityFlagStateApplied = 1u << 3;
inline constexpr uint32_t kKovanEntityFlagRemovalNotified = 1u << 4;

// Engine message ids the entity bases handle themselves.
inline constexpr uint16_t kKovanMsgDelete = 2;
inline constexpr uint16_t kKovanMsgEnable = 3;
inline constexpr uint16_t kKovanMsgDisable = 4;
inline constexpr uint16_t kKovanMsgResendRequest = 126;

class Kovan_Entity {
 public:
  explicit Kovan_Entity(uint32_t guid = kKovanGuidNone);
  virtual ~Kovan_Entity();
  Kovan_Entity(const Kovan_Entity&) = delete;
  Kovan_Entity& operator=(const Kovan_Entity&) = delete;

  virtual void Delete();
  virtual void OnDelete() { m_uFlags |= kKovanEntityFlagRemovalNotified; }
  // 2 delete, 3 enable, 4 disable; whether the message was handled.
  virtual bool HandleMessage(Kovan_Message* message);
  virtual void FrameUpdate() {}
  virtual bool CanBeReplaced() const { return false; }
  virtual void ApplyProperties(const Kovan_PropertySet& properties) { (void)properties; }
  virtual void Activate() {}
  virtual void Deactivate() {}
  virtual void OnActivated() {}
  virtual void OnDeactivating() {}
  virtual void Read(Kovan_Stream& stream) { (void)stream; }
  virtual void Write(Kovan_Stream& stream) const { (void)stream; }
  virtual void PostLoad() {}
  virtual void OnPlayStart() {}
  // Which registries the sweep and the teardowns look in.
  virtual bool IsServerEntity() const { return false; }
  // The placed client entity this is, or null. Client entities reach this part through a
  // virtual base, so a downcast would otherwise be a dynamic_cast, whose class-tree
  // search costs the render pass more than drawing a simple entity.
  virtual Kovan_PlacedClientEntity* AsPlacedClient() { return nullptr; }

  uint32_t GetGuid() const { return m_uGuid; }
  void SetGuid(uint32_t guid) { m_uGuid = guid; }
  uint16_t GetType() const { return m_uType; }
  void SetType(uint16_t type) { m_uType = type; }
  uint32_t GetFlags() const { return m_uFlags; }
  bool IsDeleted() const { return (m_uFlags & kKovanEntityFlagDeleted) != 0; }
  bool IsEnabled() const { return (m_uFlags & kKovanEntityFlagEnabled) != 0; }
  bool IsInRange() const { return (m_uFlags & kKovanEntityFlagInRange) != 0; }
  bool IsActive() const { return IsEnabled() && IsInRange(); }
  bool IsStateApplied() const { return (m_uFlags & kKovanEntityFlagStateApplied) != 0; }
  bool IsRemovalNotified() const { return (m_uFlags & kKovanEntityFlagRemovalNotified) != 0; }
  uint32_t GetPropertySetHash() const { return m_uPropertySetHash; }
  uint32_t GetPropertyCategoryHash() const { return m_uPropertyCategoryHash; }
  void SetPropertyHashes(uint32_t setHash, uint32_t categoryHash) {
    m_uPropertySetHash = setHash;
    m_uPropertyCategoryHash = categoryHash;
  }

  // The activation calls run on a change of the active state, and on the first
  // application even without one; only later changes notify (OnActivated/OnDeactivating).
  void SetEnabled(bool enabled);
  // The flag as an old record stores it: no activation runs and the state counts as not
  // yet applied, so the first application after loading still runs it.
  void StoreEnabledFromRecord(bool enabled);
  void SetInRange(bool inRange);
  void ApplyActiveState();

  // Addresses a caller-allocated message from this entity (target 999: itself) and
  // sends it stamped, freed afterwards.
  bool SendMessage(Kovan_Message* message, uint32_t target);
  // The tuning set named by the two hashes; null when either is 0 or the set is absent.
  Kovan_PropertySet* GetResource() const;
  void BindResource();
  void AssignGuid();

 protected:
  void SetFlag(uint32_t bit, bool on) { m_uFlags = on ? (m_uFlags | bit) : (m_uFlags & ~bit); }

 private:
  uint32_t m_uGuid;
  uint16_t m_uType = 0;
  uint32_t m_uFlags = kKovanEntityFlagEnabled | kKovanEntityFlagInRange;
  uint32_t m_uPropertySetHash = 0;
  uint32_t m_uPropertyCategoryHash = 0;
};

// Run-time guids.
uint32_t Kovan_Entity_NextGuid();
// The next run-time guid becomes guid + 1 when guid is at or above it.
void Kovan_Entity_RaiseGuidCounter(uint32_t guid);
// Counter 10000000, pending client guid 999.
void Kovan_Entity_ResetGuids();
// The late init list's name for the guid reset.
void Kovan_EntityGuids_Init();
uint32_t Kovan_Entity_PeekNextGuid();
// The guid a client entity built with 999 takes (the source of the message being handled).
void Kovan_Entity_SetPendingGuid(uint32_t guid);
uint32_t Kovan_Entity_GetPendingGuid();
void Kovan_Entity_TakePendingGuid(Kovan_Entity& entity);

// Whether the level loader binds property sets while it reads records.
void Kovan_Entity_SetPropertyBinding(bool on);
bool Kovan_Entity_IsPropertyBinding();

// Program exit: destroys every entity (Kovan_Entity_Teardown); the spine's name.
void Kovan_Entity_TeardownAll();
