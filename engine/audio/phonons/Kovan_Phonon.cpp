/*
 * Starts and stops positioned sounds as listeners come and go: a phonon tests the active listeners
 * against its sphere or box and holds an event handle while it is enabled and one of them is near
 * enough. The phonons live in one map by guid, which owns them until shutdown and is filled
 * through Kovan_Phonon_Create, by the SDPH loader too. Update reads a cached trigger radius for
 * spheres, so UpdateTriggerRadius must follow a change to the maximum distance or the box flag.
 */
#include "engine/audio/phonons/Kovan_Phonon.h"

#include <cmath>
#include <map>
#include <string>

#include "engine/audio/Kovan_AudioReport.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr uint32_t kPlacedFirst = 100000;
constexpr uint32_t kRunTimeFirst = 200000;
constexpr uint32_t kNextGuid = 999;
constexpr int32_t kVersionMax = 4;
// A guid and an event hash, position, orientation, distances and extents.
constexpr int64_t kSmallestRecord = 8 + 12 + 16 + 8 + 24;

struct Phonons {
  std::map<uint32_t, std::unique_ptr<Kovan_Phonon>> map;
  uint32_t nextPlaced = kPlacedFirst;
  uint32_t nextRunTime = kRunTimeFirst;
};

Phonons& P() {
  static Phonons phonons;
  return phonons;
}

template <typename Test>
bool AnyListener(Test test) {
  // Inactive listeners don't count. With none active each zone test fails, which makes Update stop
  // the phonon.
  for (int32_t i = 0; i < Kovan_AudioListener_GetCount(); ++i) {
    if (!Kovan_Audio_IsListenerActive(i)) continue;
    Kovan_Vector3 position;
    Kovan_Audio_GetListenerPosition(i, &position, nullptr);
    if (test(position)) return true;
  }
  return false;
}

bool InSphere(const Kovan_Vector3& centre, float radius) {
  return AnyListener([&](const Kovan_Vector3& p) {
    const Kovan_Vector3 d = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
    // Strictly less: a listener exactly at the radius is outside, and a radius of 0 holds nobody.
    return d.LengthSquared() < radius * radius;
  });
}

bool InBox(const Kovan_Phonon& phonon) {
  return AnyListener([&](const Kovan_Vector3& p) {
    Kovan_Vector3 d = {p.x - phonon.m_xPosition.x, p.y - phonon.m_xPosition.y, p.z - phonon.m_xPosition.z};
    // The conjugate turns the offset into the box's own axes, where m_xOuter holds half sizes: 5
    // in x reaches from -5 to 5.
    if ((phonon.m_uFlags & kKovanPhononOriented) != 0) d = phonon.m_xOrientation.Conjugate().RotateVector(d);
    const Kovan_Vector3& h = phonon.m_xOuter;
    return std::fabs(d.x) <= h.x && std::fabs(d.y) <= h.y && std::fabs(d.z) <= h.z;
  });
}

bool InRetriggerBox(const float (&b)[6]) {
  return AnyListener([&](const Kovan_Vector3& p) {
    // The box holds the lowest and highest x, then y, then z, in world axes and not relative to
    // the phonon.
    return p.x >= b[0] && p.x <= b[1] && p.y >= b[2] && p.y <= b[3] && p.z >= b[4] && p.z <= b[5];
  });
}

bool Has(const Kovan_Phonon& phonon, uint32_t flag) { return (phonon.m_uFlags & flag) != 0; }

// Whether a finished one-shot plays again.
bool RetriggerTest(const Kovan_Phonon& phonon, bool inside) {
  // The radius wins when both flags are set; with neither, the trigger zone itself decides.
  if (Has(phonon, kKovanPhononRetriggerRadius)) return InSphere(phonon.m_xPosition, phonon.m_fRetriggerRadius);
  if (Has(phonon, kKovanPhononRetriggerBox)) return InRetriggerBox(phonon.m_afRetriggerBox);
  return inside;
}

void ReadVector(Kovan_Stream& stream, Kovan_Vector3* v) {
  stream.ReadFloat(v->x).ReadFloat(v->y).ReadFloat(v->z);
}

void SetIf(bool on, uint32_t flag, uint32_t* flags) {
  if (on) *flags |= flag;
}

bool ReadBool(Kovan_Stream& stream) {
  bool value = false;
  stream.ReadBool(value);
  return value;
}

