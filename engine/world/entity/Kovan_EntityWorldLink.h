#pragma once
// The entity module's side of the chunk dispatcher's entity functions: which worlds this
// machine has, what exists under a guid, the guid counter and resend requests. Before a
// session starts the machine counts as its own host with a client side, as in single
// player.

void Kovan_Entity_InstallWorldLink();
void Kovan_Entity_RemoveWorldLink();
