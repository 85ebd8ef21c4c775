#pragma once
// Where messages for entities end: the server entity of a guid, the client entity named
// by a message's source (route 2), and the local player receivers. Every delivery shares
// one nesting counter: above 20 deliveries in progress a delivery is refused (counted,
// and logged once a frame). A networked machine also remembers recently deleted client
// guids for 5 to 10 seconds so late messages do not raise them again. Main thread only.

#include <cstdint>

struct Kovan_Message;
class Kovan_Entity;

inline constexpr int32_t kKovanDeliveryNestingLimit = 20;
inline constexpr float kKovanDeletedBankPeriod = 5.0f;

bool Kovan_Entity_DeliverToServerEntity(Kovan_Message* message);
bool Kovan_Entity_DeliverToClientEntity(Kovan_Message* message);
// The fallback for a message whose client object this machine lacks.
bool Kovan_Entity_HandleClientMessage(Kovan_Message* message);

// The client factories of the engine's own types, which those types install: the
// objective client of an announcement 122, the clients of records 123 (view triggers,
// info labels, composite effects) and the cutscene client of 131 and 132. Each answers
// the object it made (it takes the pending guid), or null.
struct Kovan_EntityClientFactories {
  Kovan_Entity* (*CreateObjective)(Kovan_Message* message);
  Kovan_Entity* (*CreateFromRecord)(uint16_t sourceType, Kovan_Message* message);
  Kovan_Entity* (*CreateCutscene)();
};
void Kovan_Entity_SetClientFactories(const Kovan_EntityClientFactories* factories);
// Asks the host for the entity again (message 126); 0 for guids below 1000.
int32_t Kovan_Entity_RequestResend(uint32_t guid, uint16_t type);

// The shared counter, for the player receivers' deliveries.
bool Kovan_Delivery_Enter();
void Kovan_Delivery_Leave();
int32_t Kovan_Delivery_GetDepth();
// Deliveries refused since start for nesting; the per-frame step logs new ones once.
uint32_t Kovan_Delivery_GetRefusedCount();
void Kovan_Delivery_ReportRefusals();

void Kovan_Entity_InitDeletedBanks();
void Kovan_Entity_ReleaseDeletedBanks();
void Kovan_Entity_RememberDeleted(uint32_t guid);
void Kovan_Entity_RememberDeletedIfNetworked(uint32_t guid);
bool Kovan_Entity_IsRecentlyDeleted(uint32_t guid);
// Adds the real time step; past 5 s the banks swap and the new current one is emptied.
void Kovan_Entity_StepDeletedBanks(float realSeconds);
void Kovan_Entity_ResetDeletedBanks();

// The field list of a replicated message of (message id, entity type) that has none yet:
// the game's registration first, then the registrar the engine type has, if any. The
// engine's types build their lists in the network layer, above this one: whoever fills a
// type's registrar installs it (null takes it back); false for a type id beyond the
// engine's.
using Kovan_EntityNetFieldsRegistrar = bool (*)(uint16_t messageId, uint16_t entityType);
bool Kovan_EntityTypeRegistry_SetNetFields(uint16_t entityType, Kovan_EntityNetFieldsRegistrar registrar);
bool Kovan_EntityTypeRegistry_HasNetFields(uint16_t entityType);
bool Kovan_EntityTypeRegistry_RegisterNetMessage(uint16_t messageId, uint16_t entityType);
float Kovan_EntityTypeRegistry_GetReplicationInterval(uint16_t messageId, uint16_t entityType);
