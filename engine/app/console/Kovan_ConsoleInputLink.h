#pragma once
// The console's keys from this program's input layer: the navigation keys newly pressed
// this frame (the editing and scrolling keys the line editor knows), then the window's
// typed characters, and the key levels for its Control chords. The game installs this
// with its toggle, may-open and may-close hooks; removing it restores the defaults.

void Kovan_Console_LinkInput();
void Kovan_Console_UnlinkInput();
