/*
 * Measures what a factory preset does to sound. DryInput holds a dry phrase with its loudness,
 * peak and audible end, and measure() compares a render of that phrase with it: loudness
 * (libebur128), peak, stereo width and correlation, and tail length. renderPreset is the one
 * rendering path: a fresh PluginProcessor, the preset loaded through loadFactoryPreset with any
 * setting overrides, the input fed block by block and the output run on until quiet. measureEcho
 * and measureMotion render their own probes and fill further Measures fields, leaving them
 * untouched when rendering fails; noisePeakDb, positionsOf and tweakDistance compare presets
 * without audio measures.
 */
#include "PresetAnalysis.h"

#include "RenderPresets.h"

#include <juce_dsp/juce_dsp.h>

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numeric>

using namespace juce;

namespace PresetAnalysis
{
namespace
{
// The lowest dB any measure reports; silence or a zero ratio gives this, and a side signal with no
// mid gives its negation, +120 dB.
constexpr double floorDb = -120.0;

// Spectral motion: a steady probe that repeats exactly every frame (every bin of a 4096-point
// spectrum at equal level, random phases), so a preset that does not move gives the same spectrum
// in every frame, however it colours, delays or distorts. Frames of 4096 samples every 1024,
// twelfth-octave bands from 200 Hz (the wet path is high-passed below that); per band the spread over
// time of the level in dB, linear trend removed (feedback still building up is not motion). The
// first two seconds, while the delays fill, are left out.
constexpr int frameOrder = 12;
// 4096 samples, about 85 ms at 48 kHz; the hop of 1024 makes successive frames overlap by three
// quarters.
constexpr int frameLength = 1 << frameOrder;
constexpr int frameHop = frameLength / 4;
constexpr double firstBandHz = 200.0;
constexpr double lastBandHz = 16000.0;
// About 1.0595, one semitone; from 200 Hz up to 16 kHz this gives 75 bands when the sample rate
// allows.
const double bandRatio = std::pow (2.0, 1.0 / 12.0);
constexpr double motionProbeSeconds = 8.0;
constexpr double motionSettleSeconds = 2.0;
// The probe is scaled so its largest sample is 0.25 on each channel.
constexpr float motionProbePeak = 0.25f;

// Echo: the preset's response to clicks, one every 750 ms (so each meets the LFOs at another
// phase), its energy averaged over the clicks and smoothed over 1 ms. The direct sound is the
// strongest point within 2 ms of the click; the echo is the strongest point from 5 ms (shorter lags
// colour the sound rather than repeat it) to 700 ms, once the direct sound has stopped falling.
constexpr double clickSpacingSeconds = 0.75;
// Four clicks at 0.75 s apart make a 3 s render; at 48 kHz each period is 36000 samples.
constexpr int numClicks = 4;
constexpr float clickLevel = 0.5f;
constexpr double envelopeMs = 1.0;
constexpr double echoFromMs = 5.0;
constexpr double echoToMs = 700.0;
constexpr double directToMs = 2.0;

// The tail ends when the output has stayed 60 dB under the input's peak for this long.
constexpr double quietSecondsToStop = 1.0;

// Converts a linear gain to dB, clamped at floorDb: 0.5 gives about -6.02, and zero, negative or
// anything under 1e-6 gives -120.
double toDb (double gain) { return gain > 0.0 ? std::max (floorDb, 20.0 * std::log10 (gain)) : floorDb; }

// Largest absolute sample over every channel in the half-open range [start, end).
float peakOf (const AudioBuffer<float>& audio, int start, int end)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = start; i < end; ++i)
            peak = std::max (peak, std::abs (audio.getSample (c, i)));
    return peak;
}

/** Index just after the last sample at or above the level, or 0. */
int audibleEndOf (const AudioBuffer<float>& audio, float level)
{
    // Scans backwards so the first hit is the last loud sample: if index 999 is the last at or
    // above the level, the result is 1000.
    for (int i = audio.getNumSamples(); --i >= 0;)
        for (int c = 0; c < audio.getNumChannels(); ++c)
            if (std::abs (audio.getSample (c, i)) >= level)
                return i + 1;
    return 0;
}

