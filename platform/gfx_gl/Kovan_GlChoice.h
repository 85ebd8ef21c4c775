#pragma once
// Which device draws, chosen once at start-up: "-gfx software" or "-gfx gl" on the command
// line, else the setting of the same name (KOVAN_GFX=software or gl in the environment);
// without either, the software device (the card's level frame does not yet match it: see
// the README). Where OpenGL is asked for and no 3.3 core context can be made, the software
// device draws and one line on standard error says why; where it draws, one line says so. The card backend then lives on the thread
// that started it until Kovan_GlChoice_Stop.

#include <string>

enum class Kovan_GfxChoice { Default, Software, OpenGl };

// The choice the arguments make ("-gfx" followed by "software" or "gl", in any letter case),
// else the setting's; Default without either. An unknown value is reported on standard
// error and taken as Default.
Kovan_GfxChoice Kovan_GlChoice_FromArguments(int argc, const char* const* argv);

// Starts the card backend where the choice asks for it; true when it draws. `line`, when
// given, receives the line printed on a fall-back.
bool Kovan_GlChoice_Start(Kovan_GfxChoice choice, std::string* line = nullptr);
// Reads every card copy back, detaches the backend and ends its context; safe when none started.
void Kovan_GlChoice_Stop();
