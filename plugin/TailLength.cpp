#include "TailLength.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TailLength
{
namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double pi = 3.14159265358979323846;

/** One part of the wet chain as far as its tail goes: how fast its ringing falls (dB per second),
    how long a signal takes to pass it, and how far its loop can lift a full-scale input. */
struct Part
{
    double decayDbPerSecond = infinity;
    double passSeconds = 0.0;
    double buildUpDb = 0.0;
};

/** The parts of the chain, in a fixed array: working out the tail allocates nothing. */
struct Parts
{
    std::array<Part, 5> items {};
    int count = 0;

    void add (const Part& part) { items[(size_t) count++] = part; }
    const Part* begin() const { return items.data(); }
    const Part* end() const { return items.data() + count; }
};

double dB (double gain) { return 20.0 * std::log10 (gain); }

/** A delay with its output divided by 1 + feedback and the feedback subtracted from the next
    input (the driver and each chorus lane): a round trip of the delay and one sample, on which
    the level falls by the feedback; a full-scale input can build up to 1 / (1 - feedback). */
Part feedbackDelay (double longestDelayMs, double feedbackPercent, double sampleRate)
{
    const auto feedback = std::clamp (feedbackPercent / 100.0, 0.0, 1.0);
    const auto roundTrip = longestDelayMs / 1000.0 + 1.0 / sampleRate;
    Part part;
    part.passSeconds = roundTrip;
    part.buildUpDb = feedback < 1.0 ? -dB (1.0 - feedback) - dB (1.0 + feedback) : infinity;
    part.decayDbPerSecond = feedback > 0.0 ? -dB (feedback) / roundTrip : infinity;
    return part;
}

/** Attenuation in dB of the fixed second-order high-pass (Butterworth, 110 Hz at 44.1 kHz, so its
    corner moves with the rate) at a frequency. */
double highPassLossDb (double hz, double sampleRate)
{
    const auto ratio4 = std::pow (hz / (110.0 * sampleRate / 44100.0), 4.0);
    return -10.0 * std::log10 (ratio4 / (1.0 + ratio4));
}

/** A chain of first-order all-pass stages at the given corner, its output fed back at the given
    share (the phasers). A stage delays a frequency w by 2a / (a^2 + w^2) seconds (a = 2 pi corner),
    most at low frequencies; the loop's level falls by the feedback on every round trip through the
    chain. Its slowest ringing is low, where the high-pass after it takes off part of the range
    that must decay, so the rate is the slowest over a scan of frequencies with that allowance.
    One stage's own memory falls by its pole (1 - g) / (1 + g) per sample, g = tan (pi corner / rate). */
Part allPassChain (int stages, double cornerHz, double feedbackPercent, double sampleRate)
{
    const auto corner = std::clamp (cornerHz, 1.0e-3, 0.5 * sampleRate - 12.0);
    const auto g = std::tan (pi * corner / sampleRate);
    const auto a = 2.0 * pi * corner;
    const auto feedback = std::clamp (feedbackPercent / 100.0, 0.0, 0.99);
    const auto roundTripAt = [&] (double hz)
    {
        const auto w = 2.0 * pi * hz;
        return (double) stages * 2.0 * a / (a * a + w * w) + 1.0 / sampleRate;
    };

    Part part;
    part.passSeconds = roundTripAt (0.0);
    part.buildUpDb = -dB (1.0 - feedback);
    part.decayDbPerSecond = -dB ((1.0 - g) / (1.0 + g)) * sampleRate;

    if (feedback > 0.0)
    {
        constexpr int scanPoints = 48;
        const auto top = 0.5 * sampleRate;

        for (int i = 0; i <= scanPoints; ++i)
        {
            const auto hz = std::pow (top, (double) i / scanPoints); // 1 Hz to half the rate
            const auto range = -silenceDb;
            const auto remaining = std::max (1.0, range - highPassLossDb (hz, sampleRate));
            const auto rate = -dB (feedback) / roundTripAt (hz) * range / remaining;
            part.decayDbPerSecond = std::min (part.decayDbPerSecond, rate);
        }
    }

    return part;
}

/** The modified Bessel function I0, by its series: the mean of e^(x sin t) over a cycle. */
double besselI0 (double x)
{
    double term = 1.0, sum = 1.0;

    for (int k = 1; k < 40 && term > 1.0e-12 * sum; ++k)
    {
        term *= (x * x) / (4.0 * k * k);
        sum += term;
    }

    return sum;
}
/** Everything must fall from the largest level the loops can build up to -120 dBFS at the
    output, where the mix and the output gain scale the wet signal. The slowest part decays over
    that whole range; every part adds its passage. */
double total (const Parts& parts, const Settings& s)
{
    auto rangeDb = -silenceDb + s.outputGainDb + dB (s.mixPercent / 100.0);
    auto slowest = infinity;
    auto passage = 0.0;

    for (const auto& part : parts)
    {
        rangeDb += part.buildUpDb;
        slowest = std::min (slowest, part.decayDbPerSecond);
        passage += part.passSeconds;
    }

    return rangeDb > 0.0 ? passage + rangeDb / slowest : passage;
}
} // namespace

