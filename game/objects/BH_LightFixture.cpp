/*
 * Runs a lamp and its light as two separate server entities joined by a guid, and sends the light
 * to client machines as a message holding its whole record. The lamp keeps the master copy of the
 * light's settings: CreateLight makes the light from them, PushLightSettings passes on later
 * changes and AnnounceLight sends the record out. State messages, level records and the first
 * frame lead into these steps, while switching off, breaking and destruction end in DeleteLight.
 * Lamps and lights enter a table in their constructors and leave it in their destructors, so the
 * lamp looks its light up by guid each time and holds no pointer.
 */
#include "game/objects/BH_LightFixture.h"

#include <new>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "game/objects/BH_Announcement.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_RunReport.h"

namespace {

// The light record's version the lamp record carries.
constexpr uint32_t kLightRecordVersion = 12;
constexpr uint32_t kFirstLightFirstVersion = 5;
constexpr uint32_t kFirstBrokenLookVersion = 6;
constexpr uint32_t kOldStateVersion = 4;

BH_GuidTable<BH_LightFixture> g_xLamps;
BH_GuidTable<BH_FixtureLight> g_xLights;

// Read and Write both hand this clock to the light's state; they must go on using the same one for
// a saved state to be restored correctly.
float GameClock() { return Kovan_Time_GetClock().scaledTotal; }

// Sends a bare message without payload: the id says what happens and the source guid says to which
// entity. If no message can be allocated, the clients are simply not told.
void SendToClients(const Kovan_Entity& sender, uint16_t id) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, sender.GetType(), nullptr);
  if (message == nullptr) return;
  message->m_uSource = sender.GetGuid();
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

}  // namespace

BH_LightFixture* BH_LightFixture_Find(uint32_t guid) { return g_xLamps.Find(guid); }
BH_FixtureLight* BH_FixtureLight_Find(uint32_t guid) { return g_xLights.Find(guid); }

// ---- the light ----

BH_FixtureLight::BH_FixtureLight(uint32_t guid) : Kovan_LightEntity(guid) {
  SetType(kBHTypeFixtureLight);
  g_xLights.Insert(this);
}

BH_FixtureLight::~BH_FixtureLight() { g_xLights.Remove(this); }

// The payload is built in full first, because the announcement needs its size before the bytes are
// copied in. A record that can't be written sends nothing.
void BH_FixtureLight::SendToMachine(uint32_t playerGuid, bool reliable) {
  std::vector<uint8_t> payload;
  if (!Kovan_LightRecord_WritePayload(GetRecord(), &payload)) return;
  BH_AnnounceToMachine(*this, static_cast<uint32_t>(payload.size()), playerGuid, reliable,
                       [&payload](uint8_t* into) {
                         for (size_t i = 0; i < payload.size(); ++i) into[i] = payload[i];
                       });
}

// Kovan_Entity is a virtual base, so this most derived class has to construct it itself; the guid
// must be given to both bases.
BH_FixtureLightClient::BH_FixtureLightClient(uint32_t guid)
    : Kovan_Entity(guid), Kovan_LightClientEntity(guid) {
  SetType(kBHTypeFixtureLight);
}

bool BH_FixtureLightClient::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgAnnounce) return Kovan_LightClientEntity::HandleMessage(message);
  // A message from a sender that is not accepted still counts as handled, so it does not fall
  // through to the base class.
  if (!Kovan_PlacedClient_AcceptsSender(*message)) return true;
  Kovan_LightRecord record;
  if (Kovan_LightRecord_ReadPayload(message->m_pPayload, message->m_uLength, &record)) ApplySettings(record);
  return true;
}

Kovan_Entity* BH_FixtureLightClient_Create(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgAnnounce || message->m_uSourceType != kBHTypeFixtureLight)
    return nullptr;
  Kovan_LightRecord record;
  if (!Kovan_LightRecord_ReadPayload(message->m_pPayload, message->m_uLength, &record)) return nullptr;
  // The client light takes the guid of the server light that sent the message. That shared guid is
  // what lets the lamp find it with Kovan_LightClient_Find(m_uLightGuid).
  auto* client = new (std::nothrow) BH_FixtureLightClient(message->m_uSource);
  if (client == nullptr) return nullptr;
  client->ApplySettings(record);
  client->SetEnabled(true);
  BH_RunReport("objects: lamp light %u shown from its %u-byte announcement\n", client->GetGuid(), message->m_uLength);
  return client;
}

