#pragma once
// BH_ItemGroup: the items of one category of an inventory ("Weapon", "Explosive",
// "PermanentlyActive"), at most one of them selected. A switch puts the old item away and
// brings the new one out through a small state machine of its own:
//   0 nothing out, 1 putting the selected item away, 2 waiting the switch delay,
//   3 bringing the selected item out, 4 item out, 5 permanently active (every item is
//   active and the group never switches).
// Items cycle in (order, key) order, order being the loadout index that made the item.
// The weapon group also keeps the three loadout keys (the weapon of each loadout index).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class BH_Inventory;
class BH_Item;
class Kovan_PropertySet;
class Kovan_Stream;
struct Kovan_Message;

inline constexpr uint32_t kBHWeaponGroupKey = 0xD0CDC21C;     // "Weapon"
inline constexpr uint32_t kBHExplosiveGroupKey = 0x13E433E5;  // "Explosive"
inline constexpr uint32_t kBHPermanentGroupKey = 0x89C83581;  // "PermanentlyActive"
inline constexpr uint32_t kBHWeaponTypeKey = 0x51DDE356;      // "WeaponType"
inline constexpr uint32_t kBHStimKey = 0x00360745;            // "Stim"

inline constexpr uint32_t kBHGroupRecordVersion = 0;
inline constexpr uint32_t kBHWeaponGroupVersion = 2;
inline constexpr uint32_t kBHExplosiveGroupVersion = 1;
inline constexpr int32_t kBHLoadoutSlots = 3;
// The longest item name a group record carries.
inline constexpr uint32_t kBHItemNameLimit = 511;

enum BH_GroupState : uint32_t {
  kBHGroupEmpty = 0,
  kBHGroupPuttingAway = 1,
  kBHGroupWaiting = 2,
  kBHGroupBringingOut = 3,
  kBHGroupOut = 4,
  kBHGroupPermanent = 5,
};

class BH_ItemGroup {
 public:
  BH_ItemGroup(BH_Inventory* inventory, const char* name, bool permanent = false);
  virtual ~BH_ItemGroup();
  BH_ItemGroup(const BH_ItemGroup&) = delete;
  BH_ItemGroup& operator=(const BH_ItemGroup&) = delete;

  // The group record; false (nothing more read) on a wrong version or a record the bytes
  // left cannot hold.
  virtual bool Read(Kovan_Stream& stream);
  virtual void Write(Kovan_Stream& stream) const;
  bool Reselect();
  bool SelectNext(bool wrap);
  bool SelectPrevious(bool wrap);
  void ActivateSelected();
  void DeactivateSelected();
  bool HandleMessage(const Kovan_Message& message);
  virtual void Update(float dt);
  // Makes an item of the definition; null when the group makes none of it.
  virtual BH_Item* CreateItem(uint32_t definition, float spare, int32_t index);
  virtual bool Select(uint32_t key, bool immediate, bool force);
  virtual void CopyTo(BH_ItemGroup& other) const;
  virtual bool CanSelect(bool immediate) const {
    (void)immediate;
    return true;
  }

  bool AddItem(uint32_t key, BH_Item* item);
  void RemoveItem(uint32_t key);
  BH_Item* FindItem(uint32_t key) const;
  void ClearItems();
  BH_Item* FindItemByKind(uint32_t kind) const;
  uint32_t FirstItem() const;
  uint32_t LastItem() const;
  uint32_t NextKey(uint32_t key) const;
  uint32_t PreviousKey(uint32_t key) const;
  uint32_t Next(uint32_t start, bool wrap, bool any) const;
  uint32_t Previous(uint32_t start, bool wrap, bool any) const;
  int32_t CountSelectable() const;
  int32_t CountInactive() const;
  int32_t GetItemCount() const { return static_cast<int32_t>(m_xItems.size()); }
  // Fills the group from the holder's numbered "<prefix>01", "<prefix>02", ... keys; the
  // items made.
  int32_t FillFromLoadout(const Kovan_PropertySet& holderSet, const char* prefix);

