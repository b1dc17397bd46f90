/*
 * Turns the machine's bit-by-bit serial and printer traffic into whole bytes for the host, and
 * received bytes back into bits. Sent bits collect in B under the counter cnt until SendToComm
 * passes the finished byte to PrinterSend or the open line; ReadFromComm runs the same counter
 * over FReceived, so a byte sent and a byte received cannot overlap. readytoreceive(true) has to
 * come before each received byte, since CanReadFromCom answers false until then. Failures to open
 * a channel or to print are caught here and become message text, after which the channel's bytes
 * go nowhere.
 */
#include "hostports/HostChannels.h"

#include "foundation/HostClock.h"
#include "foundation/LoopValues.h"
#include "foundation/StatusSink.h"
#include "hostports/OptionsSettings.h"
#include "hostports/PrinterFile.h"
#include "state/StateStream.h"

#include <charconv>
#include <stdexcept>

namespace nb {

namespace {

constexpr int NoCom = 4;   // the "No COM" choice
constexpr int WinPrn = 3;  // the "WIN PRN" choice

bool Bit(unsigned Value, int N)
{
    return (Value >> N) & 1U;
}

// Text as a whole number, or Default when it is none.
int NumberOr(const std::string& Text, int Default)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    // The end check refuses trailing characters: "8" gives 8, while "8 bits", an empty text or a
    // number too large for int gives Default.
    return ec == std::errc() && end == Text.data() + Text.size() && !Text.empty() ? value : Default;
}

const char* const SerialOpenAdvice = "Goto General Options and select a valid com port.\r"
                                     "You may need to restart the emulator.\r"
                                     "ALSO you might have the dissassembly window open which uses COM1, so close it";

}  // namespace

std::string ComDevice(int Index)
{
#ifdef _WIN32
    return "COM" + std::to_string(Index + 1);
#else
    return "/dev/ttyS" + std::to_string(Index);
#endif
}

TLineSettings LineSettingsFor(const TOptionsSettings& Options, const std::vector<std::string>& LocalAddresses)
{
    TLineSettings s;
    s.Device = Options.ComDevice.empty() ? ComDevice(Options.ComPort) : Options.ComDevice;
    // An index outside the table leaves the 9600 baud that TLineSettings starts with.
    if (Options.Baud >= 0 && Options.Baud < static_cast<int>(std::size(BaudRates)))
        s.BaudRate = BaudRates[Options.Baud];
    s.Parity = Options.Parity;
    s.StopBits = NumberOr(Options.StopBits, 1);
    s.DataBits = NumberOr(Options.DataBits, 8);
    s.Tcp = Options.TcpEnabled;
    if (s.Tcp) {
        s.Server = Options.ClientServer == 1;
        s.Address = Options.TcpAddress;
        // Text that is no number becomes -1 and so meets the same throw as 0 or 70000. The range
        // check must precede the cast, which would turn 70000 into 4464.
        const int port = NumberOr(Options.TcpPort, -1);
        if (port < 1 || port > 65535)
            throw std::runtime_error("TCP port '" + Options.TcpPort + "' is no port number (1-65535)");
        s.Port = static_cast<uint16_t>(port);
        if (Options.LocalIP >= 0 && Options.LocalIP < static_cast<int>(LocalAddresses.size()))
            s.BindAddress = LocalAddresses[static_cast<size_t>(Options.LocalIP)];
    }
    return s;
}

THostChannels::THostChannels(const TOptionsSettings& Options, TLoopValues& Loop, TStatusSink& Status, THostClock& Clock)
    : FOptions(Options), FLoop(Loop), FStatus(Status), FClock(Clock)
{
}

THostChannels::~THostChannels()
{
    // A printer that collects text gets its last Idle this way.
    CloseComm(TPCPort::pcpPRN);
}

void THostChannels::OpenComm(TPCPort Port)
{
    switch (Port) {
    case TPCPort::pcpCOM1:
        // The flag is set before the attempt, so a failed open is reported once and not repeated
        // at each later port access. With "No COM" it stays false, and a port chosen later can
        // still open.
        if (!Com1.Opened && FOptions.ComPort >= 0 && FOptions.ComPort < NoCom) {
            Com1.Opened = true;
            OpenLine();
        }
        break;
    case TPCPort::pcpPRN:
        // The output itself opens with the first printed byte: the OS holds
        // the printer line's idle bit whenever it uses the serial line, and
        // that alone should not start a print job or a printer file.
        PRN1.Opened = true;
        break;
    case TPCPort::pcpTCP:
    case TPCPort::pcpNone:
        break;
    }
}

