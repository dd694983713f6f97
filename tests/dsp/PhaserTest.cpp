#include "StageTestSupport.h"

using namespace stagetest;

namespace
{
struct Settings
{
    int stages;
    float mix, feedback, texture; // percent
    float centre, range;          // Hz, octaves
    float period = 0.1f;          // LFO seconds
    int channels = 2;
};

void configure (Phaser<float>& phaser, const Settings& s)
{
    phaser.set_numStages (s.stages);
    phaser.mix.setValue (s.mix, false, false);
    phaser.feedback.setValue (s.feedback, false, false);
    phaser.feedbackTexture.setValue (s.texture, false, false);
    phaser.centerFreq.setValue (s.centre, false, false);
    phaser.range.setValue (s.range, false, false);
    phaser._oscillator._periodArg->setValue (s.period, false, false);
}

std::unique_ptr<Phaser<float>> makePhaser (const Settings& s, double sampleRate = 48000.0)
{
    auto phaser = std::make_unique<Phaser<float>>();
    configure (*phaser, s);
    phaser->prepare (makeSpec (sampleRate, 512, s.channels));
    phaser->set_numStages (s.stages); // prepare re-applies the shown count, which is at least 1
    return phaser;
}

/** The phaser written out plainly, one channel after the other and one sample at a time, for
    settings that do not ramp. The LFO comes from a twin of the stage's oscillator. In float, or
    in double (the gains too) for a near-exact result. */
template <typename Real = float>
AudioBuffer<float> referencePhaser (const AudioBuffer<float>& input, const Settings& s, double sampleRate)
{
    const int n = input.getNumSamples();
    Phaser<float> twin;
    configure (twin, s);
    twin._oscillator.prepare (makeSpec (sampleRate, n, s.channels));

    std::vector<std::vector<float>> lfo (2, std::vector<float> ((size_t) n));
    {
        const SpinLock::ScopedLockType sl (twin._oscillator.lock);
        twin._oscillator._getStereoVector (lfo, n);
    }

    const auto rate = (float) sampleRate;
    const auto maxFreq = (Real) (0.5f * rate - 12.0f);
    const auto piOverRate = (Real) (3.1415927f / rate);
    const auto m = (Real) (s.mix / 100.0f), fb = (Real) (s.feedback / 100.0f), t = (Real) (s.texture / 100.0f);

    AudioBuffer<float> out (input.getNumChannels(), n);

    for (int c = 0; c < input.getNumChannels(); ++c)
    {
        const auto& sweep = lfo[c == 0 ? 0 : 1];
        std::vector<Real> state ((size_t) s.stages, 0);
        Real v = 0;

        for (int j = 0; j < n; ++j)
        {
            const auto f = std::min (maxFreq, (Real) s.centre * std::exp2 ((2 * (Real) sweep[(size_t) j] - 1) * (Real) s.range));
            const auto g = std::tan (f * piOverRate);
            const auto G = g / (g + 1);

            Real b = v;
            if (t > 0)
                b = std::abs (v) * t + (t < 1 ? (1 - t) * v : 0);

            const auto x = (Real) input.getSample (c, j) - b;
            auto h = x;

            for (auto& sk : state)
            {
                const auto d = (h - sk) * G;
                const auto lp = sk + d;
                sk = lp + d;
                h = 2 * lp - h;
            }

            out.setSample (c, j, (float) (x * (1 - m) + m * h));
            v = h * fb;
        }
    }

    return out;
}

/** Holds the LFO at its top on both channels. */
void holdLfoAtTop (Phaser<float>& phaser)
{
    phaser._oscillator.set_oscType (Const);
    phaser._oscillator._fitArgs[0]->lockAt (1.0f);
}

/** Magnitude response from the impulse response (16384 points). */
std::vector<float> magnitudeResponse (Phaser<float>& phaser)
{
    constexpr int order = 14, size = 1 << order;
    auto buffer = impulse (2, size);
    render (phaser, buffer);

    std::vector<float> data (2 * size, 0.0f);
    std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + size, data.begin());
    dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());
    data.resize (size / 2 + 1);
    return data;
}

int countNotches (const std::vector<float>& magnitude)
{
    int notches = 0;
    bool inNotch = false;

    for (size_t bin = 1; bin < magnitude.size(); ++bin)
    {
        if (! inNotch && magnitude[bin] < 0.25f) // below -12 dB
        {
            inNotch = true;
            ++notches;
        }
        else if (inNotch && magnitude[bin] > 0.7f)
        {
            inNotch = false;
        }
    }

    return notches;
}
} // namespace