double seconds (const Settings& s)
{
    if (! (s.mixPercent > 0.0))
        return 0.0;

    if (s.driverFeedbackPercent >= 100.0)
        return infinity;

    for (const auto& lane : s.lanes)
        if (lane.enabled && lane.feedbackPercent >= 100.0)
            return infinity;

    const auto rate = s.sampleRate > 0.0 ? s.sampleRate : 44100.0;
    Parts parts;

    parts.add (feedbackDelay (s.driverDelayMs, s.driverFeedbackPercent, rate));

    // The lanes run side by side: the slower one sets the tail.
    Part slowestLane;
    bool anyLane = false;

    for (const auto& lane : s.lanes)
    {
        if (! lane.enabled)
            continue;

        const auto part = feedbackDelay (lane.predelayMs + lane.depthMs, lane.feedbackPercent, rate);

        if (! anyLane || part.decayDbPerSecond < slowestLane.decayDbPerSecond
            || (part.decayDbPerSecond == slowestLane.decayDbPerSecond && part.passSeconds > slowestLane.passSeconds))
            slowestLane = part;

        anyLane = true;
    }

    if (anyLane)
        parts.add (slowestLane);

    // The fixed second phaser (two stages at 22 Hz, swept half an octave down) and the high-pass,
    // whose poles lie 0.0963 dB inside the unit circle per sample at any rate.
    parts.add (allPassChain (2, s.lfoOn ? 22.0 * std::exp2 (-0.5) : 22.0, 0.0, rate));
    parts.add ({ 0.0963 * rate, 0.0, 0.0 });

    // The LFO sweeps the phaser's corner around its centre. A loop delays by 1 / corner, so over
    // sweeps it rings as at the corner whose inverse is the mean of the inverses: the centre over
    // I0 (range x ln 2) for a sine sweep. A tail shorter than a quarter of the LFO's cycle may be
    // spent near the lowest corner, which then counts.
    const auto ringingWith = [&] (double corner)
    {
        auto all = parts;
        all.add (allPassChain (s.phaserStages, corner, s.phaserFeedbackPercent, rate));
        return all;
    };

    if (! s.lfoOn)
        return total (ringingWith (s.phaserCentreHz), s);

    const auto sweptTail = total (ringingWith (s.phaserCentreHz / besselI0 (s.phaserRangeOctaves * std::log (2.0))), s);

    if (sweptTail >= 0.25 * s.phaserLfoPeriodSeconds)
        return sweptTail;

    return total (ringingWith (s.phaserCentreHz * std::exp2 (-s.phaserRangeOctaves)), s);
}

} // namespace TailLength
