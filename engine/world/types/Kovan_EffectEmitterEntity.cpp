/*
 * Keeps a placed particle effect as a server object that stores and saves it and a client object
 * that plays it through an installed function table. Both parse the level record with one shared
 * reader, which accepts versions 8 to 11 and settles where the enabled state comes from. On the
 * client, enabling, play start and the repeat countdown all lead to Restart, which drops the old
 * effect, decides whether anything is left to play, spawns, and then sets up the new effect. The
 * handle (0 for none) and the effect time carry the state between these calls. When saving, the
 * server side asks the client object with the same guid for its effect time.
 */
#include "engine/world/types/Kovan_EffectEmitterEntity.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

// The description has its own version number, separate from the version of the emitter record
// around it.
constexpr uint32_t kDescriptionVersion = 1;
constexpr uint32_t kFirstBlockVersion = 8;
constexpr uint32_t kFirstEntityRecordVersion = 9;
constexpr uint32_t kFirstDescriptionVersion = 10;
constexpr int32_t kEffectRunning = 0;
constexpr int32_t kEffectGone = -1;
// Indexed by volume type. No count may exceed the six floats of m_afParameters, because Read and
// Write use it as their loop bound.
constexpr uint32_t kVolumeParameterCounts[] = {0, 6, 1, 3};

// Borrowed, not owned: SetLink stores only the address, so the table must outlive each use of it
// here.
const Kovan_EffectEmitterLink* g_pxLink = nullptr;

bool IsFinite(const Kovan_Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Non-finite or negative delays would never count down to a spawn.
float Delay(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

// The orientation travels as a quaternion packed into 32 bits, so a matrix that is written and
// read back returns only approximately.
void ReadPlace(Kovan_Stream& stream, Kovan_Vector3& position, Kovan_Matrix33& orientation) {
  uint32_t code = 0;
  stream.ReadVector3(position).ReadUInt32(code);
  orientation = Kovan_Quaternion::Decompress(code).ToMatrix33();
}

void WritePlace(Kovan_Stream& stream, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  stream.WriteVector3(position).WriteUInt32(Kovan_Quaternion::FromMatrix33(orientation).Compress());
}

// The 60-byte block of versions 8 and 9 (and of the memory record), with the volume after it.
bool ReadBlock(Kovan_Stream& stream, Kovan_EffectEmitterRecord& record) {
  Kovan_EffectEmitterDesc& desc = record.m_xDesc;
  ReadPlace(stream, record.m_xPosition, record.m_xOrientation);
  stream.ReadUInt32(desc.m_uTemplate).ReadVector3(desc.m_xEmissionA).ReadVector3(desc.m_xEmissionB);
  stream.ReadFloat(record.m_fEffectTime).ReadFloat(desc.m_fMinDelay).ReadFloat(desc.m_fMaxDelay);
  stream.ReadUInt32(desc.m_uFlags);
  // The block has no room for a path, so the bit is cleared to keep the flags in step with an
  // empty m_pxPath.
  desc.m_uFlags &= ~kKovanEmitterFollowsPath;
  return desc.m_xVolume.Read(stream);
}

// Field order must match ReadBlock. The sizes add up to 12 + 4 + 4 + 12 + 12 + 4 + 4 + 4 + 4 = 60
// bytes before the volume.
void WriteBlock(Kovan_Stream& stream, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                const Kovan_EffectEmitterDesc& desc, float effectTime) {
  WritePlace(stream, position, orientation);
  stream.WriteUInt32(desc.m_uTemplate).WriteVector3(desc.m_xEmissionA).WriteVector3(desc.m_xEmissionB);
  stream.WriteFloat(effectTime).WriteFloat(desc.m_fMinDelay).WriteFloat(desc.m_fMaxDelay);
  stream.WriteUInt32(desc.m_uFlags);
  desc.m_xVolume.Write(stream);
}

}  // namespace

void Kovan_EffectEmitter_SetLink(const Kovan_EffectEmitterLink* link) { g_pxLink = link; }

const Kovan_EffectEmitterLink* Kovan_EffectEmitter_GetLink() { return g_pxLink; }

bool Kovan_PlacedClient_AcceptsSender(const Kovan_Message& message) {
  return message.m_iSenderMachine == 0 || !Kovan_Net_IsHost();
}

bool Kovan_EffectEmitterVolume::Read(Kovan_Stream& stream) {
  *this = {};
  uint32_t type = 0;
  uint32_t flags = 0;
  stream.ReadUInt32(type).ReadUInt32(flags);
  // The type is checked before it indexes the table. Type 3 goes on to read three floats; type 4
  // is refused, since nothing tells how many floats would follow it.
  if (stream.IsInError() || type >= std::size(kVolumeParameterCounts)) return false;
  for (uint32_t i = 0; i < kVolumeParameterCounts[type]; ++i) stream.ReadFloat(m_afParameters[i]);
  if (stream.IsInError()) return false;
  // Set last, so a read that fails part way leaves type 0, which means no volume.
  m_uType = type;
  m_uFlags = flags;
  return true;
}

void Kovan_EffectEmitterVolume::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(m_uType).WriteUInt32(m_uFlags);
  const uint32_t count = m_uType < std::size(kVolumeParameterCounts) ? kVolumeParameterCounts[m_uType] : 0;
  for (uint32_t i = 0; i < count; ++i) stream.WriteFloat(m_afParameters[i]);
}

