// zorble-sim: the game's frame loop driven by a key script, writing a trace.
