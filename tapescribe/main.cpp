// tapescribe: cassette recordings into cassette files. Opens the window;
// "--headless" converts a recording without one.
#include "Headless.h"
#ifdef NB_WITH_GUI
#include "ScribeApplication.h"
#endif

int main(int argc, char** argv)
{
#ifdef NB_WITH_GUI
    return nb::scribe::ScribeMain(nb::scribe::Tapescribe(), argc, argv, nb::scribe::RunTapescribeWindow);
#else
    return nb::scribe::ScribeMain(nb::scribe::Tapescribe(), argc, argv, nullptr);
#endif
}
