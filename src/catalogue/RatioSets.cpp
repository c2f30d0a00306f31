/*
 * Turns a set index and a place number into a ratio, or into a short text for the same ratio. Both
 * entry points first clamp the place to 1..64, and the helpers rely on this for their table
 * indexes and for ending the prime search. Tables, formulas or a prime search give the ratio, and
 * the fraction tables repeat an octave higher after each pass. Nothing is kept between calls, and
 * a set outside 0..10 gives 1.
 */
#include "catalogue/SarvelParams.h"

#include <cmath>
#include <cstdlib>

namespace vorn::sarvel
{

namespace
{

struct Fraction
{
    int numerator;
    int denominator;
};

// Both fraction tables start at 1/1 and stay below 2, so doubling a whole pass continues the scale
// upward without overlap.
constexpr Fraction justTable[7] = { { 1, 1 }, { 9, 8 }, { 5, 4 }, { 4, 3 }, { 3, 2 }, { 5, 3 }, { 15, 8 } };
constexpr Fraction septimalTable[9] = { { 1, 1 }, { 8, 7 }, { 7, 6 }, { 5, 4 }, { 4, 3 },
                                        { 7, 5 }, { 3, 2 }, { 8, 5 }, { 7, 4 } };
constexpr double bellTable[16] = { 0.5, 1.0, 1.19, 1.5, 2.0, 2.5, 3.0, 4.0,
                                   5.03, 6.0, 8.06, 10.1, 12.0, 16.1, 20.2, 24.0 };
constexpr double bowlTable[5] = { 1.0, 2.71, 5.15, 8.17, 11.65 };
constexpr double membraneTable[16] = { 1.0, 1.594, 2.136, 2.296, 2.653, 2.918, 3.156, 3.501,
                                       3.6, 3.652, 4.06, 4.154, 4.231, 4.601, 4.832, 4.903 };

int clampPlace (int place) noexcept
{
    place = std::min (place, 64);
    return place < 2 ? 1 : place;
}

bool isPrime (int n) noexcept
{
    if (n < 2)
        return false;
    if (n < 4)
        return true;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

// n must be at least 1, since the search has no other end; at the clamp's top, n = 64, it stops at
// 311.
int nthPrime (int n) noexcept
{
    int found = 0;
    for (int candidate = 2;; ++candidate)
        if (isPrime (candidate) && ++found == n)
            return candidate;
}

double barRatio (int n) noexcept
{
    static constexpr double beta[5] = { 4.7300408, 7.8532046, 10.9956078, 14.1371655, 17.2787597 };
    // Past the fifth value the formula (2n + 1) * pi / 2 takes over; dividing by the first value
    // makes place 1 exactly 1.
    const double b = n <= 5 ? beta[n - 1] : (2.0 * n + 1.0) * juce::MathConstants<double>::pi / 2.0;
    const double r = b / 4.7300408;
    return r * r;
}

double fractionRatio (const Fraction* table, int size, int n) noexcept
{
    const int k = n - 1;
    const Fraction& f = table[k % size];
    return std::ldexp ((double) f.numerator / (double) f.denominator, k / size);
}

// Place 10 of the 7-entry table takes 5/4 one octave up, 10/4, which divides by 2 to give 5/2;
// place 8 gives 2/1, written as 2.
juce::String fractionText (const Fraction* table, int size, int place)
{
    const int index = (place - 1) % size;
    const int octave = (place - 1) / size;
    std::int64_t numerator = (std::int64_t) table[index].numerator << octave;
    std::int64_t denominator = table[index].denominator;

    std::int64_t a = std::llabs (numerator), b = std::llabs (denominator);
    while (b != 0)
    {
        const std::int64_t t = a % b;
        a = b;
        b = t;
    }
    if (a != 0)
    {
        numerator /= a;
        denominator /= a;
    }

    if (denominator == 1)
        return juce::String (numerator);
    return juce::String (numerator) + "/" + juce::String (denominator);
}

// Fixed-point text with a point whatever the locale: one decimal from 10 up, else three with the
// trailing zeros (and a bare point) removed. The framework writes through the classic locale, so a
// separator such as a comma or an Arabic decimal sign never appears, and it rounds like printf.
juce::String decimalText (double ratio)
{
    const int digits = ratio >= 10.0 ? 1 : 3;
    juce::String text (ratio, digits);
    if (digits == 3)
    {
        // Zeros go first and stop at the point, so a ratio that rounds to 10.000 becomes 10 and
        // not 1.
        text = text.trimCharactersAtEnd ("0");
        text = text.trimCharactersAtEnd (".");
    }
    return text;
}

} // namespace

double getRatio (int set, int place) noexcept
{
    const int n = clampPlace (place);
    const int k = n - 1;

    switch (set)
    {
        case 0: return (double) n;
        case 1: return 1.0 / (double) n;
        case 2: return fractionRatio (justTable, 7, n);
        case 3: return fractionRatio (septimalTable, 9, n);
        case 4: return std::pow (3.0, (double) k / 13.0);
        case 5: return std::ldexp (bellTable[k % 16], 2 * (k / 16));
        // Each pass of 16 adds two octaves, so place 17 is 0.5 * 4 = 2, below the 24 of place 16.
        case 6: return n <= 5 ? bowlTable[k] : 11.65 * std::pow ((double) n / 5.0, 1.6);
        case 7: return barRatio (n);
        case 8: return n <= 16 ? membraneTable[k] : 4.903 + 0.3 * (double) (n - 16);
        case 9: return (double) nthPrime (n) / 2.0;
        case 10: return std::pow (1.6180339887, (double) k / 2.0);
        default: return 1.0;
    }
}

juce::String getRatioText (int set, int place)
{
    const int n = clampPlace (place);

    switch (set)
    {
        case 0: return juce::String (n);
        case 1: return n == 1 ? juce::String ("1") : "1/" + juce::String (n);
        case 2: return fractionText (justTable, 7, n);
        case 3: return fractionText (septimalTable, 9, n);
        case 9:
        {
            // Only place 1 would reduce, as 2/2; the later primes are odd, so prime/2 is already
            // in lowest terms.
            const int prime = nthPrime (n);
            return prime == 2 ? juce::String ("1") : juce::String (prime) + "/2";
        }
        default: return decimalText (getRatio (set, n));
    }
}

} // namespace vorn::sarvel
