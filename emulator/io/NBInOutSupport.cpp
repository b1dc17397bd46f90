/*
 * Carries out the Z80's port accesses: NBIn and NBout pick a handler by port number, and the
 * handlers change registers here or pass the work to memory, screen, COP, disk or host channels.
 * Many reads have side effects, so the order of accesses matters. EnableReg links ports 7, 20 and
 * 22: a write sets it, a status read uses up its upper four bits, and the serial status tests some
 * of those bits. LastCopCMD links the two directions of port 6, as the last command decides what a
 * read returns.
 */
#include "io/NBInOutSupport.h"

#include "cop/Cop420.h"
#include "disk/DiskController.h"
#include "foundation/HostClock.h"
#include "foundation/HostFiles.h"
#include "foundation/LoopValues.h"
#include "hostports/HostChannels.h"
#include "display/NBScreen.h"
#include "memory/NBMemory.h"
#include "raze.h"
#include "state/StateStream.h"

#include <algorithm>
#include <filesystem>

namespace nb {

namespace {

constexpr uint16_t COPST = 60;  // OS variable: COP status flags

// COP commands on port 6.
constexpr int CASSCOM = 0x80;
constexpr int PASSCOM = 0x90;
constexpr int DISPCOM = 0xA0;
constexpr int TIMCOM = 0xB0;
constexpr int PDNCOM = 0xC0;
constexpr int NULLCOM = 0xD0;
constexpr int RESCOM = 0xF0;

constexpr size_t VfBufMax = 18;

bool Bit(unsigned Value, int N)
{
    return (Value >> N) & 1U;
}

uint16_t Reg(raze::Z80Register R)
{
    return static_cast<uint16_t>(raze::_z80_get_reg(R));
}

uint8_t ReverseBits(uint8_t v)
{
    // The lowest bit of v enters r first and ends up highest: 0xB0 becomes 0x0D.
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        r = static_cast<uint8_t>((r << 1) | ((v >> i) & 1));
    return r;
}

}  // namespace

TNBInOutSupport::TNBInOutSupport(TNBMemory& Memory, TNBScreen& Screen, TCop420& Cop, THostChannels& Comms,
                                 TLoopValues& Loop, const TMachineConfig& Config, THostClock& Clock)
    : FMemory(Memory), FScreen(Screen), FCop(Cop), FComms(Comms), FLoop(Loop), FConfig(Config), FClock(Clock)
{
}

uint8_t TNBInOutSupport::NBIn(uint8_t Port)
{
    switch (Port) {
    case 1:
        EnableReg2 = 0xFF;
        return 0xFF;
    case 3:
        LatchedParOut3 = 0xFF;
        return 0xFF;
    case 6:
        return ReadCopData();
    case 7:
        // Reading changes the register too: the next read of port 20 or 22 finds all its bits set.
        // ClkEnabled and TVEnabled keep their values, since they are derived only when port 7 is
        // written.
        EnableReg = 0xFF;
        return 0xFF;
    case 20:
        return ReadStatus();
    case 21:
        return 0x5C;
    case 22:
        return ReadSerialStatus();
    case 23:
        return 0x00;
    case 24:
        return 0x0F;
    case 25:
        return 0xFF;  // the serial side of the printer has no readable register
    case 33:
        return ReadDevelopmentFile();
    case 204:
    case 205:
    case 206:
    case 207:
        return 0x00;
    default:
        return 0xFF;
    }
}

void TNBInOutSupport::NBout(uint8_t Port, uint8_t Value)
{
    switch (Port) {
    case 1:
        EnableReg2 = Value;
        PRNOutDataInt = Bit(Value, 0);
        PRNDataBusInt = Bit(Value, 0);
        break;
    case 2:
        WritePageRegister(Value);
        break;
    case 3:
        LatchedParOut3 = Value;
        break;
    case 4:
        // Lowers the interrupt line and also clears the clock flag. A read of port 6 lowers the
        // line but leaves the flag, so ReadStatus still reports the clock.
        AcknowledgeInterrupt();
        SetClockInt(false);
        break;
    case 5:
        PrintReversed(Value);
        break;
    case 6:
        WriteCopCommand(Value);
        break;
    case 7:
        WriteEnableReg(Value);
        break;
    case 8:
        FScreen.VIDEOMSB = 1;
        break;
    case 9:
        WriteVideoAddress(Value);
        break;
    case 12:
        // With paging off the video page is 0, whatever LastPage holds. The next port 9 write
        // copies this page to Dev33Page.
        FScreen.VIdeoPage = FMemory.PageEnabled() ? (FMemory.LastPage & 0xFF) : 0;
        FScreen.TVModeReg = Value;
        break;
    case 24:
        ACIACtrlReg = Value;
        break;
    case 25:
        FComms.PrinterSend(Value);
        break;
    case 33:
        WriteDevelopmentFile(Value);
        break;
    case 128:
        WriteModulePage(Value);
        break;
    case 204:
        WritePiboxPage(Value);
        break;
    case 255:
        WritePagingCommand(Value);
        break;
    default:
        break;
    }
}

uint8_t TNBInOutSupport::ReadStatus()
{
    // Active low: a 0 in bit 5 (clock) or bit 7 (COP) names the interrupt source.
    uint8_t r = 0;
    if (!Bit(EnableReg, 7))
        r |= 0x01;
    else if (Bit(EnableReg, 6) && !FComms.CanReadFromCom())
        r |= 0x01;
    // The top two bits answer one read only. After 0x80 is written to port 7, the first read has
    // bit 0 clear and the second has it set. Bits 4 and 5 are used up the same way below, so
    // ReadSerialStatus no longer sees them until port 7 is accessed again.
    EnableReg &= 0x3F;

    const bool b5 = Bit(EnableReg, 5);
    const bool b4 = Bit(EnableReg, 4);
    bool bit1 = false;
    if (b5 && b4)
        bit1 = Bit(EnableReg2, 0) || !FComms.CanReadFromCom();
    else if (b5)
        bit1 = true;
    else if (b4)
        bit1 = TVEnabled;
    if (bit1)
        r |= 0x02;
    EnableReg &= 0xCF;

    r |= 0x04;
    if (!PRNOutDataInt)
        r |= 0x08;
    UserInt = PRNDataBusInt;
    if (!UserInt)
        r |= 0x10;
    if (!FClockInt)
        r |= 0x20;
    if (!AciaInt)
        r |= 0x40;
    // Reporting the COP interrupt also clears it, so it shows in one read. The clock flag stays up
    // until port 4 is written.
    if (!FCopInt)
        r |= 0x80;
    else
        SetCopInt(false);
    return r;
}

void TNBInOutSupport::AcknowledgeInterrupt()
{
    FLoop.IntAcknowledged = true;
    raze::_z80_lower_IRQ();
}

uint8_t TNBInOutSupport::ReadCopData()
{
    AcknowledgeInterrupt();
    uint8_t r = LastCopCMD == CASSCOM ? 0x01 : 0x00;
    const bool brk = brkpressed;
    if (brk) {
        r |= 0x04;
        FMemory.SetRom(COPST, FMemory.GetRom(COPST) | 0x02);
        FMemory.SetRom(COPST, FMemory.GetRom(COPST) | 0x04);
    }
    if (kbint) {
        if (ccc == 0)
            r |= 0x30;
        // A waiting key is handed over in two successive reads under CASSCOM. For key 0x41, a read
        // under another command gives 0x30 (plus 0x04 for break), then two reads under CASSCOM
        // give 0x41 each, and the second frees the key. A read under another command in between
        // restarts the count.
        if (LastCopCMD == CASSCOM) {
            ++ccc;
            r = KeyPressed;
            if (ccc > 1) {
                kbint = false;
                ccc = 0;
                r = KeyPressed;
                KeyPressed = 0x80;
                if (brk)
                    brkpressed = false;
            }
        } else {
            ccc = 0;
        }
        return r;
    }
    // Reached only with no key waiting, so a waiting key hides the tape bits.
    if (FCop.Loading)
        r |= 0x30;
    if (FCop.Saving)
        r |= 0x40;
    return r;
}

uint8_t TNBInOutSupport::ReadSerialStatus()
{
    uint8_t r = 0x82;
    if (FComms.recv) {
        // Bit 0 carries the received data. With nothing to read it is 1, the level of an idle
        // serial line, and ReadFromComm is not called.
        r |= FComms.CanReadFromCom() ? (FComms.ReadFromComm() & 0x01) : 0x01;
        return r;
    }
    if (FCop.Loading)
        r |= 0x20;
    // DE or PC shows which routine is asking. The device noted here is the one WriteEnableReg
    // sends to; while it is pcpNone, port 7 writes neither send nor start a receive.
    if (Bit(EnableReg, 4) && Bit(EnableReg, 5) && (Reg(raze::Z80_REG_DE) == 0x0220 || Reg(raze::Z80_REG_PC) == 0xE506)) {
        r &= ~0x02;
        LastDevice = TPCPort::pcpCOM1;
    }
    if (Bit(EnableReg, 7) && Reg(raze::Z80_REG_DE) == 0x8080) {
        r &= ~0x80;
        LastDevice = TPCPort::pcpPRN;
    }
    return r;
}

void TNBInOutSupport::WriteCopCommand(uint8_t Value)
{
    const int prev = LastCopCMD;
    // Up to 18 bytes after DISPCOM are data, even those equal to a command code; the next one is
    // decoded as a command. Sending 'A', 'B', 'C' leaves "CBA" in vfbuf.
    if (prev == DISPCOM && vfbuf.size() < VfBufMax) {
        // Display data follows a display command, last character first.
        vfbuf.insert(vfbuf.begin(), static_cast<char>(Value));
        return;
    }
    LastCopCMD = Value;
    switch (Value) {
    case CASSCOM:
    case PASSCOM:
    case TIMCOM:
    case PDNCOM:
    case RESCOM:
        break;
    case DISPCOM:
        vfbuf.clear();
        break;
    case NULLCOM:
        // A run of NULLCOMs paints the display once, at its first.
        if (prev != NULLCOM)
            FScreen.PaintLeds(vfbuf);
        break;
    default:
        // An unknown value leaves the earlier command in force, which ReadCopData goes on testing.
        LastCopCMD = prev;
        break;
    }
}

void TNBInOutSupport::WriteEnableReg(uint8_t v)
{
    if (Bit(v, 4) && Bit(v, 5)) {
        FComms.OpenComm(TPCPort::pcpCOM1);
        // The line set for sending calls off a receive that has not begun;
        // otherwise every later byte sent would be lost.
        if (FComms.recv && FComms.cnt == 0)
            FComms.readytoreceive(false);
    }
    if (Bit(v, 7))
        FComms.OpenComm(TPCPort::pcpPRN);
    if (LastDevice != TPCPort::pcpNone) {
        // 0x20 starts a receive. Otherwise a write with bit 2 clear is sent, unless a receive is
        // under way; bit 2 set turns the TV on and sends nothing.
        if (!Bit(v, 4) && Bit(v, 5))
            FComms.readytoreceive(true);
        else if (!Bit(v, 2) && !FComms.recv)
            FComms.SendToComm(LastDevice, v);
    }
    EnableReg = v;
    // Bit 0 works inverted and bit 2 does not: 0x04 turns both clock and TV on, 0x01 turns both
    // off.
    ClkEnabled = !Bit(v, 0);
    TVEnabled = Bit(v, 2);
    if (Bit(v, 4)) {
        FLoop.bootok = true;
        FMemory.InitFDCMem();
    }
}

void TNBInOutSupport::WriteVideoAddress(uint8_t Value)
{
    FScreen.VideoAddrReg = static_cast<uint16_t>(Value * 128);
    FScreen.LatchFramePages();
    FScreen.Dev33Page = FScreen.VIdeoPage;
    // Only the first write of each round reaches FrameWritten. With FrameSkip at 2, pn runs 1, 2,
    // 3 and back to 0, so one write in three is painted.
    if (++pn == 1)
        FScreen.FrameWritten(TVEnabled);
    // Cleared after the frame is handed over, so a port 8 write lasts until the next port 9 write.
    FScreen.VIDEOMSB = 0;
    int& frameSkip = FLoop.FrameSkip;
    if (!FLoop.TickEnabled) {
        if (pn > 2)
            pn = 0;
    } else {
        if (pn > frameSkip)
            pn = 0;
        const uint32_t now = FClock.Milliseconds();
        // The unsigned difference stays right when the millisecond counter wraps. At most once in
        // 1500 ms, a rate below 10 lowers the skip by one, so that more frames are painted.
        if (pn == 1 && now - lstick > 1500) {
            lstick = now;
            if (FScreen.Lastfps < 10)
                --frameSkip;
        }
    }
    // Runs in both modes, and std::clamp needs minpn to be no more than 20.
    frameSkip = std::clamp(frameSkip, minpn, 20);
}

void TNBInOutSupport::WritePageRegister(uint8_t Value)
{
    const uint16_t bc = Reg(raze::Z80_REG_BC);
    // The top three bits of B choose one of eight slots. BC = 0x7002 gives slot 3 with bit 12 set.
    FMemory.SetPageInSlot(bc >> 13, Value, Bit(bc, 12));
}

void TNBInOutSupport::WritePagingCommand(uint8_t Value)
{
    FMemory.SetPageEnabled(Bit(Value, 0));
    FMemory.SetAltSet(Bit(Value, 2));
    // Address line A9 (bit 1 of B) selects the disk controller, when there is one.
    if (!FDisk || !(Reg(raze::Z80_REG_BC) & 0x0200))
        return;
    // Bit 7 wins over bit 5: 0xA0 only readies the controller and runs no command.
    if (Bit(Value, 7))
        FDisk->GetReadyForCommand();
    else if (Bit(Value, 5))
        FDisk->DoCommand();
}

void TNBInOutSupport::WriteModulePage(uint8_t Value)
{
    if (FConfig.Module == TPerif::pNone)
        return;
    // Bit 3 forces selection 3; otherwise bits 1 and 2 choose. Selections 0 to 3 give pages 118,
    // 116, 114 and 112. Value 0x04 puts page 114 in slot 4 and page 115 in slot 3, or 114 in both
    // if it is an 8K page.
    const int sel = Bit(Value, 3) ? 3 : (Value >> 1) & 0x03;
    const int page = 118 - 2 * sel;
    FMemory.SetPageInSlotForce(4, page);
    if (Bit(Value, 7))
        FMemory.SetPageInSlotForce(3, 104);
    else
        FMemory.SetPageInSlotForce(3, FMemory.is8k(page) ? page : page + 1);
}

void TNBInOutSupport::WritePiboxPage(uint8_t Value)
{
    // Selections 1 and 2 change nothing. For selection 0, bit 7 moves page 116 between the slots:
    // 0x80 puts it in slot 3, 0x00 in slot 4 with page 104 below it.
    const int sel = Value & 0x03;
    const bool b7 = Bit(Value, 7);
    if (sel == 0) {
        if (b7) {
            FMemory.SetPageInSlotForce(3, 116);
            FMemory.SetPageInSlotForce(4, 117);
        } else {
            FMemory.SetPageInSlotForce(4, 116);
            FMemory.SetPageInSlotForce(3, 104);
        }
    } else if (sel == 3) {
        if (b7) {
            FMemory.SetPageInSlotForce(4, 114);
            FMemory.SetPageInSlotForce(3, 115);
        } else {
            FMemory.SetPageInSlotForce(4, 113);
            FMemory.SetPageInSlotForce(3, 104);
            // Stays false until a port 7 write with bit 4 set makes it true again.
            FLoop.bootok = false;
        }
    }
}

void TNBInOutSupport::PrintReversed(uint8_t Value)
{
    DAC5 = Value;
    const uint8_t reversed = ReverseBits(Value);
    FComms.PrinterSend(reversed);
    // A carriage return gets a line feed added here; bytes sent through port 25 go out as they
    // are.
    if (reversed == 13)
        FComms.PrinterSend(10);
}

uint8_t TNBInOutSupport::ReadDevelopmentFile()
{
    if (!FDevIn.is_open()) {
        const auto path = ResolveInFolder(std::filesystem::current_path(), "discs/games2/test.bas");
        std::error_code ec;
        // Only a plain file: a FIFO would hold the machine until someone writes to it.
        if (std::filesystem::is_regular_file(path.value(), ec))
            FDevIn.open(path.value(), std::ios::binary);
        // Forgets the last byte of the earlier pass, so a 4 there cannot pair with a 13 at the
        // start of this one.
        FDevLast = 0;
        if (!FDevIn.is_open())
            return 0xFF;
    }
    const int c = FDevIn.get();
    if (c == std::char_traits<char>::eof()) {
        // The end reads as 0 once; the next read starts the file again.
        FDevIn.close();
        return 0;
    }
    const auto b = static_cast<uint8_t>(c);
    // A 13 after a 4 ends a transfer; the next read starts the file again.
    if (FDevLast == 4 && b == 13)
        FDevIn.close();
    FDevLast = b;
    return b;
}

void TNBInOutSupport::WriteDevelopmentFile(uint8_t Value)
{
    if (!FDevOut.is_open()) {
        const auto path = ResolveInFolder(std::filesystem::current_path(), "discs/games2/test2.bas");
        std::error_code ec;
        const auto status = std::filesystem::status(path.value(), ec);
        // A plain file or none: a FIFO would hold the machine until someone reads it.
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            return;
        // The first write empties an older file. The stream then stays open, so later bytes are
        // appended; if opening fails, the byte is dropped and the next write tries again.
        FDevOut.open(path.value(), std::ios::binary | std::ios::trunc);
        if (!FDevOut.is_open())
            return;
    }
    FDevOut.put(static_cast<char>(Value));
    // Lets the host see each byte at once, while the file is still open.
    FDevOut.flush();
}

void TNBInOutSupport::SaveState(TStateWriter& W) const
{
    W.Part("IO  ");
    W.U8(ACIACtrlReg);
    W.Bool(PRNOutDataInt);
    W.Bool(PRNDataBusInt);
    W.I32(LastCopCMD);
    W.U8(static_cast<uint8_t>(LastDevice));
    W.I32(ccc);
    W.Text(vfbuf);
    W.I32(pn);
    W.I32(minpn);
    for (bool flag : {UserInt, AciaInt, ClkEnabled, TVEnabled, kbint, brkpressed, FCopInt, FClockInt})
        W.Bool(flag);
    for (uint8_t reg : {KeyPressed, DAC5, EnableReg, EnableReg2, LatchedParOut3, FDevLast})
        W.U8(reg);
}

void TNBInOutSupport::LoadState(TStateReader& R)
{
    // Reads must match SaveState in order and width, so a new field goes into both at the same
    // place. lstick is left out, being a time on the host's clock.
    R.Part("IO  ");
    ACIACtrlReg = R.U8();
    PRNOutDataInt = R.Bool();
    PRNDataBusInt = R.Bool();
    LastCopCMD = R.I32();
    LastDevice = static_cast<TPCPort>(R.U8());
    ccc = R.I32();
    vfbuf = R.Text();
    pn = R.I32();
    minpn = R.I32();
    for (bool* flag : {&UserInt, &AciaInt, &ClkEnabled, &TVEnabled, &kbint, &brkpressed, &FCopInt, &FClockInt})
        *flag = R.Bool();
    for (uint8_t* reg : {&KeyPressed, &DAC5, &EnableReg, &EnableReg2, &LatchedParOut3, &FDevLast})
        *reg = R.U8();
}

}  // namespace nb
