#pragma once
// The sample's tuning of the options and effects: the surface effects the sample level's
// tables name (ids 11 and 12), the PC vibration sets of the scripted rumble ("Message")
// and a shot, and the player's heart-rate tuning; and the "Menu" texts of key names,
// action names and a tutorial hint whose sprint glyph becomes the bound key.

#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"

std::vector<Kovan_PropertyCategoryDesc> Kovan_SampleOptions_Tuning();
std::vector<Kovan_HashedTextDesc> Kovan_SampleOptions_MenuTexts();