using Spectrum = std::vector<std::complex<float>>;

/** Spectrum of one frame of a channel (no window: the probe repeats every frame). */
void frameSpectrum (dsp::FFT& fft, const float* samples, int start, Spectrum& in, Spectrum& out)
{
    for (int i = 0; i < frameLength; ++i)
        in[(size_t) i] = { samples[start + i], 0.0f };
    // Forward complex FFT of the frame; only the bins inside the bands are read later.
    fft.perform (in.data(), out.data(), false);
}

// Parallel vectors, one entry per band: bins [firstBin, endBin) and the geometric centre
// frequency.
struct Bands
{
    std::vector<int> firstBin, endBin;
    std::vector<double> centreHz;
};

Bands twelfthOctaveBands (double sampleRate)
{
    Bands bands;
    // The top band edge is 16 kHz or 45% of the sample rate, whichever is lower: 14.4 kHz at 32
    // kHz.
    const double top = std::min (lastBandHz, 0.45 * sampleRate);
    const double binHz = sampleRate / frameLength;

    // A band is kept while its upper edge is no more than one hertz above the top.
    for (double lo = firstBandHz; lo * bandRatio <= top + 1.0; lo *= bandRatio)
    {
        const double hi = lo * bandRatio;
        // At 48 kHz a bin is 11.72 Hz, so the first band, 200 to 211.9 Hz, gives ceil(17.07) = 18
        // and ceil(18.08) = 19: bin 18 alone. Each band's end equals the next band's first bin, so
        // no bin is counted twice.
        const int first = (int) std::ceil (lo / binHz);
        // Taking at least first + 1 keeps a band from being empty when it is narrower than a bin.
        const int end = std::max (first + 1, (int) std::ceil (hi / binHz));
        bands.firstBin.push_back (first);
        bands.endBin.push_back (end);
        bands.centreHz.push_back (std::sqrt (lo * hi));
    }
    return bands;
}

/** Band levels in dB, [frame][band], of the audio from sample first on, channels' powers summed. */
std::vector<std::vector<float>> bandLevelsOf (const AudioBuffer<float>& audio, int first, double sampleRate)
{
    const auto bands = twelfthOctaveBands (sampleRate);
    dsp::FFT fft (frameOrder);
    Spectrum in (frameLength), out (frameLength);
    std::vector<std::vector<float>> levels;

    const int numSamples = audio.getNumSamples();
    // Only whole frames are analysed; a remainder shorter than 4096 samples at the end is dropped.
    for (int start = first; start + frameLength <= numSamples; start += frameHop)
    {
        std::vector<double> power (bands.centreHz.size(), 0.0);
        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            frameSpectrum (fft, audio.getReadPointer (c), start, in, out);
            for (size_t b = 0; b < power.size(); ++b)
                for (int k = bands.firstBin[b]; k < bands.endBin[b]; ++k)
                    power[b] += std::norm (out[(size_t) k]);
        }

        std::vector<float> frame (power.size());
        for (size_t b = 0; b < power.size(); ++b)
            frame[b] = (float) (10.0 * std::log10 (power[b] + 1.0e-20));
        levels.push_back (std::move (frame));
    }
    return levels;
}

/** Per band, the spread over the frames of the level in dB around its straight-line trend. */
std::vector<double> bandSpreads (const std::vector<std::vector<float>>& levels)
{
    std::vector<double> spreads (levels.empty() ? 0 : levels.front().size(), 0.0);
    const auto n = (double) levels.size();
    // With fewer than three frames a trend cannot be separated from spread, so every band reports
    // zero.
    if (levels.size() < 3)
        return spreads;

    // Time is the frame index; the least-squares slope is the covariance of time and level divided
    // by the variance of time.
    const double meanT = (n - 1.0) / 2.0;
    double varT = 0.0;
    for (size_t f = 0; f < levels.size(); ++f)
        varT += ((double) f - meanT) * ((double) f - meanT);

    for (size_t b = 0; b < spreads.size(); ++b)
    {
        double mean = 0.0, slope = 0.0;
        for (size_t f = 0; f < levels.size(); ++f)
            mean += levels[f][b];
        mean /= n;
        for (size_t f = 0; f < levels.size(); ++f)
            slope += ((double) f - meanT) * (levels[f][b] - mean);
        slope /= varT;

        double sumOfSquares = 0.0;
        for (size_t f = 0; f < levels.size(); ++f)
        {
            const double d = levels[f][b] - (mean + slope * ((double) f - meanT));
            sumOfSquares += d * d;
        }
        // The RMS of the residuals: a level rising 0.1 dB per frame gives 0, one alternating
        // between +1 and -1 dB about 1.
        spreads[b] = std::sqrt (sumOfSquares / n);
    }
    return spreads;
}

