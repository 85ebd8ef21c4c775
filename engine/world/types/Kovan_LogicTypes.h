#pragma once
// The level-logic entity types (counters, gates, timers, timelines, selectors, groups,
// relays): their level creators, registered with the entity dispatcher by the world
// objects' start-up and taken back at shutdown, and what they ask of the layers above.

#include <cstdint>

class Kovan_Entity;
struct Kovan_Message;

// Creators of every level-logic type id and the objectives' console commands;
// Unregister takes them back.
void Kovan_LogicTypes_Register();
void Kovan_LogicTypes_Unregister();
// The client objects of records 123 of these types (the view trigger's), for the entity
// module's client factories; null for other types.
Kovan_Entity* Kovan_LogicTypes_CreateClientFromRecord(uint16_t sourceType, Kovan_Message* message);

// Whether a cutscene plays (timers may hold then); installed by the program, which sees
// the cutscenes. Null: none plays.
void Kovan_LogicTypes_SetCutsceneQuery(bool (*isPlaying)());
bool Kovan_LogicTypes_IsCutscenePlaying();
