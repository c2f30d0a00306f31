#include "ui/editor/VornSarvelEditor.h"

#include "ui/kit/Skins.h"

using namespace vorn::sarvel;

void VornSarvelEditor::layoutContent()
{
    for (auto* page : pages())
        page->setBounds (24, 64, 952, 552);
}

void VornSarvelEditor::showStatus (const juce::String& text)
{
    statusText = text;
    statusTime = juce::Time::getMillisecondCounter();
    content.repaint (200, 48, 520, 15);
}

void VornSarvelEditor::Content::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    g.fillAll (p.ground);

    if (editor->statusText.isNotEmpty())
    {
        g.setFont (LookAndFeel::font (11.0f));
        g.setColour (p.accent);
        g.drawFittedText (editor->statusText, 200, 49, 520, 13, juce::Justification::centred, 1, 0.7f);
    }
}

void VornSarvelEditor::Content::resized()
{
    editor->layoutContent();
}