// Bins 1 to 2047 get unit magnitude and random phase, mirrored as conjugates so the inverse FFT is
// real; DC and the Nyquist bin stay zero. Scaling does not matter, since the period is normalised
// by its own peak below.
AudioBuffer<float> motionProbe (double sampleRate)
{
    // One period: every bin at the same level with a random phase.
    Spectrum spectrum (frameLength), period (frameLength);
    Random random (4096);
    for (int k = 1; k < frameLength / 2; ++k)
    {
        spectrum[(size_t) k] = std::polar (1.0f, random.nextFloat() * MathConstants<float>::twoPi);
        spectrum[(size_t) (frameLength - k)] = std::conj (spectrum[(size_t) k]);
    }
    dsp::FFT (frameOrder).perform (spectrum.data(), period.data(), true);

    float peak = 0.0f;
    for (const auto& v : period)
        peak = std::max (peak, std::abs (v.real()));

    // Both channels carry the same 4096-sample period repeated for eight seconds.
    AudioBuffer<float> probe (2, (int) (motionProbeSeconds * sampleRate));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < probe.getNumSamples(); ++i)
            probe.setSample (c, i, motionProbePeak / peak * period[(size_t) (i % frameLength)].real());
    return probe;
}
} // namespace

//==============================================================================
double integratedLoudness (const AudioBuffer<float>& audio, int numSamples, double sampleRate)
{
    // Only the first numSamples are measured, so a render's tail past the input does not count.
    // The deleter passes the state's address, as ebur128_destroy expects. Failure to start, a
    // failed query or a non-finite result (gated-out silence) all give -70, which is also the
    // floor.
    const int channels = audio.getNumChannels();
    std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> state (
        ebur128_init ((unsigned int) channels, (unsigned long) sampleRate, EBUR128_MODE_I),
        [] (ebur128_state* s) { ebur128_destroy (&s); });

    if (state == nullptr)
        return -70.0;

    if (channels == 1) // a mono signal is heard from both speakers: count it twice
        ebur128_set_channel (state.get(), 0, EBUR128_DUAL_MONO);

    constexpr int chunk = 4096;
    // Holds up to 4096 interleaved frames; the last chunk may be shorter.
    std::vector<float> interleaved ((size_t) (chunk * channels));
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min (chunk, numSamples - start);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                interleaved[(size_t) (i * channels + c)] = audio.getSample (c, start + i);
        ebur128_add_frames_float (state.get(), interleaved.data(), (size_t) n);
    }

    double loudness = -70.0;
    if (ebur128_loudness_global (state.get(), &loudness) != EBUR128_SUCCESS || ! std::isfinite (loudness))
        return -70.0;
    return std::max (-70.0, loudness);
}

// The audible level is 60 dB under the dry peak: a peak of 0.5 gives 0.0005, and audibleEnd is
// where the dry phrase last reaches it.
DryInput::DryInput (const AudioBuffer<float>& a, double rate) : audio (a), sampleRate (rate)
{
    const int length = audio.getNumSamples();
    loudnessLUFS = integratedLoudness (audio, length, rate);
    const float peak = peakOf (audio, 0, length);
    peakDb = toDb (peak);
    audibleLevel = peak * 0.001f;
    audibleEnd = audibleEndOf (audio, audibleLevel);

}

Measures DryInput::measureItself() const
{
    return measure (audio);
}

