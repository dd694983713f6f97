#include "DemoInput.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

using namespace juce;

namespace DemoInput
{
namespace
{
constexpr double beatSeconds = 0.5; // 120 BPM
constexpr double eighthSeconds = beatSeconds / 2.0;
constexpr double barSeconds = 4.0 * beatSeconds;
constexpr double pi = MathConstants<double>::pi;
constexpr double twoPi = MathConstants<double>::twoPi;

double noteHz (int midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

int samplesOf (double seconds)
{
    return (int) std::lround (seconds * sampleRate);
}

/** White noise from a fixed seed (xorshift32), the same on every platform. */
class Noise
{
public:
    explicit Noise (uint32 seed) : state (seed) {}

    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }

private:
    uint32 state;
};

/** A one-pole filter, low-pass out of lowPass() and its complement out of highPass(). */
class OnePole
{
public:
    explicit OnePole (double cutoffHz) : coefficient (1.0 - std::exp (-twoPi * cutoffHz / sampleRate)) {}

    double lowPass (double x) { return state += coefficient * (x - state); }
    double highPass (double x) { return x - lowPass (x); }

private:
    double coefficient;
    double state = 0.0;
};

/** A two-pole state-variable low-pass (trapezoidal integration, stable at any cutoff). */
class LowPass2
{
public:
    LowPass2 (double cutoffHz, double q)
    {
        const double g = std::tan (pi * cutoffHz / sampleRate);
        const double k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    double process (double x)
    {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return v2;
    }

private:
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, ic1 = 0.0, ic2 = 0.0;
};

using Voice = std::vector<double>;

/** The phrase being mixed, in double precision. */
struct StereoMix
{
    std::vector<double> left = std::vector<double> ((size_t) samplesOf (musicSeconds + silenceSeconds));
    std::vector<double> right = left;

