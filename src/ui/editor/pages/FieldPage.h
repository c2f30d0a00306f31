#pragma once

#include "ui/editor/pages/Page.h"
#include "ui/kit/Keyboard.h"
#include "ui/kit/Lattice.h"

namespace vorn::sarvel::ui
{

// What all lines share: the ROOT, the RATIO SET and its SPREAD, how the keys play, the BOWL resonator, the
// lattice "THE FIELD" and a full-width keyboard.
class FieldPage : public Page
{
public:
    explicit FieldPage (VornSarvelProcessor& processor);
    ~FieldPage() override;

    void resized() override;
    // The Sections, the lattice, and BOWL's RATIO or HZ as TUNED asks.
    void refresh() override;

    Lattice lattice;
    Keyboard keyboard;
    Section* root = nullptr;
    Section* ratioSet = nullptr;
    Section* keys = nullptr;
    Section* bowl = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FieldPage)
};

} // namespace vorn::sarvel::ui