// Versions before 2 stored one box (with an orientation from version 1) where the mute
// zone now is; the zone of later versions is a shape list of its own.
bool ReadMuteZone(Kovan_Stream& stream, int32_t fileIndex, int32_t version, Kovan_Phonon* phonon) {
  if (version >= 2) {
    return phonon->m_xMuteZone.Read(stream, Kovan_Resource_GetChunkBytesLeft(fileIndex), phonon->m_uGuid) ==
           Kovan_ShapeListRead::kRead;
  }
  // Read only to bring the stream to the next field, 24 bytes in version 0 and 40 in version 1;
  // the mute zone itself is not filled from them.
  float box[6] = {};
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (float& value : box) stream.ReadFloat(value);
  if (version == 1) {
    for (float& value : orientation) stream.ReadFloat(value);
  }
  return !stream.IsInError();
}

bool ReadBody(Kovan_Stream& stream, int32_t fileIndex, int32_t version, bool editorData, Kovan_Phonon* p) {
  uint32_t eventHash = 0;
  stream.ReadUInt32(eventHash);
  // Version 4 holds the flags in one word. Older records spread them as bools between the other
  // fields, so the order of the reads in this function is the file layout.
  if (version >= 4) stream.ReadUInt32(p->m_uFlags);
  ReadVector(stream, &p->m_xPosition);
  if (version < 4) SetIf(ReadBool(stream), kKovanPhononOriented, &p->m_uFlags);
  Kovan_Quaternion& q = p->m_xOrientation;
  stream.ReadFloat(q.x).ReadFloat(q.y).ReadFloat(q.z).ReadFloat(q.w);
  stream.ReadFloat(p->m_fMinDistance).ReadFloat(p->m_fMaxDistance);
  ReadVector(stream, &p->m_xInner);
  ReadVector(stream, &p->m_xOuter);
  if (version < 4) {
    for (uint32_t flag : {kKovanPhononBox, kKovanPhononEnabledAtLoad, kKovanPhononRetrigger,
                          kKovanPhononMuteZone, kKovanPhononMuteInside}) {
      SetIf(ReadBool(stream), flag, &p->m_uFlags);
    }
  }
  if (stream.IsInError() || !ReadMuteZone(stream, fileIndex, version, p)) return false;
  if (version < 4) SetIf(ReadBool(stream), kKovanPhononRetriggerRadius, &p->m_uFlags);
  stream.ReadFloat(p->m_fRetriggerRadius);
  if (version < 4) SetIf(ReadBool(stream), kKovanPhononRetriggerBox, &p->m_uFlags);
  for (float& value : p->m_afRetriggerBox) stream.ReadFloat(value);
  if (version >= 4) stream.ReadFloat(p->m_fKeepAliveRadius);
  if (editorData) {
    stream.Skip(8);
    stream.SkipString();
    if (version >= 3) stream.Skip(4);
  }
  // The hash isn't kept: Update works with this pointer alone and never looks the event up again.
  p->m_pxEvent = eventHash != 0 ? Kovan_SoundEvent_Find(eventHash) : nullptr;
  p->m_bEnabled = Has(*p, kKovanPhononEnabledAtLoad) ? 1 : 0;
  p->m_bJustStarted = 1;
  p->UpdateTriggerRadius();
  return !stream.IsInError();
}

}  // namespace

bool Kovan_Phonon::Activate() {
  m_bEnabled = 1;
  // Lets Update start a one-shot that has no retrigger flag.
  m_bRetriggerRequest = 1;
  return true;
}

void Kovan_Phonon::SetPosition(const Kovan_Vector3& position) {
  m_xPosition = position;
  if (m_iHandle != -1) Kovan_SoundEvent_SetPosition(m_iHandle, position);
}

void Kovan_Phonon::Stop() {
  if (m_iHandle != -1) Kovan_SoundEvent_Stop(&m_iHandle, 0.0f);
}

void Kovan_Phonon::UpdateTriggerRadius() {
  // For a box this is the distance from centre to corner: extents of 3, 4 and 0 give 5.
  m_fTriggerRadius = Has(*this, kKovanPhononBox) ? std::sqrt(m_xOuter.LengthSquared()) : m_fMaxDistance;
}

Kovan_Quaternion Kovan_Phonon::BoxOrientation() const {
  return Has(*this, kKovanPhononOriented) ? m_xOrientation : Kovan_Quaternion{};
}

