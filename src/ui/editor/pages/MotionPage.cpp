/*
 * Edits the two MOVE modulators, the matrix that routes sources to targets, and the STIR axes. The
 * MOVE and STIR controls live in sections, while the matrix rows are children of the page, which
 * paints their panel and headings itself. resized() stores the matrix area and places the rows, so
 * paint() has to agree with its column widths. Each refresh() feeds the engine's two meter
 * readings to the views and dims a RATE knob while its SYNC is on.
 */
#include "ui/editor/pages/MotionPage.h"

#include "catalogue/SarvelTexts.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

namespace vorn::sarvel::ui
{

namespace
{

// Sets a control's alpha only when it changes, so a refresh with nothing new repaints nothing.
void dimUnless (juce::Component& c, bool active)
{
    // Only the opacity changes, so a dimmed control can still be used. The 0.01 tolerance absorbs
    // the rounding of JUCE's eight-bit alpha.
    const float alpha = active ? 1.0f : 0.75f;
    if (std::abs (c.getAlpha() - alpha) > 0.01f)
        c.setAlpha (alpha);
}

} // namespace

MotionPage::MotionPage (VornSarvelProcessor& p) : Page (p), views{ { { p, 0 }, { p, 1 } } }
{
    auto& proc = processor;

    // MOVE 1 and MOVE 2
    for (int m = 0; m < 2; ++m)
    {
        // Relies on the parameters of a MOVE being consecutive: RATE at wave + 1, SYNC at wave + 2
        // and the second chip at wave + 3. Putting another parameter between them would bind these
        // controls to the wrong ones.
        const int wave = m == 0 ? P::move1_wave : P::move2_wave;
        auto section = std::make_unique<Section> (proc, m == 0 ? "MOVE 1" : "MOVE 2", "", -1);
        section->panelNumber = m + 1;
        section->addHeader<Chip> (wave).setSize (90, 22);
        section->addHeader<Pill> (wave + 2, "SYNC");
        section->addHeader<Chip> (wave + 3).setSize (80, 22);
        auto& view = views[(size_t) m];
        // The page owns the views in an array; the section gets only a pointer and a child
        // component.
        section->sideView = &view;
        section->sideWidth = 260;
        section->addAndMakeVisible (view);
        // The knob's address is kept because refresh() dims it by itself.
        rates[(size_t) m] = &section->addKnob (wave + 1, "RATE", false);
        (m == 0 ? move1 : move2) = &keep (std::move (section));
    }

    // The matrix, on the page itself.
    for (int k = 0; k < (int) slots.size(); ++k)
    {
        auto& slot = slots[(size_t) k];
        // Each row uses three consecutive parameters, source, target and amount. For k = 2 they
        // are mat1_src + 6, + 7 and + 8.
        const int base = P::mat1_src + 3 * k;
        slot.source = std::make_unique<Chip> (proc, base);
        slot.target = std::make_unique<Chip> (proc, base + 1);
        slot.amount.setSliderStyle (juce::Slider::LinearHorizontal);
        slot.amount.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The attachment gives the slider its range and present value from the parameter, and
        // keeps the two in step from then on.
        slot.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            proc.apvts, getParamSpec (base + 2).id, slot.amount);
        // After the attachment, which sets the default: a double-click, and an alt-click, give 0.
        slot.amount.setDoubleClickReturnValue (true, 0.0);
        markLearnable (slot.amount, base + 2);
        addAndMakeVisible (*slot.source);
        addAndMakeVisible (*slot.target);
        addAndMakeVisible (slot.amount);
    }

    // STIR
    {
        auto section = std::make_unique<Section> (proc, "STIR", "", -1);
        section->panelNumber = 4;
        auto& y = section->addHeader<Chip> (P::stir_y);
        y.setSize (110, 22);
        // The prefix tells the two chips apart when both show a choice, since neither has a label
        // of its own here.
        y.itemText = [] (int i) { return "Y  " + getParamSpec (P::stir_y).choices[i]; };
        auto& x = section->addHeader<Chip> (P::stir_x);
        x.setSize (110, 22);
        x.itemText = [] (int i) { return "X  " + getParamSpec (P::stir_x).choices[i]; };
        section->note = []
        {
            return juce::String ("DRAG ACROSS THE POOL: LEFT / RIGHT MOVES X, DOWN / UP MOVES Y. LET GO AND IT STAYS; "
                                 "UNDO TAKES IT BACK");
        };
        stir = &keep (std::move (section));
    }
}

