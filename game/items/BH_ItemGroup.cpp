/*
 * Keeps the items of one category, owns them, and switches which of them is out. Select records
 * the wanted key as pending and requests a group state; Update runs the requested change, lets
 * StepState watch the selected item and request the next one, then updates the items. A normal
 * switch puts the old item away, waits m_fSwitchDelay and brings out the new one, while a
 * permanent group keeps its items active without selecting. MakeItemOfKind builds items for
 * loadouts, copies and saved records alike. The weapon group adds a loadout table, the explosive
 * group its own rule for when a selection may change.
 */
#include "game/items/BH_ItemGroup.h"

#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/flow/BH_GameSetup.h"
#include "game/items/BH_Inventory.h"
#include "game/items/BH_Item.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ThrownExplosive.h"
#include "game/items/BH_ThrownExplosiveMP.h"
#include "game/items/BH_Weapon.h"

namespace {

// Key, kind and definition words, the shortest text and the item record.
constexpr int64_t kSmallestItemEntry = 12 + 4 + 28;
constexpr uint32_t kItemRecordSize = 28;
constexpr uint32_t kCurrentStateShift = 4;
// Bounds a run in which OnStateChanged keeps requesting further changes; whatever is still pending
// waits for the next Update.
constexpr int32_t kMaxGroupChangesPerRun = 32;

int64_t GroupBytesLeft(const Kovan_Stream& stream) { return stream.GetDataEnd() - stream.Tell(); }

// An item under this key has an extra word between its name and its record, which WriteBase and
// ReadBase must both honour. The hash is worked out once, on first use.
uint32_t NightVisionKey() {
  static const uint32_t key = Kovan_Hash_NameNoCase("NightVision");
  return key;
}

}  // namespace

// Fills a group from the numbered keys of a holder's set: each non-zero value makes an
// item ordered by its entry index; an entry that makes no item ends the run.
class BH_LoadoutVisitor final : public Kovan_PropertySet_NumberedKeyVisitor {
 public:
  explicit BH_LoadoutVisitor(BH_ItemGroup& group) : m_xGroup(group) {}
  bool Visit(int32_t index, const char* name, const Kovan_PropertyVariant& value) override {
    (void)name;
    // An empty entry is passed over without ending the run, and later items keep their own index
    // as their order, so a gap stays in the numbering.
    if (value.m_uValue == 0) return true;
    BH_Item* item = m_xGroup.CreateItem(value.m_uValue, 0.0f, index);
    if (item == nullptr) return false;
    item->SetOrder(static_cast<uint32_t>(index));
    if (m_pxFirst == nullptr) m_pxFirst = item;
    ++m_iMade;
    return true;
  }
  // The first item made becomes the default when the numbered keys simply ran out; a run ended by
  // an entry that made no item sets none.
  void End(bool endedAtAbsentKey) override {
    if (endedAtAbsentKey && m_pxFirst != nullptr) m_xGroup.m_uDefaultItem = m_pxFirst->GetKey();
  }
  int32_t GetMade() const { return m_iMade; }

 private:
  BH_ItemGroup& m_xGroup;
  BH_Item* m_pxFirst = nullptr;
  int32_t m_iMade = 0;
};

BH_ItemGroup::BH_ItemGroup(BH_Inventory* inventory, const char* name, bool permanent)
    : m_pxInventory(inventory), m_sName(name != nullptr ? name : "") {
  // Written straight into the current-state field, so the group is permanent before the first item
  // joins and AddItem activates that item at once.
  if (permanent) m_uStateWord = kBHGroupPermanent << kCurrentStateShift;
}

BH_ItemGroup::~BH_ItemGroup() { ClearItems(); }

// The key breaks ties, so items with the same order still have a fixed sequence and stepping
// through them cannot get stuck between two equals.
bool BH_ItemGroup::Order::operator<(const Order& other) const {
  return m_uOrder != other.m_uOrder ? m_uOrder < other.m_uOrder : m_uKey < other.m_uKey;
}

// A key that is not in the group gets order 0. Key 0 therefore sorts before all items, and
// NextKey(0) yields the first one, which makes cycling work with nothing selected.
BH_ItemGroup::Order BH_ItemGroup::OrderOf(uint32_t key) const {
  const BH_Item* item = FindItem(key);
  return {item != nullptr ? item->GetOrder() : 0, key};
}

