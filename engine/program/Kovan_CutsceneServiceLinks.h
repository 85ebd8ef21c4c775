#pragma once
// What cutscenes reach of the subsystems that exist: streamed soundtracks and their
// voices, sound events, the entity table and the network session, and particle effects.
// The cutscene library sits below audio, so this layer fills its service object at start
// and restores the base object (every action nothing, every question "none") at
// shutdown. The mixer, kinematic bodies, coronas, beams, fades, menus and console
// variables keep the base answers until their services are joined.

class Kovan_CutsceneServices;

void Kovan_CutsceneServices_Install();
void Kovan_CutsceneServices_Remove();
// The object installed at start.
Kovan_CutsceneServices& Kovan_CutsceneServices_Engine();