TEST (Phaser, MatchesThePlainAlgorithmWithinFloatRounding)
{
    const Settings cases[] = {
        { 1, 100.0f, 0.0f, 0.0f, 500.0f, 2.0f },
        { 10, 50.0f, 50.0f, 0.0f, 200.0f, 2.0f },
        { 13, 70.0f, 40.0f, 30.0f, 1000.0f, 3.0f, 0.37f },
        { 24, 100.0f, 50.0f, 100.0f, 800.0f, 6.0f, 0.25f },
        { 24, 60.0f, 100.0f, 55.0f, 3000.0f, 1.0f, 0.1f, 3 }, // a third channel follows the right LFO
        { 6, 50.0f, 20.0f, 0.0f, 300.0f, 2.0f, 0.2f, 1 },     // mono
        { 0, 100.0f, 30.0f, 0.0f, 300.0f, 2.0f },             // no stages: x passes
    };

    // The stage's chain is arranged for speed (h' = a h + b s) and its gains are worked out a
    // block ahead, so the bits differ from the plain form; the sound must not.
    for (const auto& s : cases)
    {
        auto phaser = makePhaser (s);
        auto input = noise (s.channels, 5000);
        auto expected = referencePhaser (input, s, 48000.0);

        auto buffer = input;
        render (*phaser, buffer);
        const auto floorDb = signalToDifferenceDb (referencePhaser<double> (input, s, 48000.0), expected);
        EXPECT_GE (signalToDifferenceDb (expected, buffer), requiredAgreementDb (floorDb))
            << s.stages << " stages, " << s.channels << " channels, texture " << s.texture
            << "; the plain form in float to double precision: " << floorDb << " dB";
    }
}

TEST (Phaser, WideVectorCoefficientsGiveTheSameBits)
{
    if (! Phaser<float>().useWideVectors)
        GTEST_SKIP() << "the processor has no 256-bit vectors";

    // Sweeps over the whole range, the corner capped part of the time, the centre ramping.
    const Settings s { 24, 70.0f, 50.0f, 40.0f, 9000.0f, 6.0f, 0.05f };
    auto input = noise (2, 20000);
    AudioBuffer<float> outputs[2] = { input, input };

    for (bool wide : { false, true })
    {
        auto phaser = makePhaser (s);
        phaser->useWideVectors = wide;
        phaser->centerFreq.setValue (30.0f, false, true);
        render (*phaser, outputs[wide ? 1 : 0], { 512, 37, 300 });
    }

    EXPECT_TRUE (identical (outputs[0], outputs[1]));
}

TEST (Phaser, RightSweepRunsHalfACycleBehindTheLeftByDefault)
{
    auto phaser = makePhaser ({ 10, 50.0f, 0.0f, 0.0f, 400.0f, 2.0f });
    auto buffer = noise (2, 512);
    render (*phaser, buffer);

    for (size_t j = 0; j < 512; j += 23)
        EXPECT_NEAR (phaser->_lfoValues[1][j], 1.0f - phaser->_lfoValues[0][j], 1.0e-6f) << "sample " << j;
}

TEST (Phaser, MixZeroWithoutFeedbackPassesTheInput)
{
    auto phaser = makePhaser ({ 10, 0.0f, 0.0f, 0.0f, 400.0f, 3.0f });
    auto input = noise (2, 3000);
    auto buffer = input;
    render (*phaser, buffer);
    EXPECT_TRUE (identical (buffer, input));
}

TEST (Phaser, FullyWetWithoutFeedbackHasAFlatMagnitude)
{
    // A steady corner (range 0): the chain alone is an all-pass.
    auto phaser = makePhaser ({ 10, 100.0f, 0.0f, 0.0f, 1000.0f, 0.0f });

    for (float frequency : { 60.0f, 700.0f, 1000.0f, 4000.0f, 15000.0f })
    {
        phaser->reset();
        AudioBuffer<float> buffer (2, 9600);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 9600; ++i)
                buffer.setSample (c, i, std::sin (MathConstants<float>::twoPi * frequency * (float) i / 48000.0f));

        render (*phaser, buffer);

        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR (rms (buffer.getReadPointer (c), 4800, 9600), std::sqrt (0.5f), 2.0e-3f) << frequency << " Hz";
    }
}

TEST (Phaser, HalfMixGivesHalfAsManyNotchesAsStages)
{
    for (int stages : { 2, 4, 10, 24 })
    {
        auto phaser = makePhaser ({ stages, 50.0f, 0.0f, 0.0f, 1000.0f, 0.0f });
        EXPECT_EQ (countNotches (magnitudeResponse (*phaser)), stages / 2) << stages << " stages";
    }
}

TEST (Phaser, CornerIsCappedTwelveHertzBelowHalfTheSampleRate)
{
    // At 44100 Hz: 20000 Hz one octave up is capped at 22038 Hz, which 11019 Hz one octave up
    // reaches exactly.
    auto render44 = [] (float centre) {
        auto phaser = std::make_unique<Phaser<float>>();
        configure (*phaser, { 10, 100.0f, 0.0f, 0.0f, centre, 1.0f });
        holdLfoAtTop (*phaser);
        phaser->prepare (makeSpec (44100.0));

        auto buffer = noise (2, 2000);
        render (*phaser, buffer);
        return buffer;
    };

    EXPECT_FLOAT_EQ (Phaser<float>()._maxFreq, 22038.0f);
    EXPECT_TRUE (identical (render44 (20000.0f), render44 (11019.0f)));
    EXPECT_FALSE (identical (render44 (10000.0f), render44 (11019.0f)));
}