void BH_ItemGroup::SetKeepEmptySelectable(bool on) {
  m_uStateWord = on ? (m_uStateWord | (1u << 13)) : (m_uStateWord & ~(1u << 13));
}

// On success the group owns the item; on false the caller still does. A duplicate key is refused
// rather than replacing the item already held.
bool BH_ItemGroup::AddItem(uint32_t key, BH_Item* item) {
  // Key 0 names no item: an item made for it stays out of the group and is freed by its maker.
  if (item == nullptr || key == 0 || m_xItems.count(key) != 0) return false;
  m_xItems.emplace(key, std::unique_ptr<BH_Item>(item));
  if (IsPermanent()) item->Activate(true, 0);
  return true;
}

// Destroys the item, so pointers to it die here. It does not touch the selected or pending key,
// which is why Update holds back the removal of such items.
void BH_ItemGroup::RemoveItem(uint32_t key) { m_xItems.erase(key); }

BH_Item* BH_ItemGroup::FindItem(uint32_t key) const {
  const auto found = m_xItems.find(key);
  return found == m_xItems.end() ? nullptr : found->second.get();
}

void BH_ItemGroup::ClearItems() { m_xItems.clear(); }

BH_Item* BH_ItemGroup::FindItemByKind(uint32_t kind) const {
  for (const auto& [key, item] : m_xItems)
    if (item->GetKind() == kind) return item.get();
  return nullptr;
}

uint32_t BH_ItemGroup::FirstItem() const {
  uint32_t best = 0;
  for (const auto& [key, item] : m_xItems)
    if (best == 0 || OrderOf(key) < OrderOf(best)) best = key;
  return best;
}

uint32_t BH_ItemGroup::LastItem() const {
  uint32_t best = 0;
  for (const auto& [key, item] : m_xItems)
    if (best == 0 || OrderOf(best) < OrderOf(key)) best = key;
  return best;
}

uint32_t BH_ItemGroup::NextKey(uint32_t key) const {
  const Order from = OrderOf(key);
  uint32_t best = 0;
  for (const auto& [candidate, item] : m_xItems)
    if (from < OrderOf(candidate) && (best == 0 || OrderOf(candidate) < OrderOf(best))) best = candidate;
  return best;
}

uint32_t BH_ItemGroup::PreviousKey(uint32_t key) const {
  const Order from = OrderOf(key);
  uint32_t best = 0;
  for (const auto& [candidate, item] : m_xItems)
    if (OrderOf(candidate) < from && (best == 0 || OrderOf(best) < OrderOf(candidate))) best = candidate;
  return best;
}

// With any set, the item only has to exist. Otherwise it must be selectable, unless the group is
// told to keep empty items in the cycle.
bool BH_ItemGroup::IsCandidate(uint32_t key, bool any) const {
  const BH_Item* item = FindItem(key);
  return item != nullptr && (any || KeepsEmptySelectable() || item->IsSelectable());
}

uint32_t BH_ItemGroup::Next(uint32_t start, bool wrap, bool any) const {
  for (uint32_t key = NextKey(start); key != 0; key = NextKey(key))
    if (IsCandidate(key, any)) return key;
  // The wrapped search starts again at the first item and stops on reaching the selected one. With
  // items 1, 2 and 3 in order and 3 selected, it tries 1, then 2, and returns 0 if neither
  // qualifies.
  if (wrap)
    for (uint32_t key = FirstItem(); key != 0 && key != m_uSelected; key = NextKey(key))
      if (IsCandidate(key, any)) return key;
  return 0;
}

uint32_t BH_ItemGroup::Previous(uint32_t start, bool wrap, bool any) const {
  for (uint32_t key = PreviousKey(start); key != 0; key = PreviousKey(key))
    if (IsCandidate(key, any)) return key;
  if (wrap)
    for (uint32_t key = LastItem(); key != 0 && key != m_uSelected; key = PreviousKey(key))
      if (IsCandidate(key, any)) return key;
  return 0;
}

int32_t BH_ItemGroup::CountSelectable() const {
  int32_t count = 0;
  for (const auto& [key, item] : m_xItems) count += item->IsSelectable() ? 1 : 0;
  return count;
}

// Counts items with neither an active state nor a pending request, so one that has just been asked
// to activate is already left out.
int32_t BH_ItemGroup::CountInactive() const {
  int32_t count = 0;
  for (const auto& [key, item] : m_xItems) count += item->IsInactive() ? 1 : 0;
  return count;
}

