/*
 * Re-runs the plugin's phaser and its combined stage, reading the product Phaser's parameters,
 * LFO, stage states and feedback state directly, so tests can compare product output with a float
 * reference or a double-precision evaluation of the same recursion. ReferencePhaser::process
 * splits the block into chunks that fit the phaser's scratch arrays. processChunk fills those
 * arrays and runs channels 0 and 1 as two lanes, then any others singly. runChainIn binds the
 * lanes and calls runPhaserChain. ReferenceProcessor repeats the processor's block path with each
 * phaser swapped for its reference or the product.
 */
#include "ReferencePhaser.h"

#include "PluginProcessor.h"

#include <cstring>

namespace reference
{
using namespace juce;
using namespace juce::qorv_dsp;

namespace
{
    // Per lane: input, output, LFO row (null when the gains are already in the row), gain row,
    // allpass states and the feedback value carried from one sample to the next.
    template <typename Real, size_t numLanes>
    struct PhaserChainLanes
    {
        const float* src[numLanes];
        float* dst[numLanes];
        const float* lfo[numLanes];
        Real* gains[numLanes];
        Real* states[numLanes];
        Real v[numLanes];
    };

    // Each pointer is a per-sample array of numSamples values that every lane shares. numStages is
    // how many allpass states each lane runs through.
    struct PhaserChainControls
    {
        const float* mixes;
        const float* feedbacks;
        const float* textures;
        const float* freqs;
        const float* ranges;
        float maxFreq;
        float piOverSampleRate;
        size_t numSamples;
        size_t numStages;
    };

