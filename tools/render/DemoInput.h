#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** The demo phrase the renderer writes with --make-demo-input and the preset gallery plays through
    every factory preset: four bars at 120 BPM of a plucked-string arpeggio (Karplus-Strong), a
    sustained pad and a small synthesised drum kit, ending on a ringing chord, then silence so the
    effect's tails can be heard and measured. Everything is synthesised here from fixed seeds, so
    the file is the same on every machine. */
namespace DemoInput
{
constexpr double sampleRate = 48000.0;
constexpr double musicSeconds = 8.0;
constexpr double silenceSeconds = 1.5;
/** Peak level of the phrase; its integrated loudness comes out at about -15.5 LUFS. */
constexpr double peakDb = -3.0;

/** The phrase as a stereo buffer at sampleRate: musicSeconds of music, silenceSeconds of zeros. */
juce::AudioBuffer<float> render();

/** Writes the phrase as a 24-bit stereo WAV; on failure sets error and leaves no file. */
bool write (const juce::File& file, juce::String& error);
} // namespace DemoInput
