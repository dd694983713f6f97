/*
 * Holds the factory preset tree as one static table of categories and derives from it the flat
 * title list and each title's category. The table is built on the first call to categories(), and
 * the returned reference stays valid for the rest of the program; presetTitles and categoryPathOf
 * scan it in order, so their cost grows with the table's size. The three name functions are pure
 * string transforms that never consult the table.
 */
#include "FactoryTable.h"

#include "ProductInfo.h"

using namespace juce;

const std::vector<FactoryTable::Category>& FactoryTable::categories()
{
    // A function-local static, so the table is built once on first use and its initialisation is
    // thread-safe by the language. Order matters: presetTitles() hands out titles in this order,
    // and every category comes after all of its sub-categories, Reverb//Horror before Reverb and
    // Root last of all. Each category lists only its own presets; a parent such as Guitar has none
    // and reaches its presets through its sub-category paths.
    static const std::vector<Category> table {
        { "Guitar//Clean//Modulation",
          { "Cowboy bebop", "Down the well", "Johnny crypto", "Mertz machine", "Valkaries" },
          {} },
        { "Guitar//Clean//Time-based",
          { "Dont call it delay", "Flight of dragons", "Ottobar", "Pulsars", "Resonators" },
          {} },
        { "Guitar//Clean",
          {},
          { "Guitar//Clean//Modulation", "Guitar//Clean//Time-based" } },
        { "Guitar//Lead//Modulation",
          { "Amazing race", "Doctor what", "El ofi", "Jimmy couldnt come", "Lantern in the fog" },
          {} },
        { "Guitar//Lead//Time-based",
          { "Cutting room floor", "Dawn treader", "Fountain of youth", "Just falling asleep", "Meditation" },
          {} },
        { "Guitar//Lead",
          {},
          { "Guitar//Lead//Modulation", "Guitar//Lead//Time-based" } },
        { "Guitar//Chords",
          { "Extremely organ", "Flying partner", "Low fai", "Many tracked", "Wet" },
          {} },
        { "Guitar//Heavy",
          { "Bright lamp", "High on cbd", "Jiggle saw", "Ricochet", "Surrealization" },
          {} },
        { "Guitar",
          {},
          { "Guitar//Clean", "Guitar//Lead", "Guitar//Chords", "Guitar//Heavy" } },
        { "Drums//Full Kit//Modulation",
          { "Drumhead what", "Loaf Eye", "Long shot", "Lotta goin on" },
          {} },
        { "Drums//Full Kit//Time-based",
          { "Funky horror", "Syncophant", "Time lump", "Unplug the kit" },
          {} },
        { "Drums//Full Kit",
          {},
          { "Drums//Full Kit//Modulation", "Drums//Full Kit//Time-based" } },
        { "Drums//Hi-Hats",
          { "Hi hat enhancer", "Rained on", "Raygun", "Sputter" },
          {} },
        { "Drums",
          {},
          { "Drums//Full Kit", "Drums//Hi-Hats" } },
        { "Reverb//Horror",
          { "Bad realization", "Howl", "Suspense", "Underneath everything", "Windy night" },
          {} },
        { "Reverb",
          { "Monks on line 1", "Organ echo", "Simply electric", "Sirens", "Streams" },
          { "Reverb//Horror" } },
        { "Delay//Clean",
          { "Cuts deep", "Delay delayed", "Flangish", "Someone there" },
          {} },
        { "Delay//Modulation",
          { "Breakup", "Nightshade", "Mysterio", "Pax romana" },
          {} },
        { "Delay",
          {},
          { "Delay//Clean", "Delay//Modulation" } },
        { "Synth//Lead//Modulation",
          { "Conflict of interest", "Lau feigh", "Let in the draft", "Plucker up", "Thanks anyway" },
          {} },
        { "Synth//Lead//Time-based",
          { "Especially pretty", "Guanajuato", "Parquet lead", "Secret world", "Trickler" },
          {} },
        { "Synth//Lead",
          {},
          { "Synth//Lead//Modulation", "Synth//Lead//Time-based" } },
        { "Synth//Pad and Ambient",
          { "3am lab", "Alien grasslands", "Blair witch", "Screamin memes", "Second temple" },
          {} },
        { "Synth",
          {},
          { "Synth//Lead", "Synth//Pad and Ambient" } },
        { "Vocals//Enhancing",
          { "Body double", "Buzzcocks", "It slaps", "Phonebook" },
          {} },
        { "Vocals//Creative",
          { "Celtic voice", "Goblin sister", "Metal room", "Singing with ghosts" },
          {} },
        { "Vocals",
          {},
          { "Vocals//Enhancing", "Vocals//Creative" } },
        { "Bass",
          { "Inharmonic", "Shiner", "Space bass", "Suprise its overtones", "Train underwater" },
          {} },
        { "Misc//Lifelike",
          { "Aviary", "Rainstick", "Televators", "Whistler" },
          {} },
        { "Misc//WEIRD",
          { "Dont bare with me", "Harsh as possible", "Space song", "Trash compactor" },
          {} },
        { "Misc",
          { "Bon voyage", "Quiet projector", "Long drive to hell", "Wika wika" },
          { "Misc//Lifelike", "Misc//WEIRD" } },
        { "Root",
          { "Default", "Low" },
          { "Guitar", "Drums", "Reverb", "Delay", "Synth", "Vocals", "Bass", "Misc" } },
    };

    return table;
}

StringArray FactoryTable::presetTitles()
{
    StringArray titles;

    // Concatenates each category's list in table order, so Default and Low, listed under Root,
    // come last.
    for (const auto& category : categories())
        titles.addArray (category.presetTitles);

    return titles;
}

String FactoryTable::categoryPathOf (const String& title)
{
    // Returns the first category in table order that lists the title; matching is exact and
    // case-sensitive, so "default" finds nothing and yields an empty path.
    for (const auto& category : categories())
        if (category.presetTitles.contains (title))
            return category.path;

    return {};
}

String FactoryTable::stemOf (const String& title)
{
    // Only spaces change: "Dont call it delay" becomes "dont_call_it_delay", while digits and
    // other punctuation stay as they are.
    return title.toLowerCase().replaceCharacter (' ', '_');
}

String FactoryTable::fileNameOf (const String& title)
{
    return stemOf (title) + "." + String (ProductInfo::shortIdentifier).toLowerCase();
}

String FactoryTable::resourceNameOf (const String& title)
{
    const auto stem = stemOf (title);
    // The resource table's names are identifiers, which cannot start with a digit.
    const auto prefix = CharacterFunctions::isDigit (stem[0]) ? "_" : "";
    // For "3am lab" this gives an underscore, "3am_lab", a second underscore and the lower-cased
    // short identifier; the identifier is joined with "_" here but with "." in fileNameOf.
    return prefix + stem + "_" + String (ProductInfo::shortIdentifier).toLowerCase();
}
