#pragma once
// Hooks on every animated instance: called last in an instance's set-up and first in its
// destructor; null until a higher layer installs one (the game's faces drop their records
// of a destroyed instance).

class Kovan_Animation_HierarchyInstance;

using Kovan_Animation_InstanceHook = void (*)(Kovan_Animation_HierarchyInstance& instance);
extern Kovan_Animation_InstanceHook Kovan_Animation_InstanceCreatedHook;
extern Kovan_Animation_InstanceHook Kovan_Animation_InstanceDestroyedHook;
