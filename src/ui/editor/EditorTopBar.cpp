// The top bar: its keys and tabs, where everything sits on the canvas, the header drawing, the status
// line, STILL's release, the factory preset steps and the keyboard.
#include "ui/editor/VornSarvelEditor.h"

#include "processor/HistoryNames.h"
#include "ui/kit/Keys.h"
#include "ui/kit/Mark.h"
#include "ui/kit/Skins.h"

#include <algorithm>
#include <cmath>

using namespace vorn::sarvel;

namespace
{

// The place of STILL in the processor's values and in raw; releaseStill writes it and ESC reads
// it, so it has to follow any change in the parameter order.
constexpr int stillIndex = 242;

// How many part keys the RANDOM dock and the RESET panel hold; their rows of at most seven keys grow
// upwards from the bottom edge at 616.
constexpr int randomParts = 13, resetParts = 17;

// Rows are rounded up. 13 parts make 2 rows, with the top at 440 and a height of 176; 17 make 3
// rows, with the top at 410 and a height of 206. Both end at 616. The max keeps the division
// defined for no parts at all.
juce::Rectangle<int> dockBounds (int parts)
{
    const int columns = std::min (parts, 7);
    const int rows = (parts + columns - 1) / std::max (columns, 1);
    return { 24, 500 - 30 * rows, 600, 116 + 30 * rows };
}

// The header wordmark's width on the canvas.
int wordmarkWidth()
{
    // The size of 10 and the gap of 11 are the ones Content::paint draws with. They must change
    // together, since the keys to the right are placed from this width.
    const float units = vorn::mark::wordUnits ("VORN") + vorn::mark::wordUnits ("FERROLUMINE");
    return (int) std::ceil (units * 10.0f / 48.0f + 11.0f);
}

} // namespace

// Gives the keys their looks, tooltips and actions and adds them to the content. Their places come
// later from layoutContent, which also runs again whenever a panel opens.
void VornSarvelEditor::setUpTopBar()
{
    const auto style = [] (juce::Component& c, const char* name) { c.getProperties().set ("style", name); };

    style (previousKey, "icon");
    previousKey.getProperties().set ("midiTarget", 100002);
    previousKey.setTooltip ("The previous preset (one undo step)");
    previousKey.onClick = [this] { stepFactoryPreset (-1); };

    style (presetKey, "preset");
    presetKey.setTooltip ("PRESETS: click for the list. A preset is one undo step: UNDO brings back what you had");
    presetKey.onClick = [this] { showPresetMenu(); };

    style (nextKey, "icon");
    nextKey.getProperties().set ("midiTarget", 100001);
    nextKey.setTooltip ("The next preset (one undo step)");
    nextKey.onClick = [this] { stepFactoryPreset (1); };

    style (saveKey, "pill");
    saveKey.setTooltip ("SAVE this sound as one of MY PRESETS (Music / Pellwick / VORN SARVEL / Presets)");
    saveKey.onClick = [this] { savePreset(); };

    // The icon keys are named after their tooltips.
    const auto iconKey = [] (juce::Button& key, const juce::String& tip)
    {
        key.setName (tip);
        key.setTooltip (tip);
    };
    iconKey (randomKey, "RANDOM: pick what changes (LINES, SHAPE, FILTER, TIME ...) and how much, then ROLL. "
                        "ORIGINAL takes you back");
    randomKey.getProperties().set ("midiTarget", 100000);
    randomKey.onClick = [this] { toggleRandomDock(); };
    iconKey (undoKey, "UNDO (ctrl-Z)");
    // UNDO and REDO go straight to the undo manager, as the shortcuts in keyPressed do; an open
    // HISTORY panel notices on its next timer tick.
    undoKey.onClick = [this] { processorRef.undoManager.undo(); };
    iconKey (redoKey, "REDO (ctrl-shift-Z)");
    redoKey.onClick = [this] { processorRef.undoManager.redo(); };
    iconKey (historyKey, "HISTORY: every change, newest at the top; click one to go back to it");
    historyKey.onClick = [this] { toggleHistory(); };
    iconKey (resetKey, "RESET: choose what goes back to the start (SOUND ONLY, ALL BUT OUT, EVERYTHING, or part by "
                       "part). Everything else stays; UNDO takes it back");
    resetKey.onClick = [this] { toggleResetPanel(); };

    midiKey.setTooltip ("MIDI: what your controller is linked to. Right-click any knob, switch or button > MIDI "
                        "LEARN; PROGRAM CHANGE picks a preset");
    midiKey.onClick = [this] { showMidiLinks(); };

    skinKey.setTooltip (juce::CharPointer_UTF8 ("SKIN (SPACE / VORN / PARA\xc3\x8dSO) and SIZE (70 to 175 %). You "
                                                "can also drag the bottom-right corner."));
    skinKey.onClick = [this] { showViewMenu(); };

    stopKey.setTooltip (
        "STOP (HUSH): for playing only from MIDI or the keys. Nothing plays by itself: every DRONE lets go through "
        "its RELEASE and the EUCLID rings wait; each key then plays every line that is ON, held while the key is "
        "(in its pitch by KEYS: ROOT or LATTICE). Click again (DRONE) and they play on their own. The DAW stopping "
        "does the same, playing brings them back; presets, RANDOM and RESET never touch it.");

    // The casts give the list a single element type, without which the loop could not deduce one
    // from pointers to different classes.
    for (juce::Component* key :
         { (juce::Component*) &previousKey, (juce::Component*) &presetKey, (juce::Component*) &nextKey,
           (juce::Component*) &saveKey, (juce::Component*) &randomKey, (juce::Component*) &undoKey,
           (juce::Component*) &redoKey, (juce::Component*) &historyKey, (juce::Component*) &resetKey,
           (juce::Component*) &midiKey, (juce::Component*) &skinKey, (juce::Component*) &stopKey })
        content.addAndMakeVisible (key);
}