// ---- the lamp ----

BH_LightFixture::BH_LightFixture(uint32_t guid, bool startOn)
    : Kovan_ServerEntity(guid), BH_PhysicsObject(guid), m_bStartOn(startOn) {
  SetType(kBHTypeLightFixture);
  SetBodyMotionType(kKovanMotionKinematic, true);
  SetNoCollisions(true);
  // Starts the light at the prop's own place, so the settings are usable even before a record is
  // read.
  m_xSettings.m_xPosition = GetPosition();
  m_xSettings.m_xOrientation = GetOrientation();
  g_xLamps.Insert(this);
}

BH_LightFixture::~BH_LightFixture() {
  // The light is an entity of its own and would stay behind, lit, if the lamp went without
  // deleting it.
  DeleteLight();
  g_xLamps.Remove(this);
}

// Gives null as well when the light has been destroyed by something else: its destructor took it
// out of the table, although m_uLightGuid still holds the old guid.
BH_FixtureLight* BH_LightFixture::FindLight() const {
  return m_uLightGuid == kKovanGuidNone ? nullptr : g_xLights.Find(m_uLightGuid);
}

uint32_t BH_LightFixture::GetLightGuid() const { return FindLight() != nullptr ? m_uLightGuid : kKovanGuidNone; }

bool BH_LightFixture::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgLightFixtureState) return BH_PhysicsObject::HandleMessage(message);
  if (message->m_uLength < 4 || message->m_pPayload == nullptr) return true;
  // Broken is final: after state 2, a message with 0 is swallowed and no light is made.
  if (m_uLightState != kBHLightFixtureBroken) {
    m_uLightState = Kovan_LoadLittleEndian32(message->m_pPayload);
    ApplyLightState();
  }
  return true;
}

void BH_LightFixture::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Reading the physics object's record can place the lamp, and the flag stops SetPosition and
  // SetOrientation from copying that place into the settings. From version 5 on that part comes
  // after the light record, so without the flag the light's own position would be lost.
  m_bReading = true;
  if (version < kFirstLightFirstVersion) BH_PhysicsObject::Read(stream);
  uint32_t lightVersion = 0;
  stream.ReadUInt32(lightVersion);
  m_xSettings.Read(stream, lightVersion);
  bool hasLight = false;
  Kovan_LightState state;
  // Version 4 reads the physics object, the light record, then this flag and state. Version 5
  // reads the light record, flag and state, then the physics object; version 6 puts four words
  // before the physics object.
  if (version >= kOldStateVersion) {
    stream.ReadBool(hasLight);
    if (hasLight) state.Read(stream, GameClock());
  }
  if (version >= kFirstBrokenLookVersion) {
    stream.ReadUInt32(m_uBrokenModel).ReadUInt32(m_uKeptWordA);
    stream.ReadUInt32(m_uBrokenAnimation).ReadUInt32(m_uKeptWordB);
  }
  if (version >= kFirstLightFirstVersion) BH_PhysicsObject::Read(stream);
  m_bReading = false;
  // The position from the light record stays, but its orientation is replaced by the lamp's,
  // turned by the relative orientation. This has to wait until the physics object's record has
  // been read in either layout.
  m_xSettings.m_xOrientation = GetOrientation().Multiply(m_xRelativeOrientation);
  // A lamp fresh from a level has no light yet and stops here; its first FrameUpdate makes one
  // from the settings just read.
  if (FindLight() == nullptr) return;
  PushLightSettings();
  // A restored lamp's light carries on from the state the record kept.
  if (Kovan_LightClientEntity* client = Kovan_LightClient_Find(m_uLightGuid); client != nullptr && hasLight)
    client->ApplyState(state);
  AnnounceLight();
}

void BH_LightFixture::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHLightFixtureVersion).WriteUInt32(kLightRecordVersion);
  m_xSettings.Write(stream);
  // The running state is held by the client light, so both the flag and the state come from the
  // one on this machine.
  const Kovan_LightClientEntity* client = Kovan_LightClient_Find(GetLightGuid());
  stream.WriteBool(client != nullptr);
  if (client != nullptr) client->GetState().Write(stream, GameClock());
  // These four words must keep the order in which Read takes them, and the physics object's record
  // must stay last.
  stream.WriteUInt32(m_uBrokenModel).WriteUInt32(m_uKeptWordA);
  stream.WriteUInt32(m_uBrokenAnimation).WriteUInt32(m_uKeptWordB);
  BH_PhysicsObject::Write(stream);
}

