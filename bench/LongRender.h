#pragma once

namespace vorn::tools
{

// Renders `minutes` of a dense patch (all six lines, three of them on EUCLID, MOVE 1 and 2 through the
// motion matrix, BOWL, SUB, AIR, BREAK, ECHO and SPACE) offline at 48 kHz in 512-sample blocks on this
// thread, and checks what an hour of playing must not change: the beat clock keeps to the sample count,
// EUCLID fires as often in the last minute as in the first, the last minute renders within 20 % of the
// first minute's speed (no denormal slowdown) and the level stays steady. Prints a line per ten minutes
// and the figures; returns 0 when every check holds, 1 otherwise.
int runLongRender (double minutes);

} // namespace vorn::tools
