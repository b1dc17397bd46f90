// The link receiver (firmware/z80link.asm) on a bare Z80: the serial line is played bit by bit
// on ports 7 and 22 as the NewBrain's OS drives it, and the five commands are checked by what
// the program stores and sends back. Its bytes are also checked against pasmo's.
#include "Z80.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint16_t Origin = 0x7C00;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The machine's serial line as the OS sees it. Sending: after a status read of port 22 with
// DE = 0220h and enable bits 4 and 5 on, every enable write with bit 2 off and bit 4 on is one
// bit time, the line in bit 5: idle, start, eight data bits, two stop bits. Receiving: an
// enable write with bit 5 on and bit 4 off readies one byte; port 22 bit 0 is then the line:
// 1 while nothing comes, else 0, 0 and the eight data bits.
class TLinkedZ80 {
public:
    TLinkedZ80()
    {
        cpu.SetContext(this);
        cpu.MapFetch(0x0000, 0xFFFF, Ram.data());
        cpu.AddRead(0x0000, 0xFFFF, [](void* c, uint16_t a) { return Self(c).Ram[a]; });
        cpu.AddWrite(0x0000, 0xFFFF, [](void* c, uint16_t a, uint8_t v) { Self(c).Ram[a] = v; });
        cpu.SetIn([](void* c, uint16_t Port) { return Self(c).In(static_cast<uint8_t>(Port)); });
        cpu.SetOut([](void* c, uint16_t Port, uint8_t v) { Self(c).Out(static_cast<uint8_t>(Port), v); });
    }

    void Load(const std::vector<uint8_t>& Program)
    {
        std::copy(Program.begin(), Program.end(), Ram.begin() + Origin);
        cpu.Reset();
        cpu.SetReg(6, Origin);  // PC
    }
    // Queues Bytes for the machine and runs until it has sent Expect bytes and taken every byte.
    std::vector<uint8_t> Talk(const std::vector<uint8_t>& Bytes, size_t Expect)
    {
        Sent.clear();
        ToMachine.insert(ToMachine.end(), Bytes.begin(), Bytes.end());
        for (int slice = 0; slice < 20000 && (Sent.size() < Expect || !ToMachine.empty() || FBit != 0); ++slice)
            cpu.Emulate(10000);
        return Sent;
    }

    raze::Z80 cpu;
    std::array<uint8_t, 0x10000> Ram{};
    std::deque<uint8_t> ToMachine;
    std::vector<uint8_t> Sent;

private:
    static TLinkedZ80& Self(void* c) { return *static_cast<TLinkedZ80*>(c); }

    uint8_t In(uint8_t Port)
    {
        if (Port != 22)
            return 0xFF;
        uint8_t r = 0x82;
        if (FReceiving) {
            if (FBit == 0 && ToMachine.empty())
                return r | 0x01;
            if (FBit == 0) {
                FByte = ToMachine.front();
                ToMachine.pop_front();
            }
            if (FBit >= 2)
                r |= (FByte >> (FBit - 2)) & 1;
            if (++FBit == 10) {
                FBit = 0;
                FReceiving = false;
            }
            return r;
        }
        if ((FEnable & 0x30) == 0x30 && cpu.GetReg(2) == 0x0220)
            FSelected = true;
        return r;
    }
    void Out(uint8_t Port, uint8_t Value)
    {
        if (Port != 7)
            return;
        if (FSelected && (Value & 0x30) == 0x20) {
            FReceiving = true;
            FBit = 0;
        } else if (FSelected && !FReceiving && !(Value & 0x04)) {
            if (FSendBit == 0)
                FSendByte = 0;
            if (FSendBit >= 2 && FSendBit <= 9 && (Value & 0x20))
                FSendByte |= static_cast<uint8_t>(1 << (FSendBit - 2));
            if (++FSendBit == 12) {
                Sent.push_back(FSendByte);
                FSendBit = 0;
                FSelected = false;
            }
        }
        FEnable = Value;
    }

    uint8_t FEnable = 0;
    bool FSelected = false;
    bool FReceiving = false;
    int FBit = 0;
    uint8_t FByte = 0;
    int FSendBit = 0;
    uint8_t FSendByte = 0;
};

class LinkReceiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Program = ReadBytes(Z80LINK_OBJECT);
        ASSERT_GT(Program.size(), 100u);
        Machine.Load(Program);
    }
    std::vector<uint8_t> Program;
    TLinkedZ80 Machine;
};

TEST_F(LinkReceiverTest, PasmoAssemblesTheSameBytes)
{
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "z80link-pasmo.bin";
    const std::string command = "pasmo " + std::string(Z80LINK_SOURCE) + " " + out.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(out), Program);
    std::filesystem::remove(out);
}

TEST_F(LinkReceiverTest, LoadsRunsAndReadsBack)
{
    // LD A,41H; LD (7010H),A; RET
    const std::vector<uint8_t> code = {0x3E, 0x41, 0x32, 0x10, 0x70, 0xC9};
    std::vector<uint8_t> load = {'U', 0x00, 0x70, static_cast<uint8_t>(code.size() - 1), 0x00};
    load.insert(load.end(), code.begin(), code.end());
    EXPECT_TRUE(Machine.Talk(load, 0).empty());
    EXPECT_TRUE(std::equal(code.begin(), code.end(), Machine.Ram.begin() + 0x7000));

    EXPECT_TRUE(Machine.Talk({'X'}, 0).empty());
    EXPECT_EQ(Machine.Ram[0x7010], 0x41) << "the program ran";

    EXPECT_EQ(Machine.Talk({'J', 0x00, 0x70, 0x03, 0x00}, 3), (std::vector<uint8_t>{0x3E, 0x41, 0x32}));
    EXPECT_EQ(Machine.Talk({'Q'}, 0), std::vector<uint8_t>{}) << "an unknown command is ignored";
}

TEST_F(LinkReceiverTest, EchoesAndCountsDown)
{
    std::vector<uint8_t> echo = {'Y'};
    std::vector<uint8_t> expected;
    for (int i = 0; i <= 255; ++i) {
        echo.push_back(static_cast<uint8_t>(i));
        if (i < 255)
            expected.push_back(static_cast<uint8_t>(i));
    }
    EXPECT_EQ(Machine.Talk(echo, 255), expected);

    std::vector<uint8_t> countdown;
    for (int v = 255; v >= 1; --v)
        countdown.push_back(static_cast<uint8_t>(v));
    EXPECT_EQ(Machine.Talk({'H'}, 255), countdown);
}

}  // namespace
