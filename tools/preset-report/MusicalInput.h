#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The preset report's and the preset tests' input: a short synthetic phrase, the same bits every
    time (fixed seed). The renderer's demo phrase is another, longer piece of music. */
namespace PresetAnalysis
{
/** Parts of the synthetic musical input. */
enum Part
{
    pluck = 1, ///< a plucked-string arpeggio (Karplus-Strong)
    pad = 2,   ///< a sustained, slightly detuned chord
    drums = 4, ///< kick, snare and hi-hat at 120 beats per minute
    allParts = 7
};

/** A deterministic stereo musical phrase of the given parts, peaking at -6 dBFS: sound for the
    first seconds - 1 seconds, then a second of silence. */
juce::AudioBuffer<float> makeMusicalInput (double sampleRate, double seconds, int parts);
} // namespace PresetAnalysis
