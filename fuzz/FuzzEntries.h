#pragma once

// One entry per fuzz target: each takes one input, hands it to the instrument the way the instrument meets
// such data (a file it reads, a block of bytes from the host, MIDI from a device) and checks what must hold
// afterwards. A fault aborts, through the sanitizers or through `require`. The fuzz targets in this folder
// call them from libFuzzer; tests/FuzzRegressionTest.cpp replays the inputs that once failed.

#include "processor/VornPaths.h"
#include "processor/VornSarvelProcessor.h"
#include "processor/midi/ControllerMaps.h"
#include "processor/midi/MidiMap.h"

#include "../tests/OutputBounds.h"
#include "../tests/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vorn::fuzz
{

inline void require (bool ok, const char* what)
{
    if (! ok)
    {
        std::fprintf (stderr, "vorn fuzz: %s\n", what);
        std::abort();
    }
}

//==================================================================================================
// A MIDI map that exercises every kind of link: controllers in every mode with ranges, inversion and pick-up,
// notes, NRPNs and MIDI actions, in both layers, over switches, choices, integers and real parameters.
inline juce::String richMapXml()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<MIDI_MAP version="2">
  <LINK channel="1" cc="1" param="root"/>
  <LINK channel="1" cc="2" param="spread" mode="relative-twos"/>
  <LINK channel="1" cc="3" param="a_cutoff" mode="relative-offset" min="0.2" max="0.8"/>
  <LINK channel="1" cc="4" param="a_level" mode="relative-signbit" invert="1"/>
  <LINK channel="1" cc="5" param="b_ratio" mode="14bit"/>
  <LINK channel="1" cc="7" param="out_level" pickup="1"/>
  <LINK channel="1" cc="8" param="a_on"/>
  <LINK channel="1" cc="9" param="a_source"/>
  <LINK channel="1" cc="10" param="c_steps" min="0.75" max="0.25"/>
  <LINK channel="1" cc="11" param="keys_mode"/>
  <LINK channel="1" cc="12" param="break_on"/>
  <LINK channel="1" cc="13" param="still"/>
  <LINK channel="1" cc="14" param="move1_rate" mode="14bit" pickup="1"/>
  <LINK channel="1" cc="15" param="bowl_on"/>
  <LINK channel="1" cc="16" param="sub_on"/>
  <LINK channel="1" cc="17" param="air_on"/>
  <LINK channel="1" cc="18" param="echo_on"/>
  <LINK channel="1" cc="19" param="space_on"/>
  <LINK channel="1" cc="20" action="0"/>
  <LINK channel="1" cc="21" action="1"/>
  <LINK channel="1" cc="22" action="2"/>
  <LINK channel="1" cc="23" action="3"/>
  <LINK channel="1" cc="24" action="4"/>
  <LINK channel="2" cc="1" param="hush"/>
  <LINK channel="16" cc="127" param="f_cutoff" mode="relative-twos" pickup="1"/>
  <NOTES>
    <LINK channel="1" cc="36" param="d_on"/>
    <LINK channel="1" cc="37" param="e_play"/>
    <LINK channel="10" cc="38" action="0"/>
  </NOTES>
  <NRPNS>
    <LINK channel="1" cc="0" param="surf_tarnish"/>
    <LINK channel="1" cc="16383" param="surf_distance" mode="14bit"/>
    <LINK channel="3" cc="200" param="bowl_modes" mode="relative-twos"/>
  </NRPNS>
  <CONTROLLER_MAP name="FUZZ PAD">
    <LINK channel="1" cc="1" param="fine"/>
    <LINK channel="1" cc="30" param="b_level" mode="relative-offset"/>
    <LINK channel="1" cc="40" param="c_on" source="note"/>
    <LINK channel="4" cc="1000" param="bowl_level" source="nrpn" mode="14bit"/>
    <LINK channel="1" cc="31" action="1"/>
  </CONTROLLER_MAP>
</MIDI_MAP>
)";
}

//==================================================================================================
// The 318 host parameters as the processor makes them, for a MIDI map of its own.
struct MapRig
{
    MapRig()
    {
        for (int i = 0; i < vorn::sarvel::numParams; ++i)
        {
            owned.push_back (VornSarvelProcessor::makeParameter (vorn::sarvel::getParamSpec (i)));
            pointers.push_back (owned.back().get());
        }
        map = std::make_unique<vorn::MidiMap> (pointers, "VORN SARVEL");
        copy = std::make_unique<vorn::MidiMap> (pointers, "VORN SARVEL");
        map->persist = copy->persist = false;
        map->setJobs (vorn::frontPanelJobs());
    }

