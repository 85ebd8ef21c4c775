#pragma once
// The entity types through which a level speaks to the player and to the console (the
// console variable entity, the debug message trigger, the dialogue playlist): their level creators on both
// sides and the console's rebind hook, installed by the world objects' start-up (which
// also empties the on-screen text queue and turns the debug messages' switch off) and
// taken back at shutdown.

void Kovan_LevelTextTypes_Register();
void Kovan_LevelTextTypes_Unregister();
