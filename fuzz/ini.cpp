// Config.Ini as the suite reads it: the ini reader, the ROM version, the options and the window
// settings. A file read and written back must read the same again.
#include "FuzzSupport.h"

#include "foundation/IniFile.h"
#include "gui/WindowSettings.h"
#include "hostports/OptionsSettings.h"
#include "memory/MachineConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const nbfuzz::fs::path home = nbfuzz::MakeHome();
    nbfuzz::WriteFile(home / "Config.Ini", std::string_view(reinterpret_cast<const char*>(Data), Size));
    const nb::TIniFile ini = nb::TIniFile::Load(home / "Config.Ini");
    nbfuzz::WriteFile(home / "again.ini", ini.Text());
    if (nb::TIniFile::Load(home / "again.ini").Text() != ini.Text())
        __builtin_trap();  // saving changed what the file says
    nb::TMachineConfig config;
    config.Home = home;
    config.ReadRomVersion();
    nb::TOptionsSettings options;
    options.Load(ini);
    nb::TWindowSettings window;
    window.Load(ini, config);
    nb::TIniFile out;
    options.Save(out);
    window.Save(out, config);
    return 0;
}
