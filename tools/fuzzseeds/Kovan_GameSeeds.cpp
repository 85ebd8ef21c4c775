/*
 * Writes the game's objects, chunks and network payloads from descriptions that set a few telling
 * fields and leave the others at their defaults. Except for the chunk stream, a seed is one
 * selector byte followed by the writer's bytes, joined by Prefixed. The selectors belong to one
 * target each, so the same number means different things in different functions. Where an object
 * has several versions, a loop emits one seed per version with the number in its name.
 */
#include "tools/fuzzseeds/Kovan_GameSeeds.h"

#include <string>

#include "tools/chunks/Kovan_EffectRecordWriter.h"
#include "tools/chunks/Kovan_GameChunkWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/chunks/Kovan_LightFixtureRecordWriter.h"

namespace {

// An empty rest is allowed and leaves a seed of one byte.
Kovan_Bytes Prefixed(uint8_t first, const Kovan_Bytes& rest) {
  Kovan_ByteWriter bytes;
  bytes.U8(first).Raw(rest);
  return bytes.Bytes();
}

// The part that most of the object records embed. Health equals its maximum of 10, so the object
// starts undamaged, and one multiplier entry keeps that list from being empty.
Kovan_ServerObjectRecordDesc Server(uint32_t version) {
  Kovan_ServerObjectRecordDesc server;
  server.m_uVersion = version;
  server.m_xPhysics.m_fHealth = 10.0f;
  server.m_xPhysics.m_fMaxHealth = 10.0f;
  server.m_xPhysics.m_uObjectFlags = 1;
  server.m_uProxyCount = 2;
  server.m_axMultipliers = {{0x1234, 2.0f}};
  return server;
}

}  // namespace

// The first byte picks the class: 0 the physics object, 1 the pickup, 2 the state-model
// object, 3 the destructible, 4 the strike, 5 the switch, 6 the door, 7 the grenade, 8 the lamp.
Kovan_SeedFiles Kovan_GameSeeds_Records() {
  Kovan_SeedFiles seeds;
  // Here the server part's own version varies. The records below hold it at 10 and vary the
  // version of the outer record, so a seed changes one layout at a time.
  for (uint32_t version : {3u, 6u, 10u}) {
    seeds.push_back({"physics" + std::to_string(version),
                     Prefixed(0, Kovan_PhysicsObjectRecord_Write({}, Server(version)))});
  }
  Kovan_PickupRecordDesc pickup;
  pickup.m_xServer = Server(10);
  pickup.m_uItemHash = 0x1111;
  seeds.push_back({"pickup", Prefixed(1, Kovan_PickupRecord_Write(pickup))});
  for (uint32_t version : {0u, 1u}) {
    Kovan_StateModelRecordDesc stateModel;
    stateModel.m_uVersion = version;
    stateModel.m_xServer = Server(10);
    stateModel.m_iState = 1;
    seeds.push_back(
        {"statemodel" + std::to_string(version), Prefixed(2, Kovan_StateModelRecord_Write(stateModel))});
  }
  for (uint32_t version : {0u, 1u, 2u, 3u}) {
    Kovan_DestructibleRecordDesc destructible;
    destructible.m_uVersion = version;
    destructible.m_xServer = Server(10);
    // One entry away from the start of both dimensions, so that rows and columns cannot be swapped
    // unnoticed.
    destructible.m_auForms[1][1] = 0x2222;
    seeds.push_back({"destructible" + std::to_string(version),
                     Prefixed(3, Kovan_DestructibleRecord_Write(destructible))});
  }
  for (int32_t version : {0, 1, 2, 3}) {
    Kovan_ExplosionStrikeRecordDesc strike;
    strike.m_iVersion = version;
    strike.m_iShots = 2;
    strike.m_bWarning = true;
    // Version 3 gets a mask with bits 1 and 2, the earlier versions one with bits 4 to 7: version
    // 2 writes 0x00F0, version 3 writes 6.
    strike.m_uMask = version == 3 ? 6 : 0x00F0;
    seeds.push_back(
        {"strike" + std::to_string(version), Prefixed(4, Kovan_ExplosionStrikeRecord_Write(strike))});
  }
  for (uint32_t version : {1u, 2u}) {
    Kovan_SwitchRecordDesc lever;
    lever.m_uVersion = version;
    lever.m_xServer = Server(10);
    lever.m_uFlags = 0x10F;
    seeds.push_back({"switch" + std::to_string(version), Prefixed(5, Kovan_SwitchRecord_Write(lever))});
  }
  Kovan_DoorRecordDesc door;
  door.m_axAnimations = {{1, 2}, {3, 4}, {5, 6}};
  door.m_uDoorFlags = 0x14;
  door.m_xServer = Server(10);
  seeds.push_back({"door", Prefixed(6, Kovan_DoorRecord_Write(door))});
  seeds.push_back({"grenade", Prefixed(7, Kovan_GrenadeRecord_Write(Server(10), true))});
  for (uint32_t version : {3u, 4u, 5u, 6u}) {
    Kovan_LightFixtureRecordDesc lamp;
    lamp.m_uVersion = version;
    // Version 3 goes out without a light, versions 4 to 6 with one.
    lamp.m_bHasLight = version >= 4;
    lamp.m_uBrokenModel = 0x3333;
    lamp.m_xServer = Server(10);
    seeds.push_back({"lamp" + std::to_string(version), Prefixed(8, Kovan_LightFixtureRecord_Write(lamp))});
  }
  return seeds;
}