// The unique_ptr rules out a default copy, so the path is cloned here and two descriptions never
// share one. If the clone fails, the path is null while the flag bit may still be set; code that
// uses the path therefore has to test both.
Kovan_EffectEmitterDesc& Kovan_EffectEmitterDesc::operator=(const Kovan_EffectEmitterDesc& other) {
  if (this == &other) return *this;
  m_uTemplate = other.m_uTemplate;
  m_xEmissionA = other.m_xEmissionA;
  m_xEmissionB = other.m_xEmissionB;
  m_xVolume = other.m_xVolume;
  m_fMinDelay = other.m_fMinDelay;
  m_fMaxDelay = other.m_fMaxDelay;
  m_uFlags = other.m_uFlags;
  if (other.m_pxPath == nullptr) {
    m_pxPath.reset();
    return *this;
  }
  if (m_pxPath == nullptr) m_pxPath.reset(new (std::nothrow) Kovan_Spline());
  if (m_pxPath != nullptr && !m_pxPath->Assign(*other.m_pxPath)) m_pxPath.reset();
  return *this;
}

// Fields are read in the order Write puts them out. The flags come before the path because bit 4
// decides whether a path follows, and once it is set a path that cannot be allocated or read fails
// the whole description.
bool Kovan_EffectEmitterDesc::Read(Kovan_Stream& stream, Kovan_Vector3& position,
                                   Kovan_Matrix33& orientation) {
  uint32_t version = 0;
  stream.ReadUInt32(version).ReadUInt32(m_uTemplate);
  if (version != kDescriptionVersion) return false;
  ReadPlace(stream, position, orientation);
  stream.ReadVector3(m_xEmissionA).ReadVector3(m_xEmissionB);
  if (!m_xVolume.Read(stream)) return false;
  stream.ReadFloat(m_fMinDelay).ReadFloat(m_fMaxDelay).ReadUInt32(m_uFlags);
  m_pxPath.reset();
  if ((m_uFlags & kKovanEmitterFollowsPath) != 0) {
    m_pxPath.reset(new (std::nothrow) Kovan_Spline());
    if (m_pxPath == nullptr || !m_pxPath->Read(stream)) return false;
  }
  return !stream.IsInError();
}

