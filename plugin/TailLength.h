#pragma once

#include <array>

/** How long the effect rings on after its input falls silent, worked out from its settings: the
    time until the output of a full-scale input stays below -120 dBFS. It is a bound, not a
    measurement: each feedback loop is taken at its longest round trip and its largest build-up,
    so the output has decayed by then; infinite when a loop holds its level (a feedback of 100 %
    self-oscillates by design).

    A pure function of plain values (the parameters' values as their stage value models map them),
    so hosts may ask from any thread without touching the audio path. */
namespace TailLength
{
struct Lane
{
    bool enabled = true;
    double predelayMs = 0.0;
    double depthMs = 0.0;
    double feedbackPercent = 0.0;
};

struct Settings
{
    double sampleRate = 44100.0;
    double mixPercent = 100.0;
    double outputGainDb = 0.0;
    double driverDelayMs = 5.0;
    double driverFeedbackPercent = 0.0;
    std::array<Lane, 2> lanes;
    int phaserStages = 2;
    double phaserCentreHz = 632.0;
    double phaserRangeOctaves = 0.0;
    double phaserFeedbackPercent = 0.0;
    double phaserLfoPeriodSeconds = 1.0;
    bool lfoOn = true;
};

/** Seconds; 0 when no wet signal reaches the output, infinity when a loop sustains itself. */
double seconds (const Settings& settings);

/** The level below which the output counts as silent: -120 dBFS. */
constexpr double silenceDb = -120.0;
} // namespace TailLength
