// edgescribe: the 2.7 build of the digitizer, with the edge engine and the
// window of buttons. "--headless" converts a recording without a window.
#include "Headless.h"
#ifdef NB_WITH_GUI
#include "ScribeApplication.h"
#endif

int main(int argc, char** argv)
{
#ifdef NB_WITH_GUI
    return nb::scribe::ScribeMain(nb::scribe::Edgescribe(), argc, argv, nb::scribe::RunEdgescribeWindow);
#else
    return nb::scribe::ScribeMain(nb::scribe::Edgescribe(), argc, argv, nullptr);
#endif
}