void Kovan_EffectEmitterDesc::Write(Kovan_Stream& stream, const Kovan_Vector3& position,
                                    const Kovan_Matrix33& orientation) const {
  stream.WriteUInt32(kDescriptionVersion).WriteUInt32(m_uTemplate);
  WritePlace(stream, position, orientation);
  stream.WriteVector3(m_xEmissionA).WriteVector3(m_xEmissionB);
  m_xVolume.Write(stream);
  // A path needs at least two points to be written. Otherwise its bit is cleared in the written
  // flags as well, or the reader would take the bytes after the description, such as the effect
  // time, for a path.
  const bool path = m_pxPath != nullptr && m_pxPath->GetPointCount() >= 2;
  const uint32_t flags = path ? m_uFlags : (m_uFlags & ~kKovanEmitterFollowsPath);
  stream.WriteFloat(m_fMinDelay).WriteFloat(m_fMaxDelay).WriteUInt32(flags);
  if (path) m_pxPath->Write(stream);
}

bool Kovan_EffectEmitterRecord_Read(Kovan_Stream& stream, Kovan_EffectEmitterRecord& record,
                                    Kovan_ServerEntity* serverPart) {
  stream.ReadUInt32(record.m_uVersion);
  const uint32_t version = record.m_uVersion;
  if (stream.IsInError() || version < kFirstBlockVersion || version > kKovanEmitterRecordVersion)
    return false;
  if (version >= kFirstEntityRecordVersion) {
    if (serverPart != nullptr) {
      // The qualified call bypasses virtual dispatch. A plain Read would land in
      // Kovan_EffectEmitterEntity::Read, which calls this function again without end.
      serverPart->Kovan_ServerEntity::Read(stream);
      record.m_bEnabled = serverPart->IsEnabled();
      record.m_bInRange = serverPart->IsInRange();
    } else {
      // The client has no server part to fill and takes just two states from it. The reads below
      // continue from where the peek leaves the stream.
      const Kovan_EntityRecordPeek peek = Kovan_Entity_PeekRecord(stream);
      record.m_bEnabled = peek.m_bEnabled;
      record.m_bInRange = peek.m_bInRange;
    }
  }
  bool good = true;
  if (version >= kFirstDescriptionVersion) {
    good = record.m_xDesc.Read(stream, record.m_xPosition, record.m_xOrientation);
    stream.ReadFloat(record.m_fEffectTime);
  } else {
    good = ReadBlock(stream, record);
  }
  if (!good || stream.IsInError()) return false;
  const Kovan_EffectEmitterDesc& desc = record.m_xDesc;
  if (!IsFinite(record.m_xPosition) || !std::isfinite(record.m_fEffectTime) || record.m_fEffectTime < 0.0f)
    record.m_fEffectTime = 0.0f;
  // A delay that is not usable becomes 0. For the maximum that has a meaning of its own: the
  // client treats 0 as an effect that does not repeat.
  record.m_xDesc.m_fMinDelay = Delay(desc.m_fMinDelay);
  record.m_xDesc.m_fMaxDelay = Delay(desc.m_fMaxDelay);
  // This overrides what the entity record said for versions 9 and 10. With version 10, flags 0x11
  // give enabled and 0x10 give disabled; with version 11 bit 0 is ignored here.
  if (version < kKovanEmitterRecordVersion)
    record.m_bEnabled = (desc.m_uFlags & kKovanEmitterEnabledAtStart) != 0;
  return true;
}

// ---- server ----

Kovan_EffectEmitterEntity::Kovan_EffectEmitterEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeEffectEmitter);
  // It only keeps the description: nothing to do in a frame.
  Kovan_Entity_GetTables().m_xActiveList.Remove(this);
  RemoveFromUpdateList();
}

bool Kovan_EffectEmitterEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  // The copy leaves before the base class acts on the message, and names this entity as its
  // source.
  if (message->m_uId == kKovanMsgEnable || message->m_uId == kKovanMsgDisable)
    Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), true, true);
  return Kovan_ServerEntity::HandleMessage(message);
}

// The clients learn of the change from the copied message.
void Kovan_EffectEmitterEntity::OnActivated() { FireEventLinks(kKovanLinkOnActivated); }

