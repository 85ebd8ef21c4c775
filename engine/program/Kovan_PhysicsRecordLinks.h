#pragma once
// The replication of the physics entities' 72-byte network record (message 122): the
// record's fields for any field list that carries it, and the field list itself for the
// engine's physics types (rigid bodies, path movers), installed with the engine services
// so that the entity dispatcher finds it when the game's hooks do not answer.

#include <cstdint>

class Kovan_NetReplication_FieldList;

// Appends the record's 14 fields, in record order; false when the list is full.
bool Kovan_PhysicsServerEntity_AddNetRecordFields(Kovan_NetReplication_FieldList& list);
// For message 122: the type's field list of the record, made once; false for another message.
bool Kovan_PhysicsServerEntity_RegisterNetRecord(uint16_t messageId, uint16_t typeId);

void Kovan_PhysicsRecordLinks_Install();
void Kovan_PhysicsRecordLinks_Remove();