bool BH_ItemGroup::Reselect() { return Select(m_uSelected, false, false); }

// Cycling with nothing else to change to keeps the selected item out rather than putting
// it away.
bool BH_ItemGroup::SelectNext(bool wrap) {
  const uint32_t key = Next(m_uSelected, wrap, false);
  return key != 0 && Select(key, false, false);
}

bool BH_ItemGroup::SelectPrevious(bool wrap) {
  const uint32_t key = Previous(m_uSelected, wrap, false);
  return key != 0 && Select(key, false, false);
}

void BH_ItemGroup::ActivateSelected() {
  if (IsPermanent()) {
    for (auto& [key, item] : m_xItems) item->Activate(true, 0);
  } else if (BH_Item* item = GetSelectedItem()) {
    item->Activate(true, 0);
  }
}

void BH_ItemGroup::DeactivateSelected() {
  if (IsPermanent()) {
    for (auto& [key, item] : m_xItems) item->Deactivate(true, 0);
  } else if (BH_Item* item = GetSelectedItem()) {
    item->Deactivate(true, 0);
  }
}

// An item notice goes to the item it names, and fails if that item is not here. Other messages are
// offered to the whole group.
bool BH_ItemGroup::HandleMessage(const Kovan_Message& message) {
  if (BH_IsItemNotice(message.m_uId)) {
    BH_ItemNotice notice;
    if (!BH_ItemNotice::Decode(message.m_pPayload, message.m_uLength, &notice)) return false;
    BH_Item* item = FindItem(notice.m_uItem);
    return item != nullptr && item->HandleMessage(message);
  }
  bool handled = false;
  // The item is called before handled is tested; the other way round, the first item to handle the
  // message would keep it from the rest.
  for (auto& [key, item] : m_xItems) handled = item->HandleMessage(message) || handled;
  return handled;
}

// Bits 8 to 11 take the requested state and bit 12 marks it pending, replacing an earlier request
// that has not run yet. No capability mask is consulted here, unlike for items.
bool BH_ItemGroup::RequestState(uint32_t state) {
  if (state > kBHGroupPermanent) return false;
  m_uStateWord = (m_uStateWord & ~0xF00u) | state << 8 | 1u << 12;
  return true;
}

void BH_ItemGroup::RunStateChanges() {
  for (int32_t i = 0; i < kMaxGroupChangesPerRun && (m_uStateWord & (1u << 12)) != 0; ++i) {
    m_uStateWord &= ~(1u << 12);
    m_fTimeInState = 0.0f;
    const uint32_t from = GetState(), to = (m_uStateWord >> 8) & 0xF;
    OnStateChanged(from, to);
    // Committed only when the hook requested nothing further, as in the item's machine; otherwise
    // the next pass starts from the same old state.
    if ((m_uStateWord & (1u << 12)) == 0) m_uStateWord = (m_uStateWord & ~0xFFu) | to << 4 | from;
  }
}

// Asking for the key already on its way succeeds without doing anything. While a different key is
// pending, further selections are refused, forced or not, so a caller that wants another item must
// try again once the switch has taken the pending key.
bool BH_ItemGroup::Select(uint32_t key, bool immediate, bool force) {
  if ((key == m_uPending || (m_uPending == 0 && key == m_uSelected)) && !force) return true;
  if (m_uPending != 0 || !CanSelect(immediate)) return false;
  BH_Item* current = GetSelectedItem();
  BH_Item* next = FindItem(key);
  if (immediate) {
    if (current != nullptr && !current->Deactivate(true, 0)) return false;
    if (next == nullptr || !next->Activate(true, 0)) return false;
    m_uPrevious = m_uSelected;
    m_uPending = 0;
    m_uSelected = key;
    // The selection is already exchanged at this point, so the group goes directly to out and
    // skips the putting-away and waiting states.
    RequestState(kBHGroupOut);
    return true;
  }
  // The old item stays selected until it is away; m_uPending remembers the new one until
  // OnStateChanged moves it into m_uSelected.
  m_uPending = key;
  if (current != nullptr)
    RequestState(kBHGroupPuttingAway);
  else if (next != nullptr)
    RequestState(kBHGroupBringingOut);
  return true;
}

