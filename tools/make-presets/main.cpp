// hollowmarch-make-presets TABLE OUTDIR
//
// Reads the factory preset table, checks it against the factory category tree and writes one
// scrambled preset file per row into OUTDIR, named after its title. Nothing is written when the
// table has a fault; every fault is listed with its line number.

#include "PresetFileWriter.h"
#include "PresetTable.h"

#include <iostream>

using namespace juce;

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: hollowmarch-make-presets TABLE OUTDIR\n";
        return 2;
    }

    // The parameter tree runs a timer, which needs the message machinery.
    ScopedJuceInitialiser_GUI juceInitialiser;

    const File tableFile = File::getCurrentWorkingDirectory().getChildFile (String::fromUTF8 (argv[1]));
    const File outputFolder = File::getCurrentWorkingDirectory().getChildFile (String::fromUTF8 (argv[2]));

    if (! tableFile.existsAsFile())
    {
        std::cerr << "hollowmarch-make-presets: no preset table at " << tableFile.getFullPathName() << "\n";
        return 1;
    }

    PresetFileWriter writer;
    PresetTable table (writer.getColumns());
    table.parse (tableFile.loadFileAsString());

    if (! table.checkAgainstFactoryTable())
    {
        for (const auto& error : table.getErrors())
            std::cerr << tableFile.getFileName() << ": " << error << "\n";

        std::cerr << "hollowmarch-make-presets: " << table.getErrors().size() << " fault(s), no preset written\n";
        return 1;
    }

    if (! outputFolder.createDirectory())
    {
        std::cerr << "hollowmarch-make-presets: cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& row : table.getRows())
    {
        String error;

        if (! writer.write (row, outputFolder, error))
        {
            std::cerr << "hollowmarch-make-presets: " << error << "\n";
            return 1;
        }
    }

    std::cout << "hollowmarch-make-presets: wrote " << table.getRows().size() << " presets to "
              << outputFolder.getFullPathName() << "\n";
    return 0;
}
