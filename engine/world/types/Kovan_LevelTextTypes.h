#pragma once
// The entity types through which a level speaks to the player and to the console (the
// console variable entity): their level creators on both sides and the console's rebind
// hook, installed by the world objects' start-up and taken back at shutdown.

void Kovan_LevelTextTypes_Register();
void Kovan_LevelTextTypes_Unregister();
