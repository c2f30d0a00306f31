#pragma once

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/AnimaLight.h"
#include "ui/kit/AnimaScene.h"
#include "ui/kit/AnimaTouch.h"
#include "ui/kit/Skins.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace vorn::sarvel::ui
{

// A line's colour as red, green and blue in 0..1; the painters make it an opaque colour.
struct LineRgb
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

// The colour of line 0..5 (clamped) on a skin: one table for the dark skins, one for VORN.
LineRgb lineColour (const Palette& palette, int line);

// A time of day: where it lies on the brightness scale 0..1, its sky's top and bottom colours and its name.
struct Hour
{
    float position;
    juce::uint32 top, bottom; // ARGB
    const char* name;
};

// NIGHT, DUSK, DAWN, MORNING and NOON, darkest first.
extern const std::array<Hour, 5> hours;

// The sky's top (or bottom) colour at brightness b, blended between the two hours round it; NOON above 1.
juce::Colour hourColour (float b, bool top);

// The RATIO SET names in index order.
const juce::StringArray& ratioSetNames();

// The playable pool of the POOL page: a 256 x 256 wave and ink simulation that the lines' strikes, grains and
// levels disturb, with its ESPEJO figure, falling motes and the values of the landscape it is painted in.
// A click strikes every line that is on, a drag stirs two surface parameters, and in the ESPEJO view three
// zones round the disc move DISTANCE, ROOT, TARNISH and DENSITY. Its 16 ms clock advances the model by one
// 1/60 s step per tick whatever the real interval. Message thread only.
//
// Pool units: (u, v) relative to the disc that circle () gives, 1 on the rim, v downwards. Grid cell
// (row, column) is row-major at index row x 256 + column; (u, v) lies at column (u + 1) x 128, row (v + 1) x 128.
class Pool : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    enum class View : int
    {
        WATER = 0,
        ESPEJO = 1,
        SOL = 2
    };

    static constexpr int gridSize = 256;
    static constexpr int cells = gridSize * gridSize;

    struct Fire
    {
        float x = 0.0f, y = 0.0f; // pool units
        float age = 10.0f;        // seconds
        float amp = 0.0f;         // 0..1
        int line = 0;
    };

    struct Grain
    {
        float x = 0.0f, y = 0.0f; // pool units
        float age = 10.0f;        // seconds
        int line = 0;
    };

    struct Mote
    {
        float x = 0.0f, y = 0.0f; // component pixels
        float landY = 0.0f;       // pixels
        float speed = 0.0f;       // pixels per second; 0 hides it
        float ring = -1.0f;       // -1 while falling, then 0..1 while its ring grows
    };

    explicit Pool (VornSarvelProcessor& processor);
    ~Pool() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // One model step of 1/60 s.
    void step();
    // A dent at (x, y) in pool units with no initial speed; line 0..5 adds that line's ink, -1 none.
    void drop (float x, float y, float amp, float size, int line);
    // The ESPEJO figure and motes.
    void tickAnima (float dt);
    // The SOL and PARAISO scene values, then the figure.
    void tickScene (float dt);
    void updateFigure (float dt, bool still);
    // The disc (x, y, w, h) for the current view and skin.
    juce::Rectangle<float> circle() const;

    // The pictures.
    void render();
    void paintAnima (juce::Graphics& g);
    void paintHud (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, juce::Colour plate);
    void paintChooser (juce::Graphics& g, juce::Colour colour);
    // The PARAISO lake over the scene, handed to the scene's paint: area is the pool's bounds, disc the
    // circle (), level the output level up to 1, loudest the loudest line or -1.
    void paintParaisoForeground (juce::Graphics& g, juce::Rectangle<float> area, const vorn::anima::Ink& ink,
                                 juce::Rectangle<float> disc, float level, const SarvelEngine::Meters& meters,
                                 int loudest);

    // One sounding line as the WATER picture draws it: amplitude, angular lobes, colour, and over the radius
    // x = j / 511 its ring profile and the cosine and sine of its angular phase.
    struct LineRecord
    {
        static constexpr int size = 512;
        float amplitude;
        int mode; // 0..6
        LineRgb colour;
        float profile[size], cosTheta[size], sinTheta[size];
    };
    // A record for every line loud enough to be drawn, in line order; returns how many.
    int lineRecords (LineRecord (&records)[numLines]) const;

    // The bottom text line of the WATER and PARAISO pictures. Above 100 Hz the PARAISO form rounds the root
    // to whole hertz; the WATER form prints six significant digits.
    juce::String rootReadout (bool paraisoForm) const;
    // The HUD's ratio set and root, as "JUST   ROOT 110 Hz".
    juce::String hudReadout() const;
    // The HUD's running time code of hudTime, 25 frames a second.
    static juce::String timeCode (double seconds, bool still);
    // The SOL hour label at brightness b (0..1).
    static juce::String hourLabel (float b);
    // The HUD's tip line: what is being changed, what a hovered zone does or how to play the pool.
    struct Tip
    {
        juce::String text;
        bool emphasised = false;
    };
    Tip tipLine() const;

    // Members in construction order; the painters read them by these names.
    std::function<void (View)> onView;
    VornSarvelProcessor& processor;
    juce::Image water;
    std::vector<float> radius;                 // each cell centre's distance from the grid centre, pool units
    std::array<std::vector<float>, 7> cosines; // plane m: cos (m a), a the cell centre's angle
    std::array<std::vector<float>, 7> sines;   // plane m: sin (m a)
    std::vector<juce::uint8> mask;             // 1 on the water (radius <= 0.985)
    std::vector<float> relief;
    std::vector<float> height, heightBefore; // now and one substep earlier
    std::vector<float> inkR, inkG, inkB;     // each channel at most 1.5 where it is added
    std::vector<float> inkNextR, inkNextG, inkNextB;
    std::vector<float> tintR, tintG, tintB;
    std::array<Grain, 200> grainRing{};
    int grainNext = 0;
    int seenFires[numLines]{};
    int seenGrains[numLines]{};
    float turn[numLines]{};                                      // radians
    float drift[numLines]{ 0.0f, 0.7f, 1.4f, 2.1f, 2.8f, 3.5f }; // radians
    float stirPhase[numLines]{};
    float lineLevels[numLines]{}; // 0..1.6
    float outLevel = 0.0f;        // 0..1.4
    float flowPhase = 0.0f;
    float swirl = 0.0f;
    float swirlPhase = 0.0f;
    float shimmerPhase = 0.0f;
    float flash = 0.0f; // 0..0.9
    float glowPhase = 0.0f;
    float rainWait = 0.5f;
    std::array<Fire, 24> fireRing{};
    int fireNext = 0;
    double time = 0.0; // seconds of model time
    int stepCount = 0;
    juce::uint32 renderSeed = 12345;
    juce::Random random{ 7 };
    bool stirring = false;
    juce::Point<float> stirDown;
    juce::Point<float> wake{ -10.0f, -10.0f };
    vorn::anima::Light mirrorLight;
    vorn::anima::Faults mirrorFaults;
    vorn::anima::Touch touch;
    bool zoneGesture = false;
    float startValues[2]{};
    float animaTime = 0.0f; // seconds
    std::array<Mote, 60> motes{};
    float paintCost = 0.0f; // milliseconds of the last ESPEJO paint
    vorn::anima::Scene scene;
    vorn::anima::Light paraisoLight;
    int ticks = 0;
    int figureP = 1, figureQ = 1;
    int figureLine = -1, figureOther = -1;
    float figurePhase = 0.0f;
    float figureLevel = 0.0f; // 0..1
    View view = View::ESPEJO;
    float skyBrightness = 0.0f; // 0..1
    float sunPhase = 0.0f;      // radians
    double hudTime = 0.0;       // seconds
    bool hovering = false;
    // The WATER view's layers that change only with the skin, the size and the pixel scale: the glow's shape
    // at full strength, and the rim with the well; and the picture enlarged to the disc's pixels.
    juce::Image glowLayer, rimLayer, pictureLayer;
    juce::String layersKey;

private:
    float live (int index) const noexcept;
    bool onParaiso() const noexcept;
    juce::Point<float> toPool (juce::Point<float> position) const noexcept;
    juce::Point<float> figurePoint() const noexcept;
    bool nearFigure (juce::Point<float> position) const noexcept;
    bool inZoneRegion (juce::Point<float> position) const noexcept;
    int chooserCell (juce::Point<float> position) const noexcept;
    juce::RangedAudioParameter* stirTarget (int setting) const noexcept;
    void setZoneValue (int index, const juce::String& name, float value);
    void buildZones();

    // Each row's run of water cells, [waterFrom, waterTo) within columns 1..254.
    int waterFrom[gridSize]{}, waterTo[gridSize]{};

    // The STIR's change gestures as begun: one per distinct parameter.
    std::array<juce::RangedAudioParameter*, 2> stirGestures{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pool)
};

} // namespace vorn::sarvel::ui