  BH_Inventory* GetInventory() const { return m_pxInventory; }
  const std::string& GetName() const { return m_sName; }
  uint32_t GetKey() const { return m_uKey; }
  void SetKey(uint32_t key) { m_uKey = key; }
  uint32_t GetSelected() const { return m_uSelected; }
  uint32_t GetPending() const { return m_uPending; }
  uint32_t GetPrevious() const { return m_uPrevious; }
  uint32_t GetDefaultItem() const { return m_uDefaultItem; }
  BH_Item* GetSelectedItem() const { return FindItem(m_uSelected); }
  uint32_t GetState() const { return (m_uStateWord >> 4) & 0xF; }
  bool IsPermanent() const { return GetState() == kBHGroupPermanent; }
  void SetKeepEmptySelectable(bool on);
  void SetSwitchDelay(float seconds) { m_fSwitchDelay = seconds; }
  bool RequestState(uint32_t state);
  // The group's class, as a group record and CopyTo rebuild it.
  virtual uint32_t GetClassKey() const { return kBHPermanentGroupKey; }

 protected:
  virtual void OnStateChanged(uint32_t from, uint32_t to);
  void RunStateChanges();
  bool ReadBase(Kovan_Stream& stream);
  void WriteBase(Kovan_Stream& stream) const;
  // Items of the same kind, definition, name, quantities and order in the other group.
  void CopyItemsTo(BH_ItemGroup& other) const;
  // The item of a record or copy by kind; null for the kinds this build does not make.
  BH_Item* MakeItemOfKind(uint32_t kind, uint32_t key, uint32_t definition, const char* name);
  bool KeepsEmptySelectable() const { return (m_uStateWord & (1u << 13)) != 0; }

 private:
  struct Order {
    uint32_t m_uOrder;
    uint32_t m_uKey;
    bool operator<(const Order& other) const;
  };
  Order OrderOf(uint32_t key) const;
  bool IsCandidate(uint32_t key, bool any) const;
  void StepState();
  void SwapEmptySelected();

  BH_Inventory* m_pxInventory;
  std::string m_sName;
  uint32_t m_uKey = 0;
  float m_fSwitchDelay = 0.0f;
  uint32_t m_uPrevious = 0;
  uint32_t m_uSelected = 0;
  uint32_t m_uPending = 0;
  uint32_t m_uDefaultItem = 0;
  std::map<uint32_t, std::unique_ptr<BH_Item>> m_xItems;
  uint32_t m_uStateWord = 0;
  float m_fTimeInState = 0.0f;
  friend class BH_LoadoutVisitor;
};

class BH_WeaponGroup : public BH_ItemGroup {
 public:
  explicit BH_WeaponGroup(BH_Inventory* inventory);
  bool Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  // A weapon of a definition set whose "WeaponType" is 0; loadout key[index] = definition.
  BH_Item* CreateItem(uint32_t definition, float spare, int32_t index) override;
  bool Select(uint32_t key, bool immediate, bool force) override;
  void CopyTo(BH_ItemGroup& other) const override;
  uint32_t GetClassKey() const override { return kBHWeaponGroupKey; }
  bool SelectLoadoutIndex(int32_t index);
  bool SelectOtherLoadoutIndex();
  uint32_t GetLoadoutKey(int32_t index) const { return m_auLoadout[index % kBHLoadoutSlots]; }
  int32_t GetLoadoutIndex() const { return m_iLoadoutIndex; }

 protected:
  void OnStateChanged(uint32_t from, uint32_t to) override;

 private:
  bool ReadVersion1(Kovan_Stream& stream);
  uint32_t m_auLoadout[kBHLoadoutSlots] = {0, 0, 0};
  int32_t m_iLoadoutIndex = 1;
};

class BH_ExplosiveGroup : public BH_ItemGroup {
 public:
  explicit BH_ExplosiveGroup(BH_Inventory* inventory);
  bool Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool CanSelect(bool immediate) const override;
  // A single player's thrown explosive of the definition.
  BH_Item* CreateItem(uint32_t definition, float spare, int32_t index) override;
  uint32_t GetClassKey() const override { return kBHExplosiveGroupKey; }

 private:
  uint32_t m_auWords[3] = {0, 0, 0};
};

// A new group of the class for the key: "Weapon", "Explosive", or a permanently active
// group named "PermanentlyActive" (or `name`) for any other key.
std::unique_ptr<BH_ItemGroup> BH_ItemGroup_MakeForKey(BH_Inventory* inventory, uint32_t key, const char* name);