MotionPage::~MotionPage() = default;

void MotionPage::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (currentSkin());
    const auto panel = matrixPanel().toFloat();
    // The matrix is not a Section and has no panelNumber, so its "03" is written into the title.
    // It fills the gap between MOVE 2 and STIR, which is number 4.
    LookAndFeel::drawPanel (g, panel, 10.0f, palette.noche ? "03 WHAT MOVES WHAT" : "WHAT MOVES WHAT");

    g.setColour (vorn::legible::reach (palette.dim, palette.panel, 5.0f));
    g.setFont (LookAndFeel::font (11.5f));
    const float x = panel.getX(), y = panel.getY() + 34.0f;
    // The headings start at 16, 176 and 396, which follow from the columns in resized(): 16 + 150
    // + 10 = 176, and 176 + 200 + 20 = 396. Change both places together.
    g.drawText ("SOURCE", juce::Rectangle<float> (x + 16.0f, y, 150.0f, 14.0f), juce::Justification::centredLeft, true);
    g.drawText ("TARGET", juce::Rectangle<float> (x + 176.0f, y, 200.0f, 14.0f), juce::Justification::centredLeft,
                true);
    g.drawText ("AMOUNT  (DOUBLE-CLICK = 0)", juce::Rectangle<float> (x + 396.0f, y, 300.0f, 14.0f),
                juce::Justification::centredLeft, true);
}

void MotionPage::resized()
{
    const int w = getWidth(), h = getHeight();

    const int cw = juce::jmin (w, (w - 8) / 2);
    const int th = juce::jmin (h, 150);
    move1->setBounds (0, 0, cw, th);
    const int x2 = cw + juce::jmin (w - cw, 8);
    move2->setBounds (x2, 0, w - x2, th);

    int top = th;
    top += juce::jmin (h - top, 8);
    const int stirH = juce::jmin (h - top, 84);
    stir->setBounds (0, h - stirH, w, stirH);
    // The matrix gets what lies between the MOVE row and STIR, less a gap of 8. At 600 high, top
    // is 158 and STIR starts at 516, so 350 remain.
    int between = h - stirH - top;
    between -= juce::jmin (between, 8);
    matrixPosition = { 0, top };
    matrixSize = { w, between };

    // Six rows of source, target and amount.
    const int usable = juce::jmax (between - 52, 16) - 16;
    const int x0 = matrixPosition.x + 16;
    int y = matrixPosition.y + 60;
    int remaining = usable;
    for (auto& slot : slots)
    {
        // A sixth of the usable height, but at most 36: 282 / 6 = 47 is cut to 36, while 132 gives
        // rows of 22.
        const int rowH = juce::jmax (0, juce::jmin (usable / 6, remaining, 36));
        remaining -= rowH;
        const int ch = juce::jmax (rowH - 10, 0);
        int rest = juce::jmax (w - 32, 0);
        int x = x0;
        // Cuts columns from the left until the width runs out. On a page 300 wide, 268 are
        // available: the source gets 150, the gap 10, the target the last 108 and the amount
        // nothing.
        const auto take = [&rest, &x] (int want)
        {
            const int got = juce::jmin (rest, want);
            const int at = x;
            rest -= got;
            x += got;
            return juce::Range<int> (at, at + got);
        };
        const auto source = take (150);
        take (10);
        const auto target = take (200);
        take (20);
        const auto amount = take (360);
        slot.source->setBounds (source.getStart(), y + 5, source.getLength(), ch);
        slot.target->setBounds (target.getStart(), y + 5, target.getLength(), ch);
        slot.amount.setBounds (amount.getStart(), y + 5, amount.getLength(), ch);
        y += rowH;
    }
    // The panel and headings are painted by the page, not by child components, so they need
    // drawing again at their new place.
    repaint();
}

void MotionPage::refresh()
{
    Page::refresh();

    const auto& meters = processor.engine.meters;
    // Each view gets one reading per refresh, so the rate at which readings arrive is that of the
    // refreshes.
    views[0].push (meters.move1.load());
    views[1].push (meters.move2.load());
    for (auto& view : views)
        view.repaint();

    // A synced MOVE has its RATE knob dimmed; switching SYNC off brings it back at the next
    // refresh.
    dimUnless (*rates[0], ! readBool (processor.raw[(size_t) P::move1_sync]->load()));
    dimUnless (*rates[1], ! readBool (processor.raw[(size_t) P::move2_sync]->load()));
}

} // namespace vorn::sarvel::ui
