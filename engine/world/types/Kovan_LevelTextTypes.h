#pragma once
// The entity types through which a level speaks to the player and to the console (the
// console variable entity, the debug message trigger, the info label, the dialogue
// playlist): their level creators on both sides and the console's rebind hook, installed
// by the world objects' start-up (which also empties the on-screen text queues and turns
// the debug messages' switch off) and taken back at shutdown.

#include <cstdint>

class Kovan_Entity;
struct Kovan_Message;

void Kovan_LevelTextTypes_Register();
void Kovan_LevelTextTypes_Unregister();
// The client objects of records 123 of these types (the info label's), for the entity
// module's client factories; null for other types.
Kovan_Entity* Kovan_LevelText_CreateClientFromRecord(uint16_t sourceType, Kovan_Message* message);
