/*
 * Connects the network dispatcher, the streamed ambience, the level logic and the host's server
 * link to the engine functions that serve them. Install hands the dispatcher a table that is
 * filled once, gives two subsystems the same cutscene query, runs six further link installers and
 * sets the server link last. Through that link an area impulse becomes pushes on physics entities,
 * and a header with its payload becomes a routed message. Remove undoes each of these steps, so a
 * link added to one function needs its counterpart in the other.
 */
#include "engine/program/Kovan_EngineServices.h"

#include <cstring>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/fx/Kovan_Beam.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_DecalMessage.h"
#include "engine/net/Kovan_NetEngineDispatcher.h"
#include "engine/net/Kovan_NetServer.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/program/Kovan_GUIModelLinks.h"
#include "engine/program/Kovan_GUIScreenLinks.h"
#include "engine/program/Kovan_LevelTextLinks.h"
#include "engine/program/Kovan_LocalViewLinks.h"
#include "engine/program/Kovan_PhysicsRecordLinks.h"
#include "engine/program/Kovan_PlaylistLink.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_LogicTypes.h"
#include "engine/world/types/Kovan_TeleportFade.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

namespace {

// Applied outside the priority list; a negative fade is none.
void ApplyMixerPreset(uint32_t presetHash, float fadeSeconds) {
  // A fade of -1 reaches the mixer as 0, while 0.5 passes unchanged; the two queue functions below
  // hand their fade on as it came.
  Kovan_Mixer_ApplyPreset(presetHash, fadeSeconds < 0.0f ? 0.0f : fadeSeconds);
}
void QueueMixerPreset(uint32_t presetHash, float fadeSeconds) {
  Kovan_Mixer_QueuePreset(presetHash, fadeSeconds);
}
void UnqueueMixerPreset(uint32_t presetHash, float fadeSeconds) {
  Kovan_Mixer_UnqueuePreset(presetHash, fadeSeconds);
}
void SpawnBeam(const uint8_t* record, uint32_t bytes) { Kovan_Beam_SpawnFromRecord(record, bytes); }

// Starts from an empty table, so a service without an assignment here keeps an empty entry instead
// of a random pointer. Adding a service means assigning its entry here; Install needs no change
// for it.
Kovan_NetEngineServices BuiltServices() {
  Kovan_NetEngineServices services{};
  services.SkipAllCutscenes = Kovan_CutsceneManager_SkipReceived;
  services.ApplyMixerPreset = ApplyMixerPreset;
  services.QueueMixerPreset = QueueMixerPreset;
  services.UnqueueMixerPreset = UnqueueMixerPreset;
  services.QueueMusicTrack = [](uint32_t key) { Kovan_Music_QueueTrack(key); };
  services.HandleMusicMessage = [](const Kovan_Message* message) { Kovan_Dialogue_HandleMessage(message); };
  services.SetAmbienceRegionFlags = Kovan_AudioStream_SetRegionFlags;
  services.SpawnBeam = SpawnBeam;
  services.PlaceDecal = Kovan_Decal_ReceivePlace;
  services.ReceiveCollisionEffects = Kovan_CollisionFX_HandleMessage;
  services.TeleportFade = [](const uint8_t* record, uint32_t bytes) { Kovan_TeleportFade_Start(record, bytes); };
  services.StartFullScreenEffectAll = Kovan_Fsfx_StartEffectAll;
  return services;
}

// Has static storage because Install passes its address, not a copy: the table must stay alive at
// least until Remove replaces that address with null.
const Kovan_NetEngineServices kServices = BuiltServices();

// Pushes the physics entity owning each moving body (dynamic, character or kinematic)
// that overlaps the box.
void PushOwners(Kovan_Physics_RigidBody* first, const Kovan_Bounds& box, const Kovan_Vector3& centre,
                const Kovan_Falloff& definition) {
  // Walks the body list through its own links; a null head is an empty list and pushes nothing.
  for (Kovan_Physics_RigidBody* body = first; body != nullptr; body = body->m_pNext) {
    // The box test compares the body's world box, not its centre, so a large body whose edge just
    // reaches into the cube is included.
    if (body->IsDisabled() || !body->m_xWorldBox.Overlaps(box)) continue;
    // The body stores only its owner's id, so the entity is looked up each time; a body whose
    // owner is not found as a physics entity is passed over.
    if (Kovan_PhysicsServerEntity* pushed = Kovan_PhysicsEntity_Find(body->m_uOwnerEntity))
      pushed->ApplyExplosionPush(centre, {0.0f, 0.0f, 0.0f}, definition);
  }
}

// Pushes every physics entity whose body overlaps the cube of the impulse's reach around
// the centre; the fall-off works on the true distance, so a body in a corner of the cube
// gets the impulse of the largest distance. An entity with two bodies there is pushed twice.
void AreaImpulse(uint32_t centreGuid, uint32_t source, uint32_t definitionHash) {
  // The source stands in as the centre when the first id finds no physics entity. The impulse then
  // spreads from the source's position.
  Kovan_PhysicsServerEntity* centre = Kovan_PhysicsEntity_Find(centreGuid);
  if (centre == nullptr) centre = Kovan_PhysicsEntity_Find(source);
  Kovan_Falloff definition;
  // The definition is read only once a centre is known, and it stays unused unless the read
  // succeeds. If either is lacking, the impulse is dropped without a push.
  if (centre == nullptr || !Kovan_Falloff_Read(definitionHash, &definition)) return;
  const Kovan_Vector3 at = centre->GetPosition();
  // The outer distance is half the cube's edge. With a reach of 5 around x = 10 the box runs from
  // 5 to 15 on that axis, and its corners lie about 8.66 from the centre.
  const float reach = definition.m_fOuterDistance;
  Kovan_Bounds box;
  box.minX = at.x - reach;
  box.maxX = at.x + reach;
  box.minY = at.y - reach;
  box.maxY = at.y + reach;
  box.minZ = at.z - reach;
  box.maxZ = at.z + reach;
  const Kovan_Physics_BodyLists& lists = Kovan_Physics_GetBodyLists();
  // Both lists are walked with the same box, centre and definition; the centre's position was
  // copied beforehand, so pushing the centre entity itself does not shift the impulse for later
  // bodies.
  PushOwners(lists.dynamic, box, at, definition);
  PushOwners(lists.kinematic, box, at, definition);
}

// Fits the lookup to the link's one-argument entry by fixing its second argument to false.
int32_t FindPlayerMachine(uint32_t player) { return Kovan_Net_FindPlayerMachine(player, false); }

// Rebuilds a full message from a bare header and payload, because the router sends message
// objects. The message belongs to this function: past the allocation check it is freed whether or
// not the send worked. False means that the allocation failed or the router returned zero.
bool SendCopy(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t route) {
  const uint32_t length = header.PayloadLength();
  Kovan_Message* message = Kovan_Message_Alloc(header.id, length, header.senderType, nullptr);
  if (message == nullptr) return false;
  // An empty payload skips the copy, so the payload pointer may be null when the length is 0.
  if (length != 0) std::memcpy(message->m_pPayload, payload, length);
  // Source and time are taken from the header, so the copy carries the original's values and not
  // ones set at allocation.
  message->m_uSource = header.source;
  message->m_fTime = header.time;
  // The reliable bit is added to the flags the allocation set, leaving the others as they are.
  if (header.IsReliable()) message->m_uFlags |= kKovanMessageReliable;
  const bool sent = Kovan_Message_SendCopy(message, route, kKovanGuidNone, false, true) != 0;
  Kovan_Message_Free(message);
  return sent;
}

// Kept apart from the dispatcher's table because the server link is handed over by value, while
// the table goes by address.
Kovan_Net_ServerLink BuiltServerLink() {
  Kovan_Net_ServerLink link{};
  link.AreaImpulse = AreaImpulse;
  link.FindPlayerMachine = FindPlayerMachine;
  link.SendCopy = SendCopy;
  return link;
}

// Asks the manager on each call, so both subsystems that hold this query see a cutscene start or
// end without being told.
bool CutscenePlays() { return Kovan_CutsceneManager_Get().PlayingCount() > 0; }

}  // namespace