void Kovan_EffectEmitterEntity::OnDeactivating() { FireEventLinks(kKovanLinkOnDeactivated); }

void Kovan_EffectEmitterEntity::Read(Kovan_Stream& stream) {
  Kovan_EffectEmitterRecord record;
  m_bRecordValid = Kovan_EffectEmitterRecord_Read(stream, record, this);
  // The place and description are copied only from a record that was read whole, so a refused one
  // leaves them as they were. The server part may already have been applied by then.
  if (!m_bRecordValid) return;
  m_xPosition = record.m_xPosition;
  m_xOrientation = record.m_xOrientation;
  m_xDesc = record.m_xDesc;
  // For version 11 the server part has already set the enabled state. Older records keep it in the
  // description flags, so it has to be carried over here.
  if (record.m_uVersion < kKovanEmitterRecordVersion) StoreEnabledFromRecord(record.m_bEnabled);
}

// Writes the version 11 layout that Kovan_EffectEmitterRecord_Read expects. An inactive emitter,
// or one with no client object here, saves time 0 and so starts from the beginning after loading.
void Kovan_EffectEmitterEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanEmitterRecordVersion);
  Kovan_ServerEntity::Write(stream);
  m_xDesc.Write(stream, m_xPosition, m_xOrientation);
  stream.WriteFloat(IsActive() ? Kovan_EffectEmitterEntity_GetClientEffectTime(GetGuid()) : 0.0f);
}

// Carries version 11 but the older block layout, so the shared record reader cannot parse it;
// ReadFromMemory is its counterpart.
void Kovan_EffectEmitterEntity::WriteMemoryRecord(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanEmitterRecordVersion);
  Kovan_ServerEntity::Write(stream);
  const float effectTime = IsActive() ? Kovan_EffectEmitterEntity_GetClientEffectTime(GetGuid()) : 0.0f;
  WriteBlock(stream, m_xPosition, m_xOrientation, m_xDesc, effectTime);
}

// Counts the bytes by running the same writer as WriteToMemory, so the two agree for any volume
// type. It is not the size of what Write produces.
uint32_t Kovan_EffectEmitterEntity::GetWriteSize() const {
  Kovan_CountingStream counter;
  WriteMemoryRecord(counter);
  return static_cast<uint32_t>(counter.GetTotal());
}

void Kovan_EffectEmitterEntity::WriteToMemory(uint8_t* buffer, uint32_t size) const {
  Kovan_BufferStream stream(static_cast<void*>(buffer), size);
  WriteMemoryRecord(stream);
}

void Kovan_EffectEmitterEntity::ReadFromMemory(const uint8_t* buffer, uint32_t size) {
  const uint8_t* cursor = buffer;
  Kovan_MemoryReadStream stream(&cursor, size);
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Another version leaves the entity untouched. The bytes after the server part stay unread.
  if (version == kKovanEmitterRecordVersion) Kovan_ServerEntity::Read(stream);
}

// ---- client ----

Kovan_EffectEmitterClient::Kovan_EffectEmitterClient(uint32_t guid)
    : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
  // Kovan_Entity is named in the initialiser list because it is a virtual base, which the most
  // derived class has to construct itself.
  SetType(kKovanTypeEffectEmitter);
}

// Ends the effect of a client that is destroyed without Delete. After Delete the handle is 0 and
// nothing happens here.
Kovan_EffectEmitterClient::~Kovan_EffectEmitterClient() {
  if (m_uHandle != 0 && g_pxLink != nullptr && g_pxLink->Stop != nullptr && IsEffectAlive())
    g_pxLink->Stop(m_uHandle, true);
}

void Kovan_EffectEmitterClient::Delete() {
  Stop(true);
  m_uHandle = 0;
  Kovan_ClientEntity::Delete();
}

