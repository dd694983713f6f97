/*
 * Converts between 0-1 host positions and display text, with HostValueText holding an optional
 * value model that maps positions to plain values. Without a model, positions are shown and parsed
 * as raw numbers; with one, text is read in the model's units and snapped to the nearest point of
 * the caller's step grid. The float and switch parameters route their text calls through it, while
 * the layer count parses whole numbers itself.
 */
#include "HostParameters.h"

using namespace juce;

void HostValueText::setValueModel (std::unique_ptr<const qorv_dsp::Arg<float>> valueModel, int labelDecimals)
{
    model = std::move (valueModel);
    decimals = labelDecimals;
}

double HostValueText::plainValueAt (float position) const
{
    // Without a model the position itself is the value, so textAt shows 0.5 as "0.50".
    if (model == nullptr)
        return position;

    return jlimit ((double) model->minimum, (double) model->maximum, (double) model->_from_normalized (position));
}

String HostValueText::textAt (float position) const
{
    if (model == nullptr)
        return String (position, 2);

    return model->valueText (plainValueAt (position), decimals);
}

std::optional<float> HostValueText::positionFor (const String& text, float step) const
{
    if (model == nullptr)
    {
        double number = 0.0;
        String unit;

        if (! qorv_dsp::Arg<float>::splitNumberAndUnit (text, number, unit) || unit.isNotEmpty())
            return {};

        // Raw positions accept only a bare number, clamped to 0-1: "0.7" gives 0.7, "2" gives 1,
        // and text with a unit is refused.
        return (float) jlimit (0.0, 1.0, number);
    }

    const auto typed = model->plainFromText (text);

    if (! typed.has_value())
        return {};

    const auto value = jlimit ((double) model->minimum, (double) model->maximum, *typed);
    const auto exact = jlimit (0.0f, 1.0f, model->_to_normalized ((float) value));

    // A step that is zero, negative or NaN means no grid, and a non-finite position falls back to
    // 0.
    if (! (step > 0.0f) || ! std::isfinite (exact))
        return std::isfinite (exact) ? exact : 0.0f;

    // The curve is monotonic, so the nearest value lies on one of the two grid points around the
    // exact position.
    const auto below = jlimit (0.0f, 1.0f, step * std::floor (exact / step));
    const auto above = jlimit (0.0f, 1.0f, below + step);
    const auto distance = [&] (float position) { return std::abs (plainValueAt (position) - value); };

    // With step 0.25 and an exact position of 0.6 the candidates are 0.5 and 0.75, and the one
    // whose plain value lies closer to the typed value wins; a tie goes to below.
    return distance (above) < distance (below) ? above : below;
}

//==============================================================================
ValueTextParameter::ValueTextParameter (const String& parameterID)
    : AudioParameterFloat (ParameterID { parameterID, 0 }, parameterID, 0.0f, 1.0f, 0.5f)
{
}

String ValueTextParameter::getText (float position, int maximumStringLength) const
{
    // The value the parameter would hold for this position: on its grid.
    return textAt (convertFrom0to1 (position)).substring (0, jmax (0, maximumStringLength));
}

float ValueTextParameter::getValueForText (const String& text) const
{
    // Text that cannot be read leaves the parameter at its current position.
    return positionFor (text, getNormalisableRange().interval).value_or (convertTo0to1 (get()));
}

//==============================================================================
SwitchParameter::SwitchParameter (const String& parameterID)
    : AudioParameterBool (ParameterID { parameterID, 0 }, parameterID, true)
{
}

String SwitchParameter::getText (float position, int maximumStringLength) const
{
    return textAt (position >= 0.5f ? 1.0f : 0.0f).substring (0, jmax (0, maximumStringLength));
}

float SwitchParameter::getValueForText (const String& text) const
{
    // A step of 1 makes the grid just 0 and 1, so any readable value lands on whichever end's
    // plain value is closer.
    return positionFor (text, 1.0f).value_or (get() ? 1.0f : 0.0f);
}

//==============================================================================
LayersParameter::LayersParameter() : AudioParameterInt (ParameterID { "PLayers", 0 }, "PLayers", 1, 12, 5)
{
}

String LayersParameter::getText (float position, int maximumStringLength) const
{
    return String (roundToInt (convertFrom0to1 (position))).substring (0, jmax (0, maximumStringLength));
}

float LayersParameter::getValueForText (const String& text) const
{
    double number = 0.0;
    String unit;

    if (! qorv_dsp::Arg<float>::splitNumberAndUnit (text, number, unit) || unit.isNotEmpty())
        return convertTo0to1 ((float) get());

    const auto& counts = getNormalisableRange();
    // A number is clamped to the range's ends and rounded, so "3.6" becomes 4 and anything above
    // the top becomes the top count; text with a unit or no number keeps the current count.
    return convertTo0to1 ((float) roundToInt (jlimit ((double) counts.start, (double) counts.end, number)));
}
