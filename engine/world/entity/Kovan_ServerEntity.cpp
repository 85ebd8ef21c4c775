/*
 * Keeps a server entity's list memberships, saved record and event links in step through its life.
 * The constructor enters it in the shared tables behind Tables() and the destructor takes it out
 * again. Deactivate saves memberships in m_uRemembered and Activate restores them from there,
 * while OnActivated and OnDeactivating fire links and message the clients. Read and Write mirror
 * each other, and the size and memory helpers go through them, so an override is picked up there
 * too. Kovan_Entity_PeekRecord parses the same layout without an entity and has to change together
 * with Read.
 */
#include "engine/world/entity/Kovan_ServerEntity.h"

#include <new>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

// Bits of m_uRemembered, written by Deactivate and read by Activate. The every-cycle bit counts
// only while the updating bit is set, because Deactivate leaves it stale otherwise.
constexpr uint32_t kRememberedActive = 1u << 0;
constexpr uint32_t kRememberedUpdating = 1u << 1;
constexpr uint32_t kRememberedEveryCycle = 1u << 2;
// Visits a countdown node gets before the sliced list moves it on: one visit and it leaves the
// list, or, networked, five visits and it turns periodic.
constexpr uint32_t kCountdownVisits = 1;
constexpr uint32_t kCountdownVisitsNetworked = 5;

uint32_t CountdownStart() { return Kovan_EntityHooks_IsNetworked() ? kCountdownVisitsNetworked : kCountdownVisits; }

Kovan_EntityTables& Tables() { return Kovan_Entity_GetTables(); }

// The version word after the game block decides the form: bit 24 set reads as version 3.
int32_t EffectiveVersion(uint32_t versionWord) {
  // The low bits are ignored once bit 24 is set: 0x01000003 and 0x01000001 both give 3. A plain 3
  // also gives 3, but then no game block follows the word.
  if ((versionWord & kKovanEntityRecordGameBlockBit) != 0) return 3;
  return static_cast<int32_t>(versionWord);
}

// Links are read as they come, the array doubling, so a hostile count cannot allocate
// more than the record holds.
bool ReadLinkArray(Kovan_Stream& stream, int32_t count, Kovan_EventLink** links, int32_t* read) {
  int32_t capacity = 0;
  *links = nullptr;
  *read = 0;
  for (int32_t i = 0; i < count; ++i) {
    Kovan_EventLink link = {};
    stream.ReadUInt16(link.m_uCondition).ReadUInt16(link.m_uEventId);
    // On failure *links and *read still describe the complete links read so far. The caller owns
    // the array whatever the result.
    if (stream.IsInError()) return false;
    if (*read == capacity) {
      // The capacity runs 0, 4, 8, 16, so a fifth link triggers the second allocation.
      const int32_t grown = capacity == 0 ? 4 : capacity * 2;
      Kovan_EventLink* bigger = new (std::nothrow) Kovan_EventLink[grown];
      if (bigger == nullptr) return false;
      for (int32_t j = 0; j < *read; ++j) bigger[j] = (*links)[j];
      // Deleting null is harmless, which covers the first growth.
      delete[] *links;
      *links = bigger;
      capacity = grown;
    }
    (*links)[(*read)++] = link;
  }
  return true;
}

}  // namespace

Kovan_ServerEntity::Kovan_ServerEntity(uint32_t guid) : BH_EntityBase(guid) {
  // The guid has to be settled first: the server table is searched by it, and the sliced list
  // picks the node's chain from it.
  if (guid == kKovanGuidNone) AssignGuid();
  RegisterInTable();
  Tables().m_xSliced.Add(this);
  Tables().m_xActiveList.Add(this);
}

Kovan_ServerEntity::~Kovan_ServerEntity() {
  Kovan_Net_ForgetGuid(GetGuid());
  // The per-frame table is tried only when the sliced list held no node for this entity.
  if (!Tables().m_xSliced.Remove(this)) Tables().m_xPerFrameTable.Remove(this);
  delete[] m_pxLinks;
  Tables().m_xActiveList.Remove(this);
  Unregister();
}

