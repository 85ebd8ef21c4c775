#pragma once
// The audio the layers above it reach through their links: the model events' dialogue
// (beside their sound events), the menu pages' sounds and music, and the cutscene actors
// that place speakers the entity map cannot, and the environment modules the module value
// table is asked by. Installed at start-up, removed at shutdown.

#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/model/Kovan_ModelServices.h"

void Kovan_AudioLinks_Install();
void Kovan_AudioLinks_Remove();
// The links installed at start.
const Kovan_GUIMenu_SoundLink& Kovan_AudioLinks_MenuLink();
bool Kovan_AudioLinks_ModelInstalled();
// The position of the cutscene actor bound to the entity; false when none is.
bool Kovan_AudioLinks_CutsceneActorPosition(uint32_t guid, Kovan_Vector3* position);