// Carries out what entering a group state means. Switching from A to B, putting away asks A to
// deactivate, waiting makes B the selected item and frees the pending slot for another Select, and
// bringing out activates B.
void BH_ItemGroup::OnStateChanged(uint32_t from, uint32_t to) {
  BH_Item* selected = GetSelectedItem();
  switch (to) {
    case kBHGroupEmpty:
      if (from == kBHGroupOut && selected != nullptr) selected->Deactivate(true, 0);
      m_uSelected = m_uPending;
      m_uPending = 0;
      break;
    case kBHGroupPuttingAway:
      if (selected != nullptr) selected->Deactivate(false, 0);
      break;
    case kBHGroupWaiting:
      m_uSelected = m_uPending;
      m_uPending = 0;
      break;
    case kBHGroupBringingOut:
      // Nothing was selected before, so the waiting state was skipped and the pending key still
      // has to be taken over. After a normal switch it has already been moved.
      if (m_uSelected == 0) {
        m_uSelected = m_uPending;
        m_uPending = 0;
      }
      // Looked up afresh, because the selected key may have changed just above and the pointer
      // taken at the top would be out of date.
      if (BH_Item* item = GetSelectedItem()) item->Activate(false, 0);
      break;
    case kBHGroupOut:
      if (from == kBHGroupEmpty && selected != nullptr) selected->Activate(true, 0);
      break;
    default:
      break;
  }
}

// Polls the selected item once per Update and requests the next group state; the request is
// carried out at the start of the following Update.
void BH_ItemGroup::StepState() {
  BH_Item* selected = GetSelectedItem();
  switch (GetState()) {
    case kBHGroupEmpty:
      // Also how a selection that was merely stored gets its item out: ReadBase sets the selected
      // key without activating anything.
      if (selected != nullptr) RequestState(kBHGroupBringingOut);
      break;
    case kBHGroupPuttingAway:
      if (selected == nullptr) {
        RequestState(kBHGroupWaiting);
      } else if (selected->GetUseState() == kBHUseInactive) {
        RequestState(FindItem(m_uPending) != nullptr ? kBHGroupWaiting : kBHGroupEmpty);
      } else if (selected->GetUseState() != kBHUseDeactivating) {
        // The item refuses a normal put-away unless it is ready, for example in mid-use, so the
        // call is repeated until it goes through.
        selected->Deactivate(false, 0);
      }
      break;
    case kBHGroupWaiting:
      if (m_fTimeInState >= m_fSwitchDelay) RequestState(kBHGroupBringingOut);
      break;
    case kBHGroupBringingOut:
      if (selected == nullptr)
        RequestState(kBHGroupEmpty);
      else if (selected->GetUseState() != kBHUseActivating)
        RequestState(kBHGroupOut);
      break;
    case kBHGroupOut:
      if (selected == nullptr) RequestState(kBHGroupEmpty);
      break;
    default:
      break;
  }
}

void BH_ItemGroup::SwapEmptySelected() {
  const BH_Item* selected = GetSelectedItem();
  if (KeepsEmptySelectable() || selected == nullptr || (selected->GetSwitchFlags() & 1u) == 0 || !selected->IsEmpty())
    return;
  const BH_Item* previous = FindItem(m_uPrevious);
  Select(previous != nullptr && !previous->IsEmpty() ? m_uPrevious : 0, false, false);
}

void BH_ItemGroup::Update(float dt) {
  if ((m_uStateWord & (1u << 12)) != 0)
    RunStateChanges();
  else
    m_fTimeInState += dt;
  StepState();
  // Keys are collected first and erased after the loop, since erasing an item while iterating
  // would invalidate the map's iterator. An item marked for removal that is selected or pending
  // stays, and is still updated, until the group has moved on from it.
  std::vector<uint32_t> removed;
  for (auto& [key, item] : m_xItems) {
    if (item->IsRemovePending() && key != m_uSelected && key != m_uPending)
      removed.push_back(key);
    else
      item->Update(dt);
  }
  for (uint32_t key : removed) RemoveItem(key);
  SwapEmptySelected();
}

// The plain group makes nothing from a definition, so filling it from a loadout yields no items;
// derived groups supply their own version.
BH_Item* BH_ItemGroup::CreateItem(uint32_t definition, float spare, int32_t index) {
  (void)definition;
  (void)spare;
  (void)index;
  return nullptr;
}