// A tab's index is also the number showPage takes, so names, tips and pages have to stay in the
// same order.
void VornSarvelEditor::setUpTabs()
{
    static const char* const names[] = { "POOL", "LINE", "FIELD", "MOVE", "SPACE" };
    static const char* const tips[] = {
        "POOL: the pool (click to strike it, drag to stir it), the six surface controls, the lines at a glance, the "
        "keys.",
        "LINE: one line in full: its source, place in the field, envelope (ADSR), filter, time and sends.",
        "FIELD: the ROOT, the RATIO SET every line takes its ratio from, SPREAD, what the keys do.",
        "MOVE: MOVE 1 / 2 and what they move; what stirring the pool moves.",
        "SPACE: SUB, AIR, the master EQ, ECHO, SPACE, BREAK (feedback, fold, crush, stutter) and OUT (the CEILING is "
        "always on).",
    };
    for (int i = 0; i < 5; ++i)
    {
        auto& tab = tabs[(size_t) i];
        tab.setButtonText (names[i]);
        tab.getProperties().set ("style", "tab");
        tab.setTooltip (tips[i]);
        tab.onClick = [this, i] { showPage (i); };
        content.addAndMakeVisible (tab);
    }

    // The line is chosen before the page is shown, so LINE appears with the right one already in
    // place. Page 1 is LINE.
    poolPage.onOpenLine = [this] (int line)
    {
        linePage.showLine (line);
        showPage (1);
    };
}