// Missing handle, link or GetState all read as gone. So wherever the effect is alive or running,
// g_pxLink is not null, and callers test only the single entry they are about to use.
int32_t Kovan_EffectEmitterClient::EffectState() const {
  if (m_uHandle == 0 || g_pxLink == nullptr || g_pxLink->GetState == nullptr) return kEffectGone;
  return g_pxLink->GetState(m_uHandle);
}

bool Kovan_EffectEmitterClient::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  const uint16_t id = message->m_uId;
  const bool guarded = id == kKovanMsgDelete || id == kKovanMsgEnable || id == kKovanMsgDisable;
  // A refused message still returns true: it counts as handled and does not reach the base class.
  if (guarded && !Kovan_PlacedClient_AcceptsSender(*message)) return true;
  switch (id) {
    case kKovanMsgDelete:
      Delete();
      return true;
    case kKovanMsgEnable:
      // Clearing the time lets a finished one-shot play again; with its old time Restart would
      // skip it.
      m_fEffectTime = 0.0f;
      SetActive(true);
      return true;
    case kKovanMsgDisable:
      SetActive(false);
      return true;
    default:
      return Kovan_ClientEntity::HandleMessage(message);
  }
}

uint32_t Kovan_EffectEmitterClient::SpawnEffect(const Kovan_Vector3& position,
                                                const Kovan_Matrix33& orientation, uint32_t templateHash,
                                                const Kovan_EffectEmitterVolume* volume) {
  // Handle 0 stands for no effect throughout the class, so a missing link looks the same as a
  // failed spawn.
  if (g_pxLink == nullptr || g_pxLink->Spawn == nullptr) return 0;
  return g_pxLink->Spawn(position, orientation, templateHash, volume, GetGuid());
}

// A one-shot that already played to its end stays finished; a looping one resumes
// within its cycle.
bool Kovan_EffectEmitterClient::SkipsFinishedOneShot(const Kovan_EffectEmitterTemplate* found) {
  // Emitters that repeat, have no saved progress or use an unknown template are never skipped.
  // Note that the call may also change m_fEffectTime.
  if (m_fEffectTime <= 0.0f || m_xDesc.m_fMaxDelay != 0.0f || found == nullptr) return false;
  if (found->m_bLoops) {
    // With a duration of 2.0, a saved time of 5.0 becomes 1.0, and AfterSpawn then jumps to
    // fraction 0.5. A duration of 0 gives 0 instead of a NaN from fmod.
    m_fEffectTime = found->m_fDuration > 0.0f ? std::fmod(m_fEffectTime, found->m_fDuration) : 0.0f;
    return false;
  }
  // With a duration of 2.0, a one-shot saved at 0.5 is spawned and jumps to 0.25, while one saved
  // at 2.0 is not spawned.
  return m_fEffectTime >= found->m_fDuration;
}

// Call only while the effect is alive, since g_pxLink is used without a null test.
void Kovan_EffectEmitterClient::PrepareSpawnedEffect() {
  if (g_pxLink->Prepare != nullptr) {
    const bool follows = (m_xDesc.m_uFlags & kKovanEmitterFollowsPath) != 0 && m_xDesc.m_pxPath != nullptr;
    g_pxLink->Prepare(m_uHandle, m_xDesc.m_xEmissionA, m_xDesc.m_xEmissionB,
                      follows ? m_xDesc.m_pxPath.get() : nullptr);
  }
  if (g_pxLink->ApplyFlags != nullptr) g_pxLink->ApplyFlags(m_uHandle, m_xDesc.m_uFlags);
}

