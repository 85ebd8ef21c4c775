#pragma once
// The model layer's composite effects, made from the effects' composite definitions: a
// model's composite-effect attachment grows the tree of its template, hands it its
// parameters, places and moves it with the marker, updates it and asks it for its
// spheres and ray hits. The tree's counts stand for the effect's summary.

struct Kovan_Model_EffectsLink;

void Kovan_CompositeModelLinks_Fill(Kovan_Model_EffectsLink& link);
