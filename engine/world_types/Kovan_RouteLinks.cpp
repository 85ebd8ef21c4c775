/*
 * Holds the installed route table by pointer without copying it, so the table must outlive its
 * use.
 */
#include "engine/world_types/Kovan_RouteLinks.h"

namespace {

const Kovan_WorldTypes_RouteLink* g_pxRouteLink = nullptr;

}  // namespace

void Kovan_RouteLinks_Install(const Kovan_WorldTypes_RouteLink* link) { g_pxRouteLink = link; }

const Kovan_WorldTypes_RouteLink* Kovan_RouteLinks_Get() { return g_pxRouteLink; }
