/*
 * Parses the text of a preset table and cross-checks it against FactoryTable, collecting every
 * problem as a line-numbered message instead of stopping at the first. Blank lines and lines
 * starting with '#' are skipped; the rest are split on '|', where "category | path | intent" lines
 * record the line describing each category and all other lines become rows of title, category path
 * and values that are checked kind by kind against the columns given at construction. parse must
 * run before checkAgainstFactoryTable, which reads the rows, intent lines and titles that parse
 * stored; errors accumulate across both calls, so each returns true only while the whole list is
 * empty.
 */
#include "PresetTable.h"

#include "FactoryTable.h"

#include <algorithm>

using namespace juce;

namespace
{
const String intentKeyword = "category";

// Parses "d.dd" without locale or rounding surprises, so a typo such as "0.5" or "0,50" is
// reported instead of being read as something else.
bool parseTwoDecimals (const String& token, float& value)
{
    if (token.length() != 4 || ! CharacterFunctions::isDigit (token[0]) || token[1] != '.'
        || ! CharacterFunctions::isDigit (token[2]) || ! CharacterFunctions::isDigit (token[3]))
        return false;

    const int hundredths = (token[0] - '0') * 100 + (token[2] - '0') * 10 + (token[3] - '0');
    value = (float) hundredths / 100.0f;
    return true;
}
} // namespace

PresetTable::PresetTable (std::vector<Column> columnsToUse)
    : columns (std::move (columnsToUse))
{
}

bool PresetTable::parse (const String& text)
{
    const auto lines = StringArray::fromLines (text);

    for (int index = 0; index < lines.size(); ++index)
    {
        // Error messages count lines from 1, as an editor does.
        const auto lineNumber = index + 1;
        const auto line = lines[index].trim();

        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        auto fields = StringArray::fromTokens (line, "|", {});
        fields.trim();

        // A line needs a first field, a path and at least one more field.
        if (fields.size() < 3)
        {
            addError (lineNumber, "expected fields separated by '|'");
            continue;
        }

        if (fields[0] == intentKeyword)
        {
            parseIntentLine (lineNumber, fields);
            continue;
        }

        // The value groups are separated by '|' for the reader only; they count as one list.
        StringArray valueFields (fields);
        valueFields.removeRange (0, 2);
        parsePresetLine (lineNumber, fields, valueFields.joinIntoString (" "));
    }

    return errors.isEmpty();
}

void PresetTable::parseIntentLine (int lineNumber, const StringArray& fields)
{
    const auto& path = fields[1];
    auto intent = fields;
    intent.removeRange (0, 2);

    // An empty intent is reported, but the path is still recorded, so a second line for it is
    // reported as a duplicate too.
    if (intent.joinIntoString ("|").trim().isEmpty())
        addError (lineNumber, "category \"" + path + "\" has no sound intent");

    // A repeated path is reported against its first line, which stays the one recorded.
    if (const auto previous = intentLines.find (path); previous != intentLines.end())
        addError (lineNumber, "category \"" + path + "\" already described on line " + String (previous->second));
    else
        intentLines[path] = lineNumber;
}

void PresetTable::parsePresetLine (int lineNumber, const StringArray& fields, const String& valueText)
{
    Row row;
    row.lineNumber = lineNumber;
    row.title = fields[0];
    row.categoryPath = fields[1];
    // The title is listed before its values are checked, so a row refused here is not also
    // reported later as having no row.
    listedTitles.add (row.title);

    auto tokens = StringArray::fromTokens (valueText, " \t", {});
    tokens.removeEmptyStrings(); // columns are aligned with runs of spaces

    if (tokens.size() != (int) columns.size())
    {
        addError (lineNumber, "\"" + row.title + "\" has " + String (tokens.size()) + " values, expected "
                                  + String ((int) columns.size()));
        return;
    }

    bool valid = true;

    for (size_t column = 0; column < columns.size(); ++column)
    {
        float value = 0.0f;
        // parseValue runs before the && test, so every column is still checked and reported after
        // the first bad one.
        valid = parseValue (lineNumber, columns[column], tokens[(int) column], value) && valid;
        row.values.push_back (value);
    }

    // Only rows whose every value parsed are kept for the factory checks.
    if (valid)
        rows.push_back (std::move (row));
}