// Places everything in the fixed coordinates of the canvas. The keys are chained from left to
// right, each starting from the right edge of an earlier one, so a wider wordmark pushes the whole
// row along.
void VornSarvelEditor::layoutContent()
{
    const int d = wordmarkWidth();
    nameSpot.setBounds (20, 12, d + 8, 32);
    previousKey.setBounds (d + 38, 16, 24, 26);
    presetKey.setBounds (previousKey.getRight() + 26, 14, 92, 30);
    nextKey.setBounds (presetKey.getRight() + 2, 16, 24, 26);
    saveKey.setBounds (nextKey.getRight() + 8, 17, 46, 24);

    const int e = saveKey.getRight();
    int x = e + 4;
    // The step of 24 is less than the width of 26, so neighbouring keys share 2 units at their
    // edges.
    for (auto* key : { &randomKey, &undoKey, &redoKey, &historyKey, &resetKey })
    {
        key->setBounds (x, 16, 26, 26);
        x += 24;
    }
    midiKey.setBounds (e + 124, 16, 26, 26);
    skinKey.setBounds (e + 149, 16, 26, 26);

    const int k = skinKey.getRight();
    // STOP takes what is left before the tabs at 730, between 60 and 96 wide. With k at 585 it
    // gets the full 96; at 640 it gets 76 and ends at 722; from 657 on the remainder would drop
    // below 60, so 60 is used.
    stopKey.setBounds (k + 6, 15, k < 657 ? std::min (716 - k, 96) : 60, 28);

    for (int i = 0; i < 5; ++i)
        tabs[(size_t) i].setBounds (730 + 50 * i, 12, 50, 36);
    stillKey.setBounds (tabs[0].getX(), 49, 50, 14);

    // Panels that are closed are skipped. Each toggle calls this function after creating its
    // panel, and that is where a new panel gets its bounds.
    if (randomDock != nullptr)
        randomDock->setBounds (dockBounds (randomParts));
    if (resetPanel != nullptr)
        resetPanel->setBounds (dockBounds (resetParts));
    // The right edge at 976 is also that of the pages below.
    if (historyPanel != nullptr)
        historyPanel->setBounds (656, 64, 320, 400);

    for (auto* page : pages())
        page->setBounds (24, 64, 952, 552);
}

void VornSarvelEditor::showStatus (const juce::String& text)
{
    statusText = text;
    statusTime = juce::Time::getMillisecondCounter();
    // This area is the status text's rectangle from Content::paint with one unit more above and
    // below. If the text moves, this has to move too, or old words stay on the canvas.
    content.repaint (200, 48, 520, 15);
}

// The change goes through setValues under a name of its own, so it appears in HISTORY like any
// other. The key is hidden at once because there is nothing left to release.
void VornSarvelEditor::releaseStill()
{
    auto values = processorRef.currentValues();
    values[(size_t) stillIndex] = 0.0f;
    processorRef.setValues (values, ui::HistoryPanel::name ("STILL  LET GO"));
    stillKey.setVisible (false);
    showStatus ("STILL  |  LET GO");
}

// The remainder of a negative number is negative in C++, hence the second n. With 10 presets,
// stepping back from 0 gives (-1 + 10) % 10 = 9, and stepping on from 9 gives 0. An empty list
// gives -1, on which stepFactoryPreset loads nothing.
int VornSarvelEditor::stepPreset (juce::int64 program, int step, int n)
{
    if (n <= 0)
        return -1;
    // In 64 bits and wrapped into the list: a restored program may lie anywhere.
    return (int) (((program + step) % n + n) % n);
}

void VornSarvelEditor::stepFactoryPreset (int step)
{
    const int index = stepPreset (processorRef.getCurrentProgram(), step, processorRef.getNumPrograms());
    if (index >= 0)
        processorRef.loadFactoryPreset (index);
}

// The panels are closed through their toggles, so the two docks store their ticks before the
// credits cover the page.
void VornSarvelEditor::openCredits()
{
    if (randomDock != nullptr)
        toggleRandomDock();
    if (resetPanel != nullptr)
        toggleResetPanel();
    if (historyPanel != nullptr)
        toggleHistory();
    thanksPage.showOver (content);
}