void BH_LightFixture::FrameUpdate() {
  // A light already made by an "on" message before the first frame makes CreateLight return false,
  // so it is not announced twice. The start flag is cleared either way, which makes this a single
  // attempt.
  if (m_bStartOn && CreateLight()) AnnounceLight();
  m_bStartOn = false;
  BH_PhysicsObject::FrameUpdate();
}

void BH_LightFixture::OnKilled(const BH_DamageEvent& event) {
  (void)event;
  Break();
}

// While the record is read the light keeps the place its own record gives it.
void BH_LightFixture::SetPosition(const Kovan_Vector3& position) {
  BH_PhysicsObject::SetPosition(position);
  if (m_bReading) return;
  m_xSettings.m_xPosition = position;
  PushLightSettings();
}

void BH_LightFixture::SetOrientation(const Kovan_Matrix33& orientation) {
  BH_PhysicsObject::SetOrientation(orientation);
  if (m_bReading) return;
  m_xSettings.m_xOrientation = orientation.Multiply(m_xRelativeOrientation);
  PushLightSettings();
}

// True means a new light was made, and the caller must then announce it; false covers both a light
// that already exists and a failed allocation.
bool BH_LightFixture::CreateLight() {
  if (FindLight() != nullptr) return false;
  auto* light = new (std::nothrow) BH_FixtureLight(Kovan_Entity_NextGuid());
  if (light == nullptr) return false;
  m_uLightGuid = light->GetGuid();
  light->SetRecord(m_xSettings);
  light->SetEnabled(true);
  BH_RunReport("objects: lamp %u lights, light %u\n", GetGuid(), m_uLightGuid);
  return true;
}

// The light takes the lamp's settings; where this machine shows the light (single player
// or the host) its client takes them at once, and every client is told whether it is on.
void BH_LightFixture::PushLightSettings() {
  BH_FixtureLight* light = FindLight();
  if (light == nullptr) return;
  light->SetRecord(m_xSettings);
  if (Kovan_LightClientEntity* client = Kovan_LightClient_Find(m_uLightGuid)) client->ApplySettings(m_xSettings);
  SendToClients(*light, light->IsActive() ? kKovanMsgEnable : kKovanMsgDisable);
}

// Every client machine learns of the light from its record (the client light is made from it).
void BH_LightFixture::AnnounceLight() {
  if (BH_FixtureLight* light = FindLight()) light->SendToMachine(kKovanGuidNone, true);
}

void BH_LightFixture::ApplyLightState() {
  switch (m_uLightState) {
    case kBHLightFixtureOn: {
      const bool created = CreateLight();
      // Matters when the light already existed, which then gets the current settings again without
      // an announcement. If CreateLight failed, this finds no light and does nothing.
      PushLightSettings();
      if (created) AnnounceLight();
      break;
    }
    case kBHLightFixtureOff:
      DeleteLight();
      BH_RunReport("objects: lamp %u switched off\n", GetGuid());
      break;
    case kBHLightFixtureBroken:
      Break();
      break;
    default:
      break;
  }
}

// Can be called with no light present. Clearing the guid means the next CreateLight starts with a
// fresh one.
void BH_LightFixture::DeleteLight() {
  BH_FixtureLight* light = FindLight();
  if (light != nullptr) light->DeleteAndBroadcast();
  m_uLightGuid = kKovanGuidNone;
}

// Reached from a kill and from state message 2. The links fire and the model changes on each call;
// HandleMessage's check for the broken state keeps a second message from repeating them.
void BH_LightFixture::Break() {
  SetHealth(0.0f);
  FireEventLinks(kKovanLinkDestroyed);
  SetModelAndAnimation(m_uBrokenModel, m_uBrokenAnimation);
  m_uLightState = kBHLightFixtureBroken;
  DeleteLight();
  BH_RunReport("objects: lamp %u breaks\n", GetGuid());
}

void BH_LightFixture_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // Starting on defers the light to the first frame, after Read has filled the settings. The
  // pointer is not kept here: the constructor has already entered the lamp in the table.
  auto* lamp = new (std::nothrow) BH_LightFixture(guid, true);
  if (lamp != nullptr) lamp->Read(record);
}
