/*
 * Sends command letters, addresses and data over FPort with pauses between them, and collects what
 * comes back. A transfer first builds a TTransfer, which is refused while another holds FBusy.
 * Bytes go out through SendByte, which asks CanSend first, and come in through WaitByte. Both look
 * at FAbortRequest and Closing, and these can change in mid-transfer because the waits go through
 * FPort.Idle, which in TLinkSerialPort runs event handlers.
 */
#include "Z80Link.h"

#include "AsmFiles.h"

#include <charconv>
#include <stdexcept>

namespace nb {

// Marks the link busy for one transfer and clears a stale abort.
class TZ80Link::TTransfer {
public:
    // Such a handler may ask for a second transfer while the first still runs. That one finds
    // FBusy set, gets FStarted false and must return without sending.
    explicit TTransfer(TZ80Link& Link)
        : FLink(Link), FStarted(!Link.FBusy)
    {
        if (FStarted) {
            FLink.FBusy = true;
            FLink.FAbortRequest = false;
        }
    }
    ~TTransfer()
    {
        // A refused transfer must leave the flag alone, since it belongs to the one still running.
        if (FStarted)
            FLink.FBusy = false;
    }
    explicit operator bool() const { return FStarted; }

private:
    TZ80Link& FLink;
    bool FStarted;
};

bool TZ80Link::CanSend()
{
    if (!HardwareFlow)
        return !FAbortRequest;
    // There is no time limit: the loop polls every 5 ms until DSR comes on or an abort or Closing
    // ends it.
    while (!FPort.Dsr() && !FAbortRequest && !Closing)
        FPort.Idle(5);
    // The abort stands until the next transfer starts, so the rest of this one fails too.
    return !FAbortRequest && !Closing;
}

bool TZ80Link::SendByte(int B)
{
    if (!CanSend() || FAbortRequest || Closing)
        return false;
    if (!FPort.Write(static_cast<uint8_t>(B & 0xFF)))
        return false;
    // The pause follows the write, so the next byte leaves at least SendDelay later.
    FPort.Idle(SendDelay);
    return true;
}

bool TZ80Link::SendPaused(uint8_t Byte, int Pause)
{
    if (!SendByte(Byte))
        return false;
    FPort.Idle(Pause);
    return true;
}

// Low byte first: 1234h goes out as 34h, then 12h. If the first fails, the second isn't sent.
bool TZ80Link::SendWord(uint16_t Value, int Pause)
{
    return SendPaused(static_cast<uint8_t>(Value & 0xFF), Pause) && SendPaused(static_cast<uint8_t>(Value >> 8), Pause);
}

bool TZ80Link::SendProgram(const std::vector<uint8_t>& Image, uint16_t Address)
{
    TTransfer transfer(*this);
    if (!transfer)
        return false;
    const int last = static_cast<int>(Image.size()) - 1;
    // An image of fewer than two bytes is refused before anything goes out.
    if (last <= 0)
        return false;
    // The long pause after the letter comes before the address; the header's other bytes are 5 ms
    // apart, on top of SendDelay.
    if (!SendPaused('U', 500) || !SendWord(Address, 5) || !SendWord(static_cast<uint16_t>(last), 5))
        return false;
    for (int i = 0; i <= last; ++i) {
        if (!SendByte(Image[static_cast<size_t>(i)]))
            return false;
        if (OnProgress)
            OnProgress(i + 1, last);
    }
    return true;
}

bool TZ80Link::Execute()
{
    // At once: no delay, no flow control, no abort.
    return FPort.Write('X');
}

bool TZ80Link::SendByteCommand(uint16_t Address, uint8_t Value)
{
    TTransfer transfer(*this);
    if (!transfer)
        return false;
    // Uses the same letter as SendProgram, with the word 1 after the address and without the extra
    // pauses. Putting C9h at 0300h sends 55 00 03 01 00 C9.
    return SendByte('U') && SendByte(Address & 0xFF) && SendByte(Address >> 8) && SendByte(1) && SendByte(0) &&
           SendByte(Value);
}

bool TZ80Link::SendChars(const std::string& Text, bool SendCr)
{
    TTransfer transfer(*this);
    if (!transfer)
        return false;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (!SendByte(static_cast<uint8_t>(Text[i])))
            return false;
        if (OnProgress)
            OnProgress(static_cast<int>(i + 1), static_cast<int>(Text.size()));
    }
    // Empty text with SendCr set still sends the carriage return.
    return !SendCr || SendByte(13);
}

bool TZ80Link::SendBasicFile(const std::vector<uint8_t>& Bytes)
{
    TTransfer transfer(*this);
    if (!transfer)
        return false;
    for (size_t i = 0; i < Bytes.size() && !Closing; ++i) {
        SendByte(Bytes[i]);
        // Comes on top of the SendDelay that SendByte has already waited, so a byte takes eleven
        // delays.
        FPort.Idle(10 * SendDelay);
        if (OnProgress)
            OnProgress(static_cast<int>(i + 1), static_cast<int>(Bytes.size()));
    }
    return !Closing;
}