    void resetParameters()
    {
        for (int i = 0; i < vorn::sarvel::numParams; ++i)
            owned[(size_t) i]->setValue (owned[(size_t) i]->getDefaultValue());
    }

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
    std::vector<juce::RangedAudioParameter*> pointers;
    std::unique_ptr<vorn::MidiMap> map, copy;
};

// HOME points at a scratch folder for the rest of the process before the first rig is made, so every file
// the instrument reads or writes lands there; the folder is removed at exit. The rigs below are made on
// first use and never destroyed: static destruction would tear the framework down under them.
inline void useScratchHome()
{
    static TempHome* home = nullptr;
    if (home == nullptr)
    {
        home = new TempHome();
        static const juce::File folder = home->folder;
        std::atexit ([] { folder.deleteRecursively(); });
    }
}

inline MapRig& mapRig()
{
    useScratchHome();
    static auto* rig = new MapRig();
    return *rig;
}

// MIDI that walks through every link of richMapXml() and some controls it does not link.
inline juce::MidiBuffer linkWalk()
{
    juce::MidiBuffer midi;
    int t = 0;
    for (int channel : { 1, 2, 3, 4, 10, 16 })
    {
        for (int cc : { 1, 2, 3, 4, 5, 37, 7, 8, 9, 10, 11, 14, 30, 63, 127 })
            for (int value : { 0, 1, 63, 64, 65, 127 })
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), t++);
        for (int note : { 36, 37, 38, 40 })
        {
            midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), t++);
            midi.addEvent (juce::MidiMessage::noteOff (channel, note), t++);
        }
        for (int number : { 0, 127, 200, 1000, 16383 })
        {
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 99, number >> 7), t++);
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 98, number & 127), t++);
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 6, 100), t++);
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 38, 5), t++);
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 96, 1), t++);
        }
    }
    return midi;
}

// What must hold of any map after any read: links within their ranges, the NRPN count current, and the
// tree it writes read back into a fresh map giving the same tree again.
inline void checkMap (vorn::MidiMap& map, vorn::MidiMap& copy)
{
    using vorn::MidiMap;
    const auto links = map.getLinks();
    int nrpn = 0;
    for (const auto& link : links)
    {
        require (link.channel >= 1 && link.channel <= 16, "link channel out of range");
        require (link.number >= 0 && link.number <= (link.source == MidiMap::Source::nrpn ? 16383 : 127),
                 "link number out of range");
        require ((link.target >= 0 && link.target < vorn::sarvel::numParams) || link.target >= MidiMap::actionBase,
                 "link target out of range");
        require (link.min >= 0.0f && link.min <= 1.0f && link.max >= 0.0f && link.max <= 1.0f,
                 "link range outside 0..1");
        nrpn += link.source == MidiMap::Source::nrpn ? 1 : 0;
    }
    require (map.nrpnLinkCount.load() == map.countNrpnLinks(), "NRPN count stale");
    require (nrpn == map.countNrpnLinks(), "NRPN count differs from the links");

    const auto tree = map.toTree();
    auto xml = tree.createXml();
    require (xml != nullptr, "map writes no XML");
    auto reread = juce::parseXML (xml->toString());
    require (reread != nullptr, "the map's own XML does not parse");
    copy.fromTree (juce::ValueTree::fromXml (*reread), false);
    require (copy.toTree().isEquivalentTo (tree), "map changes when its own tree is read back");
}

// The MIDI Map file: the input is the text of "MIDI Map.xml", read as the processor reads it at start.
inline void midiMapFile (const uint8_t* data, size_t size)
{
    auto& rig = mapRig();
    const auto file = vorn::paths::midiMapFile();
    file.getParentDirectory().createDirectory();
    require (file.replaceWithData (data, size), "cannot write the map file");

    rig.map->fromTree (juce::ValueTree ("MIDI_MAP"), false);
    rig.map->loadDefault();
    checkMap (*rig.map, *rig.copy);

    rig.resetParameters();
    rig.map->dispatch (linkWalk());
}

