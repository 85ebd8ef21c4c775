#pragma once
// The engine dispatcher's services that are built: the program layer sits above both the
// network library and the services, so it fills the dispatcher's table at start and
// clears it at shutdown. Services still to come keep their entries empty (the dispatcher
// takes their messages and logs once). It also fills the host's server link: area
// impulses push the physics entities, the cutscene-skipped notice is copied on by the
// router.

void Kovan_EngineServices_Install();
void Kovan_EngineServices_Remove();