    /** Adds a mono voice at a time, panned with equal power from -1 (left) to 1 (right). */
    void add (const Voice& voice, double startSeconds, double gain, double pan)
    {
        const auto start = (size_t) samplesOf (startSeconds);
        const double angle = (pan + 1.0) * pi / 4.0;
        const double gainLeft = gain * std::cos (angle), gainRight = gain * std::sin (angle);

        for (size_t i = 0; i < voice.size() && start + i < left.size(); ++i)
        {
            left[start + i] += gainLeft * voice[i];
            right[start + i] += gainRight * voice[i];
        }
    }
};

/** Fades the last few milliseconds of a voice out so a cut-off note does not click. */
void fadeEnd (Voice& voice, double seconds = 0.02)
{
    const int n = jmin ((int) voice.size(), samplesOf (seconds));
    for (int i = 0; i < n; ++i)
        voice[voice.size() - 1 - (size_t) i] *= (double) i / n;
}

/** A plucked string (Karplus-Strong): a burst of low-passed noise one period long circulates in a
    delay line through a two-point average, losing enough per period to fall 60 dB in t60 seconds.
    The loop length is read with linear interpolation so every note is in tune. */
Voice pluck (int midiNote, double seconds, double t60, double brightness, Noise& noise)
{
    const double hz = noteHz (midiNote);
    Voice y ((size_t) samplesOf (seconds), 0.0);
    const double loop = sampleRate / hz - 0.5; // the average adds half a sample of delay
    const int burst = jmin ((int) y.size(), (int) std::ceil (loop) + 1);
    const double loss = std::pow (10.0, -3.0 / (t60 * hz));

    OnePole pick (200.0 + brightness * 8000.0);
    double mean = 0.0, energy = 0.0;
    for (int i = 0; i < burst; ++i)
        mean += (y[(size_t) i] = pick.lowPass (noise.next()));
    mean /= burst;
    for (int i = 0; i < burst; ++i)
        energy += square (y[(size_t) i] -= mean);
    const double scale = 1.0 / std::sqrt (energy / burst + 1.0e-12);
    for (int i = 0; i < burst; ++i)
        y[(size_t) i] *= 0.5 * scale;

    for (size_t n = (size_t) burst; n < y.size(); ++n)
    {
        const double position = (double) n - loop;
        const auto i = (size_t) position;
        const double frac = position - (double) i;
        const double delayed = y[i] + frac * (y[i + 1] - y[i]);
        const double delayedOneMore = y[i - 1] + frac * (y[i] - y[i - 1]);
        y[n] = loss * 0.5 * (delayed + delayedOneMore);
    }

    fadeEnd (y);
    return y;
}

/** A band-limited sawtooth (polyBLEP) through a gentle low-pass with a slow attack and release:
    one voice of the pad. */
Voice padVoice (int midiNote, double cents, double seconds, double releaseSeconds, double startPhase)
{
    const double hz = noteHz (midiNote) * std::pow (2.0, cents / 1200.0);
    const double step = hz / sampleRate;
    const int held = samplesOf (seconds);
    Voice y ((size_t) (held + samplesOf (releaseSeconds)), 0.0);
    LowPass2 tone (1300.0, 0.6);
    double phase = startPhase;

    auto blep = [step] (double t)
    {
        if (t < step)
        {
            t /= step;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - step)
        {
            t = (t - 1.0) / step;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    };

    for (size_t n = 0; n < y.size(); ++n)
    {
        const double t = (double) n / sampleRate;
        const double attack = 1.0 - std::exp (-t / 0.12);
        const double release = (int) n < held ? 1.0 : std::exp (-((int) n - held) / sampleRate / 0.12);
        y[n] = tone.process (2.0 * phase - 1.0 - blep (phase)) * attack * release;
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
    }

    fadeEnd (y);
    return y;
}

/** A kick: a sine gliding down from about 140 Hz to 48 Hz, a soft saturation and a short click. */
Voice kick (Noise& noise)
{
    Voice y ((size_t) samplesOf (0.5));
    OnePole clickTone (3000.0);
    double phase = 0.0;
    for (size_t n = 0; n < y.size(); ++n)
    {
        const double t = (double) n / sampleRate;
        phase += twoPi * (48.0 + 90.0 * std::exp (-t / 0.03)) / sampleRate;
        const double body = std::tanh (1.6 * std::sin (phase)) * std::exp (-t / 0.22) * jmin (1.0, t / 0.001);
        const double click = clickTone.lowPass (noise.next()) * std::exp (-t / 0.004);
        y[n] = 0.9 * body + 0.5 * click;
    }
    fadeEnd (y);
    return y;
}

/** A snare: two damped drum-head tones and a burst of band-limited noise for the wires. */
Voice snare (Noise& noise)
{
    Voice y ((size_t) samplesOf (0.4));
    OnePole wiresLow (1200.0), wiresHigh (9000.0);
    for (size_t n = 0; n < y.size(); ++n)
    {
        const double t = (double) n / sampleRate;
        const double head = (std::sin (twoPi * 185.0 * t) + 0.5 * std::sin (twoPi * 330.0 * t)) * std::exp (-t / 0.05);
        const double wires = wiresHigh.lowPass (wiresLow.highPass (noise.next())) * std::exp (-t / 0.11);
        y[n] = 0.5 * head + 0.9 * wires * jmin (1.0, t / 0.0005);
    }
    fadeEnd (y);
    return y;
}

/** A hi-hat: high-passed noise mixed with six detuned square waves for the metallic ring. */
Voice hat (double decaySeconds, Noise& noise)
{
    static constexpr double ring[] = { 205.3, 304.4, 369.6, 522.7, 540.0, 800.0 };
    Voice y ((size_t) samplesOf (decaySeconds * 7.0));
    OnePole first (7000.0), second (7000.0);
    for (size_t n = 0; n < y.size(); ++n)
    {
        const double t = (double) n / sampleRate;
        double metal = 0.0;
        for (auto hz : ring)
            metal += std::sin (twoPi * hz * 2.0 * t) >= 0.0 ? 1.0 : -1.0;
        const double source = 0.7 * noise.next() + 0.12 * metal;
        y[n] = second.highPass (first.highPass (source)) * std::exp (-t / decaySeconds);
    }
    fadeEnd (y);
    return y;
}

struct Chord
{
    int bass;
    int arpeggio[5];
    int pad[4];
};

// Am7, Fmaj7, G, then a ringing A minor (add 9) in the last bar.
constexpr Chord chords[] = {
    { 45, { 57, 64, 67, 69, 72 }, { 52, 57, 60, 64 } },
    { 41, { 53, 60, 64, 65, 69 }, { 53, 57, 60, 64 } },
    { 43, { 55, 62, 67, 71, 74 }, { 50, 55, 59, 62 } },
    { 45, { 45, 52, 57, 59, 64 }, { 52, 57, 59, 64 } },
};
constexpr int grooveBars = 3;
constexpr int arpeggioOrder[] = { 0, 1, 2, 3, 4, 3, 2, 1 };

void addPlucks (StereoMix& mix)
{
    Noise noise (0x9e3779b9u);

    for (int bar = 0; bar < grooveBars; ++bar)
    {
        const auto& chord = chords[bar];
        const double start = bar * barSeconds;
        mix.add (pluck (chord.bass - 12, 2.2, 2.4, 0.35, noise), start, 0.22, 0.0);
        mix.add (pluck (chord.bass - 12, 1.2, 1.6, 0.3, noise), start + 2.5 * beatSeconds, 0.16, 0.0);

        for (int step = 0; step < 8; ++step)
        {
            const bool onBeat = step % 2 == 0;
            const double pan = step % 2 == 0 ? -0.3 : 0.3;
            mix.add (pluck (chord.arpeggio[arpeggioOrder[step]], 1.8, 1.3, onBeat ? 0.55 : 0.4, noise),
                     start + step * eighthSeconds, onBeat ? 0.66 : 0.52, pan);
        }
    }

    // The closing chord, strummed downwards over 120 ms and left to ring.
    const auto& last = chords[grooveBars];
    const double start = grooveBars * barSeconds;
    mix.add (pluck (last.bass - 12, 2.0, 3.0, 0.35, noise), start, 0.25, 0.0);
    for (int string = 0; string < 5; ++string)
        mix.add (pluck (last.arpeggio[string], 2.0, 2.6, 0.5, noise), start + 0.03 * string, 0.5,
                 -0.4 + 0.2 * string);
}

void addPad (StereoMix& mix)
{
    for (int bar = 0; bar <= grooveBars; ++bar)
        for (int n = 0; n < 4; ++n)
        {
            const int note = chords[bar].pad[n];
            const double phase = 0.13 * (n + 1);
            mix.add (padVoice (note, -7.0, barSeconds, 0.4, phase), bar * barSeconds, 0.1, -0.7);
            mix.add (padVoice (note, +7.0, barSeconds, 0.4, 0.5 + phase), bar * barSeconds, 0.1, 0.7);
        }
}

void addDrums (StereoMix& mix)
{
    Noise noise (0x2545f491u);
    const auto kickHit = kick (noise);
    const auto snareHit = snare (noise);
    const auto closedHat = hat (0.03, noise);
    const auto openHat = hat (0.2, noise);
    const auto lastHat = hat (0.45, noise);

    for (int bar = 0; bar < grooveBars; ++bar)
    {
        const double start = bar * barSeconds;
        for (int step = 0; step < 8; ++step)
        {
            const double at = start + step * eighthSeconds;
            if (step == 0 || step == 4)
                mix.add (kickHit, at, 0.7, 0.0);
            if (step == 5 && bar > 0)
                mix.add (kickHit, at, 0.45, 0.0);
            if (step == 2 || step == 6)
                mix.add (snareHit, at, 0.55, 0.05);
            if (bar == grooveBars - 1 && step == 7)
                mix.add (openHat, at, 0.22, 0.25);
            else
                mix.add (closedHat, at, step % 2 == 0 ? 0.24 : 0.15, 0.25);
        }
    }

    mix.add (kickHit, grooveBars * barSeconds, 0.7, 0.0);
    mix.add (lastHat, grooveBars * barSeconds, 0.22, 0.25);
}

/** How far the limiter brings the loudest hits down. */
constexpr double limitDb = 4.0;

/** Brings the loudest hits down by reductionDb with a look-ahead limiter, as a mix engineer would
    before handing a mix over: the gain needed at each sample is reached over the look-ahead time
    before that sample and recovers with the release time afterwards, so no peak passes and
    nothing clicks. Works offline, so the look-ahead costs no delay. */
void limit (StereoMix& mix, double reductionDb)
{
    const auto size = mix.left.size();
    double peak = 0.0;
    for (size_t i = 0; i < size; ++i)
        peak = jmax (peak, std::abs (mix.left[i]), std::abs (mix.right[i]));
    if (peak <= 0.0)
        return;

    const double threshold = peak * Decibels::decibelsToGain (-reductionDb);
    const auto lookahead = (size_t) samplesOf (0.002);
    const double release = 1.0 - std::exp (-1.0 / (0.08 * sampleRate));

    std::vector<double> needed (size);
    for (size_t i = 0; i < size; ++i)
        needed[i] = jmin (1.0, threshold / jmax (1.0e-12, std::abs (mix.left[i]), std::abs (mix.right[i])));

    // The lowest gain needed within the look-ahead, recovering at the release rate.
    std::vector<double> held (size);
    double recovering = 1.0;
    for (size_t i = 0; i < size; ++i)
    {
        double lowest = 1.0;
        for (size_t k = i; k < jmin (size, i + lookahead + 1); ++k)
            lowest = jmin (lowest, needed[k]);
        recovering = jmin (lowest, recovering + (1.0 - recovering) * release);
        held[i] = recovering;
    }

    // Averaging over the look-ahead turns each drop into a ramp that still reaches its target.
    double sum = (double) (lookahead + 1);
    for (size_t i = 0; i < size; ++i)
    {
        sum += held[i] - (i > lookahead ? held[i - lookahead - 1] : 1.0);
        const double gain = sum / (double) (lookahead + 1);
        mix.left[i] *= gain;
        mix.right[i] *= gain;
    }
}
} // namespace

AudioBuffer<float> render()
{
    StereoMix mix;
    addPlucks (mix);
    addPad (mix);
    addDrums (mix);

    // The ringing chord fades out over the last 0.7 s of the music; then there is only silence.
    const int music = samplesOf (musicSeconds);
    const int fade = samplesOf (0.7);
    for (int i = 0; i < (int) mix.left.size(); ++i)
    {
        const double gain = i >= music ? 0.0 : i < music - fade ? 1.0 : 0.5 + 0.5 * std::cos (pi * (i - (music - fade)) / fade);
        mix.left[(size_t) i] *= gain;
        mix.right[(size_t) i] *= gain;
    }

    limit (mix, limitDb);

    double peak = 0.0;
    for (size_t i = 0; i < mix.left.size(); ++i)
        peak = jmax (peak, std::abs (mix.left[i]), std::abs (mix.right[i]));

    const double scale = Decibels::decibelsToGain (peakDb) / peak;
    AudioBuffer<float> audio (2, (int) mix.left.size());
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample (0, i, (float) (mix.left[(size_t) i] * scale));
        audio.setSample (1, i, (float) (mix.right[(size_t) i] * scale));
    }
    return audio;
}

bool write (const File& file, String& error)
{
    const auto audio = render();

    TemporaryFile temporary (file);
    std::unique_ptr<OutputStream> stream (temporary.getFile().createOutputStream());
    WavAudioFormat wav;
    std::unique_ptr<AudioFormatWriter> writer (stream == nullptr ? nullptr : wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    stream.release();
    const bool written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset();

    if (! written || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}
} // namespace DemoInput