// One stream with a chunk of each of five kinds, so a single seed leads a reader through all of
// them in turn.
Kovan_SeedFiles Kovan_GameSeeds_Chunks() {
  Kovan_ChunkWriter chunks;
  Kovan_AllianceChunk_Add(chunks, 1, {1, 2, 3, 4, 5});
  Kovan_SurfaceEffectChunk_Add(chunks, 3, {{1, 2, 3}}, {{4, 5, 6}});
  Kovan_WaypointChunk_Add(chunks, 2, {1, 2, 3, 4});
  Kovan_WeatherDesc weather;
  weather.m_asTextures[0] = "rain";
  weather.m_uFogColour = 0x00FF8000;
  Kovan_WeatherChunk_Add(chunks, weather);
  // The second room has an empty list, the first one three entries.
  Kovan_MapRoomChunk_Add(
      chunks, 1, {Kovan_MapRoomDesc{{1, 2, 3}, "Hall", "", 0, 0}, Kovan_MapRoomDesc{{}, "Far", "", 10, 0}});
  return {{"all", chunks.Finish()}};
}

// The first byte: 0 a damage request, 1 a damage outcome, 2 a health to set.
namespace {

// A shot from beside the fuzzed object straight at it, and one naming it as its known hit.
Kovan_ShotPayloadDesc Shot() {
  // Only the x of the origin is set, three units to the negative side; the rest of the shot comes
  // from the description's defaults.
  Kovan_ShotPayloadDesc shot;
  shot.m_afOrigin[0] = -3.0f;
  return shot;
}

Kovan_ShotPayloadDesc KnownHitShot() {
  Kovan_ShotPayloadDesc shot = Shot();
  // The same number that the request and the outcome below use for their object, so these seeds
  // agree on whom they hit.
  shot.m_uKnownHit = 150000;
  return shot;
}

}  // namespace

Kovan_SeedFiles Kovan_GameSeeds_DamagePayloads() {
  Kovan_DamagePayloadDesc request;
  request.m_uTarget = 150000;
  request.m_fAmount = 5.0f;
  request.m_afDirection[0] = 1.0f;
  request.m_fPush = 2.0f;
  Kovan_DamageEventPayloadDesc outcome;
  outcome.m_uVictim = 150000;
  outcome.m_fAmount = 5.0f;
  // Besides 0 to 2, the selectors here are 5 for a shot, with or without a known hit, 6 for a
  // blast and 7 for a passive payload.
  return {{"request", Prefixed(0, Kovan_DamageRequestPayload_Write(request))},
          {"outcome", Prefixed(1, Kovan_DamageEventPayload_Write(outcome))},
          {"health", Prefixed(2, Kovan_SetHealthPayload_Write(3.0f))},
          {"shot", Prefixed(5, Kovan_ShotPayload_Write(Shot()))},
          {"knownhit", Prefixed(5, Kovan_ShotPayload_Write(KnownHitShot()))},
          {"blast", Prefixed(6, Kovan_BlastPayload_Write({}))},
          {"passive", Prefixed(7, Kovan_PassivePayload_Write({}, {1, 2, 3, 4, 5}, 0xDEADBEEF))}};
}

Kovan_SeedFiles Kovan_GameSeeds_ThrowPayloads() {
  Kovan_LaunchPayloadDesc thrown;
  thrown.m_fFuse = 0.05f;
  thrown.m_bUseFuse = true;
  // Copied before the two flags change, so it keeps the fuse and differs from the thrown one only
  // in being attached.
  Kovan_LaunchPayloadDesc attached = thrown;
  attached.m_bThrow = false;
  attached.m_bAttach = true;
  Kovan_ByteWriter open;
  open.U32(0);
  // Parentheses give 108 zero bytes; braces would give a vector of just two bytes. One byte is
  // then set to 1, so the record is not blank throughout.
  Kovan_Bytes record(108, 0);
  record[92] = 1;
  return {{"projectile", Prefixed(0, Kovan_LaunchPayload_Write(thrown))},
          {"grenade", Prefixed(1, Kovan_LaunchPayload_Write(thrown))},
          {"attached", Prefixed(1, Kovan_LaunchPayload_Write(attached))},
          {"door", Prefixed(2, open.Bytes())},
          {"removed", Prefixed(3, record)}};
}

Kovan_SeedFiles Kovan_GameSeeds_EffectMessages() {
  Kovan_SurfaceImpactDesc impact;
  impact.m_uImpactKind = 2;
  impact.m_uMaterial = 0x1234;
  // The same payload type as the damage outcome, sent here under selector 4 and with the hit
  // point, normal and bone filled in.
  Kovan_DamageEventPayloadDesc struck;
  struck.m_uAttacker = 44;
  struck.m_uVictim = 150000;
  struck.m_afHit[1] = 1.0f;
  struck.m_afNormal[2] = 1.0f;
  struck.m_iBone = 3;
  return {{"rumble",
           Prefixed(0, Kovan_ScriptedVibrationRecord_Write({1.0f, 0.0f, 2.0f}, {0.5f, 0.5f, 1.0f}, 1, 2))},
          {"impact", Prefixed(1, Kovan_SurfaceImpactRecord_Write(impact))},
          {"sphere", Prefixed(2, Kovan_FoliageSphereRecord_Write({1.0f, 0.0f, 0.0f}, 1.5f))},
          {"segment", Prefixed(3, Kovan_FoliageSegmentRecord_Write({-3.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}))},
          {"struck", Prefixed(4, Kovan_DamageEventPayload_Write(struck))}};
}
