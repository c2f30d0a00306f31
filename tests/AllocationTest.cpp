// Counts heap allocations made on the rendering thread. The global operator new and, below it, the C
// library's malloc family are replaced for the whole test binary (JUCE's own containers allocate with
// malloc, not new); they only count while a test has switched counting on for its own thread.
#include "engine/SarvelEngine.h"
#include "processor/VornSarvelProcessor.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

namespace
{

thread_local bool counting = false;
thread_local long allocations = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}

} // namespace

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}
}

namespace
{

// Heap blocks go through the counted malloc above.
void* allocate (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t align)
{
    noteAllocation();
    const auto a = std::max ((std::size_t) align, sizeof (void*));
    void* p = nullptr;
    if (posix_memalign (&p, a, size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}

struct CountAllocations
{
    CountAllocations()
    {
        allocations = 0;
        counting = true;
    }
    ~CountAllocations() { counting = false; }
    long count() const { return allocations; }
};

} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

using namespace vorn::sarvel;

TEST (Allocation, CounterSeesHeapBlocks)
{
    struct Case
    {
        const char* what;
        std::function<void()> allocateSomething;
    };
    static volatile void* sink = nullptr;
    const Case cases[] = {
        { "operator new", [] { sink = new std::vector<int> (100); delete (std::vector<int>*) sink; } },
        { "juce::MidiBuffer", [] { juce::MidiBuffer grown; grown.ensureSize (1000); } },
        { "juce::AudioBuffer", [] { juce::AudioBuffer<float> b (2, 4096); sink = b.getWritePointer (0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        long counted = 0;
        {
            CountAllocations scope;
            c.allocateSomething();
            counted = scope.count();
        }
        EXPECT_GE (counted, 1);
    }
}

TEST (Allocation, EngineProcessAllocatesNothingAfterPreparation)
{
    auto engine = std::make_unique<SarvelEngine>();
    for (int i = 0; i < numParams; ++i)
        engine->values[i] = getParamSpec (i).defaultValue;
    engine->prepare (48000.0, 512);

    juce::AudioBuffer<float> out (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    long counted = 0;
    for (int block = 0; block < 50; ++block)
    {
        midi.clear();
        for (int note = 0; note < 128; ++note) // every key down and up again: the lists stay in their room
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.5f), note * 3);
        for (int note = 0; note < 128; note += 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 400 + note);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 10);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 20);
        engine->strikeRequest = 0.8f;
        const SarvelEngine::Transport t { 100.0, block * 1.07, block % 10 < 6 };

        CountAllocations scope;
        engine->process (out, midi, t);
        counted += scope.count();
    }
    EXPECT_EQ (counted, 0);
}

TEST (Allocation, ProcessBlockAllocatesNothingAfterPreparation)
{
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    struct Case
    {
        const char* what;
        int channel;
        bool programChange;
        int samples;
    };
    const Case cases[] = {
        { "omni, one piece", 0, true, 512 },
        { "listen channel and no program change, one piece", 3, false, 256 },
        { "listen channel, a block of three pieces", 3, true, 1500 },
        { "omni, no samples", 0, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.channel = c.channel;
        processor.programChange = c.programChange;
        juce::AudioBuffer<float> buffer (2, c.samples);
        juce::MidiBuffer midi;

        long counted = 0;
        for (int block = 0; block < 20; ++block)
        {
            const int span = std::max (1, c.samples);
            for (int i = 0; i < 40; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (1 + i % 4, 30 + i, 0.5f), (i * 37) % span);
            for (int i = 0; i < 40; i += 3)
                midi.addEvent (juce::MidiMessage::noteOff (1 + i % 4, 30 + i), (i * 53) % span);
            midi.addEvent (juce::MidiMessage::programChange (3, 4), 0);
            midi.addEvent (juce::MidiMessage::midiClock(), span - 1);
            processor.keyboardState.noteOn (1, 90 + block % 8, 0.7f);
            processor.keyboardState.noteOff (1, 90 + (block + 4) % 8, 0.0f);

            CountAllocations scope;
            processor.processBlock (buffer, midi);
            if (block >= 2) // the first blocks may still grow the host's MIDI buffer, as a host's own does
                counted += scope.count();
        }
        EXPECT_EQ (counted, 0);
    }
}
