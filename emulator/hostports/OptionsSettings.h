// TOptionsSettings: what the "Newbrain Options" window sets (the host serial
// line, the TCP link, the printer, the two display colours and the keyboard
// language) and how "Config.Ini" keeps it, in its sections ComPorts, Printer,
// TCPIP, Colors and Keyboard.
//
// One instance for the whole run, owned by the main window; the options
// window edits it, the host channels read it when they open, the start of
// emulation takes the colours from it.
#pragma once

#include <cstdint>
#include <string>

namespace nb {

class TIniFile;

struct TOptionsSettings {
    int ComPort = 0;        // "Com1".."Com4", "No COM"
    std::string ComDevice;  // the host device for the chosen port; empty: its standard one
    int Baud = 4;           // index into BaudRates: 19200
    int Parity = 0;         // "None", "Odd", "Even", "Mark", "Space"
    std::string StopBits = "2";
    std::string DataBits = "8";
    int Printer = 0;  // "File", "LPT1", "LPT2", "WIN PRN"
    bool TcpEnabled = false;
    std::string TcpAddress;
    std::string TcpPort = "9437";
    int ClientServer = 0;            // 0 "Act As Client", 1 "Act As Server"
    int LocalIP = -1;                // index into the local addresses; -1 none
    uint32_t Foreground = 0xFFFFFF;  // 0x00BBGGRR, as the file stores colours
    uint32_t Background = 0x000000;
    bool EnglishKeyboard = false;

    // Reads every key; a missing or unreadable value keeps the current one,
    // except the colours and the keyboard flag, which fall back to white,
    // black and off.
    void Load(const TIniFile& Ini);
    void Save(TIniFile& Ini) const;
};

inline constexpr int BaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The stored colour 0x00BBGGRR as the screen's 0x00RRGGBB: the lowest and the
// third byte exchanged.
constexpr uint32_t ScreenColour(uint32_t Stored)
{
    return ((Stored & 0xFF) << 16) | (Stored & 0xFF00) | ((Stored >> 16) & 0xFF);
}

}  // namespace nb
