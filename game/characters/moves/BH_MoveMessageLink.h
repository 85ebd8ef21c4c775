#pragma once
// The animation layer's messaging for the characters' moves: a move message goes to the
// character's guid through the session (the host's server actor hands it on to the
// client objects of every machine), and the session tells which machine is the server
// and which controls a character. Installed with the game's engine hooks.

void BH_MoveMessageLink_Install();
void BH_MoveMessageLink_Remove();
bool BH_MoveMessageLink_IsInstalled();