void Kovan_ServerEntity::RegisterInTable() {
  // A guid that is already in the table keeps its earlier entry. The new entity then joins only
  // the list.
  if (Tables().m_xServerTable.Find(GetGuid(), false) == nullptr) Tables().m_xServerTable.Insert(this);
  Tables().m_xServerList.Add(this);
}

void Kovan_ServerEntity::Unregister() {
  Tables().m_xServerTable.Remove(this);
  Tables().m_xServerList.Remove(this);
}

bool Kovan_ServerEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  if (message->m_uId == kKovanMsgDelete) {
    // Handled here without going on to Kovan_Entity::HandleMessage.
    DeleteAndBroadcast();
    return true;
  }
  if (message->m_uId == kKovanMsgResendRequest) {
    // Only entities that are recreated on enable can answer with their full state. For the others
    // the request is reported as not handled.
    if (!RecreateOnEnable()) return false;
    // The answer goes to the machine that asked, taken from the message source. It is sent
    // reliably only when the entity is not in the sliced list.
    SendToMachine(message->m_uSource, !IsInSlicedList());
    return true;
  }
  return Kovan_Entity::HandleMessage(message);
}

void Kovan_ServerEntity::SendStateToClients(uint16_t messageId) {
  Kovan_Message* message = Kovan_Message_Alloc(messageId, 0, GetType(), nullptr);
  // When no message can be allocated the clients are not told, and the caller gets no sign of it.
  if (message == nullptr) return;
  message->m_uFlags |= kKovanMessageReliable;
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = GetGuid();
  Kovan_Message_Send(message, true, true);
}

void Kovan_ServerEntity::DeleteAndBroadcast() {
  // The guid and type are still read after Delete returns, to build the message, so Delete must
  // leave the object alive.
  Delete();
  SendStateToClients(kKovanMsgDelete);
}

void Kovan_ServerEntity::OnActivated() {
  // Links fire before the network check, so an entity that is not networked still triggers its
  // events.
  FireEventLinks(kKovanLinkOnActivated);
  if (!IsNetworked()) return;
  // The choice pairs with OnDeactivating. Clients that were sent a delete there need the whole
  // entity again, sent to kKovanGuidNone instead of one player, while the others only need an
  // enable message.
  if (RecreateOnEnable()) {
    SendToMachine(kKovanGuidNone, !IsInSlicedList());
  } else {
    SendStateToClients(kKovanMsgEnable);
  }
}

void Kovan_ServerEntity::OnDeactivating() {
  FireEventLinks(kKovanLinkOnDeactivated);
  if (IsNetworked()) SendStateToClients(RecreateOnEnable() ? kKovanMsgDelete : kKovanMsgDisable);
}

void Kovan_ServerEntity::Deactivate() {
  // The bit is cleared as well as set, so it reflects this call alone. A second Deactivate with no
  // Activate between finds the entity already out of the active list and forgets that it was a
  // member.
  if (Tables().m_xActiveList.Holds(this, true)) {
    m_uRemembered |= kRememberedActive;
    Tables().m_xActiveList.Remove(this);
  } else {
    m_uRemembered &= ~kRememberedActive;
  }
  const Kovan_SlicedUpdateList::Node* node = Tables().m_xSliced.FindNode(GetGuid());
  if (IsInPerFrameTable() || node != nullptr) {
    m_uRemembered |= kRememberedUpdating;
    // Only the every-cycle mode is told apart. A countdown or periodic node is remembered as not
    // every-cycle, so Activate starts it on a fresh countdown whatever was left of the old one.
    const bool everyCycle = node != nullptr && node->m_iMode == kKovanUpdateEveryCycle;
    m_uRemembered = everyCycle ? (m_uRemembered | kRememberedEveryCycle) : (m_uRemembered & ~kRememberedEveryCycle);
    Tables().m_xSliced.Remove(this);
  } else {
    m_uRemembered &= ~kRememberedUpdating;
  }
}

