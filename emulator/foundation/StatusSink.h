// TStatusSink: where the machine's objects report to the user without knowing
// any window. It keeps the text of the main window's four status panels
// (0 the current cassette file, 1 transient messages, 2 the tape name or
// "No Tape", 3 the ROM version) and passes on messages meant for a message box
// and the VF display's text.
//
// Owned by TEmulator for the whole run; machine objects get a reference. The
// window (or the headless runner) installs the callbacks; both may be empty.
// Writing a panel allocates nothing once its text has grown to its usual size,
// so the cassette read can show its byte count on every byte.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace nb {

class TStatusSink {
public:
    static constexpr int PanelCount = 4;

    void SetPanel(int Panel, std::string_view Text)
    {
        FPanels[static_cast<size_t>(Panel)].assign(Text);
        if (OnPanel)
            OnPanel(Panel, FPanels[static_cast<size_t>(Panel)]);
    }
    const std::string& Panel(int Panel) const { return FPanels[static_cast<size_t>(Panel)]; }

    // A message box with a fixed text ("Invalid Tape Directory").
    void Message(const std::string& Text)
    {
        if (OnMessage)
            OnMessage(Text);
    }

    // The VF display's new text (the window sets its display control's Text).
    void ShowLeds(const std::string& Text)
    {
        if (OnLeds)
            OnLeds(Text);
    }

    std::function<void(int Panel, const std::string& Text)> OnPanel;
    std::function<void(const std::string& Text)> OnMessage;
    std::function<void(const std::string& Text)> OnLeds;

private:
    std::array<std::string, PanelCount> FPanels;
};

}  // namespace nb