void THostChannels::OpenLine()
{
    try {
        if (!FHost)
            throw std::runtime_error("This program has no serial or TCP lines");
        const TLineSettings settings = LineSettingsFor(FOptions, FHost->LocalAddresses());
        FLine = FHost->OpenLine(settings);
        // The callback writes to FStatus, so the sink must live as long as the line. It is set
        // only once the line exists; whatever the line reported while opening is lost, and
        // Describe supplies the state it reached.
        FLine->OnStatus = [this](const std::string& Text) { FStatus.SetPanel(1, Text); };
        FStatus.SetPanel(1, FLine->Describe());
    } catch (const std::exception& e) {
        // The channel stays marked open: later bytes go nowhere.
        Pending(std::string(e.what()) + "\r" + SerialOpenAdvice);
    }
}

void THostChannels::CloseComm(TPCPort Port)
{
    if (Port == TPCPort::pcpCOM1) {
        Com1.Opened = false;
    } else if (Port == TPCPort::pcpPRN) {
        PRN1.Opened = false;
        try {
            // Idle comes before the reset, because text still collected would go with the printer
            // object.
            if (FPrinter && FPrinterBusy)
                FPrinter->Idle();
        } catch (const std::exception&) {
            // Closing ignores errors: there is no one left to tell.
        }
        // FPrinterOff is left alone: after a failure, closing does not turn printing on again.
        FPrinter.reset();
        FPrinterBusy = false;
    }
}

void THostChannels::SetState(TPCPort Port, TPCState St)
{
    if (Port == TPCPort::pcpCOM1)
        Com1.State = St;
    else if (Port == TPCPort::pcpPRN && PRN1.Opened)
        PRN1.State = St;
}

// One byte takes twelve counted calls: 0 clears B, 1 settles the device, 2 to 9 bring the data
// bits lowest first, 10 and 11 pass the stop bits. For 0x41 the set bits arrive at counts 2 and 8.
// A call counts only while Port names a device, so after a finished byte the port layer must
// record one before counting starts again.
void THostChannels::SendToComm(TPCPort& Port, uint8_t bt)
{
    if (!Com1.Opened && !PRN1.Opened)
        return;
    if (cnt == 0)
        B = 0;
    if (cnt == 1) {
        // The start bit: the line that carries it reads 0, the idle one 1.
        if (Bit(bt, 7))
            Port = TPCPort::pcpCOM1;
        if (Bit(bt, 5))
            Port = TPCPort::pcpPRN;
    }
    bool data = false;
    if (Port == TPCPort::pcpCOM1 && Com1.Opened)
        data = Bit(bt, 5);
    else if (Port == TPCPort::pcpPRN)
        data = Bit(bt, 7);
    else
        return;
    if (cnt >= 2 && cnt <= 9 && data)
        B = static_cast<uint8_t>(B | (1U << (cnt - 2)));
    if (++cnt < 12)
        return;
    // Two leading calls, eight data bits and two stop bits: the byte is whole.
    const TPCPort device = Port;
    Port = TPCPort::pcpNone;
    cnt = 0;
    if (device == TPCPort::pcpPRN)
        PrinterSend(B);
    else if (FLine)
        FLine->PutChar(B);  // a dropped byte: the line has told the status bar
    // Without a line (it did not open) the byte goes nowhere; the message has been shown.
}

void THostChannels::readytoreceive(bool fl)
{
    recv = fl;
    // Sending shares the counter, so a byte broken off halfway must not shift the bits of the one
    // to be received.
    if (fl)
        cnt = 0;
}

bool THostChannels::CanReadFromCom()
{
    // Once a byte is under way its remaining bits come from FReceived, so the line is asked only
    // at count 0.
    return recv && (cnt != 0 || (FLine && FLine->CharReady()));
}

