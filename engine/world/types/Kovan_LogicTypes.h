#pragma once
// The level-logic entity types (counters, gates, timers, timelines, selectors, groups,
// relays): their level creators, registered with the entity dispatcher by the world
// objects' start-up and taken back at shutdown, and what they ask of the layers above.

// Creators of every level-logic type id and the objectives' console commands;
// Unregister takes them back.
void Kovan_LogicTypes_Register();
void Kovan_LogicTypes_Unregister();

// Whether a cutscene plays (timers may hold then); installed by the program, which sees
// the cutscenes. Null: none plays.
void Kovan_LogicTypes_SetCutsceneQuery(bool (*isPlaying)());
bool Kovan_LogicTypes_IsCutscenePlaying();