void Kovan_Phonon::Update() {
  const bool inside = Has(*this, kKovanPhononBox) ? InBox(*this) : InSphere(m_xPosition, m_fTriggerRadius);
  // Keep-alive widens the range in which the handle is held: with a trigger radius of 10 and a
  // keep-alive radius of 20, a listener at 15 doesn't stop the event.
  const bool keep =
      inside || (Has(*this, kKovanPhononKeepAlive) && InSphere(m_xPosition, m_fKeepAliveRadius));
  const bool onlyInside = Has(*this, kKovanPhononOnlyInside);
  // Copied before it is cleared, so a request still counts in this update. With the only-inside
  // flag and no listener inside, it stays set and waits for one to enter.
  const bool oldRequest = m_bRetriggerRequest != 0;
  if (inside || !onlyInside) m_bRetriggerRequest = 0;
  if (m_bEnabled == 0 || !keep) {
    Stop();
    return;
  }
  if (m_iHandle == -1) {
    m_iHandle = Kovan_SoundEvent_ReserveHandle(this);
    m_bJustStarted = m_iHandle != -1 ? 1 : 0;
  }
  m_bJustStarted = 0;
  if (m_pxEvent == nullptr || Kovan_SoundEvent_IsPlaying(m_iHandle)) return;
  // A finished one-shot needs the retrigger flag and its zone test, while a silent looping event
  // restarts as soon as a listener is inside. If the test writes 0 here, oldRequest still carries
  // a request from Activate.
  if (m_pxEvent->m_bLooping == 0) {
    if (Has(*this, kKovanPhononRetrigger)) m_bRetriggerRequest = RetriggerTest(*this, inside) ? 1 : 0;
  } else if (inside) {
    m_bRetriggerRequest = 1;
  }
  if ((m_bRetriggerRequest != 0 || oldRequest) && (inside || !onlyInside)) {
    Kovan_SoundEvent_RestartForPhonon(m_iHandle, this);
    m_bRetriggerRequest = 0;
    Kovan_Audio_Report("phonon " + std::to_string(m_uGuid) + " starts its event");
  }
}

Kovan_Phonon* Kovan_Phonon_Create(uint32_t guid) {
  Phonons& p = P();
  if (guid == kNextGuid) guid = p.nextPlaced;
  if (p.map.count(guid) != 0) return nullptr;
  // Each counter is moved past the guids created on its side of 200000, which keeps kNextGuid from
  // landing on one of them: guid 100500 moves nextPlaced to 100501.
  uint32_t& counter = guid < kRunTimeFirst ? p.nextPlaced : p.nextRunTime;
  if (counter <= guid) counter = guid + 1;
  auto phonon = std::make_unique<Kovan_Phonon>();
  phonon->m_uGuid = guid;
  Kovan_Phonon* created = phonon.get();
  p.map[guid] = std::move(phonon);
  // The map holds owning pointers, so this address stays valid while other phonons are added,
  // until Kovan_Phonon_Shutdown.
  return created;
}

Kovan_Phonon* Kovan_Phonon_Find(uint32_t guid) {
  const auto found = P().map.find(guid);
  return found != P().map.end() ? found->second.get() : nullptr;
}

int32_t Kovan_Phonon_Count() { return static_cast<int32_t>(P().map.size()); }

void Kovan_Phonon_UpdateAll() {
  for (auto& [guid, phonon] : P().map) phonon->Update();
}

void Kovan_Phonon_Shutdown() {
  // The events are stopped first, since the assignment below destroys the phonons that hold their
  // handles. It also puts both counters back to their first values.
  for (auto& [guid, phonon] : P().map) phonon->Stop();
  P() = Phonons{};
}

bool Kovan_ChunkLoader_SDPH(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version < 0 || version > kVersionMax) return false;
  const bool editorData = (header.Word(3) & 1u) != 0;
  Kovan_FileInputStream stream(fileIndex);
  int32_t count = 0;
  stream.ReadInt32(count);
  // The count is checked before any phonon is made: at 68 bytes for the smallest record, 10
  // phonons need at least 680 bytes.
  if (stream.IsInError() || count < 0 || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestRecord))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t guid = 0;
    stream.ReadUInt32(guid);
    // A guid taken already still has its body read, into a phonon that is dropped.
    Kovan_Phonon scratch;
    Kovan_Phonon* phonon = Kovan_Phonon_Create(guid);
    Kovan_Phonon* target = phonon != nullptr ? phonon : &scratch;
    // The scratch phonon needs the guid too, since ReadMuteZone passes it on.
    target->m_uGuid = guid;
    if (stream.IsInError() || !ReadBody(stream, fileIndex, version, editorData, target)) return false;
  }
  return true;
}

void Kovan_Phonon_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SDPH"), &Kovan_ChunkLoader_SDPH);
}
