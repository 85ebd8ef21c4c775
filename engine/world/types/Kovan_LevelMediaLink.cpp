/*
 * Keeps the address of the installed media table, not a copy, so the table must outlive its use.
 */
#include "engine/world/types/Kovan_LevelMediaLink.h"

namespace {

const Kovan_LevelMediaLink* g_pxLink = nullptr;

}  // namespace

void Kovan_LevelMedia_SetLink(const Kovan_LevelMediaLink* link) { g_pxLink = link; }

const Kovan_LevelMediaLink* Kovan_LevelMedia_GetLink() { return g_pxLink; }

bool Kovan_LevelMedia_HasLink() { return g_pxLink != nullptr; }
