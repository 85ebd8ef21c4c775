#pragma once
// BH_Item: the base of everything a character holds. Its behaviour is a use-state machine
// driven by a capability mask (bit n: state n may be entered): items are activated
// (drawn), used and deactivated (put away) through states 0..8, and each derived class
// decides which states it passes and what it does on entering them. The states:
//   0 inactive, 1 activating, 2 activating (second stage; also the way back after a use),
//   3 ready, 4 leaving ready, 5 use (first stage), 6 use, 7 returning from a use,
//   8 deactivating.
// Typical paths: activation 0-1-2-3, use 3-4-5-6-7-2-3, deactivation 3-4-8-0, each
// skipping the states the item does not allow.
//
// On the machine that controls the holder, a use sends 0x809D and a restart 0x809E to
// the holder's copies; a machine that does not control it asks with 0x809F. The notices
// travel without the reliable flag: the last one is repeated every 0.5 to 1.0 s with its
// first time stamp (receivers ignore what they have seen) until the item is inactive.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/items/BH_ItemNotice.h"

class BH_Inventory;
class BH_ItemGroup;
class BH_ItemHolder;
class Kovan_PropertySet;
class Kovan_Stream;
struct Kovan_Message;

inline constexpr uint32_t kBHItemsCategoryKey = 0xFE9347E4;  // "InventoryItems"
inline constexpr uint32_t kBHItemRecordVersion = 0;
inline constexpr uint32_t kBHNoWorldEntity = 999;

enum BH_UseState : uint32_t {
  kBHUseInactive = 0,
  kBHUseActivating = 1,
  kBHUseActivating2 = 2,
  kBHUseReady = 3,
  kBHUseLeaving = 4,
  kBHUseStarting = 5,
  kBHUseInUse = 6,
  kBHUseReturning = 7,
  kBHUseDeactivating = 8,
};

enum BH_ItemKind : uint32_t {
  kBHItemWeapon = 0,
  kBHItemEquipment = 1,
  kBHItemExplosiveSingle = 2,
  kBHItemExplosiveMulti = 3,
};

// The action numbers of BeginUse.
inline constexpr uint32_t kBHActionReload = 1;
inline constexpr uint32_t kBHActionSpecial = 2;
inline constexpr uint32_t kBHActionFire = 3;

class BH_Item {
 public:
  // Key = definition (name "Weapon" for weapons), or a key apart from the definition
  // (equipment). The item joins the group; its key is 0 when the group refused it.
  BH_Item(BH_ItemGroup* group, uint32_t definition, const char* name, uint32_t kind = kBHItemEquipment);
  BH_Item(BH_ItemGroup* group, uint32_t key, uint32_t definition, const char* name);
  virtual ~BH_Item() = default;
  BH_Item(const BH_Item&) = delete;
  BH_Item& operator=(const BH_Item&) = delete;

  virtual uint32_t GetKind() const { return m_uKind; }
  virtual bool Read(Kovan_Stream& stream);
  virtual void Write(Kovan_Stream& stream) const;
  virtual bool HandleMessage(const Kovan_Message& message);
  // Once per frame through the group, dt the game frame time.
  virtual void Update(float dt);
  virtual bool IsSelectable() const { return !IsEmpty(); }
  virtual bool IsBusy() const { return false; }
  virtual int32_t GetDisplayIndex() const { return -1; }
  std::string GetDebugText() const;

  virtual float Consume(float amount);
  virtual float Add(float amount);
  void SetQuantities(float quantity, float maximum) {
    m_fQuantity = quantity;
    m_fMaximum = maximum;
  }
  void SetAmmoKind(uint32_t kind) { m_uAmmoKind = kind; }
  uint32_t GetAmmoKind() const { return m_uAmmoKind; }
  virtual float SetQuantity(float quantity) { return m_fQuantity = quantity; }
  float GetQuantity() const { return m_fQuantity; }
  void SetMaximum(float maximum) { m_fMaximum = maximum; }
  float GetMaximum() const { return m_fMaximum; }
  bool IsEmpty() const { return m_fQuantity == 0.0f; }
  bool IsFull() const { return m_fQuantity == m_fMaximum; }

  // The machine.
  bool RequestState(uint32_t state);
  void RunStateChanges();
  bool Activate(bool immediate, uint32_t argument);
  bool Start(uint32_t from, bool immediate, uint32_t argument);
  bool Deactivate(bool immediate, uint32_t argument);
  bool Stop(uint32_t from, bool immediate, uint32_t argument);
  bool BeginUse(uint32_t from, uint32_t action, uint32_t argument);
  void AdvanceActivation();
  void AdvanceUse();
  void AdvanceDeactivation();

  // The rest of the game's entry points: on the controlling machine these act at once,
  // elsewhere RequestAction asks the controlling machine (0x809F).
  void RequestAction(uint32_t argument);
  void DoLocalAction(uint32_t action, uint32_t argument);