// Returns how many items were made, including those made before an entry that ended the run. A
// definition listed twice ends it too, because the second item finds its key taken.
int32_t BH_ItemGroup::FillFromLoadout(const Kovan_PropertySet& holderSet, const char* prefix) {
  BH_LoadoutVisitor visitor(*this);
  holderSet.CountNumberedText(prefix, 2, visitor);
  return visitor.GetMade();
}

// The constructor adds the item to this group, so a returned item is owned by the group and
// callers must not delete it. Null means an unsupported kind or a refused key.
BH_Item* BH_ItemGroup::MakeItemOfKind(uint32_t kind, uint32_t key, uint32_t definition, const char* name) {
  (void)key;
  (void)name;
  // Equipment is made by its own builders; a weapon is a weapon and a thrown explosive of
  // either kind a thrown explosive wherever it is kept.
  BH_Item* item = nullptr;
  if (kind == kBHItemWeapon)
    item = new BH_Weapon(this, definition);
  else if (kind == kBHItemExplosiveSingle)
    item = new BH_ThrownExplosive(this, key, definition, name);
  else if (kind == kBHItemExplosiveMulti)
    item = new BH_ThrownExplosiveMP(this, key, definition, name);
  if (item == nullptr || item->GetKey() != 0) return item;
  // The key of 0 shows that the group did not take the item, so nobody else owns it.
  delete item;
  return nullptr;
}

void BH_ItemGroup::CopyItemsTo(BH_ItemGroup& other) const {
  // Clearing the target would destroy the source's items as well if both were the same group.
  if (&other == this) return;
  other.ClearItems();
  for (const auto& [key, item] : m_xItems) {
    BH_Item* copy = other.MakeItemOfKind(item->GetKind(), key, item->GetDefinition(), item->GetName().c_str());
    // Kinds that cannot be built here, equipment among them, are left out of the copy.
    if (copy == nullptr) continue;
    copy->SetQuantities(item->GetQuantity(), item->GetMaximum());
    copy->SetOrder(item->GetOrder());
  }
}

void BH_ItemGroup::CopyTo(BH_ItemGroup& other) const {
  CopyItemsTo(other);
  other.Select(m_uSelected, false, false);
}

// Items already in the group are not cleared first, and on failure those read so far stay. The
// selected key is stored last, once all entries have been read.
bool BH_ItemGroup::ReadBase(Kovan_Stream& stream) {
  uint32_t version = 1, count = 0, selected = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError() || version != kBHGroupRecordVersion) return false;
  stream.ReadUInt32(count).ReadUInt32(selected);
  // Rejects a count the remaining bytes cannot hold before any item is made: 3 entries need at
  // least 3 * 44 = 132 bytes. The 64-bit product keeps a huge count from wrapping round to a small
  // one.
  if (stream.IsInError() || static_cast<int64_t>(count) * kSmallestItemEntry > GroupBytesLeft(stream)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t key = 0, kind = 0, definition = 0, extra = 0;
    char name[kBHItemNameLimit + 1] = {};
    stream.ReadUInt32(key).ReadUInt32(kind).ReadUInt32(definition).ReadPaddedText(name, sizeof name);
    if (key == NightVisionKey()) stream.ReadUInt32(extra);
    if (stream.IsInError()) return false;
    BH_Item* item = MakeItemOfKind(kind, key, definition, name);
    if (item == nullptr) {
      if (GroupBytesLeft(stream) < kItemRecordSize) return false;
      // The record of an item that could not be made is still passed over, so that the next entry
      // is read from the right place.
      stream.SkipBytes(kItemRecordSize);
    } else if (!item->Read(stream)) {
      return false;
    }
  }
  m_uSelected = selected;
  return !stream.IsInError();
}

void BH_ItemGroup::WriteBase(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHGroupRecordVersion).WriteUInt32(static_cast<uint32_t>(m_xItems.size())).WriteUInt32(m_uSelected);
  for (const auto& [key, item] : m_xItems) {
    stream.WriteUInt32(key).WriteUInt32(item->GetKind()).WriteUInt32(item->GetDefinition());
    stream.WritePaddedText(item->GetName().c_str());
    if (key == NightVisionKey()) stream.WriteUInt32(0);
    item->Write(stream);
  }
}

bool BH_ItemGroup::Read(Kovan_Stream& stream) { return ReadBase(stream); }
void BH_ItemGroup::Write(Kovan_Stream& stream) const { WriteBase(stream); }

