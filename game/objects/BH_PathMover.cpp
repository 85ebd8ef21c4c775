/*
 * Joins the engine's path mover to the game's object classes on both ends. The server object holds
 * an engine mover as a member and shares its calls between that and BH_ServerObject; the client
 * object adds sound, a body and impact particles. The mover goes first for messages, frames and
 * the level record, but second after a load. Both ends enter a guid table in their constructor and
 * leave it in their destructor, which is what the find functions search.
 */
#include "game/objects/BH_PathMover.h"

#include <cstdio>
#include <new>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_GuidTable.h"
#include "game/options/BH_SurfaceEffects.h"

namespace {

BH_GuidTable<BH_PathMover> g_xServers;
BH_GuidTable<BH_PathMoverClient> g_xClients;

void PrintTravel(uint32_t mover, Kovan_PathMoverEvent event, uint32_t guid, uint32_t index) {
  // The guid names a node for kLeft and kArrived and a path for the other events; only kMarker
  // uses the index.
  switch (event) {
    case Kovan_PathMoverEvent::kLeft:
      std::printf("movers: %u left node %u\n", mover, guid);
      break;
    case Kovan_PathMoverEvent::kMarker:
      std::printf("movers: %u passed marker %u of path %u\n", mover, index, guid);
      break;
    case Kovan_PathMoverEvent::kArrived:
      std::printf("movers: %u reached node %u\n", mover, guid);
      break;
    case Kovan_PathMoverEvent::kStarted:
      std::printf("movers: %u started on path %u\n", mover, guid);
      break;
    case Kovan_PathMoverEvent::kStopped:
      std::printf("movers: %u stopped on path %u\n", mover, guid);
      break;
  }
  // Flushed so that each line shows at once, even when the output goes to a file.
  std::fflush(stdout);
}

}  // namespace

BH_PathMover* BH_PathMover_Find(uint32_t guid) { return g_xServers.Find(guid); }

BH_PathMoverClient* BH_PathMoverClient_Find(uint32_t guid) { return g_xClients.Find(guid); }

// Kovan_ServerEntity is a virtual base, so this most derived class has to construct it itself; the
// guid BH_ServerObject would give it is not used.
BH_PathMover::BH_PathMover(uint32_t guid) : Kovan_ServerEntity(guid), BH_ServerObject(guid), m_xMover(*this) {
  SetType(kKovanTypePathMover);
  g_xServers.Insert(this);
}

BH_PathMover::~BH_PathMover() { g_xServers.Remove(this); }

bool BH_PathMover::HandleMessage(Kovan_Message* message) {
  // A message the mover handles stops here, and BH_ServerObject never sees it.
  return m_xMover.HandleMessage(message) || BH_ServerObject::HandleMessage(message);
}

void BH_PathMover::FrameUpdate() {
  m_xMover.FrameUpdate();
  BH_ServerObject::FrameUpdate();
}

void BH_PathMover::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  // Read only to move past it: the value selects nothing.
  stream.ReadUInt32(version);
  m_xMover.Read(stream);
  BH_ServerObject::Read(stream);
}

void BH_PathMover::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  // The order has to match Read, since nothing written here marks where the mover's part ends and
  // the object's begins.
  m_xMover.Write(stream);
  BH_ServerObject::Write(stream);
}

void BH_PathMover::PostLoad() {
  BH_ServerObject::PostLoad();
  m_xMover.PostLoad();
}

void BH_PathMover_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_PathMover* mover = new (std::nothrow) BH_PathMover(guid);
  // The pointer can be dropped, as the constructor has already put the mover in the guid table.
  if (mover != nullptr) mover->Read(record);
}

BH_PathMoverClient::BH_PathMoverClient() {
  SetType(kKovanTypePathMover);
  g_xClients.Insert(this);
}

BH_PathMoverClient::~BH_PathMoverClient() { g_xClients.Remove(this); }

bool BH_PathMoverClient::HandleMessage(Kovan_Message* message) {
  return Kovan_PathMoverClient_HandleMessage(*this, m_xSound, message) ||
         BH_ClientObject::HandleMessage(message);
}

void BH_PathMoverClient::Render() {
  m_xSound.Follow(GetPositionRef());
  MoveClientBody();
  BH_ClientObject::Render();
}

void BH_PathMoverClient::PlayEffect(const BH_EffectRequest& request) {
  BH_SurfaceEffect effect;
  effect.Load(BH_SurfaceEffects_Find(kBHPathMoverSurfaceType, request.m_uName));
  if (effect.m_uPrimaryPfx == 0) return;
  // Shown in every viewport, owned by no entity.
  Kovan_PFX_SpawnEffectFacing(request.m_xPosition, request.m_xDirection, effect.m_uPrimaryPfx, nullptr,
                              kKovanPFXViewportBits, kKovanGuidNone);
}

Kovan_Entity* BH_PathMoverClient_Create(Kovan_Message* message) {
  auto* client = dynamic_cast<BH_PathMoverClient*>(Kovan_PathMoverClient_Make<BH_PathMoverClient>(message));
  // The client is tested first, so the message is only looked into once an object was made from
  // it. The length must be known before the flags word is loaded from its fixed offset; with a
  // short or empty payload the client is still returned, but without a body made here.
  if (client != nullptr && message->m_uLength >= kKovanNetRecordBytes && message->m_pPayload != nullptr)
    client->CreateClientBody(Kovan_LoadLittleEndian32(message->m_pPayload + kBHNetRecordPhysicsFlagsOffset));
  return client;
}

void BH_PathMover_InstallRunReport() { Kovan_PathMover_SetReport(&PrintTravel); }

void BH_PathMover_RemoveRunReport() { Kovan_PathMover_SetReport(nullptr); }