void Kovan_EffectEmitterClient::AfterSpawn(const Kovan_EffectEmitterTemplate* found) {
  if (found == nullptr) return;
  if (m_fEffectTime > 0.0f && found->m_fDuration > 0.0f) {
    // A repeating emitter with progress starts at a random point of the effect instead of the
    // saved one.
    if (m_xDesc.m_fMaxDelay != 0.0f) m_fEffectTime = Kovan_Random_FloatInRange(0.0f, found->m_fDuration);
    if (IsEffectAlive() && g_pxLink->JumpTo != nullptr)
      g_pxLink->JumpTo(m_uHandle, m_fEffectTime / found->m_fDuration);
  }
  // Marks a fresh one-shot as played as soon as it starts, so a save made from now on does not
  // replay it. This must follow the jump above, which would otherwise go straight to the end at
  // fraction 1.
  if (m_xDesc.m_fMaxDelay == 0.0f && !found->m_bLoops && m_fEffectTime == 0.0f)
    m_fEffectTime = found->m_fDuration;
}

void Kovan_EffectEmitterClient::Restart() {
  // The old effect is cut off and its handle dropped before the spawn below overwrites m_uHandle;
  // otherwise it would play on with nothing here able to stop it.
  if (m_uHandle != 0) {
    m_fRepeatTimer = 0.0f;
    SetEnabled(false);
    if (IsEffectAlive() && g_pxLink->Stop != nullptr) g_pxLink->Stop(m_uHandle, true);
    m_uHandle = 0;
  }
  Kovan_EffectEmitterTemplate found;
  const bool known = g_pxLink != nullptr && g_pxLink->FindTemplate != nullptr &&
                     g_pxLink->FindTemplate(m_xDesc.m_uTemplate, &found);
  m_fRepeatTimer = 0.0f;
  if (SkipsFinishedOneShot(known ? &found : nullptr)) {
    SetEnabled(false);
    return;
  }
  const Kovan_EffectEmitterVolume* volume = m_xDesc.m_xVolume.m_uType != 0 ? &m_xDesc.m_xVolume : nullptr;
  m_uHandle = SpawnEffect(m_xPosition, m_xOrientation, m_xDesc.m_uTemplate, volume);
  if (m_uHandle != 0) std::printf("emitter: %u spawned effect %u\n", GetGuid(), m_uHandle);
  SetEnabled(true);
  if (IsEffectAlive()) PrepareSpawnedEffect();
  AfterSpawn(known ? &found : nullptr);
}

// Two phases: while a handle is held, wait for the effect to end and draw a delay; then count that
// down in game time and restart. With a drawn delay of 3.0 and frames of 0.5, the sixth countdown
// frame restarts. SetActive and Read request updates only when the maximum delay is not 0.
void Kovan_EffectEmitterClient::FrameUpdate() {
  if (m_uHandle == 0) {
    m_fRepeatTimer -= Kovan_Time_GetClock().gameDelta;
    if (m_fRepeatTimer <= 0.0f) Restart();
    return;
  }
  if (!IsEffectAlive()) {
    m_uHandle = 0;
    m_fRepeatTimer = Kovan_Random_FloatInRange(m_xDesc.m_fMinDelay, m_xDesc.m_fMaxDelay);
  }
}

void Kovan_EffectEmitterClient::SetActive(bool on) {
  if (on) {
    // An effect already running is left alone, so enabling twice does not restart it. One that is
    // stopping or held is replaced by a new one.
    if (EffectState() != kEffectRunning) Restart();
    SetEnabled(true);
    if (m_xDesc.m_fMaxDelay != 0.0f) StartUpdating();
    return;
  }
  if (EffectState() == kEffectRunning) {
    m_fRepeatTimer = 0.0f;
    SetEnabled(false);
    // Not at once: the effect may finish its stop, and the handle is kept meanwhile.
    if (g_pxLink->Stop != nullptr) g_pxLink->Stop(m_uHandle, false);
  } else {
    m_uHandle = 0;
  }
  SetEnabled(false);
}

void Kovan_EffectEmitterClient::Stop(bool atOnce) {
  m_fRepeatTimer = 0.0f;
  SetEnabled(false);
  if (IsEffectAlive() && g_pxLink->Stop != nullptr) {
    g_pxLink->Stop(m_uHandle, atOnce);
    // A gradual stop keeps the handle, so SetTransform still moves the effect while it fades.
    if (!atOnce) return;
  }
  m_uHandle = 0;
}

