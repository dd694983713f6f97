#include <benchmark/benchmark.h>

#include <qorv_gui/qorv_gui.h>

// Time to read a state document against its size, from 1 kB to 1 MB: reading must grow linearly
// (the reported complexity is the fit). Two families: an accepted document whose preset
// reference is a run of escaped characters, and a refused one whose fault (an instruction
// followed by text inside the root, which made the framework's parser loop for ever) comes only
// after a long run of whitespace. For comparison, the framework's own parser on the first family,
// which appends each decoded character to a string that it measures and copies every time.
namespace
{
juce::MemoryBlock wrap (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String run (const char* piece, int64_t bytes)
{
    juce::MemoryOutputStream out;

    for (int64_t written = 0; written < bytes; written += (int64_t) std::strlen (piece))
        out << piece;

    return out.toString();
}

juce::MemoryBlock escapedReference (int64_t bytes)
{
    return wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Hm10 LoadedPreset=\"" + run ("&amp;", bytes)
                 + "\"><PARAM id=\"Mix\" value=\"0.5\"/></Hm10>");
}

juce::MemoryBlock lateFault (int64_t bytes)
{
    return wrap ("<Hm10><PARAM id=\"Mix\" value=\"0.5\"/>" + run (" ", bytes) + "<?p?>x</Hm10>");
}

template <juce::MemoryBlock (*makeDocument) (int64_t), bool expectAccepted>
void BM_StateDocumentRead (benchmark::State& state)
{
    const auto document = makeDocument (state.range (0));

    for (auto _ : state)
    {
        auto xml = juce::qorv_gui::StateDocument::read (document.getData(), (int) document.getSize(), "Hm10");

        if ((xml != nullptr) != expectAccepted)
            state.SkipWithError ("unexpected result");

        benchmark::DoNotOptimize (xml);
    }

    state.SetComplexityN (state.range (0));
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) document.getSize());
}

void BM_FrameworkParserEscapedReference (benchmark::State& state)
{
    const auto document = escapedReference (state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::AudioProcessor::getXmlFromBinary (document.getData(), (int) document.getSize()));

    state.SetComplexityN (state.range (0));
}
} // namespace

BENCHMARK_TEMPLATE (BM_StateDocumentRead, escapedReference, true)
    ->Name ("BM_StateDocumentRead/escapedReference")
    ->RangeMultiplier (4)
    ->Range (1 << 10, 1 << 20)
    ->Unit (benchmark::kMicrosecond)
    ->Complexity (benchmark::oN);
BENCHMARK_TEMPLATE (BM_StateDocumentRead, lateFault, false)
    ->Name ("BM_StateDocumentRead/lateFault")
    ->RangeMultiplier (4)
    ->Range (1 << 10, 1 << 20)
    ->Unit (benchmark::kMicrosecond)
    ->Complexity (benchmark::oN);
BENCHMARK (BM_FrameworkParserEscapedReference)
    ->RangeMultiplier (4)
    ->Range (1 << 10, 1 << 18)
    ->Unit (benchmark::kMicrosecond)
    ->Complexity();