// Returns true for the keys used here, and false lets the others travel on. ESC is used up even
// when nothing was left to close.
bool VornSarvelEditor::keyPressed (const juce::KeyPress& key)
{
    using Mods = juce::ModifierKeys;
    const int held = ui::heldModifiers (key);
    // In upper case, so that the comparisons below hold whichever case the key code comes in.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    if (key.getKeyCode() == juce::KeyPress::escapeKey && held == 0)
    {
        // One thing per press, the first that applies.
        if (processorRef.midiMap->learnTarget.load() >= 0)
        {
            processorRef.midiMap->cancelLearn();
            showStatus ("MIDI LEARN CANCELLED");
        }
        else if (randomDock != nullptr)
            toggleRandomDock();
        else if (resetPanel != nullptr)
            toggleResetPanel();
        else if (historyPanel != nullptr)
            toggleHistory();
        else if (thanksPage.isVisible())
        {
            thanksPage.stopTimer();
            thanksPage.setVisible (false);
        }
        else if (processorRef.raw[(size_t) stillIndex]->load() >= 0.5f)
            releaseStill();
        else if (currentPage != 0)
            showPage (0);
        return true;
    }

    // Return belongs to the open dock; it reaches the editor instead when the window system hands the
    // focus back to the editor after a click in the dock.
    if (key.getKeyCode() == juce::KeyPress::returnKey && held == 0)
    {
        // The dock's own answer is passed on, so a Return it declines is not swallowed here.
        if (randomDock != nullptr)
            return randomDock->keyPressed (key);
        if (resetPanel != nullptr)
            return resetPanel->keyPressed (key);
    }

    // The modifiers must match exactly; a mere test for the command key would also catch
    // ctrl-shift-Z, which is REDO.
    if (letter == 'Z' && held == Mods::commandModifier)
    {
        processorRef.undoManager.undo();
        return true;
    }
    if ((letter == 'Z' && held == (Mods::commandModifier | Mods::shiftModifier)) ||
        (letter == 'Y' && held == Mods::commandModifier))
    {
        processorRef.undoManager.redo();
        return true;
    }
    return false;
}

// Draws from back to front: canvas, header band, wordmark, status line, preset field. The keys are
// child components and are painted after all of this, which puts them on top of the field.
void VornSarvelEditor::Content::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    {
        // The canvas is not drawn where the pool paints over it whole.
        juce::Graphics::ScopedSaveState saved (g);
        const auto& pool = editor->poolPage.pool;
        // The saved state ends with this block and takes the cut-out with it, so the header and
        // the status line are drawn unclipped.
        if (pool.isShowing())
            g.excludeClipRegion (getLocalArea (&pool, pool.coveredArea()));
        LookAndFeel::drawCanvas (g, getLocalBounds());
    }

    if (p.paraiso)
    {
        // The header band over the painting.
        g.setColour (p.ground.withAlpha ((juce::uint8) 0xC7));
        g.fillRect (0, 0, 1000, 58);
        g.setColour (p.text.withAlpha ((juce::uint8) 0x2E));
        g.fillRect (juce::Rectangle<float> (0.0f, 58.0f, 1000.0f, 0.8f));
    }

    const auto c = vorn::legible::reach (p.dim, p.panel, 5.0f);
    // The first word returns its width, and the second starts 11 units after it, as wordmarkWidth
    // reckons.
    const float w1 = vorn::mark::word (g, "VORN", 24.0f, 33.0f, 10.0f, { c, c }, { c }, false, {}, false);
    vorn::mark::word (g, "FERROLUMINE", 24.0f + w1 + 11.0f, 33.0f, 10.0f, { p.text, p.accent }, { c }, true, {}, false);

    if (editor->statusText.isNotEmpty())
    {
        g.setFont (LookAndFeel::font (11.0f));
        g.setColour (p.accent);
        g.drawFittedText (editor->statusText, 200, 49, 520, 13, juce::Justification::centred, 1, 0.7f);
    }

    // The preset field behind the previous, preset and next keys.
    const auto& key = editor->presetKey;
    const juce::Rectangle<float> box ((float) key.getX() - 26.0f, (float) key.getY(), (float) key.getWidth() + 52.0f,
                                      (float) key.getHeight());
    if (p.dark)
        LookAndFeel::drawField (g, box, false);
    else
    {
        g.setColour (p.well);
        g.fillRoundedRectangle (box, box.getHeight() / 2.0f);
        // Half a unit inside the box, so that the outline, one unit wide, falls within the field
        // and not across its border.
        const juce::Rectangle<float> edge (box.getX() + 0.5f, box.getY() + 0.5f, std::max (0.0f, box.getWidth() - 1.0f),
                                           std::max (0.0f, box.getHeight() - 1.0f));
        g.setColour (p.edge);
        g.drawRoundedRectangle (edge, box.getHeight() / 2.0f, 1.0f);
    }
}

void VornSarvelEditor::Content::resized()
{
    // Passing this on means that calling resized on the content, as applySkin does, lays out the
    // whole editor.
    editor->layoutContent();
}