// The weapon group.

BH_WeaponGroup::BH_WeaponGroup(BH_Inventory* inventory) : BH_ItemGroup(inventory, "Weapon") {}

// Accepts only definitions in the items category whose kBHWeaponTypeKey value is 0. The weapon's
// key is its definition, so the loadout table can hold definitions and still find items; an index
// outside the table makes the weapon without giving it a slot.
BH_Item* BH_WeaponGroup::CreateItem(uint32_t definition, float spare, int32_t index) {
  (void)spare;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHItemsCategoryKey, definition);
  if (set == nullptr || set->GetInt(kBHWeaponTypeKey, -1) != 0) return nullptr;
  BH_Item* item = MakeItemOfKind(kBHItemWeapon, definition, definition, "Weapon");
  if (item == nullptr) return nullptr;
  if (index >= 0 && index < kBHLoadoutSlots) m_auLoadout[index] = definition;
  static_cast<BH_Weapon*>(item)->SetLoadoutIndex(index);
  return item;
}

bool BH_WeaponGroup::Select(uint32_t key, bool immediate, bool force) {
  if (!BH_ItemGroup::Select(key, immediate, force)) return false;
  // The current index follows the weapon as soon as the selection is accepted, even though the
  // switch itself takes several updates. A weapon in no slot leaves the index alone.
  for (int32_t i = 0; i < kBHLoadoutSlots; ++i)
    if (key != 0 && key == m_auLoadout[i]) m_iLoadoutIndex = i;
  return true;
}

bool BH_WeaponGroup::SelectLoadoutIndex(int32_t index) {
  if (index < 0 || index >= kBHLoadoutSlots) return false;
  return Select(m_auLoadout[index], false, false);
}

// Steps one slot down, and from the first slot goes to index 1: 2 leads to 1, 1 to 0 and 0 to 1.
bool BH_WeaponGroup::SelectOtherLoadoutIndex() {
  const int32_t index = m_iLoadoutIndex - 1;
  return SelectLoadoutIndex(index < 0 ? 1 : index);
}

void BH_WeaponGroup::OnStateChanged(uint32_t from, uint32_t to) {
  // The base class runs first because it moves the pending key into the selection; the zoom
  // fraction below must come from the new weapon.
  BH_ItemGroup::OnStateChanged(from, to);
  if (to != kBHGroupWaiting && to != kBHGroupBringingOut) return;
  const BH_Inventory* inventory = GetInventory();
  const BH_Item* item = GetSelectedItem();
  if (inventory == nullptr || !inventory->IsClientSide() || inventory->GetHolder() == nullptr || item == nullptr)
    return;
  if (item->GetKind() == kBHItemWeapon)
    inventory->GetHolder()->SetZoomFraction(static_cast<const BH_Weapon*>(item)->GetZoomFraction());
}

// The slots and their weapons' indices are set before the selection is made, because the weapon
// group's Select looks the key up in that table.
void BH_WeaponGroup::CopyTo(BH_ItemGroup& other) const {
  CopyItemsTo(other);
  if (auto* weapons = dynamic_cast<BH_WeaponGroup*>(&other)) {
    for (int32_t i = 0; i < kBHLoadoutSlots; ++i) {
      weapons->m_auLoadout[i] = m_auLoadout[i];
      if (auto* weapon = dynamic_cast<BH_Weapon*>(weapons->FindItem(m_auLoadout[i]))) weapon->SetLoadoutIndex(i);
    }
    weapons->m_iLoadoutIndex = m_iLoadoutIndex;
  }
  other.Select(GetSelected(), true, false);
}

// Two version words follow each other: this group's own, then the one ReadBase checks. The items
// have to be read before the table, since each slot's weapon is looked up to be told its index.
bool BH_WeaponGroup::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError()) return false;
  if (version == 1) return ReadVersion1(stream);
  if (version != kBHWeaponGroupVersion || !ReadBase(stream)) return false;
  uint32_t index = 0;
  stream.ReadUInt32(index);
  if (stream.IsInError() || GroupBytesLeft(stream) < 8 * kBHLoadoutSlots) return false;
  // An index outside the table falls back to 1 instead of failing the read.
  m_iLoadoutIndex = index < kBHLoadoutSlots ? static_cast<int32_t>(index) : 1;
  for (int32_t i = 0; i < kBHLoadoutSlots; ++i) {
    uint32_t slot = 0, key = 0;
    stream.ReadUInt32(slot).ReadUInt32(key);
    if (slot >= kBHLoadoutSlots) continue;  // the three keys are the whole table
    m_auLoadout[slot] = key;
    if (auto* weapon = dynamic_cast<BH_Weapon*>(FindItem(key))) weapon->SetLoadoutIndex(static_cast<int32_t>(slot));
  }
  return !stream.IsInError();
}

