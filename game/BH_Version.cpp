// The game layer library. The game's own units join it as they are built.
