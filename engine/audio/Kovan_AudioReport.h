#pragma once
// What the mix does that a run should show: the preset that comes on top of the
// priority list, the music track that starts, the subtitle of a line that starts, a
// phonon starting its event.
// One "audio: ..." line each to standard output and the console, or to a sink that
// tests install.

#include <string>

using Kovan_AudioReportSink = void (*)(const std::string& line);
void Kovan_Audio_Report(const std::string& line);
// Null restores standard error and the console.
void Kovan_Audio_SetReportSink(Kovan_AudioReportSink sink);
