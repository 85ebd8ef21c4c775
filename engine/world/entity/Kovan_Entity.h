#pragma once
// Entity lifetime calls made by the program's spine. The entity lists and maps join this
// unit with the world subsystem.

// Deletes every entity (server and client) and empties the entity lists and update
// tables; called at program end. No entity type exists yet, so there is nothing to
// delete.
void Kovan_Entity_TeardownAll();
