#include "MusicalInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace juce;

namespace PresetAnalysis
{
AudioBuffer<float> makeMusicalInput (double rate, double seconds, int parts)
{
    const int length = (int) (seconds * rate);
    const int soundLength = std::max (0, length - (int) rate);
    AudioBuffer<float> audio (2, length);
    audio.clear();
    Random random (1770);
    const double twoPi = MathConstants<double>::twoPi;

    auto add = [&] (int at, float left, float right) {
        if (at >= 0 && at < soundLength)
        {
            audio.addSample (0, at, left);
            audio.addSample (1, at, right);
        }
    };

    if ((parts & pluck) != 0)
    {
        // An A minor arpeggio, an eighth note each at 120 beats per minute, panned across.
        const double notes[] = { 220.0, 261.63, 329.63, 440.0, 523.25, 440.0, 329.63, 261.63 };
        const int step = (int) (0.25 * rate);
        for (int start = 0, n = 0; start < soundLength; start += step, ++n)
        {
            const int period = (int) std::lround (rate / notes[n % 8]);
            std::vector<float> string ((size_t) period);
            for (auto& s : string)
                s = random.nextFloat() * 2.0f - 1.0f;
            const float pan = 0.5f + 0.35f * (float) std::sin (n * 0.9);
            float last = 0.0f;
            for (int i = 0; i < (int) (1.5 * rate); ++i)
            {
                auto& s = string[(size_t) (i % period)];
                const float v = s;
                s = 0.498f * (s + last); // the averaging loss filter of the plucked string
                last = v;
                add (start + i, 0.25f * v * (1.0f - pan), 0.25f * v * pan);
            }
        }
    }

    if ((parts & pad) != 0)
    {
        // A sustained C major seventh chord, each note two slightly detuned saw-like tones, one per
        // side, swelling in over half a second.
        const double notes[] = { 130.81, 164.81, 196.0, 246.94 };
        for (int i = 0; i < soundLength; ++i)
        {
            const double t = i / rate;
            const double envelope = std::min (1.0, t / 0.5) * std::min (1.0, (soundLength - i) / (0.3 * rate));
            double left = 0.0, right = 0.0;
            for (auto f : notes)
                for (int h = 1; h <= 8; ++h)
                {
                    left += std::sin (twoPi * f * 1.003 * h * t) / h;
                    right += std::sin (twoPi * f * 0.997 * h * t + 0.3 * h) / h;
                }
            add (i, (float) (0.03 * envelope * left), (float) (0.03 * envelope * right));
        }
    }

    if ((parts & drums) != 0)
    {
        // Kick on beats 1 and 3, snare on 2 and 4, hi-hat on every eighth note.
        const int beat = (int) (0.5 * rate);
        float hatState = 0.0f;
        for (int start = 0, n = 0; start < soundLength; start += beat / 2, ++n)
        {
            for (int i = 0; i < (int) (0.2 * rate); ++i)
            {
                const double t = i / rate;
                float kick = 0.0f, snare = 0.0f;
                if (n % 4 == 0)
                    kick = (float) (0.8 * std::exp (-t * 18.0) * std::sin (twoPi * (50.0 * t + 70.0 / 25.0 * (1.0 - std::exp (-t * 25.0)))));
                if (n % 4 == 2)
                    snare = (float) (std::exp (-t * 25.0) * (0.25 * (random.nextFloat() * 2.0f - 1.0f) + 0.2 * std::sin (twoPi * 185.0 * t)));
                const float noise = random.nextFloat() * 2.0f - 1.0f;
                const float hat = (float) (0.15 * std::exp (-t * 60.0)) * (noise - hatState); // a first difference: mostly highs
                hatState = noise;
                add (start + i, kick + snare + 0.8f * hat, kick + snare + 1.2f * hat);
            }
        }
    }

    // Peak at -6 dBFS, whichever parts are present.
    const float peak = audio.getMagnitude (0, length);
    if (peak > 0.0f)
        audio.applyGain (0.5f / peak);
    return audio;
}
} // namespace PresetAnalysis
