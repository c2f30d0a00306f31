/*
 * Passes each buffer from the fuzzing engine to midiMapFile and returns zero.
 */
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vorn::fuzz::midiMapFile (data, size);
    return 0;
}