    // Compares bit patterns, so +0 and −0 differ while a NaN matches a NaN with the same bits. A
    // cache hit therefore returns exactly what recomputing would.
    bool sameBits (float a, float b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    /** G = g / (g + 1), g = tan (f pi / rate), remembering the last inputs of its sweep. */
    template <typename Real>
    struct PhaserSweepGain
    {
        float freq = 0, range = 0, lfo = 0;
        Real gain = 0;
        // known starts false so that the zero-initialised inputs never give a cache hit on the
        // first call.
        bool known = false;

        // Sweep 0.5 makes the exponent 0, so f = centre. Sweep 1 over 2 octaves gives centre × 4,
        // capped at maxFreq. At f = rate / 4, g = tan (π / 4) = 1 and G = 0.5.
        Real operator() (float centre, float octaves, float sweep, const PhaserChainControls& controls) noexcept
        {
            if (known && sameBits (centre, freq) && sameBits (octaves, range) && sameBits (sweep, lfo))
                return gain;

            known = true;
            freq = centre;
            range = octaves;
            lfo = sweep;

            const auto f = std::min ((Real) controls.maxFreq, (Real) centre * std::exp2 ((2 * (Real) sweep - 1) * (Real) octaves));
            const auto g = std::tan (f * (Real) controls.piOverSampleRate);
            gain = g / (g + 1);
            return gain;
        }
    };

    template <typename Real, size_t numLanes>
    void computePhaserGains (PhaserChainLanes<Real, numLanes>& lanes, const PhaserChainControls& controls,
                             PhaserSweepGain<Real>* sweepGains, size_t j) noexcept
    {
        // Lanes without an LFO row keep whatever their gain row already holds. A lane whose LFO
        // matches the previous lane's bit for bit copies that lane's gain, because centre and
        // range are shared at each sample; its own cache is left untouched.
        for (size_t lane = 0; lane < numLanes; ++lane)
        {
            if (lanes.lfo[lane] == nullptr)
                continue;

            const auto sweep = lanes.lfo[lane][j];

            if (lane > 0 && lanes.lfo[lane - 1] != nullptr && sameBits (sweep, lanes.lfo[lane - 1][j]))
                lanes.gains[lane][j] = lanes.gains[lane - 1][j];
            else
                lanes.gains[lane][j] = sweepGains[lane] (controls.freqs[j], controls.ranges[j], sweep, controls);
        }
    }

    template <typename Real>
    void flushTinyStates (Real* states, size_t numStates) noexcept
    {
        // Zeroes magnitudes below 1e-30 so that decaying states carried into later chunks do not
        // drift into denormals.
        for (size_t k = 0; k < numStates; ++k)
            if (std::abs (states[k]) < (Real) 1.0e-30f)
                states[k] = 0;
    }

    // Gains are filled this many samples ahead of the sample being filtered, after the first ones
    // are filled before the loop. Each gain depends only on its own sample's controls, so this
    // order does not change any value.
    constexpr size_t phaserGainLookahead = 2;

    /** The chain in float, or in double (with the gains in double too) for a near-exact result. */
    template <typename Real, size_t numLanes>
    void runPhaserChain (PhaserChainLanes<Real, numLanes>& lanes, const PhaserChainControls& controls)
    {
        const auto n = controls.numSamples;
        // The caches are fresh on every call, so the first gain of each chunk is always computed.
        PhaserSweepGain<Real> sweepGains[numLanes];

        for (size_t j = 0; j < std::min (phaserGainLookahead, n); ++j)
            computePhaserGains (lanes, controls, sweepGains, j);

        for (size_t j = 0; j < n; ++j)
        {
            if (j + phaserGainLookahead < n)
                computePhaserGains (lanes, controls, sweepGains, j + phaserGainLookahead);

            const auto t = (Real) controls.textures[j];
            Real x[numLanes], h[numLanes], G[numLanes];

            for (size_t lane = 0; lane < numLanes; ++lane)
            {
                G[lane] = lanes.gains[lane][j];
                const auto v = lanes.v[lane];
                // Feedback is shaped by texture t. For t ≤ 0, v is subtracted unchanged; for t ≥
                // 1, |v|·t is subtracted; in between the two are blended. For example, t = 0.5 and
                // v = −0.2 give 0.1 − 0.1 = 0.
                const auto b = t > 0 ? std::abs (v) * t + (t < 1 ? (1 - t) * v : 0) : v;
                // x is the input minus the shaped feedback, and it serves both as the chain's
                // input and as the dry part of the output.
                x[lane] = lanes.src[lane][j] - b;
                h[lane] = x[lane];
            }

            // Stages run in the outer loop and lanes in the inner one. Each stage is a one-pole
            // lowpass in trapezoidal form whose state moves to lp + d. 2·lp − h is that stage's
            // allpass output, which feeds the next stage.
            for (size_t k = 0; k < controls.numStages; ++k)
            {
                for (size_t lane = 0; lane < numLanes; ++lane)
                {
                    auto& s = lanes.states[lane][k];
                    const auto d = (h[lane] - s) * G[lane];
                    const auto lp = s + d;
                    s = lp + d;
                    h[lane] = 2 * lp - h[lane];
                }
            }

            const auto m = (Real) controls.mixes[j];
            const auto fb = (Real) controls.feedbacks[j];

            for (size_t lane = 0; lane < numLanes; ++lane)
            {
                // The feedback for the next sample is the last allpass output times fb, taken
                // before any float rounding.
                lanes.dst[lane][j] = (float) (x[lane] * (1 - m) + m * h[lane]);
                lanes.v[lane] = h[lane] * fb;
            }
        }
    }
} // namespace

//==============================================================================
ReferencePhaser::ReferencePhaser (Phaser<float>& phaserToRun, bool inDoublePrecision)
    : phaser (phaserToRun), exact (inDoublePrecision), allpassGains (2), exactGains (2)
{
}

void ReferencePhaser::process (const dsp::ProcessContextReplacing<float>& context)
{
    const auto& in = context.getInputBlock();
    auto& out = context.getOutputBlock();

    // Copies only when the blocks differ, so an in-place bypass leaves the samples alone.
    if (context.isBypassed)
    {
        if (in.getChannelPointer (0) != out.getChannelPointer (0))
            out.copyFrom (in);
        return;
    }

    // An empty block returns without touching the output.
    if (in.getNumSamples() == 0 || in.getNumChannels() == 0 || out.getNumSamples() == 0 || out.getNumChannels() == 0)
        return;

    // The phaser's lock is held for the whole block, across every chunk.
    const RealtimeSpinLock::ScopedLockType sl (phaser.lock);

    // Sized on the audio thread: the reference is never measured for allocations.
    for (auto& row : allpassGains)
        row.resize (phaser._mixValues.size());

    for (auto& row : exactGains)
        row.resize (phaser._mixValues.size());

    // processChunk writes n values into each scratch array, so capacity is the shortest of them
    // and no chunk may be longer.
    const auto capacity = std::min ({ phaser._mixValues.size(), phaser._freqValues.size(), phaser._rangeValues.size(),
                                      phaser._feedbackValues.size(), phaser._textureValues.size(),
                                      phaser._lfoValues[0].size(), phaser._lfoValues[1].size() });
    BlockSplitter::process (in, out, capacity, [this] (const InBlock& i, OutBlock& o) { processChunk (i, o); });
}

void ReferencePhaser::processChunk (const InBlock& in, OutBlock& out)
{
    const auto n = std::min (in.getNumSamples(), out.getNumSamples());

    // Each array receives n values for this chunk, which the lanes read by sample index.
    phaser.mix.readTrackingValues (phaser._mixValues, (int) n, true);
    phaser.feedback.readTrackingValues (phaser._feedbackValues, (int) n, true);
    phaser.feedbackTexture.readTrackingValues (phaser._textureValues, (int) n, true);
    phaser.centerFreq.readValues (phaser._freqValues, (int) n, false, true);
    phaser.range.readValues (phaser._rangeValues, (int) n, false, true);

    {
        const RealtimeSpinLock::ScopedLockType sl (phaser._oscillator.lock);
        // The LFO is read under its own lock into two rows: row 0 serves channel 0, row 1 serves
        // every other channel.
        phaser._oscillator._getStereoVector (phaser._lfoValues, (int) n);
    }

    // Limiting channels to every one of these counts ensures each lane has input, output and state
    // rows.
    const auto channels = std::min ({ in.getNumChannels(), out.getNumChannels(), (size_t) phaser._numChannels,
                                      phaser._feedbackState.size(), phaser._stageStates.size() });

    if (channels == 0)
        return;

    size_t c = 0;

    if (channels >= 2)
    {
        const size_t pair[] = { 0, 1 };
        runChain<2> (pair, in, out, n, true);
        c = 2;
    }

    // Channels 2 and up pass computeGains false and reuse row 1, which channel 1 filled during the
    // pair. With a single channel, c = 0 computes its own gains.
    for (; c < channels; ++c)
        runChain<1> (&c, in, out, n, c < 2);
}

template <size_t numLanes>
void ReferencePhaser::runChain (const size_t* channels, const InBlock& in, OutBlock& out, size_t n, bool computeGains)
{
    if (exact)
        runChainIn<double, numLanes> (channels, in, out, n, computeGains);
    else
        runChainIn<float, numLanes> (channels, in, out, n, computeGains);
}

template <typename Real, size_t numLanes>
void ReferencePhaser::runChainIn (const size_t* channels, const InBlock& in, OutBlock& out, size_t n, bool computeGains)
{
    // The double-precision states mirror the stage's: the same count per channel, cleared when
    // the stage's count changes (set_numStages clears the stage's states).
    exactStates.resize (phaser._stageStates.size());
    // Both containers are resized every call, so a change in the phaser's channel count is
    // followed on the next chunk.
    exactFeedback.resize (phaser._feedbackState.size());

    for (size_t c = 0; c < exactStates.size(); ++c)
        if (exactStates[c].size() != phaser._stageStates[c].size())
            exactStates[c].assign (phaser._stageStates[c].size(), 0.0);

    PhaserChainLanes<Real, numLanes> lanes;

    for (size_t lane = 0; lane < numLanes; ++lane)
    {
        const auto c = channels[lane];
        // Channel 0 takes the first LFO and gain row; every other channel takes the second.
        const auto side = c == 0 ? 0 : 1;
        lanes.src[lane] = in.getChannelPointer (c);
        lanes.dst[lane] = out.getChannelPointer (c);
        lanes.lfo[lane] = computeGains ? phaser._lfoValues[(size_t) side].data() : nullptr;
        if constexpr (std::is_same_v<Real, double>)
        {
            // The double path keeps its own gains, states and feedback, so the product's state is
            // left as it was.
            lanes.gains[lane] = exactGains[(size_t) side].data();
            lanes.states[lane] = exactStates[c].data();
            lanes.v[lane] = exactFeedback[c];
        }
        else
        {
            lanes.gains[lane] = allpassGains[(size_t) side].data();
            // The float path filters the phaser's own states in place, so the product's state
            // advances exactly as if it had run.
            lanes.states[lane] = phaser._stageStates[c].data();
            lanes.v[lane] = phaser._feedbackState[c];
        }
    }

    // Every lane uses the stage count of the first lane's channel.
    const PhaserChainControls controls { phaser._mixValues.data(), phaser._feedbackValues.data(), phaser._textureValues.data(),
                                         phaser._freqValues.data(), phaser._rangeValues.data(), phaser._maxFreq,
                                         phaser._piOverSampleRate, n, phaser._stageStates[channels[0]].size() };

    runPhaserChain (lanes, controls);

    for (size_t lane = 0; lane < numLanes; ++lane)
    {
        // States were updated in place through the lane pointers. lanes.v is a copy, so it is
        // flushed here and then written back below.
        flushTinyStates (lanes.states[lane], controls.numStages);
        flushTinyStates (&lanes.v[lane], 1);

        if constexpr (std::is_same_v<Real, double>)
            exactFeedback[channels[lane]] = lanes.v[lane];
        else
            phaser._feedbackState[channels[lane]] = lanes.v[lane];
    }
}

//==============================================================================
ReferenceProcessor::ReferenceProcessor (PluginProcessor& processorToRun, Phasers phasersToRun)
    : processor (processorToRun),
      phaserA (processorToRun.phlorusStage._phaserA, phasersToRun == Phasers::referenceInDouble),
      phaserB (processorToRun.phlorusStage._phaserB, phasersToRun == Phasers::referenceInDouble),
      referencePhasers (phasersToRun != Phasers::product)
{
}

// Either path processes the block in place.
void ReferenceProcessor::runPhaser (ReferencePhaser& reference, Phaser<float>& product, OutBlock& block)
{
    if (referencePhasers)
        reference.process (dsp::ProcessContextReplacing<float> (block));
    else
        product.process (dsp::ProcessContextReplacing<float> (block));
}

void ReferenceProcessor::processBlock (AudioBuffer<float>& buffer)
{
    const ScopedNoDenormals noDenormals;
    auto& p = processor;
    const auto numInputChannels = p.getTotalNumInputChannels();

    // Channels beyond the input count are cleared before anything reads them.
    for (auto c = numInputChannels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    // A buffer flagged as cleared skips the NonFinite pass.
    if (! buffer.hasBeenCleared())
        for (int c = 0; c < jmin (numInputChannels, buffer.getNumChannels()); ++c)
            NonFinite::silence (buffer.getWritePointer (c), (size_t) buffer.getNumSamples());

    // The wet path runs on a copy, leaving buffer as the dry signal for the mixer.
    p.wetBuffer.makeCopyOf (buffer, true);

    dsp::AudioBlock<float> wetBlock (p.wetBuffer);
    const dsp::ProcessContextReplacing<float> context (wetBlock);

    p.driverStage.process (context);

    if (wetBlock.getNumSamples() > 0 && wetBlock.getNumChannels() > 0)
    {
        auto& stage = p.phlorusStage;
        const RealtimeSpinLock::ScopedLockType sl (stage.lock);
        // The combined stage works inside _bufferA and _bufferB, so each chunk may be no longer
        // than the shorter of the two.
        const auto capacity = (size_t) std::min (stage._bufferA.getNumSamples(), stage._bufferB.getNumSamples());
        BlockSplitter::process (context.getInputBlock(), wetBlock, capacity,
                                [this] (const InBlock& i, OutBlock& o) { processCombinedStage (i, o); });

        p.wetHighPass.process (context);

        // If anything non-finite survives, the high-pass state is reset and the wet block is
        // silenced, keeping it out of the mix and later blocks.
        if (NonFinite::any (wetBlock))
        {
            p.wetHighPass.reset();
            wetBlock.clear();
        }
    }

    const dsp::AudioBlock<const float> dryBlock (buffer.getArrayOfReadPointers(), (size_t) buffer.getNumChannels(),
                                                 (size_t) buffer.getNumSamples());
    p.mixer.process (context.getInputBlock(), dryBlock, wetBlock);
    p.outputGain.process (context);

    const auto channels = jmin (buffer.getNumChannels(), p.wetBuffer.getNumChannels());
    const auto samples = jmin (buffer.getNumSamples(), p.wetBuffer.getNumSamples());

    // The result is copied back over the smaller extent of the two buffers.
    for (int c = 0; c < channels && samples > 0; ++c)
        buffer.copyFrom (c, 0, p.wetBuffer, c, 0, samples);
}

void ReferenceProcessor::processCombinedStage (const InBlock& in, OutBlock& out)
{
    auto& stage = processor.phlorusStage;
    const auto n = std::min (in.getNumSamples(), out.getNumSamples());
    const auto channels = std::min (out.getNumChannels(), (size_t) stage._bufferA.getNumChannels());
    // Processing happens in _bufferA, so in still holds the stage's input when the mixer reads it
    // at the end.
    auto blockA = dsp::AudioBlock<float> (stage._bufferA).getSubsetChannelBlock (0, channels).getSubBlock (0, n);

    const auto inChannels = std::min (channels, in.getNumChannels());
    blockA.copyFrom (in.getSubsetChannelBlock (0, inChannels));

    // Channels with no input are zeroed so that no stale samples from an earlier block reach the
    // phaser.
    if (inChannels < channels)
        blockA.getSubsetChannelBlock (inChannels, channels - inChannels).clear();

    runPhaser (phaserA, stage._phaserA, blockA);

    auto isOn = [] (const BoolArg<float>& laneSwitch) {
        // A try-lock never waits on the audio thread. With the lock it reads the smoother's
        // target; without it, the stored value.
        const RealtimeSpinLock::ScopedTryLockType tryLock (laneSwitch.lock);
        return (tryLock.isLocked() ? laneSwitch.smoother.target : laneSwitch.value.load()) != 0.0f;
    };

    const bool laneA = isOn (stage.enabledA);
    const bool laneB = isOn (stage.enabledB);

    // Both choruses get the same phased signal, and their outputs are averaged at half each.
    if (laneA && laneB)
    {
        auto blockB = dsp::AudioBlock<float> (stage._bufferB).getSubsetChannelBlock (0, channels).getSubBlock (0, n);
        blockB.copyFrom (blockA);
        stage._chorusA.process (dsp::ProcessContextReplacing<float> (blockA));
        stage._chorusB.process (dsp::ProcessContextReplacing<float> (blockB));
        blockA.add (blockB).multiplyBy (0.5f);
    }
    else if (laneA)
    {
        stage._chorusA.process (dsp::ProcessContextReplacing<float> (blockA));
    }
    else if (laneB)
    {
        // Lane B alone still works in blockA, so the second phaser and the mixer always read
        // blockA. With neither lane on, the signal skips the choruses.
        stage._chorusB.process (dsp::ProcessContextReplacing<float> (blockA));
    }

    runPhaser (phaserB, stage._phaserB, blockA);
    // The stage mixer blends the processed blockA with the untouched input into out.
    stage._mixer.process (blockA, in, out);
}
} // namespace reference