  uint32_t GetUseState() const { return (m_uStateWord >> 4) & 0xF; }
  uint32_t GetPreviousState() const { return m_uStateWord & 0xF; }
  uint32_t GetRequestedState() const { return (m_uStateWord >> 8) & 0xF; }
  bool IsChangePending() const { return (m_uStateWord & (1u << 12)) != 0; }
  uint32_t GetOrigin() const { return (m_uStateWord >> 13) & 0xF; }
  uint32_t GetGoal() const { return (m_uStateWord >> 17) & 0xF; }
  uint32_t GetStateWord() const { return m_uStateWord; }
  // Inactive with nothing requested (the previous state and the last operation aside).
  bool IsInactive() const { return (m_uStateWord & 0x1FF0u) == 0; }
  uint32_t GetAction() const { return m_uActionWord & 0xF; }
  uint32_t GetArgument() const { return (m_uActionWord >> 4) & 0xF; }
  uint32_t GetQueuedAction() const { return (m_uActionWord >> 8) & 0xF; }
  uint32_t GetCapabilities() const { return m_uCapabilities; }
  void SetCapabilities(uint32_t mask) { m_uCapabilities = mask; }
  float GetTimeInState() const { return m_fTimeInState; }

  uint32_t GetKey() const { return m_uKey; }
  void SetKey(uint32_t key) { m_uKey = key; }
  uint32_t GetDefinition() const { return m_uDefinition; }
  const std::string& GetName() const { return m_sName; }
  uint32_t GetOrder() const { return m_uOrder; }
  void SetOrder(uint32_t order) { m_uOrder = order; }
  uint32_t GetWorldEntity() const { return m_uWorldEntity; }
  void SetWorldEntity(uint32_t guid) { m_uWorldEntity = guid; }
  uint32_t GetSwitchFlags() const { return m_uSwitchFlags; }
  void SetSwitchFlags(uint32_t flags) { m_uSwitchFlags = flags; }
  bool IsRemovePending() const { return m_bRemovePending; }
  void SetRemovePending(bool on) { m_bRemovePending = on; }
  // The four values the definition set names for other parts of the game ("Image.Selected"
  // is the second).
  uint32_t GetDefinitionValue(int32_t index) const { return m_auDefinitionValues[index & 3]; }
  uint32_t GetPendingNotice() const { return m_uPendingNotice; }
  float GetResendTimer() const { return m_fResendTimer; }

  BH_ItemGroup* GetGroup() const { return m_pxGroup; }
  BH_Inventory* GetInventory() const;
  BH_ItemHolder* GetHolder() const;
  const Kovan_PropertySet* GetDefinitionSet() const;
  // The holder is controlled on this machine.
  bool IsHolderLocal() const;
  uint32_t GetHolderGuid() const;

 protected:
  virtual void OnStateChanged(uint32_t from, uint32_t to);
  virtual void UpdateClient(BH_ItemHolder& holder, float dt) = 0;
  virtual void UpdateServer(BH_ItemHolder& holder, float dt) = 0;
  virtual bool CanStart(bool immediate, uint32_t argument) const {
    (void)immediate;
    (void)argument;
    return true;
  }
  virtual bool CanUse(uint32_t action, uint32_t argument) const {
    (void)action;
    (void)argument;
    return true;
  }
  void ShowWorldEntity(bool show) const;
  bool Allows(uint32_t state) const { return (m_uCapabilities & (1u << state)) != 0; }
  // The first of the states the item allows; 15 (none) when it allows none of them.
  uint32_t FirstAllowed(std::initializer_list<uint32_t> states) const;
  bool IsClientSide() const;
  bool HasServerHolder() const;

  uint32_t m_uKind = kBHItemEquipment;
  uint32_t m_uAmmoKind = 0;
  float m_fQuantity = 1.0f;
  float m_fMaximum = 1.0f;
  uint32_t m_uCapabilities = 9;

 private:
  void Init(BH_ItemGroup* group, uint32_t key);
  void ReadDefinitionValues();
  void SetStateField(uint32_t shift, uint32_t value);
  void SetOperation(uint32_t origin, uint32_t goal, uint32_t argument);
  BH_ItemNotice MakeNotice(uint32_t action, uint32_t argument) const;
  void SendNotice(uint16_t id, const BH_ItemNotice& notice, float time, uint32_t pending);
  void ResendStep(float dt);
  bool AcceptsSender(const Kovan_Message& message) const;

  BH_ItemGroup* m_pxGroup = nullptr;
  std::string m_sName;
  uint32_t m_uKey = 0;
  uint32_t m_uDefinition = 0;
  uint32_t m_uWorldEntity = kBHNoWorldEntity;
  uint32_t m_uOrder = 0;
  uint32_t m_auDefinitionValues[4] = {0, 0, 0, 0};
  float m_fLastMessageTime = -1e30f;
  BH_ItemNotice m_axNotices[3];
  uint16_t m_auNoticeIds[3] = {kBHMsgItemUseNotice, kBHMsgItemStartNotice, kBHMsgItemActionRequest};
  uint32_t m_uPendingNotice = 0;
  float m_fResendTimer = 0.0f;
  float m_fPendingTime = 0.0f;
  float m_fTimeInState = 0.0f;
  uint32_t m_uSwitchFlags = 0;
  uint32_t m_uStateWord = 0;
  uint32_t m_uActionWord = 0;
  bool m_bRemovePending = false;
};