// Loudness is taken over the dry length only, but the peak over the whole render. A render at -20
// LUFS from a -23 LUFS dry phrase gives +3 LU.
Measures DryInput::measure (const AudioBuffer<float>& render) const
{
    Measures m;
    const int length = audio.getNumSamples();
    jassert (render.getNumSamples() >= length && render.getNumChannels() == audio.getNumChannels());

    m.loudnessLUFS = integratedLoudness (render, length, sampleRate);
    m.loudnessLU = m.loudnessLUFS - loudnessLUFS;
    m.peakDb = toDb (peakOf (render, 0, render.getNumSamples()));

    if (render.getNumChannels() >= 2)
    {
        // Mid and side powers use (l+r)/2 and (l-r)/2: identical channels give no side and -120
        // dB, l = -r gives no mid and +120 dB.
        double mid = 0.0, side = 0.0, ll = 0.0, rr = 0.0, lr = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double l = render.getSample (0, i), r = render.getSample (1, i);
            mid += 0.25 * (l + r) * (l + r);
            side += 0.25 * (l - r) * (l - r);
            ll += l * l;
            rr += r * r;
            lr += l * r;
        }
        m.sideToMidDb = side > 0.0 && mid > 0.0 ? std::max (floorDb, 10.0 * std::log10 (side / mid)) : (side > 0.0 ? -floorDb : floorDb);
        // A silent channel counts as fully correlated, 1.0.
        m.correlation = ll > 0.0 && rr > 0.0 ? lr / std::sqrt (ll * rr) : 1.0;
    }
    else
    {
        m.sideToMidDb = floorDb;
        m.correlation = 1.0;
    }

    const int end = audibleEndOf (render, audibleLevel);
    // Tail is how far past the dry audible end the render stays at or above the same absolute
    // level, in seconds; a render ending earlier gives zero.
    m.tailSeconds = std::max (0, end - audibleEnd) / sampleRate;

    return m;
}