void Kovan_ServerEntity::Activate() {
  // The Holds check avoids a second entry when something else has put the entity back since
  // Deactivate. With no earlier Deactivate the bits are zero and Activate changes nothing.
  if ((m_uRemembered & kRememberedActive) != 0 && !Tables().m_xActiveList.Holds(this, true)) {
    Tables().m_xActiveList.Add(this);
  }
  if ((m_uRemembered & kRememberedUpdating) != 0) SetUpdateMode((m_uRemembered & kRememberedEveryCycle) != 0);
}

void Kovan_ServerEntity::ReadLinks(Kovan_Stream& stream) {
  int32_t count = 0;
  stream.ReadInt32(count);
  if (count == 0 || stream.IsInError()) return;
  Kovan_EventLink* links = nullptr;
  int32_t read = 0;
  // The result is not needed, as the links read before a failure are kept: a count of 10 with data
  // for only 3 leaves m_iLinkCount at 3. A negative count reads nothing and replaces the old links
  // with none.
  ReadLinkArray(stream, count, &links, &read);
  delete[] m_pxLinks;
  m_pxLinks = links;
  m_iLinkCount = read;
}

void Kovan_ServerEntity::Read(Kovan_Stream& stream) {
  uint32_t versionWord = 0;
  stream.ReadUInt32(versionWord);
  // The game block sits between the version word and the hashes, so it has to be consumed before
  // the version is acted on.
  if ((versionWord & kKovanEntityRecordGameBlockBit) != 0) ReadGameBlock(stream);
  const int32_t version = EffectiveVersion(versionWord);
  // Older records carry nothing more, so the flags, hashes and links keep the values they had.
  if (version < 2) return;
  uint32_t setHash = 0;
  uint32_t categoryHash = 0;
  stream.ReadUInt32(setHash).ReadUInt32(categoryHash);
  SetPropertyHashes(setHash, categoryHash);
  if (version >= 3) {
    uint8_t enabled = 0;
    uint8_t inRange = 0;
    // The skipped pair is the two zero bytes Write puts after the flags, which fill the group up
    // to four bytes.
    stream.ReadUInt8(enabled).ReadUInt8(inRange).Skip(2);
    // Only bit 0 of each byte counts here, whereas the 32-bit word of version 2 counts as enabled
    // when any bit is set.
    SetFlag(kKovanEntityFlagEnabled, (enabled & 1) != 0);
    SetFlag(kKovanEntityFlagInRange, (inRange & 1) != 0);
  } else {
    uint32_t enabled = 0;
    stream.ReadUInt32(enabled);
    SetFlag(kKovanEntityFlagEnabled, enabled != 0);
  }
  SetFlag(kKovanEntityFlagStateApplied, false);
  if (Kovan_Entity_IsPropertyBinding()) BindResource();
  ReadLinks(stream);
}

void Kovan_ServerEntity::Write(Kovan_Stream& stream) const {
  // The order and widths here must match Read and Kovan_Entity_PeekRecord. Besides the game block
  // a record takes 20 bytes plus 4 per link, so 3 links make 32.
  stream.WriteUInt32(kKovanEntityRecordVersion);
  WriteGameBlock(stream);
  stream.WriteUInt32(GetPropertySetHash()).WriteUInt32(GetPropertyCategoryHash());
  stream.WriteUInt8(IsEnabled() ? 1 : 0).WriteUInt8(IsInRange() ? 1 : 0).WriteUInt8(0).WriteUInt8(0);
  stream.WriteInt32(m_iLinkCount);
  for (int32_t i = 0; i < m_iLinkCount; ++i) {
    stream.WriteUInt16(m_pxLinks[i].m_uCondition).WriteUInt16(m_pxLinks[i].m_uEventId);
  }
}

uint32_t Kovan_ServerEntity::GetWriteSize() const {
  // Running the real Write against a counter keeps the size right for derived classes that
  // override Write, with no second formula to maintain.
  Kovan_CountingStream counter;
  Write(counter);
  return static_cast<uint32_t>(counter.GetTotal());
}

