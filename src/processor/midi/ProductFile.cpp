// The front-panel jobs and the product description file "<product>.json", which tells controller-map
// authors every parameter id with its kind and every job name with what it drives.

#include "processor/midi/ControllerMaps.h"

#include "processor/SafeFiles.h"
#include "processor/VornPaths.h"

#include "catalogue/SarvelParams.h"

namespace vorn
{

std::vector<MidiMap::Job> frontPanelJobs()
{
    using namespace vorn::sarvel;
    constexpr int action = MidiMap::actionBase;

    std::vector<MidiMap::Job> jobs;
    const int mainKnobs[] = { root,        spread,   surf_beat, surf_density, surf_tarnish, surf_distance,
                              space_mix,   echo_mix, air_level, sub_level,    glide,        bowl_level,
                              space_decay, out_tilt, out_width, out_level };
    for (int i = 0; i < (int) std::size (mainKnobs); ++i)
        jobs.push_back ({ "MAIN " + juce::String (i + 1), mainKnobs[i] });

    const int switches[] = { space_on, echo_on, break_on, bowl_on, air_on, sub_on, eq_on };
    for (int i = 0; i < (int) std::size (switches); ++i)
        jobs.push_back ({ "SWITCH " + juce::String (i + 1), switches[i] });

    // Several names may drive one target; each is a job of its own.
    const MidiMap::Job named[] = { { "LEVEL", out_level },
                                   { "RANDOM", action + 0 },
                                   { "NEXT PRESET", action + 1 },
                                   { "PREVIOUS PRESET", action + 2 },
                                   { "HIELO", still },
                                   { "FREEZE", still },
                                   { "STILL", still },
                                   { "HUSH", hush },
                                   { "UNDO", action + 3 },
                                   { "REDO", action + 4 } };
    jobs.insert (jobs.end(), std::begin (named), std::end (named));
    return jobs;
}

//==================================================================================================
void MidiMap::setJobs (std::vector<Job> newJobs)
{
    for (auto& job : newJobs)
        job.name = job.name.trim().toUpperCase();
    jobs = std::move (newJobs);

    if (persist)
        writeProductFile();
}

int MidiMap::findJob (const juce::String& name) const
{
    const auto wanted = name.trim().toUpperCase();
    for (const auto& job : jobs)
        if (job.name == wanted)
            return job.target;
    return -1;
}

juce::File MidiMap::productFile() const
{
    const auto folder = controllersFolder();
    if (folder == juce::File() || product.isEmpty())
        return {};
    return folder.getChildFile ("Products").getChildFile (product + ".json");
}

namespace
{

// "switch" for on/off parameters and two-way choices, "steps" for other choices, "knob" for the rest
// (integers count as continuous here: none of them has only two values).
const char* kindOf (const juce::RangedAudioParameter& p)
{
    if (p.isBoolean() || p.getNumSteps() == 2)
        return "switch";
    return p.isDiscrete() ? "steps" : "knob";
}

} // namespace

juce::Result MidiMap::writeProductFile() const
{
    if (! persist)
        return juce::Result::ok();

    juce::Array<juce::var> paramList;
    for (auto* p : params)
    {
        if (p == nullptr)
            continue;
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("id", p->paramID);
        entry->setProperty ("name", p->getName (64));
        entry->setProperty ("kind", kindOf (*p));
        paramList.add (juce::var (entry));
    }

    juce::Array<juce::var> frontPanel;
    for (const auto& job : jobs)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("job", job.name);
        if (job.target >= actionBase)
            entry->setProperty ("action", job.target - actionBase);
        else if (auto* p = parameterFor (job.target))
            entry->setProperty ("param", p->paramID);
        frontPanel.add (juce::var (entry));
    }

    auto* top = new juce::DynamicObject();
    top->setProperty ("vornproduct", 1);
    top->setProperty ("product", product);
    top->setProperty ("params", paramList);
    top->setProperty ("frontPanel", frontPanel);

    // The framework's multi-line form already ends its lines with CR LF, which is how the file is written,
    // so an unchanged build reads back exactly the text it would write and leaves the file alone.
    const auto text = juce::JSON::toString (juce::var (top), false);

    const auto file = productFile();
    if (file == juce::File())
        return juce::Result::fail ("NO HOME FOLDER");
    // Read as the bytes it holds: anything that is not a regular file of a sane size simply differs.
    juce::MemoryBlock old;
    if (vorn::files::readFile (file, old).wasOk() && old.getSize() == text.getNumBytesAsUTF8() &&
        old.matches (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return juce::Result::ok();
    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("CANNOT MAKE THE FOLDER");
    return vorn::files::writeAtomically (file, text);
}

} // namespace vorn