TEST (Phaser, FullTextureSubtractsOnlyTheRectifiedFeedback)
{
    // With mix 0 the output is x = input - b; after an impulse the input is 0, so the output is -b.
    for (float texture : { 0.0f, 100.0f })
    {
        auto phaser = makePhaser ({ 10, 0.0f, 50.0f, texture, 700.0f, 2.0f });
        auto buffer = impulse (2, 4000);
        render (*phaser, buffer);

        float highest = -1.0f, lowest = 1.0f;

        for (int i = 1; i < 4000; ++i)
        {
            highest = std::max (highest, buffer.getSample (0, i));
            lowest = std::min (lowest, buffer.getSample (0, i));
        }

        EXPECT_LT (lowest, -1.0e-3f) << "texture " << texture;

        if (texture == 100.0f)
            EXPECT_LE (highest, 0.0f);
        else
            EXPECT_GT (highest, 1.0e-3f);
    }
}

TEST (Phaser, SetNumStagesSizesAndClearsTheStates)
{
    struct Case
    {
        int requested;
        size_t statesPerChannel;
        float shown;
    };

    const Case cases[] = { { 4, 4, 4.0f }, { 30, 30, 24.0f }, { 0, 0, 1.0f }, { 24, 24, 24.0f } };

    for (const auto& c : cases)
    {
        auto phaser = makePhaser ({ 10, 50.0f, 30.0f, 0.0f, 500.0f, 2.0f });
        auto buffer = noise (2, 512);
        render (*phaser, buffer); // leaves the states non-zero

        phaser->set_numStages (c.requested);

        ASSERT_EQ (phaser->_stageStates.size(), 2u);
        for (const auto& row : phaser->_stageStates)
        {
            EXPECT_EQ (row.size(), c.statesPerChannel) << "set_numStages (" << c.requested << ")";
            EXPECT_TRUE (std::all_of (row.begin(), row.end(), [] (float s) { return s == 0.0f; }));
        }

        EXPECT_EQ (phaser->stages.getTargetValue(), c.shown) << "set_numStages (" << c.requested << ")";
    }
}

TEST (Phaser, PrepareReappliesTheShownStageCount)
{
    auto phaser = makePhaser ({ 10, 50.0f, 0.0f, 0.0f, 500.0f, 2.0f });
    phaser->set_numStages (30);
    phaser->prepare (makeSpec (48000.0));
    EXPECT_EQ (phaser->_stageStates[0].size(), 24u);
}

TEST (Phaser, SetNumStagesUpToTwentyFourAllocatesNothingOncePrepared)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    auto phaser = makePhaser ({ 2, 50.0f, 30.0f, 0.0f, 500.0f, 2.0f });
    auto buffer = noise (2, 512);
    dsp::AudioBlock<float> block (buffer);

    AllocationCounter counter;

    for (int layers : { 12, 1, 7, 2, 11, 3 })
    {
        phaser->set_numStages (2 * layers); // as the processor turns layers into stages
        phaser->process (dsp::ProcessContextReplacing<float> (block));
    }

    EXPECT_EQ (counter.allocations(), 0u);
}

TEST (Phaser, AnyBlockSplitGivesTheSameOutput)
{
    expectSameOutputForAnyBlockSplit ([] {
        auto phaser = std::make_unique<Phaser<float>>();
        configure (*phaser, { 24, 80.0f, 50.0f, 40.0f, 600.0f, 2.0f });
        return phaser;
    },
                                      [] (Phaser<float>& phaser) {
                                          phaser.centerFreq.setValue (0.8f, true, true);
                                          phaser.feedbackTexture.setValue (90.0f, false, true);
                                      });
}

TEST (Phaser, ProcessingAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    auto phaser = makePhaser ({ 24, 100.0f, 50.0f, 100.0f, 600.0f, 2.0f });
    phaser->range.setValue (5.0f, false, true);
    EXPECT_EQ (allocationsWhileProcessing (*phaser), 0u);
}

// With the input silent, a low corner's all-pass states shrink until (h - s) G is too small for a
// normal number; flush-to-zero then makes it 0 and, unless the stage clears such states, they
// stay there and the phaser puts out a tiny constant for ever instead of exact zeros.
TEST (Phaser, TailOfLoudNoiseEndsInExactZerosForLowCorners)
{
    const ScopedNoDenormals noDenormals; // as the processor renders
    auto phaser = makePhaser ({ 24, 100.0f, 50.0f, 100.0f, 20.0f, 6.0f, 4.0f });
    auto buffer = noise (2, 48000);
    render (*phaser, buffer);

    int silentSamples = 0;

    for (; silentSamples < 20 * 48000; silentSamples += 512)
    {
        AudioBuffer<float> block (2, 512);
        block.clear();
        render (*phaser, block);

        if (block.getMagnitude (0, 512) == 0.0f)
            break;
    }

    EXPECT_LT (silentSamples, 20 * 48000) << "the tail never reached exact zeros";
}
