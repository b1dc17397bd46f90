/*
 * Copies the host options between their object and the INI store. Load passes numbers through
 * range-checking readers and takes texts as they are, while Save writes every number in decimal, a
 * form those readers accept. For most keys the current member value serves as the default, so what
 * the object holds before Load matters.
 */
#include "hostports/OptionsSettings.h"

#include "foundation/IniFile.h"

#include <charconv>
#include <type_traits>

namespace nb {

namespace {

// An integer key as Windows' ReadInteger reads it: decimal, or hexadecimal
// after "0x"; anything else gives the default.
int64_t ReadInteger(const TIniFile& Ini, const char* Section, const char* Key, int64_t Default)
{
    const std::string text = Ini.ReadString(Section, Key, "");
    std::string_view digits = text;
    int base = 10;
    // from_chars does not take the "0x" prefix itself, even in base 16. A bare "0x" has no digits
    // after it, stays decimal and fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The whole text must be a number: "0x1F" gives 31, but "12 baud" or an overflowing value
    // gives Default.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return Default;
    return value;
}

// Accepts -1, which stands for no choice in LocalIP, up to 1000, so the cast to int loses nothing.
// The bounds are the same for each key and do not follow the length of its list.
int ReadIndex(const TIniFile& Ini, const char* Section, const char* Key, int Default)
{
    const int64_t value = ReadInteger(Ini, Section, Key, Default);
    return value >= -1 && value <= 1000 ? static_cast<int>(value) : Default;
}

// Any number other than 0 counts as true, so "2" and "-1" do as well; a word such as "true" gives
// Default.
bool ReadBool(const TIniFile& Ini, const char* Section, const char* Key, bool Default)
{
    return ReadInteger(Ini, Section, Key, Default ? 1 : 0) != 0;
}

// A colour has three bytes; negative values and those above 0xFFFFFF give Default, so the top byte
// stays 0.
uint32_t ReadColour(const TIniFile& Ini, const char* Key, uint32_t Default)
{
    const int64_t value = ReadInteger(Ini, "Colors", Key, Default);
    return value >= 0 && value <= 0xFFFFFF ? static_cast<uint32_t>(value) : Default;
}

}  // namespace

void TOptionsSettings::Load(const TIniFile& Ini)
{
    ComPort = ReadIndex(Ini, "ComPorts", "Port", ComPort);
    ComDevice = Ini.ReadString("ComPorts", "Device", ComDevice);
    Baud = ReadIndex(Ini, "ComPorts", "Baud", Baud);
    Parity = ReadIndex(Ini, "ComPorts", "Parity", Parity);
    StopBits = Ini.ReadString("ComPorts", "Stop", StopBits);
    DataBits = Ini.ReadString("ComPorts", "DataBits", DataBits);
    Printer = ReadIndex(Ini, "Printer", "Printer", Printer);
    TcpEnabled = ReadBool(Ini, "TCPIP", "ISEnabled", TcpEnabled);
    TcpAddress = Ini.ReadString("TCPIP", "Address", TcpAddress);
    TcpPort = Ini.ReadString("TCPIP", "Port", TcpPort);
    ClientServer = ReadIndex(Ini, "TCPIP", "ClnSrv", ClientServer);
    LocalIP = ReadIndex(Ini, "TCPIP", "LocalIP", LocalIP);
    Foreground = ReadColour(Ini, "Foreground", 0xFFFFFF);
    Background = ReadColour(Ini, "Background", 0x000000);
    EnglishKeyboard = ReadBool(Ini, "Keyboard", "English", false);
}

void TOptionsSettings::Save(TIniFile& Ini) const
{
    auto write = [&Ini](const char* Section, const char* Key, const auto& Value) {
        // The choice must be made at compile time, since std::to_string has no overload for a
        // string and a plain if would not compile.
        if constexpr (std::is_same_v<std::decay_t<decltype(Value)>, std::string>)
            Ini.WriteString(Section, Key, Value);
        else
            Ini.WriteString(Section, Key, std::to_string(Value));
    };
    write("ComPorts", "Port", ComPort);
    write("ComPorts", "Device", ComDevice);
    write("ComPorts", "Baud", Baud);
    write("ComPorts", "Parity", Parity);
    write("ComPorts", "Stop", StopBits);
    write("ComPorts", "DataBits", DataBits);
    write("Printer", "Printer", Printer);
    write("TCPIP", "ISEnabled", TcpEnabled ? 1 : 0);
    write("TCPIP", "Address", TcpAddress);
    write("TCPIP", "Port", TcpPort);
    write("TCPIP", "ClnSrv", ClientServer);
    write("TCPIP", "LocalIP", LocalIP);
    // Colours go out in decimal too: white is stored as 16777215, which ReadColour turns back into
    // 0xFFFFFF.
    write("Colors", "Foreground", Foreground);
    write("Colors", "Background", Background);
    write("Keyboard", "English", EnglishKeyboard ? 1 : 0);
}

}  // namespace nb
