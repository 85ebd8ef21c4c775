#pragma once
// The engine dispatcher's services that are built: the program layer sits above both the
// network library and the services, so it fills the dispatcher's table at start and
// clears it at shutdown. Services still to come keep their entries empty (the dispatcher
// takes their messages and logs once).

void Kovan_EngineServices_Install();
void Kovan_EngineServices_Remove();
