#pragma once

// The program's own dlopen (IcuProbeFilter.cpp) answers the embedded Firebird engine's probing
// for ICU versions other than the one already in the process. On by default; the start-up
// benchmark turns it off to measure the difference.
void setIcuProbeFilterEnabled(bool enabled);
