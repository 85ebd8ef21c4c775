#pragma once
// The console's own commands: "Clear", "Help" and "?", "ListCmds", "ListVars", "Quit",
// "FontScale", "TextBorder", "SetFont", "TimeScale" and "Run", registered at start-up;
// and the late engine commands (the packet simulator's "NetSim" family and
// "MultiThreadJobQueues"), registered once the other modules have started.

void Kovan_Console_RegisterBuiltinCommands();
void Kovan_Console_RegisterLateCommands();
