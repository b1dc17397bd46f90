// Recordings: the input is a WAV file handed to the command line mode of the three digitizer
// programs (with calibration when its size is odd), each writing its cassette file into the
// program folder. Headers that lie about their chunks, rates and lengths meet the sample reader
// here, and whatever samples follow meet the three decoders.
#include "FuzzSupport.h"

#include "Headless.h"
#include "RunEdition.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const nbfuzz::fs::path Home = nbfuzz::MakeHome();
    const nbfuzz::fs::path recording = Home / "in" / "REC.wav";
    nbfuzz::fs::remove_all(Home / "in");
    nbfuzz::WriteFile(recording, std::string_view(reinterpret_cast<const char*>(Data), Size));

    for (const nb::scribe::TScribeEdition* edition :
         {&nb::scribe::Tapescribe(), &nb::scribe::Edgescribe(), &nb::scribe::Runscribe()}) {
        nb::scribe::THeadlessOptions options;
        options.Headless = true;
        options.Recording = recording;
        options.Output = Home / "in" / ("out" + edition->OutputExtension);
        options.Calibrate = Size % 2 == 1;
        std::ostringstream out;
        std::ostringstream err;
        nb::scribe::RunHeadless(*edition, options, Home, out, err);
    }
    nbfuzz::CheckNothingOutsideHome();
    return 0;
}