//==============================================================================
bool loadFactoryPreset (PluginProcessor& processor, const String& title, const Settings& settings)
{
    // The loader's error text is dropped; any failure only makes the result false.
    String error;
    if (! RenderPresets::load (processor, title, error))
        return false;

    for (const auto& [id, value] : settings)
    {
        // Override values are in each parameter's own units and converted to 0..1; an ID outside
        // the model tree fails the whole load.
        auto* parameter = ModelTree::allParameterIDs().contains (id) ? processor.modelTree.getParameter (id) : nullptr;
        if (parameter == nullptr)
            return false;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    return true;
}

// Each call builds its own processor, so no state carries over from an earlier render. Failures
// return an empty buffer, which callers detect by its length.
AudioBuffer<float> renderPreset (const String& title, const AudioBuffer<float>& input, double sampleRate,
                                 float quietLevel, double maxTailSeconds, const Settings& settings)
{
    const int channels = input.getNumChannels();
    PluginProcessor processor;

    if (channels == 1)
    {
        AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (AudioChannelSet::mono());
        mono.outputBuses.add (AudioChannelSet::mono());
        if (! processor.setBusesLayout (mono))
            return {};
    }

    if (! loadFactoryPreset (processor, title, settings))
        return {};

    const int length = input.getNumSamples();
    const int maxLength = length + (int) (maxTailSeconds * sampleRate);
    const int quietToStop = (int) (quietSecondsToStop * sampleRate);
    AudioBuffer<float> output (channels, maxLength);
    output.clear();

    processor.prepareToPlay (sampleRate, blockSize);
    AudioBuffer<float> block (channels, blockSize);
    MidiBuffer midi;
    int position = 0, quietSince = 0;

    // Runs while inside the input, then until quietToStop samples have passed since the last
    // sample at or above quietLevel. A quietLevel of 0 matches every sample, so the render runs to
    // maxLength; with no tail that is exactly the input length.
    while (position < maxLength && (position < length || position - quietSince < quietToStop))
    {
        const int n = std::min (blockSize, maxLength - position);
        block.setSize (channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
        {
            // Example: length 1000, position 960 and n 512 copy 40 input samples and clear the
            // other 472.
            const int fromInput = std::clamp (length - position, 0, n);
            if (fromInput > 0)
                block.copyFrom (c, 0, input, c, position, fromInput);
            if (fromInput < n)
                block.clear (c, fromInput, n - fromInput);
        }

        processor.processBlock (block, midi);

        for (int c = 0; c < channels; ++c)
            output.copyFrom (c, position, block, c, 0, n);

        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                if (std::abs (block.getSample (c, i)) >= quietLevel)
                    quietSince = position + i + 1;

        position += n;
    }

    processor.releaseResources();
    // Keeps only what was processed, but never less than the input length.
    output.setSize (channels, std::max (position, length), true);
    return output;
}

void measureEcho (const String& title, double sampleRate, Measures& m, const Settings& settings)
{
    const int spacing = (int) (clickSpacingSeconds * sampleRate);
    AudioBuffer<float> clicks (2, spacing * numClicks);
    clicks.clear();
    for (int k = 0; k < numClicks; ++k)
        for (int c = 0; c < 2; ++c)
            clicks.setSample (c, k * spacing, clickLevel);

    // With level 0 and no tail the render is exactly the click train's length, so each period
    // holds one click's response.
    const auto response = renderPreset (title, clicks, sampleRate, 0.0f, 0.0, settings);
    if (response.getNumSamples() < clicks.getNumSamples())
        return;

    // Energy at each lag after a click, summed over all four clicks and both channels.
    std::vector<double> energy ((size_t) spacing, 0.0);
    for (int k = 0; k < numClicks; ++k)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < spacing; ++i)
                energy[(size_t) i] += (double) response.getSample (c, k * spacing + i) * response.getSample (c, k * spacing + i);

    // Centred 1 ms moving average of the energy.
    const int half = std::max (1, (int) (envelopeMs * 0.0005 * sampleRate));
    // half is 0.5 ms in samples: 24 at 48 kHz, a 49-sample window. The sum starts over the first
    // half samples so index 0 sees its centred window; edges are still divided by the full width.
    std::vector<double> envelope ((size_t) spacing, 0.0);
    double sum = 0.0;
    for (int i = 0; i < half && i < spacing; ++i)
        sum += energy[(size_t) i];
    for (int i = 0; i < spacing; ++i)
    {
        if (i + half < spacing)
            sum += energy[(size_t) (i + half)];
        if (i - half - 1 >= 0)
            sum -= energy[(size_t) (i - half - 1)];
        envelope[(size_t) i] = sum / (2 * half + 1);
    }

    // Converts milliseconds to a sample index within one period: at 48 kHz, 2 ms is 96, 5 ms is
    // 240, 700 ms is 33600.
    auto index = [&] (double ms) { return std::min (spacing - 1, (int) (ms * 0.001 * sampleRate)); };
    const double direct = *std::max_element (envelope.begin(), envelope.begin() + index (directToMs) + 1);

    int from = index (echoFromMs);
    // Steps forward from 5 ms while the envelope is not rising, so the direct sound's decay is not
    // taken for an echo.
    while (from + 1 < index (echoToMs) && envelope[(size_t) from + 1] <= envelope[(size_t) from])
        ++from;
    const auto strongest = std::max_element (envelope.begin() + from, envelope.begin() + index (echoToMs) + 1);

    m.echoDelayMs = 1000.0 * (double) (strongest - envelope.begin()) / sampleRate;
    // Energies, so the ratio uses 10 log10: an echo with a quarter of the direct energy is about
    // -6.02 dB.
    m.echoLevelDb = direct > 0.0 && *strongest > 0.0 ? std::max (floorDb, 10.0 * std::log10 (*strongest / direct)) : floorDb;
}

void measureMotion (const String& title, double sampleRate, Measures& m, const Settings& settings)
{
    const auto probe = motionProbe (sampleRate);
    const auto render = renderPreset (title, probe, sampleRate, 0.0f, 0.0, settings);
    if (render.getNumSamples() < probe.getNumSamples())
        return;

    const int settle = (int) (motionSettleSeconds * sampleRate);
    const auto bands = twelfthOctaveBands (sampleRate);
    const auto spreads = bandSpreads (bandLevelsOf (render, settle, sampleRate));

    // Bands centred under 1 kHz and from 4 kHz up are averaged separately; bands between count
    // only in the overall mean.
    double all = 0.0, low = 0.0, high = 0.0;
    int numLow = 0, numHigh = 0;
    for (size_t b = 0; b < spreads.size(); ++b)
    {
        all += spreads[b];
        if (bands.centreHz[b] < 1000.0)
        {
            low += spreads[b];
            ++numLow;
        }
        if (bands.centreHz[b] >= 4000.0)
        {
            high += spreads[b];
            ++numHigh;
        }
    }

    m.spectralMotion = spreads.empty() ? 0.0 : all / (double) spreads.size();
    m.motionLowDb = numLow > 0 ? low / numLow : 0.0;
    m.motionHighDb = numHigh > 0 ? high / numHigh : 0.0;
}

// Full-scale white noise on both channels with a fixed seed at 48 kHz, for whole blocks only;
// returns the output peak in dB.
double noisePeakDb (const String& title, double seconds, const Settings& settings)
{
    PluginProcessor processor;
    if (! loadFactoryPreset (processor, title, settings))
        return floorDb;

    constexpr double rate = 48000.0;
    processor.prepareToPlay (rate, blockSize);
    AudioBuffer<float> buffer (2, blockSize);
    MidiBuffer midi;
    Random random (2024);
    float peak = 0.0f;

    for (int b = 0; b < (int) (seconds * rate / blockSize); ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        processor.processBlock (buffer, midi);
        peak = std::max (peak, peakOf (buffer, 0, blockSize));
    }

    return toDb (peak);
}

//==============================================================================
std::vector<float> positionsOf (const String& title, const Settings& settings)
{
    // Normalised 0..1 values in allParameterIDs order; empty when loading fails.
    PluginProcessor processor;
    if (! loadFactoryPreset (processor, title, settings))
        return {};

    std::vector<float> positions;
    for (const auto& id : ModelTree::allParameterIDs())
        positions.push_back (processor.modelTree.getParameter (id)->getValue());
    return positions;
}

double tweakDistance (const std::vector<float>& a, const std::vector<float>& b)
{
    // Host order: gain, mix, driver feedback and delay, lane a (switch and four knobs), lane b,
    // range, centre, period, layers, LFOs on, stereo, texture feedback and share.
    constexpr size_t outputGain = 0, laneA = 4, laneB = 9, phaserPeriod = 16, lfosOn = 18;
    jassert (a.size() == 22 && b.size() == 22);

    // Leaves out the output gain, lane knobs when both sets have that lane switched off, and
    // indices 8, 13 and 16 when both have the LFOs off.
    auto heard = [&] (size_t i) {
        const bool laneAOff = a[laneA] < 0.5f && b[laneA] < 0.5f;
        const bool laneBOff = a[laneB] < 0.5f && b[laneB] < 0.5f;
        const bool lfosOff = a[lfosOn] < 0.5f && b[lfosOn] < 0.5f;
        if (laneAOff && i > laneA && i <= laneA + 4)
            return false;
        if (laneBOff && i > laneB && i <= laneB + 4)
            return false;
        if (lfosOff && (i == laneA + 4 || i == laneB + 4 || i == phaserPeriod))
            return false;
        return i != outputGain;
    };

    std::vector<double> differences;
    for (size_t i = 0; i < a.size(); ++i)
        if (heard (i))
            differences.push_back (std::abs ((double) a[i] - b[i]));

    // Sorted descending. The result is at least 1 once one heard position moved by 0.15 or two by
    // 0.05: differences 0.3 and 0.02 give max(2.0, 0.4) = 2.0.
    std::sort (differences.rbegin(), differences.rend());
    const double first = differences.empty() ? 0.0 : differences[0];
    const double second = differences.size() < 2 ? 0.0 : differences[1];
    // Positions are stored as floats with two decimals: allow for their rounding.
    return std::max (first / 0.15, second / 0.05) + 1.0e-4;
}
} // namespace PresetAnalysis