void Kovan_ServerEntity::WriteToMemory(uint8_t* buffer, uint32_t size) const {
  // The buffer should hold at least GetWriteSize() bytes, and size tells the stream where it ends.
  Kovan_BufferStream stream(static_cast<void*>(buffer), size);
  Write(stream);
}

void Kovan_ServerEntity::ReadFromMemory(const uint8_t* buffer, uint32_t size) {
  // The stream advances this local cursor, so the caller's pointer stays where it was.
  const uint8_t* cursor = buffer;
  Kovan_MemoryReadStream stream(&cursor, size);
  Read(stream);
}

void Kovan_ServerEntity::PostLoad() {
  // The filter runs first, so SetEnabled is given whatever enabled state it leaves. Read only
  // stores the flag, and this call passes the loaded value through the setter.
  ApplyGameModeFilter();
  SetEnabled(IsEnabled());
}

void Kovan_ServerEntity::FireEventLinks(uint16_t condition) {
  for (int32_t i = 0; i < m_iLinkCount; ++i) {
    // The loop goes on after a match, because links that came from a record or from ReadEventLinks
    // may repeat a condition. A link with kKovanEventNone is kept but fires nothing.
    if (m_pxLinks[i].m_uCondition != condition || m_pxLinks[i].m_uEventId == kKovanEventNone) continue;
    Kovan_EventSystem_Global().FireEvent(m_pxLinks[i].m_uEventId, GetGuid(), 0.0f);
  }
}

bool Kovan_ServerEntity::AddEventLink(uint16_t condition, uint16_t eventId) {
  for (int32_t i = 0; i < m_iLinkCount; ++i) {
    // One link per condition is allowed on this path. A second one is refused and the existing
    // link stays as it was.
    if (m_pxLinks[i].m_uCondition == condition) return false;
  }
  Kovan_EventLink* grown = new (std::nothrow) Kovan_EventLink[m_iLinkCount + 1];
  // Nothing has been changed yet, so a failed allocation leaves the old links in place.
  if (grown == nullptr) return false;
  for (int32_t i = 0; i < m_iLinkCount; ++i) grown[i] = m_pxLinks[i];
  grown[m_iLinkCount] = Kovan_EventLink{condition, eventId};
  delete[] m_pxLinks;
  m_pxLinks = grown;
  ++m_iLinkCount;
  return true;
}

// The words must hold count + 1 entries, as no length is passed to check against. The old links
// are dropped even when the new count is zero or negative.
void Kovan_ServerEntity::ReadEventLinks(const uint32_t* words) {
  const int32_t count = static_cast<int32_t>(words[0]);
  delete[] m_pxLinks;
  m_pxLinks = nullptr;
  m_iLinkCount = 0;
  if (count <= 0) return;
  m_pxLinks = new (std::nothrow) Kovan_EventLink[count];
  if (m_pxLinks == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    // For example 0x00050001 becomes condition 1 with event id 5.
    m_pxLinks[i] = Kovan_EventLink{static_cast<uint16_t>(words[1 + i] & 0xFFFF),
                                   static_cast<uint16_t>(words[1 + i] >> 16)};
  }
  // Set last, so a failed allocation above leaves a count of zero beside the null array.
  m_iLinkCount = count;
}

bool Kovan_ServerEntity::IsInSlicedList() const { return Tables().m_xSliced.FindNode(GetGuid()) != nullptr; }

bool Kovan_ServerEntity::IsInPerFrameTable() const {
  return Tables().m_xPerFrameTable.Find(GetGuid(), true) == this;
}

void Kovan_ServerEntity::SetInTypeList(bool remove) {
  // The argument asks for removal: true takes the entity out of the active list, false puts it in
  // once.
  if (remove) {
    Tables().m_xActiveList.Remove(this);
  } else if (!Tables().m_xActiveList.Holds(this, true)) {
    Tables().m_xActiveList.Add(this);
  }
}

bool Kovan_ServerEntity::IsInTypeList() const { return Tables().m_xActiveList.Holds(this, true); }

void Kovan_ServerEntity::RemoveFromTypeList() { Tables().m_xActiveList.Remove(this); }

