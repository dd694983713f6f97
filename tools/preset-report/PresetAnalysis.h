#pragma once

#include "MusicalInput.h"
#include "PluginProcessor.h"

#include <utility>
#include <vector>

/** Renders factory presets in-process and measures what they do to a signal: loudness (ITU-R
    BS.1770 through libebur128), peak, stereo width, the tail, the strongest echo and how much the
    spectrum moves (the last two with probes of their own: clicks and a steady periodic signal).
    Shared by hollowmarch-preset-report and the preset tests, so the figures in the report are the
    ones the tests hold the presets to. */
namespace PresetAnalysis
{
/** Processing block length: the offline renderer's default. */
constexpr int blockSize = 512;

/** Figures of one render against its dry input. Levels in dB, times in seconds or ms. */
struct Measures
{
    double loudnessLUFS = 0.0;   ///< integrated loudness of the render
    double loudnessLU = 0.0;     ///< render minus dry input, in LU
    double peakDb = 0.0;         ///< sample peak, dBFS
    double sideToMidDb = 0.0;    ///< side energy over mid energy; -120 for a mono render
    double correlation = 1.0;    ///< L/R correlation coefficient over the render
    double echoDelayMs = 0.0;    ///< lag of the strongest echo of a click
    double echoLevelDb = -120.0; ///< its level against the direct sound
    double tailSeconds = 0.0;    ///< how much longer than the input the output stays audible
    double spectralMotion = 0.0; ///< how much band levels move over time on a steady probe, dB
    double motionLowDb = 0.0;    ///< the same over the bands below 1 kHz
    double motionHighDb = 0.0;   ///< the same over the bands from 4 kHz up
};

/** A dry input prepared once: its loudness, peak and audible end, reused for every preset. */
class DryInput
{
public:
    DryInput (const juce::AudioBuffer<float>& audio, double sampleRate);

    double getLoudnessLUFS() const noexcept { return loudnessLUFS; }
    double getPeakDb() const noexcept { return peakDb; }
    /** The sample level that counts as audible for the tail: 60 dB under the input's peak. */
    float getAudibleLevel() const noexcept { return audibleLevel; }

    /** The dry input's own width figures, for reference. */
    Measures measureItself() const;

    /** Measures a render that starts with the input's length and may go on beyond it (its tail);
        everything but the echo and the spectral motion, which measureEcho and measureMotion
        find with probes of their own. */
    Measures measure (const juce::AudioBuffer<float>& render) const;

private:
    juce::AudioBuffer<float> audio;
    double sampleRate;
    double loudnessLUFS = 0.0;
    double peakDb = -120.0;
    float audibleLevel = 0.0f;
    int audibleEnd = 0;
};

/** Integrated loudness (EBU R128) of the first numSamples of every channel, in LUFS; -70 for
    silence. */
double integratedLoudness (const juce::AudioBuffer<float>& audio, int numSamples, double sampleRate);

/** Parameter values set after a preset is loaded, in the preset table's units (0-1 positions, the
    layer count, 0 or 1 for switches): for trying out changes to a preset before writing them. */
using Settings = std::vector<std::pair<juce::String, float>>;

/** Applies the factory preset with this title as a user choosing it would, then the settings;
    false for an unknown title or parameter or a preset the processor refuses. */
bool loadFactoryPreset (PluginProcessor& processor, const juce::String& title, const Settings& settings = {});

/** Renders the input through a fresh processor with the preset loaded, in blocks of blockSize, and
    goes on with silence after the input until the output has stayed below quietLevel for a second
    or maxTailSeconds have passed (no tail rendering when maxTailSeconds is 0). Returns an empty
    buffer when the preset cannot be loaded. */
juce::AudioBuffer<float> renderPreset (const juce::String& title, const juce::AudioBuffer<float>& input,
                                       double sampleRate, float quietLevel, double maxTailSeconds,
                                       const Settings& settings = {});

/** Finds the preset's strongest echo from its response to clicks (every 750 ms, so they meet the
    LFOs at different phases): the highest point of the 1 ms energy envelope from 5 to 700 ms after
    each click, past the fall of the direct sound, against the direct sound within 2 ms. */
void measureEcho (const juce::String& title, double sampleRate, Measures& m, const Settings& settings = {});

/** Finds how much the preset moves the spectrum: a steady probe that repeats every 4096 samples
    (all bins at one level) through it for 8 s, and per twelfth-octave band from 200 Hz the spread
    over time of its level in dB (frames of one period, trend removed, the first 2 s left out);
    averaged over all bands, those under 1 kHz and those from 4 kHz. Only LFO motion counts: a
    preset whose LFOs are off scores nothing, whatever its filters, delays and texture do. */
void measureMotion (const juce::String& title, double sampleRate, Measures& m, const Settings& settings = {});

/** The sample peak, in dBFS, of full-scale white noise (seeded, the same every time) rendered
    through the preset at 48 kHz for the given time. */
double noisePeakDb (const juce::String& title, double seconds, const Settings& settings = {});

/** The 22 parameter positions of the preset in host order, each 0-1 as the host sees them
    (the layer count as (layers - 1) / 11). Empty for an unknown title. */
std::vector<float> positionsOf (const juce::String& title, const Settings& settings = {});

/** How far apart two presets are in knob tweaks: the largest difference of an audible position
    over 0.15, or the second largest over 0.05, whichever is larger. Below 1, one small turn of one
    knob turns one preset into the other. The output gain, a level trim, is left out, and so are
    settings that cannot be heard in either preset: the knobs of a chorus lane that is off in both
    and the LFO periods when both have their LFOs off. */
double tweakDistance (const std::vector<float>& a, const std::vector<float>& b);
} // namespace PresetAnalysis
