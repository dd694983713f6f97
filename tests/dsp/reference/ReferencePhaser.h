#pragma once

#include <qorv_dsp/qorv_dsp.h>

class PluginProcessor;

// The phaser's arithmetic as it was before its chain and coefficients were rewritten for speed:
// the trapezoidal all-pass in its four-step form, the gains from the C library's exp2 and tan,
// sample by sample. The product keeps only the fast form; this copy is what its output is held
// to (within float rounding).
namespace reference
{
/** Runs a Phaser's block with the reference arithmetic. It drives the stage's own parameters,
    oscillator, value vectors and states (the same meaning in both forms), so a phaser can be
    switched between the two forms at any block; only the gains are kept here. */
class ReferencePhaser
{
public:
    /** inDoublePrecision: the same algorithm with the chain, its gains and its states in double
        (own states; the stage's stay untouched), a near-exact evaluation that shows how far float
        rounding alone moves the reference for the given settings. */
    explicit ReferencePhaser (juce::qorv_dsp::Phaser<float>& phaserToRun, bool inDoublePrecision = false);

    /** As Phaser::process: bypass and empty blocks pass, the rest runs under the stage's lock in
        pieces of at most the prepared block size. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

private:
    using InBlock = juce::dsp::AudioBlock<const float>;
    using OutBlock = juce::dsp::AudioBlock<float>;

    void processChunk (const InBlock& in, OutBlock& out);
    template <size_t numLanes>
    void runChain (const size_t* channels, const InBlock& in, OutBlock& out, size_t n, bool computeGains);
    template <typename Real, size_t numLanes>
    void runChainIn (const size_t* channels, const InBlock& in, OutBlock& out, size_t n, bool computeGains);

    juce::qorv_dsp::Phaser<float>& phaser;
    bool exact;
    std::vector<std::vector<float>> allpassGains;
    std::vector<std::vector<double>> exactGains, exactStates;
    std::vector<double> exactFeedback;
};

/** The processor's block as processBlock renders it, with both phasers of its combined stage run
    by ReferencePhaser (or, to check this copy of the block, by the product's phasers). Settings
    and automation reach the processor as usual (its parameters). */
class ReferenceProcessor
{
public:
    enum class Phasers
    {
        reference,         // ReferencePhaser in float: the plain form the product is held to
        referenceInDouble, // ReferencePhaser in double
        product            // the product's phasers: this copy of the block gives processBlock's bits
    };

    explicit ReferenceProcessor (PluginProcessor& processorToRun, Phasers phasersToRun = Phasers::reference);

    void processBlock (juce::AudioBuffer<float>& buffer);

private:
    using InBlock = juce::dsp::AudioBlock<const float>;
    using OutBlock = juce::dsp::AudioBlock<float>;

    void processCombinedStage (const InBlock& in, OutBlock& out);

    void runPhaser (ReferencePhaser& reference, juce::qorv_dsp::Phaser<float>& product, OutBlock& block);

    PluginProcessor& processor;
    ReferencePhaser phaserA, phaserB;
    bool referencePhasers;
};
} // namespace reference