// Older saves: the base record, the current index (above 1 read as 2), then four pairs of
// which the first three are the table.
bool BH_WeaponGroup::ReadVersion1(Kovan_Stream& stream) {
  if (!ReadBase(stream)) return false;
  uint32_t index = 0;
  stream.ReadUInt32(index);
  if (stream.IsInError() || GroupBytesLeft(stream) < 8 * 4) return false;
  m_iLoadoutIndex = index > 1 ? 2 : static_cast<int32_t>(index);
  for (int32_t i = 0; i < 4; ++i) {
    uint32_t slot = 0, key = 0;
    stream.ReadUInt32(slot).ReadUInt32(key);
    // The fourth pair is read but not used, which leaves the stream at the end of the record for
    // whatever comes next.
    if (i >= kBHLoadoutSlots || slot >= kBHLoadoutSlots) continue;
    m_auLoadout[slot] = key;
    if (auto* weapon = dynamic_cast<BH_Weapon*>(FindItem(key))) weapon->SetLoadoutIndex(static_cast<int32_t>(slot));
  }
  return !stream.IsInError();
}

// Saves in the current layout, including a group that was read from version 1. Each key is stored
// with its slot number, and Read places it by that number rather than by position.
void BH_WeaponGroup::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHWeaponGroupVersion);
  WriteBase(stream);
  stream.WriteUInt32(static_cast<uint32_t>(m_iLoadoutIndex));
  for (int32_t i = 0; i < kBHLoadoutSlots; ++i) stream.WriteUInt32(static_cast<uint32_t>(i)).WriteUInt32(m_auLoadout[i]);
}

// The explosive group.

BH_ExplosiveGroup::BH_ExplosiveGroup(BH_Inventory* inventory) : BH_ItemGroup(inventory, "Explosive") {}

BH_Item* BH_ExplosiveGroup::CreateItem(uint32_t definition, float spare, int32_t index) {
  (void)spare;
  (void)index;
  if (definition == 0) return nullptr;
  // A match's explosives throw over the network.
  const uint32_t kind = BH_Game_IsSinglePlayer() ? kBHItemExplosiveSingle : kBHItemExplosiveMulti;
  return MakeItemOfKind(kind, definition, definition, "Explosive");
}

// A normal switch is refused while the item under kBHStimKey, in whichever group it is kept, is in
// a state other than ready. Immediate selections skip the check, as does an inventory without that
// item.
bool BH_ExplosiveGroup::CanSelect(bool immediate) const {
  if (immediate) return true;
  const BH_Inventory* inventory = GetInventory();
  const BH_Item* stim = inventory != nullptr ? inventory->FindItem(kBHStimKey) : nullptr;
  return stim == nullptr || stim->GetUseState() == kBHUseReady;
}

bool BH_ExplosiveGroup::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError() || version != kBHExplosiveGroupVersion || !ReadBase(stream)) return false;
  // Of m_auWords, just this entry is saved; it follows the base record, in the same place where
  // Write puts it.
  stream.ReadUInt32(m_auWords[2]);
  return !stream.IsInError();
}

void BH_ExplosiveGroup::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHExplosiveGroupVersion);
  WriteBase(stream);
  stream.WriteUInt32(m_auWords[2]);
}

// A key that is neither the weapon nor the explosive group's gives a plain permanent group, whose
// items become active as they join. The name applies to that case alone.
std::unique_ptr<BH_ItemGroup> BH_ItemGroup_MakeForKey(BH_Inventory* inventory, uint32_t key, const char* name) {
  if (key == kBHWeaponGroupKey) return std::make_unique<BH_WeaponGroup>(inventory);
  if (key == kBHExplosiveGroupKey) return std::make_unique<BH_ExplosiveGroup>(inventory);
  return std::make_unique<BH_ItemGroup>(inventory, name != nullptr ? name : "PermanentlyActive", true);
}
