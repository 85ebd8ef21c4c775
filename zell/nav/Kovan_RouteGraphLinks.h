#pragma once
// The route graph's answers to the world types' route links (engine/world_types/
// Kovan_RouteLinks.h): the blocking margin, nodes in a box, a node, a link and its way
// back, and link blocking, through which physics bodies block the links they stand on.

struct Kovan_WorldTypes_RouteLink;

const Kovan_WorldTypes_RouteLink& Kovan_RouteGraphLinks_Get();
void Kovan_RouteGraphLinks_Install();
void Kovan_RouteGraphLinks_Remove();
