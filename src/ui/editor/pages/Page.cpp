#include "ui/editor/pages/Page.h"

namespace vorn::sarvel::ui
{

Page::Page (VornSarvelProcessor& p) : processor (p) {}

Page::~Page()
{
    // A vector destroys its elements first to last; Sections go in reverse, as they were built up.
    while (! owned.empty())
        owned.pop_back();
}

Section& Page::keep (std::unique_ptr<Section> section)
{
    sections.push_back (section.get());
    section->setVisible (true);
    addChildComponent (section.get());
    owned.push_back (std::move (section));
    return *owned.back();
}

void Page::refresh()
{
    for (auto* s : sections)
        s->refresh();
}

} // namespace vorn::sarvel::ui
