// runscribe: the version 1 digitizer, recordings into byte files by
// half-cycle tokens. "--headless" converts a recording without a window.
#include "Headless.h"
#include "RunEdition.h"
#ifdef NB_WITH_GUI
#include "ScribeApplication.h"
#endif

int main(int argc, char** argv)
{
#ifdef NB_WITH_GUI
    return nb::scribe::ScribeMain(nb::scribe::Runscribe(), argc, argv, nb::scribe::RunRunscribeWindow);
#else
    return nb::scribe::ScribeMain(nb::scribe::Runscribe(), argc, argv, nullptr);
#endif
}