// Ten calls hand over one byte: 0x41 comes out as 0, 0, 1, 0, 0, 0, 0, 0, 1, 0. With nothing
// waiting at count 0 FReceived keeps its earlier value, so CanReadFromCom has to be asked first.
uint8_t THostChannels::ReadFromComm()
{
    uint8_t result = 0;
    if (cnt <= 1) {
        if (cnt == 0 && FLine && FLine->CharReady())
            FReceived = FLine->GetChar();
    } else {
        result = static_cast<uint8_t>((FReceived >> (cnt - 2)) & 1U);
    }
    if (cnt < 9) {
        ++cnt;
    } else {
        // The last data bit: the machine must say it is ready for the next byte.
        cnt = 0;
        recv = false;
    }
    return result;
}

void THostChannels::PrinterSend(uint8_t b)
{
    OpenComm(TPCPort::pcpPRN);
    // After a failure FPrinterOff keeps every further byte from trying again and queueing the same
    // message.
    if (!FPrinter && !FPrinterOff)
        OpenPrinter();
    if (!FPrinter)
        return;
    try {
        FPrinter->Write(b);
        FPrinterBusy = true;
        FLastPrinted = FClock.Milliseconds();
    } catch (const std::exception& e) {
        PrinterFailed(e.what());
    }
}

void THostChannels::OpenPrinter()
{
    const int choice = FOptions.Printer;
    try {
        if (choice == WinPrn) {
            // The name is set before the attempt, so that PrinterFailed can name the printer that
            // did not open.
            FPrinterName = "WIN PRN";
            if (!FHost)
                throw std::runtime_error("This program has no system printer");
            FPrinter = FHost->OpenSystemPrinter();
        } else if (choice == 1 || choice == 2) {
            FPrinterName = "LPT" + std::to_string(choice);
            FPrinter = std::make_unique<TFilePrinter>(LptDevice(choice), TFilePrinter::TKind::Device);
        } else {
            const std::filesystem::path file = PrinterFile.empty() ? Home / "PrinterNew.Prn" : PrinterFile;
            FPrinterName = file.filename().string();
            FPrinter = std::make_unique<TFilePrinter>(file, TFilePrinter::TKind::File);
        }
    } catch (const std::exception& e) {
        PrinterFailed(e.what());
    }
}

void THostChannels::PrinterFailed(const std::string& Reason)
{
    // The program goes on; only printing stops, so nothing typed is lost.
    FPrinter.reset();
    FPrinterOff = true;
    FPrinterBusy = false;
    Pending(FPrinterName + " is invalid try change options!!!\r" + Reason);
    FStatus.SetPanel(1, "Printing is off until the program starts again");
}

void THostChannels::Pending(const std::string& Text)
{
    // Several errors may meet before the next tick; joining them keeps the earlier ones.
    if (!FLoop.PendingMessage.empty())
        FLoop.PendingMessage += "\r";
    FLoop.PendingMessage += Text;
}

void THostChannels::Service()
{
    if (!FLine && !FPrinter)
        return;
    if (FHost)
        FHost->Service();
    // FPrinterBusy is true only while FPrinter exists, as both are cleared together, so Idle needs
    // no null check. A last byte at 5000 ms brings Idle at 7000 ms or later, once per pause.
    if (FPrinterBusy && FClock.Milliseconds() - FLastPrinted >= PrinterPauseMs) {
        FPrinterBusy = false;
        try {
            FPrinter->Idle();
        } catch (const std::exception& e) {
            PrinterFailed(e.what());
        }
    }
}

void THostChannels::NewMachine()
{
    // FReceived may stay, since count 0 fetches a new byte before any bit is read. An open line or
    // printer stays open too.
    cnt = 0;
    B = 0;
    recv = false;
}

void THostChannels::SaveState(TStateWriter& W) const
{
    W.Part("CHNL");
    W.I32(cnt);
    W.U8(B);
    W.Bool(recv);
    // Past count 0 this byte has already left the line's buffer and could not be fetched again.
    W.U8(FReceived);
    W.U8(static_cast<uint8_t>(Com1.State));
    W.U8(static_cast<uint8_t>(PRN1.State));
}

void THostChannels::LoadState(TStateReader& R)
{
    R.Part("CHNL");
    cnt = R.I32();
    B = R.U8();
    recv = R.Bool();
    FReceived = R.U8();
    // The order must match SaveState: the serial line first, then the printer.
    for (TPCDevice* device : {&Com1, &PRN1}) {
        const uint8_t state = R.U8();
        if (state > static_cast<uint8_t>(TPCState::pcsReceive))
            throw TStateError("the state holds a host channel's direction this version does not know");
        device->State = static_cast<TPCState>(state);
    }
}

}  // namespace nb