// The controller-map loader: the input is a "*.vornmap" file in the controllers folder, found and loaded
// as the MIDI links menu finds and loads one.
inline void controllerMap (const uint8_t* data, size_t size)
{
    auto& rig = mapRig();
    const auto folder = vorn::MidiMap::controllersFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile ("fuzz.vornmap");
    require (file.replaceWithData (data, size), "cannot write the controller map");

    rig.map->fromTree (juce::ValueTree ("MIDI_MAP"), false);
    const auto found = rig.map->findControllerMaps();
    require (found.size() <= 1, "more maps found than written");

    const auto result = rig.map->loadControllerMapFile (file);
    require (result.linked >= 0 && result.skipped >= 0, "negative counts");
    require (result.ok == (result.linked > 0), "ok disagrees with the count");
    const auto links = rig.map->getLinks();
    const auto inLayer = std::count_if (links.begin(), links.end(), [] (const auto& l) { return l.fromMap; });
    require (! result.ok || inLayer == result.linked, "linked differs from the layer");
    require (result.message.isNotEmpty(), "no message");
    checkMap (*rig.map, *rig.copy);

    rig.resetParameters();
    rig.map->dispatch (linkWalk());
}

//==================================================================================================
// A processor prepared at 48 kHz in 512-sample blocks, with the rich map loaded; `reset` brings it back
// to that state before each input, so an input's effect never depends on the inputs before it.
struct ProcessorRig
{
    ProcessorRig()
    {
        mapTree = juce::ValueTree::fromXml (*juce::parseXML (richMapXml()));
        buffer.setSize (2, 4096);
        midi.ensureSize (8192);
        reset();
    }

    void reset()
    {
        for (int i = 0; i < vorn::sarvel::numParams; ++i)
        {
            auto* p = processor.params[(size_t) i];
            if (p->getValue() != p->getDefaultValue())
                p->setValueNotifyingHost (p->getDefaultValue());
        }
        processor.clearStepLocks (-1);
        processor.pushStepLocks();
        (void) processor.apvts.copyState(); // writes the values into the tree before the history goes
        processor.undoManager.clearUndoHistory();
        processor.presetName = "INIT";
        processor.program = 0;
        processor.factory = -1;
        processor.valuesBeforeRandom.reset();
        processor.comparing = false;
        processor.channel = 0;
        processor.programChange = true;
        processor.midiMap->cancelLearn();
        processor.midiMap->fromTree (mapTree, false);
        processor.prepareToPlay (48000.0, 512);
    }

    // Every parameter finite and within its range, every step lock the engine holds within its range.
    void checkValues() const
    {
        for (int i = 0; i < vorn::sarvel::numParams; ++i)
        {
            const auto& spec = vorn::sarvel::getParamSpec (i);
            const float v = processor.raw[(size_t) i]->load();
            require (std::isfinite (v) && v >= spec.min && v <= spec.max, "parameter outside its range");
        }
        for (int line = 0; line < vorn::sarvel::numLines; ++line)
            for (int step = 0; step < 32; ++step)
            {
                const float level = processor.engine.stepLevel[line][step].load();
                require (std::isfinite (level) && level >= 0.0f && level <= 1.0f, "step lock level outside 0..1");
                require (std::abs (processor.engine.stepRatio[line][step].load()) <= 64, "step shift out of range");
            }
    }