void Kovan_EngineServices_Install() {
  Kovan_Net_SetEngineServices(&kServices);
  // A running cutscene silences the ambience.
  Kovan_AudioStream_SetCutsceneQuery(&CutscenePlays);
  // Level timers may hold while one runs.
  Kovan_LogicTypes_SetCutsceneQuery(&CutscenePlays);
  Kovan_PlaylistLink_Install();
  Kovan_LevelTextLinks_Install();
  Kovan_PhysicsRecordLinks_Install();
  Kovan_LocalViewLinks_Install();
  Kovan_GUIModelLinks_Install();
  Kovan_GUIScreenLinks_Install();
  Kovan_Net_InstallServerLink(BuiltServerLink());
}

// Null or an empty link marks each place as not served; the link sets are removed in the order
// they were installed.
void Kovan_EngineServices_Remove() {
  Kovan_Net_SetEngineServices(nullptr);
  Kovan_AudioStream_SetCutsceneQuery(nullptr);
  Kovan_LogicTypes_SetCutsceneQuery(nullptr);
  Kovan_PlaylistLink_Remove();
  Kovan_LevelTextLinks_Remove();
  Kovan_PhysicsRecordLinks_Remove();
  Kovan_LocalViewLinks_Remove();
  Kovan_GUIModelLinks_Remove();
  Kovan_GUIScreenLinks_Remove();
  Kovan_Net_InstallServerLink({});
}
