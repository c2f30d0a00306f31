#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VornSarvelProcessor;

namespace vorn::sarvel::ui
{

// The master EQ's magnitude response over 20 Hz .. 20 kHz with five handles that set its seven parameters:
// LOW CUT and HIGH CUT slide sideways, LOW and HIGH go up and down, MID goes anywhere. Each press on a handle
// is one undo step "EQ" (which also switches the EQ on when it was off); a double-click returns a handle to
// flat as one step "EQ FLAT". The curve is worked out here from the settings, at a fixed 48 kHz.
class EqCurve : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit EqCurve (VornSarvelProcessor& processor);
    ~EqCurve() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The response of the five sections at 48 kHz: coefficients over a0 kept in single precision, as a
    // biquad runs them, and |H| evaluated in double precision. Only active sections count.
    struct Response
    {
        struct Biquad
        {
            float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        };

        // Hz, dB, dB, Hz, dB, Hz: the seven settings but the switch.
        Response (float lowCutHz, float lowDb, float midDb, float midHz, float highDb, float highCutHz) noexcept;

        // The sum of the active sections' gains at hz, in dB.
        double db (double hz) const noexcept;

        std::array<Biquad, 5> sections;
        int active = 0; // how many of `sections` are in use
    };

    // The response of the current settings.
    Response response() const noexcept;

    // Plot geometry for the current size: the plot is inset 8 px, 20 Hz .. 20 kHz across, +-15 dB up and down.
    float xOf (double hz) const noexcept;
    float yOf (double db) const noexcept;
    double frequencyAt (float x) const noexcept;
    double gainAt (float y) const noexcept;

    // Handle 0..4 (LOW CUT, LOW, MID, HIGH, HIGH CUT) where it sits now, and the handle nearest a point
    // within 12 px (-1 for none; on a tie the lower handle).
    juce::Point<float> handleCentre (int handle) const noexcept;
    int handleAt (juce::Point<float> position) const noexcept;

    // True while the EQ switch is on.
    bool isOn() const noexcept;

    // Set at every press: true only when the press began this view's own named undo step, which the
    // editor's gesture naming then leaves alone.
    static inline const juce::Identifier namedPress{ "namedPress" };

    int grabbed = -1; // the handle being dragged
    int hovered = -1; // the handle last under the pointer

private:
    float value (int index) const noexcept;
    void set (int index, float realValue);
    // Writes changed parameter values into the tree (and so into the undo step open now).
    void flush();

    VornSarvelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqCurve)
};

} // namespace vorn::sarvel::ui