    // One host block of n samples with `midi`, checked.
    void render (int n)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, n);
        processor.processBlock (view, midi);
        midi.clear();
        const char* fault = vorn::test::outputFault (view, n);
        require (fault == nullptr, fault != nullptr ? fault : "");
    }

    // Blocks with no MIDI, as the host plays on after the input, and the message thread's service between.
    void playOn (int blocks)
    {
        static_cast<juce::Timer&> (processor).timerCallback();
        for (int b = 0; b < blocks; ++b)
            render (512);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    juce::ValueTree mapTree;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

inline ProcessorRig& processorRig()
{
    useScratchHome();
    static auto* rig = new ProcessorRig();
    return *rig;
}

// MIDI bytes from the host. The input is read as:
//   byte 0: listen channel (value % 17, 0 = all); bit 7 of byte 1: program changes off; byte 1 otherwise
//           picks a learn to start before the MIDI: 0 none, else target (value - 1) % 318 + (value > 64 ?
//           an action : a parameter) — see below;
//   then a stream of records:
//     0xFF n      ends the current block, which has n x 8 samples (0 gives a block of no samples);
//     0xFE n ...  one event of n + 1 bytes (long messages: SysEx and anything the host might pass);
//     h ...       one event of (h & 3) + 1 bytes, (h >> 2) samples after the previous event.
// Events fall inside their block (positions beyond its end are held at its last sample). At most 64
// blocks; MIDI left over after the last marker goes into a final block of 256 samples.
inline void midiDispatch (const uint8_t* data, size_t size)
{
    auto& rig = processorRig();
    rig.reset();

    size_t i = 0;
    auto next = [&]() -> int { return i < size ? data[i++] : 0; };
    if (size >= 2)
    {
        rig.processor.channel = next() % 17;
        const int learn = next();
        rig.processor.programChange = (learn & 0x80) == 0;
        const int pick = learn & 0x7F;
        if (pick > 0)
            rig.processor.midiMap->startLearn (pick > 64 ? vorn::MidiMap::actionBase + pick % 5
                                                         : (pick * 5) % vorn::sarvel::numParams);
    }

    struct Pending
    {
        int offset;
        int length;
        int time;
    };
    std::vector<Pending> events;
    int time = 0, blocks = 0;

    auto flush = [&] (int n)
    {
        for (const auto& e : events)
            rig.midi.addEvent (data + e.offset, e.length, std::min (e.time, std::max (0, n - 1)));
        events.clear();
        time = 0;
        rig.render (n);
        ++blocks;
    };

    while (i < size && blocks < 64)
    {
        const int h = next();
        if (h == 0xFF)
        {
            flush (next() * 8);
            continue;
        }
        int length = 0;
        if (h == 0xFE)
        {
            length = next() + 1;
        }
        else
        {
            length = (h & 3) + 1;
            time += h >> 2;
        }
        length = (int) std::min ((size_t) length, size - i);
        if (length > 0)
            events.push_back ({ (int) i, length, time });
        i += (size_t) length;
    }
    if (! events.empty() && blocks < 64)
        flush (256);

    rig.playOn (4);
    rig.processor.midiMap->cancelLearn();
}

// The saved state: the input is the block of bytes the host hands back to setStateInformation.
inline void stateRestore (const uint8_t* data, size_t size)
{
    auto& rig = processorRig();
    rig.reset();
    rig.processor.setStateInformation (data, (int) std::min (size, (size_t) INT32_MAX));
    rig.checkValues();
    const int channel = rig.processor.channel.load();
    require (channel >= 0 && channel <= 16, "listen channel out of range");
    const int out = rig.processor.outChannel.load();
    require (out >= 1 && out <= 16, "out channel out of range");
    checkMap (*rig.processor.midiMap, *mapRig().copy);

    // Whatever was restored plays, and saves again.
    rig.processor.prepareToPlay (48000.0, 512);
    rig.playOn (4);
    juce::MemoryBlock saved;
    rig.processor.getStateInformation (saved);
}

// The user preset reader: the input is a "*.vornsarvel" file in the preset folder, loaded as the preset
// menu loads one. A preset that loads is one undo step: undoing it brings back the sound before it.
inline void userPreset (const uint8_t* data, size_t size)
{
    auto& rig = processorRig();
    rig.reset();
    auto& processor = rig.processor;
    const auto file = VornSarvelProcessor::getUserPresetFile ("FUZZ");
    file.getParentDirectory().createDirectory();
    require (file.replaceWithData (data, size), "cannot write the preset file");

    const auto before = processor.currentValues();
    if (processor.loadUserPreset (file))
    {
        require (processor.presetName == "FUZZ", "the preset does not take its file's name");
        rig.checkValues();
        rig.playOn (2);

        // Saved again and read back, the sound stays as it is (to the parameters' own rounding).
        const auto loaded = processor.currentValues();
        const auto again = file.getSiblingFile ("FUZZ AGAIN.vornsarvel");
        require (processor.saveUserPreset (again).wasOk(), "the loaded preset cannot be saved");
        require (processor.loadUserPreset (again), "a saved preset does not load");
        const auto reloaded = processor.currentValues();
        for (int i = 0; i < vorn::sarvel::numParams; ++i)
        {
            const auto& spec = vorn::sarvel::getParamSpec (i);
            require (std::abs (reloaded[(size_t) i] - loaded[(size_t) i]) <= 1.0e-4f * (spec.max - spec.min),
                     "a saved preset reads back another sound");
        }

        processor.undoManager.undo();
        processor.undoManager.undo();
        const auto undone = processor.currentValues();
        for (int i = 0; i < vorn::sarvel::numParams; ++i)
        {
            const auto& spec = vorn::sarvel::getParamSpec (i);
            require (std::abs (undone[(size_t) i] - before[(size_t) i]) <= 1.0e-4f * (spec.max - spec.min),
                     "undoing the preset loads leaves another sound");
        }
    }
    else
    {
        require (processor.currentValues() == before, "a preset that did not load changed the sound");
    }
    rig.checkValues();
    rig.playOn (2);
}

} // namespace vorn::fuzz