bool Kovan_ServerEntity::IsUpdating() const { return IsInPerFrameTable() || IsInSlicedList(); }

void Kovan_ServerEntity::SetUpdateEveryFrame(bool everyFrame) {
  if (everyFrame) {
    if (IsInPerFrameTable()) return;
    // Leaving the sliced list before joining the table keeps the entity from being updated by
    // both.
    Tables().m_xSliced.Remove(this);
    Tables().m_xPerFrameTable.Insert(this);
  } else if (!IsInSlicedList()) {
    Tables().m_xPerFrameTable.Remove(this);
    // Add gives the node the every-cycle mode, so any earlier countdown or periodic timing is not
    // brought back.
    Tables().m_xSliced.Add(this);
  }
}

void Kovan_ServerEntity::SetUpdateMode(bool everyCycle) {
  Kovan_SlicedUpdateList::Node* node = Tables().m_xSliced.FindNode(GetGuid());
  // An existing node is changed in place, since Add does not look for one and would create a
  // second.
  if (node == nullptr) node = Tables().m_xSliced.Add(this);
  if (node == nullptr) return;
  node->m_iMode = everyCycle ? kKovanUpdateEveryCycle : kKovanUpdateCountdown;
  node->m_uCountdown = everyCycle ? 0 : CountdownStart();
}

void Kovan_ServerEntity::ScheduleUpdate() {
  Kovan_SlicedUpdateList::Node* node = Tables().m_xSliced.FindNode(GetGuid());
  // An every-cycle node already gets its updates, and a countdown would end them. A countdown or
  // periodic node is restarted from CountdownStart().
  if (node != nullptr && node->m_iMode == kKovanUpdateEveryCycle) return;
  if (node == nullptr) node = Tables().m_xSliced.Add(this);
  if (node == nullptr) return;
  node->m_iMode = kKovanUpdateCountdown;
  node->m_uCountdown = CountdownStart();
}

// Touches the sliced list only, so an entity in the per-frame table goes on updating.
bool Kovan_ServerEntity::RemoveFromUpdateList() { return Tables().m_xSliced.Remove(this); }

int32_t Kovan_ServerEntity::GetUpdateMode() const {
  const Kovan_SlicedUpdateList::Node* node = Tables().m_xSliced.FindNode(GetGuid());
  // -1 lies outside the Kovan_UpdateMode values and means there is no node in the sliced list.
  return node != nullptr ? node->m_iMode : -1;
}

Kovan_EntityRecordPeek Kovan_Entity_PeekRecord(Kovan_Stream& stream) {
  Kovan_EntityRecordPeek peek;
  uint32_t versionWord = 0;
  stream.ReadUInt32(versionWord);
  if ((versionWord & kKovanEntityRecordGameBlockBit) != 0) BH_EntityBase::SkipGameBlock(stream);
  const int32_t version = EffectiveVersion(versionWord);
  // For these versions the result keeps its defaults: zero hashes, enabled and in range.
  if (version < 2) return peek;
  stream.ReadUInt32(peek.m_uSetHash).ReadUInt32(peek.m_uCategoryHash);
  int32_t links = 0;
  if (version >= 3) {
    uint8_t bytes[4] = {};
    stream.Read(sizeof(bytes), bytes);
    peek.m_bEnabled = (bytes[0] & 1) != 0;
    peek.m_bInRange = (bytes[1] & 1) != 0;
  } else {
    uint32_t enabled = 0;
    stream.ReadUInt32(enabled);
    peek.m_bEnabled = enabled != 0;
  }
  stream.ReadInt32(links);
  // Each link is two 16-bit values, 4 bytes. Skipping them leaves the stream just past the server
  // part, so a caller can go on with what a derived type wrote after it.
  if (links > 0) stream.Skip(static_cast<size_t>(links) * 4);
  return peek;
}

Kovan_EntityRecordPeek Kovan_Entity_PeekRecordInMemory(const uint8_t* buffer, uint32_t size) {
  const uint8_t* cursor = buffer;
  Kovan_MemoryReadStream stream(&cursor, size);
  return Kovan_Entity_PeekRecord(stream);
}