void Kovan_EffectEmitterClient::SetTransform(const Kovan_Vector3& position,
                                             const Kovan_Matrix33& orientation) {
  // Stored even when no effect is alive, so the next Restart spawns at the new place.
  m_xPosition = position;
  m_xOrientation = orientation;
  if (IsEffectAlive() && g_pxLink->SetTransform != nullptr)
    g_pxLink->SetTransform(m_uHandle, position, orientation);
}

void Kovan_EffectEmitterClient::SetDescriptionFlag(uint32_t bit, bool on) {
  // Kept in the description too, because each new spawn gets its flags from there.
  m_xDesc.m_uFlags = on ? (m_xDesc.m_uFlags | bit) : (m_xDesc.m_uFlags & ~bit);
  if (IsEffectAlive() && g_pxLink->ApplyFlags != nullptr) g_pxLink->ApplyFlags(m_uHandle, m_xDesc.m_uFlags);
}

bool Kovan_EffectEmitterClient::GetPosition(Kovan_Vector3* position) {
  *position = m_xPosition;
  return true;
}

void Kovan_EffectEmitterClient::Read(Kovan_Stream& stream) {
  Kovan_EffectEmitterRecord record;
  if (!Kovan_EffectEmitterRecord_Read(stream, record, nullptr)) {
    // A refused record gives no usable description, so the client must not count as enabled.
    SetFlag(kKovanEntityFlagEnabled, false);
    return;
  }
  m_xPosition = record.m_xPosition;
  m_xOrientation = record.m_xOrientation;
  m_xDesc = record.m_xDesc;
  m_fEffectTime = record.m_fEffectTime;
  // Version 11 needs both states: an enabled emitter that is out of range starts off. Older
  // records go by the flag bit alone.
  const bool enabled = record.m_uVersion >= kKovanEmitterRecordVersion
                           ? record.m_bEnabled && record.m_bInRange
                           : record.m_bEnabled;
  StoreEnabledFromRecord(enabled);
  if (enabled && m_xDesc.m_fMaxDelay != 0.0f) StartUpdating();
}

// Read has stored the saved effect time by now, so this Restart resumes a loop within its cycle
// and skips a finished one-shot.
void Kovan_EffectEmitterClient::OnPlayStart() {
  if (IsActive()) Restart();
}

// ---- creation ----

void Kovan_EffectEmitterEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity =
      new (std::nothrow) Kovan_EffectEmitterEntity(guid == kKovanGuidNone ? Kovan_Entity_NextGuid() : guid);
  // A refused record does not remove the entity; IsRecordValid tells the two cases apart.
  if (entity != nullptr) entity->Read(record);
}

void Kovan_EffectEmitterClient_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_Entity_SetPendingGuid(guid);
  auto* client = new (std::nothrow) Kovan_EffectEmitterClient(guid);
  if (client != nullptr) client->Read(record);
}

float Kovan_EffectEmitterEntity_GetClientEffectTime(uint32_t guid) {
  // The cast gives null both for a missing client and for one of another type, so either returns
  // 0.
  const auto* client = dynamic_cast<const Kovan_EffectEmitterClient*>(Kovan_Entity_FindClient(guid));
  return client != nullptr ? client->GetEffectTime() : 0.0f;
}

void Kovan_EffectEmitter_Register() {
  Kovan_EntityCreators_SetServer(kKovanTypeEffectEmitter, &Kovan_EffectEmitterEntity_Create);
  Kovan_EntityCreators_SetClient(kKovanTypeEffectEmitter, &Kovan_EffectEmitterClient_Create);
}

void Kovan_EffectEmitter_Unregister() {
  Kovan_EntityCreators_SetServer(kKovanTypeEffectEmitter, nullptr);
  Kovan_EntityCreators_SetClient(kKovanTypeEffectEmitter, nullptr);
}
