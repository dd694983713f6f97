#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** The factory preset table as written in resources/presets: category lines stating each
    category's sound intent and preset rows holding a title, a category path and the parameter
    values in host order. Owned by the preset generator, which parses it once and refuses to
    write anything when it finds a fault. Knows nothing about parameters beyond the column list it
    is given, so it can be tested on its own. */
class PresetTable
{
public:
    /** What one value column accepts. */
    struct Column
    {
        enum class Kind
        {
            position, ///< a knob position: 0.00 to 1.00, written with two decimals
            count,    ///< a whole number from minimum to maximum
            toggle    ///< 0 or 1
        };

        juce::String parameterID;
        Kind kind = Kind::position;
        int minimum = 0;
        int maximum = 1;
    };

    struct Row
    {
        int lineNumber = 0;
        juce::String title;
        juce::String categoryPath;
        std::vector<float> values; ///< one per column, in column order
    };

    explicit PresetTable (std::vector<Column> columns);

    /** Reads the table text. Faults are collected with their line numbers; rows with a fault are
        left out. Returns true when there was none. */
    bool parse (const juce::String& text);

    /** Checks the parsed table against the factory category tree: every category has one intent,
        every factory title has exactly one row in its own category and nothing else is listed,
        and no two presets are the same. Returns true when there was no fault at all, including
        those found while parsing. */
    bool checkAgainstFactoryTable();

    const std::vector<Row>& getRows() const noexcept { return rows; }
    const juce::StringArray& getErrors() const noexcept { return errors; }

private:
    void parseIntentLine (int lineNumber, const juce::StringArray& fields);
    void parsePresetLine (int lineNumber, const juce::StringArray& fields, const juce::String& valueText);
    bool parseValue (int lineNumber, const Column& column, const juce::String& token, float& value);
    void addError (int lineNumber, const juce::String& message);

    std::vector<Column> columns;
    std::vector<Row> rows;
    std::map<juce::String, int> intentLines; ///< category path -> line of its intent
    juce::StringArray listedTitles;          ///< every title that has a row, faulty or not
    juce::StringArray errors;

    JUCE_DECLARE_NON_COPYABLE (PresetTable)
};
