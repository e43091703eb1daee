#pragma once

// The sampling of the drawing's curves, in the entity's own coordinates.

// The sweep (radians) of an arc from _start to _end counter-clockwise: the end less the start,
// each first brought into 0..2 pi, plus a turn when the start lies after the end.
double DwgArcSweep(double _start, double _end);
