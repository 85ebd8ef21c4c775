#pragma once
// Problems of menu content (a page stopped at a record it cannot read, a page refused by
// a full table, a refused text-table path): reported to standard error and the console,
// or to a sink that tests install, and counted.

#include <cstdint>
#include <string>

using Kovan_GUIMenu_LogSink = void (*)(const std::string& line);
void Kovan_GUIMenu_Log(const std::string& line);
void Kovan_GUIMenu_SetLogSink(Kovan_GUIMenu_LogSink sink);
int32_t Kovan_GUIMenu_GetLogCount();
// What the menus are doing, not a problem (a menu movie opened, the rows a list filled):
// one line to standard output and the console, not counted and never to the sink.
void Kovan_GUIMenu_Inform(const std::string& line);
