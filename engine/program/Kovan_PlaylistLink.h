#pragma once
// The dialogue playlists' view of the dialogue events (order mode, chance, cool-down,
// priority as the volume, the lines they list and each line's speaker), installed with
// the engine services and taken back with them.

void Kovan_PlaylistLink_Install();
void Kovan_PlaylistLink_Remove();
