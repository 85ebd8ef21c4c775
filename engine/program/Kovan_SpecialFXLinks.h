#pragma once
// The special effects' steps whose modules sit above the effects library: the placed
// shard objects drawn after the shard sets, and the 2D pass's letterbox bars and the
// playing cutscenes' own 2D work (their subtitles). Installed in the late init list,
// removed at shutdown.

void Kovan_SpecialFXLinks_Install();
void Kovan_SpecialFXLinks_Remove();
// True while the effects' shard, letterbox and cutscene steps reach their modules.
bool Kovan_SpecialFXLinks_Installed();