bool PresetTable::parseValue (int lineNumber, const Column& column, const String& token, float& value)
{
    switch (column.kind)
    {
        case Column::Kind::position:
            // Two-decimal positions from 0.00 to 1.00; parseTwoDecimals cannot return a negative
            // value.
            if (parseTwoDecimals (token, value) && value <= 1.0f)
                return true;

            addError (lineNumber, column.parameterID + " is \"" + token + "\", expected a position from 0.00 to 1.00 with two decimals");
            return false;

        case Column::Kind::count:
            // Digits only, so signs, spaces and decimals are refused; the value must lie within
            // the parameter's range, ends included.
            if (token.containsOnly ("0123456789") && token.isNotEmpty()
                && token.getIntValue() >= column.minimum && token.getIntValue() <= column.maximum)
            {
                value = (float) token.getIntValue();
                return true;
            }

            addError (lineNumber, column.parameterID + " is \"" + token + "\", expected a whole number from "
                                      + String (column.minimum) + " to " + String (column.maximum));
            return false;

        case Column::Kind::toggle:
            // Only exactly "0" or "1"; "01" and "1.0" are refused.
            if (token == "0" || token == "1")
            {
                value = (float) token.getIntValue();
                return true;
            }

            addError (lineNumber, column.parameterID + " is \"" + token + "\", expected 0 or 1");
            return false;
    }

    // Reached only for a kind outside the three handled above.
    return false;
}

bool PresetTable::checkAgainstFactoryTable()
{
    // Each factory category must have an intent line, and each intent line must name a factory
    // category.
    for (const auto& category : FactoryTable::categories())
        if (intentLines.find (category.path) == intentLines.end())
            addError (0, "category \"" + category.path + "\" has no intent line");

    for (const auto& [path, line] : intentLines)
        if (std::none_of (FactoryTable::categories().begin(), FactoryTable::categories().end(),
                          [&path = path] (const auto& category) { return category.path == path; }))
            addError (line, "unknown category \"" + path + "\"");

    std::map<String, int> firstLineOfTitle;
    // Rows are keyed by their whole value list, so two rows with equal values are reported against
    // the first one stored; the pointers stay valid because rows is not changed during the loop.
    std::map<std::vector<float>, const Row*> rowWithValues;

    for (const auto& row : rows)
    {
        // An empty path means FactoryTable does not know the title.
        const auto expectedPath = FactoryTable::categoryPathOf (row.title);

        if (expectedPath.isEmpty())
            addError (row.lineNumber, "\"" + row.title + "\" is not a factory preset title");
        else if (expectedPath != row.categoryPath)
            addError (row.lineNumber, "\"" + row.title + "\" belongs to \"" + expectedPath + "\", not \"" + row.categoryPath + "\"");

        if (const auto [first, inserted] = firstLineOfTitle.emplace (row.title, row.lineNumber); ! inserted)
            addError (row.lineNumber, "\"" + row.title + "\" is already listed on line " + String (first->second));

        if (const auto [other, inserted] = rowWithValues.emplace (row.values, &row); ! inserted)
            addError (row.lineNumber, "\"" + row.title + "\" has the same values as \"" + other->second->title + "\" on line "
                                          + String (other->second->lineNumber));
    }

    // Titles come from listedTitles, so rows refused for bad values still count as present here.
    for (const auto& title : FactoryTable::presetTitles())
        if (! listedTitles.contains (title))
            addError (0, "factory preset \"" + title + "\" has no row");

    return errors.isEmpty();
}

void PresetTable::addError (int lineNumber, const String& message)
{
    // A line number of 0 or less, as used for the table-wide checks, gives a message without the
    // line prefix.
    errors.add (lineNumber > 0 ? "line " + String (lineNumber) + ": " + message : message);
}
