#pragma once

#include "processor/midi/MidiMap.h"

#include <vector>

namespace vorn
{

// The instrument's front-panel jobs, in the order the product description file lists them: the sixteen
// main knobs, the seven section switches, then the named functions. Controller maps assign their controls
// to these names.
std::vector<MidiMap::Job> frontPanelJobs();

// A controller map larger than this is refused unread: a real one is a few kilobytes, and parsing a huge
// file would stall the message thread.
constexpr juce::int64 maxControllerMapBytes = 4 * 1024 * 1024;

// The controller-map search looks at no more entries (files and folders) than this below the folder.
constexpr int maxControllerFolderEntries = 10000;

// JSON nested deeper than this is refused unparsed: the framework's parser recurses once per level.
constexpr int maxControllerMapDepth = 256;

} // namespace vorn
