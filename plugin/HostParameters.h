#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <qorv_dsp/qorv_dsp.h>

#include <memory>
#include <optional>

/** What a parameter shows a host for a position, and what a value typed in the host means: the
    text of the stage value the parameter drives, the same as the value part of the editor's label
    (same value model, same decimals). The parameter holds a detached copy of that value model
    (Arg::detachedCopy), so a host's call never takes a stage's or a value's lock and never reads
    the audio path's state; the text is a pure function of the position. */
class HostValueText
{
public:
    virtual ~HostValueText() = default;

    /** Set once, while the processor is built and before a host can see the parameter. Until then
        the parameter shows its bare position. */
    void setValueModel (std::unique_ptr<const juce::qorv_dsp::Arg<float>> valueModel, int labelDecimals);

    /** The value model's plain value for a 0-1 position (its own mapping, clamped to its bounds);
        the position itself without a model. */
    double plainValueAt (float position) const;

protected:
    /** The label's value part for a 0-1 position. */
    juce::String textAt (float position) const;
    /** The position on the grid of the given step whose value is nearest the typed value, which is
        first clamped to the range; nothing when the text is no number or names another unit. */
    std::optional<float> positionFor (const juce::String& text, float step) const;

private:
    std::unique_ptr<const juce::qorv_dsp::Arg<float>> model;
    int decimals = 1;
};

/** A 0-1 position on a 0.01 grid (default 0.5) that hosts see as its stage value's text. */
class ValueTextParameter : public juce::AudioParameterFloat, public HostValueText
{
public:
    explicit ValueTextParameter (const juce::String& parameterID);

private:
    juce::String getText (float position, int maximumStringLength) const override;
    /** Text that is no value of this parameter keeps the present position. */
    float getValueForText (const juce::String& text) const override;
};

/** An on/off switch (default on) that hosts see as "On" or "Off", as the editor's label does. */
class SwitchParameter : public juce::AudioParameterBool, public HostValueText
{
public:
    explicit SwitchParameter (const juce::String& parameterID);

private:
    juce::String getText (float position, int maximumStringLength) const override;
    /** Text that is neither a state nor a number keeps the present state. */
    float getValueForText (const juce::String& text) const override;
};

/** The phaser's layer count 1-12 (default 5), a whole number. Declared discrete, so that hosts
    that step through discrete parameters (the VST3's step count) see its twelve values. */
class LayersParameter : public juce::AudioParameterInt
{
public:
    LayersParameter();

    bool isDiscrete() const override { return true; }

private:
    juce::String getText (float position, int maximumStringLength) const override;
    /** The nearest count to a typed number, clamped to 1-12; other text keeps the present count. */
    float getValueForText (const juce::String& text) const override;
};