// Reads before it looks at the abort flags, so a byte that has already arrived is still delivered.
// Without a byte or an abort it waits on without limit.
std::optional<uint8_t> TZ80Link::WaitByte()
{
    for (;;) {
        if (const std::optional<uint8_t> b = FPort.Read())
            return b;
        if (FAbortRequest || Closing)
            return std::nullopt;
        FPort.Idle(2);
    }
}

// Sends 0 to 255 and expects each value back before the next. nullopt means the link was busy; a
// failure on the way returns what was gathered, with Complete still false.
std::optional<TLinkResult> TZ80Link::TestComm()
{
    TTransfer transfer(*this);
    if (!transfer)
        return std::nullopt;
    TLinkResult result;
    if (!SendByte('Y'))
        return result;
    for (int i = 0; i <= 255; ++i) {
        if (!SendByte(i))
            return result;
        // The last value is sent but no echo is awaited, so a full run receives 255 bytes.
        if (i == 255)
            break;
        const std::optional<uint8_t> b = WaitByte();
        if (!b)
            return result;
        result.Received.push_back(*b);
        if (*b != i) {
            ++result.Errors;
            // A line holds the expected value, then the received one: 7 coming back as 5 gives
            // "7=5".
            result.Lines.push_back(std::to_string(i) + "=" + std::to_string(*b));
        }
        if (OnProgress)
            OnProgress(i + 1, 255);
    }
    result.Complete = true;
    return result;
}

std::optional<TLinkResult> TZ80Link::TestRecv()
{
    TTransfer transfer(*this);
    if (!transfer)
        return std::nullopt;
    TLinkResult result;
    if (!SendByte('H'))
        return result;
    // The other side counts down from 255 to 1, so progress is turned round: 255 reports 1 and 1
    // reports 255.
    for (int expected = 255; expected >= 1; --expected) {
        const std::optional<uint8_t> b = WaitByte();
        if (!b)
            return result;
        result.Received.push_back(*b);
        if (*b != expected) {
            ++result.Errors;
            result.Lines.push_back(std::to_string(expected) + "=" + std::to_string(*b));
        }
        if (OnProgress)
            OnProgress(256 - expected, 255);
    }
    result.Complete = true;
    return result;
}

std::optional<TLinkResult> TZ80Link::GetData(uint16_t Start, uint16_t Length)
{
    TTransfer transfer(*this);
    if (!transfer)
        return std::nullopt;
    TLinkResult result;
    // Nothing is sent for a zero length, and the result comes back empty with Complete false.
    if (Length == 0)
        return result;
    if (!SendPaused('J', 5) || !SendWord(Start, 5) || !SendWord(Length, 5))
        return result;
    for (int i = 0; i < Length; ++i) {
        const std::optional<uint8_t> b = WaitByte();
        if (!b)
            return result;
        result.Received.push_back(*b);
        // Address and value are both decimal: byte FFh at 0300h gives "768=255".
        result.Lines.push_back(std::to_string(Start + i) + "=" + std::to_string(*b));
        if (OnProgress)
            OnProgress(i + 1, Length);
    }
    result.Complete = true;
    return result;
}

void WriteLinkLines(const std::filesystem::path& File, const std::vector<std::string>& Lines)
{
    std::string text;
    for (const std::string& line : Lines)
        text += line + "\r\n";
    if (!asmfiles::WriteFileAtomically(File, text))
        throw std::runtime_error("Cannot write " + File.string());
}

// Accepts decimal or three hex spellings, so "31", "$1F", "0x1F" and "1Fh" all give 31. The size
// checks leave a bare "$", "0x" or "h" to the decimal parse, which refuses it.
std::optional<uint32_t> LinkNumber(std::string_view Text, uint32_t Max)
{
    while (!Text.empty() && Text.front() == ' ')
        Text.remove_prefix(1);
    while (!Text.empty() && Text.back() == ' ')
        Text.remove_suffix(1);
    int base = 10;
    if (Text.size() > 1 && Text.front() == '$') {
        Text.remove_prefix(1);
        base = 16;
    } else if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        Text.remove_prefix(2);
        base = 16;
    } else if (Text.size() > 1 && (Text.back() == 'h' || Text.back() == 'H')) {
        Text.remove_suffix(1);
        base = 16;
    }
    uint32_t value = 0;
    const char* end = Text.data() + Text.size();
    // stop must reach the end, so trailing characters such as those in "12z" refuse the whole
    // text.
    const auto [stop, ec] = std::from_chars(Text.data(), end, value, base);
    // from_chars takes no sign, so "-1" and "+1" are refused along with the rest.
    if (Text.empty() || ec != std::errc() || stop != end || value > Max)
        return std::nullopt;
    return value;
}

}  // namespace nb
