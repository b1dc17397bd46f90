// Helpers of the assembler and disassembler tests: a temporary folder, files, running a program,
// and sample operands that turn a table pattern into an instruction both we and pasmo assemble.
#pragma once

#include "InstructionTable.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace asmtest {

class TTempDir {
public:
    TTempDir() {
        std::random_device Random;
        Path = std::filesystem::temp_directory_path() / ("nbasm-test-" + std::to_string(Random()) + std::to_string(Random()));
        std::filesystem::create_directories(Path);
    }
    ~TTempDir() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::filesystem::path Path;
};

inline void WriteFile(const std::filesystem::path& File, const std::string& Data) {
    std::filesystem::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Data;
}

inline std::string ReadFile(const std::filesystem::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::ostringstream Data;
    Data << In.rdbuf();
    return Data.str();
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& File) {
    std::string Data = ReadFile(File);
    return std::vector<uint8_t>(Data.begin(), Data.end());
}

// A path in single quotes for the shell.
inline std::string ShellQuote(const std::filesystem::path& Path) {
    std::string Result(1, '\'');
    Result += Path.string();
    Result += '\'';
    return Result;
}

// Runs a shell command; its exit status. Standard output and error go to the files given.
inline int Run(const std::string& Command, const std::filesystem::path& Out, const std::filesystem::path& Err) {
    std::string Full = Command + " >" + ShellQuote(Out) + " 2>" + ShellQuote(Err);
    int Status = std::system(Full.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// Sample operand values: a word 3456h, bytes 12h then 34h, relative jumps by 12h.
constexpr uint16_t SampleWord = 0x3456;
constexpr uint8_t SampleBytes[2] = {0x12, 0x34};

inline bool IsRelativePattern(const std::string& Pattern) {
    return Pattern.rfind("JR ", 0) == 0 || Pattern.rfind("DJNZ ", 0) == 0;
}

// The pattern with its placeholders replaced by sample operands. "$+14h" makes a relative jump
// whose displacement byte is 12h in any assembler.
inline std::string SampleInstruction(const TInstr& Entry) {
    std::string Pattern = Entry.Pattern;
    std::string Text;
    int Next = 0;
    for (size_t I = 0; I < Pattern.size();) {
        if (Pattern.compare(I, 4, "####") == 0) {
            Text += "3456h";
            I += 4;
        } else if (Pattern.compare(I, 2, "##") == 0) {
            Text += IsRelativePattern(Pattern) ? "$+14h" : (Next++ == 0 ? "12h" : "34h");
            I += 2;
        } else {
            Text += Pattern[I++];
        }
    }
    return Text;
}

// The bytes the sample instruction must assemble to, from the table's opcode bytes.
inline std::vector<uint8_t> SampleBytesOf(const TInstr& Entry) {
    std::vector<uint8_t> Bytes;
    std::string Pattern = Entry.Pattern;
    const bool Word = Pattern.find("####") != std::string::npos;
    int NextByte = 0;
    for (int P = 0; P < InstrLength(Entry); ++P) {
        if (InstrByteFixed(Entry, P)) {
            Bytes.push_back(Entry.Opcode[P]);
        } else if (Word) {
            Bytes.push_back(NextByte++ == 0 ? uint8_t(SampleWord & 0xFF) : uint8_t(SampleWord >> 8));
        } else {
            Bytes.push_back(SampleBytes[NextByte++]);
        }
    }
    return Bytes;
}

// pasmo knows only the Zilog spelling of the second forms ("ADD B" is "ADD A,B" there).
inline std::string PasmoSpelling(const std::string& Instruction) {
    if (Instruction == "EX AF,AF") return "EX AF,AF'";
    for (const char* Cmd : {"ADD ", "ADC ", "SBC "}) {
        if (Instruction.rfind(Cmd, 0) != 0 || Instruction.find(',') != std::string::npos) continue;
        return std::string(Cmd) + "A," + Instruction.substr(4);
    }
    return Instruction;
}

}  // namespace asmtest
