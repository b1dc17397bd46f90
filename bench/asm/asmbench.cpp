// Assembles a generated 50,000-line source with nbasm and with pasmo and prints lines per second
// for both (best of several runs, whole process each) and ratio=OURS/PEER.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

constexpr int SourceLines = 50000;
constexpr int Runs = 5;

// A source both assemblers read alike: instructions of every length, labels, EQUs, data,
// comments and simple expressions; under 64K of code.
std::string MakeSource() {
    // A fixed seed, with % in place of a standard distribution, makes the generated text the same
    // on every run, so timings from different runs compare like with like.
    std::mt19937 Random(12345);
    std::ostringstream Out;
    Out << "        ORG 0100h\n";
    int Label = 0;
    int LabelLine = 0;
    std::string LastEqu;
    int Line = 1;
    while (Line < SourceLines) {
        char Name[16];
        // Label is the next unused label number, so the newest defined label is Label - 1. Cases
        // that define this name must advance Label, or the source would define a label twice.
        std::snprintf(Name, sizeof Name, "L%05d", Label);
        // Cases 0 to 9 each take about one line in 20; the default takes the other half and splits
        // it four ways, about one line in 8 each.
        switch (Random() % 20) {
        case 0:
            Out << Name << ":  LD A,(IX+5)   ; indexed\n";
            ++Label;
            LabelLine = Line;
            break;
        case 1: Out << "; a comment line\n"; break;
        case 2:
            std::snprintf(Name, sizeof Name, "K%05d", Line);
            // The value is at most 4095 + 16 = 4111, so doubling it in a V constant gives 8222 and
            // still fits 16 bits. Line makes each K and V name unique.
            Out << Name << " EQU " << (Line % 4096) << "+10h\n";
            LastEqu = Name;
            break;
        case 3: Out << "        LD HL,0C000h+" << (Random() % 100) << "\n"; break;
        case 4:
            // A relative jump back to a label close enough for JR.
            if (Label > 0 && Line - LabelLine < 40) {
                // At most 39 lines of at most 3 bytes lie between the label and this jump: 117
                // bytes, plus 2 for JR itself, is 119 back, inside the 128 that JR reaches.
                std::snprintf(Name, sizeof Name, "L%05d", Label - 1);
                Out << "        JR " << Name << "\n";
            } else {
                Out << Name << ":  NOP\n";
                ++Label;
                LabelLine = Line;
            }
            break;
        case 5: Out << "        DB 1,2,'A'\n"; break;
        case 6: Out << "        CALL 1234h\n"; break;
        case 7: Out << "        BIT 3,(HL)\n"; break;
        case 8: Out << "        INC HL\n"; break;
        case 9: Out << "        EX DE,HL\n"; break;
        default:
            switch (Random() % 4) {
            case 0: Out << "        ADD A,B\n"; break;
            case 1: Out << "        LD B,C\n"; break;
            case 2:
                // LastEqu stays empty until the first K constant is written, so a V line can't
                // name an undefined constant.
                if (LastEqu.empty())
                    Out << "        ; no constant yet\n";
                else
                    Out << "V" << Line << " EQU " << LastEqu << "*2\n";
                break;
            default: Out << "        ; spacing\n"; break;
            }
            break;
        }
        ++Line;
    }
    Out << "        RET\n";
    return Out.str();
}

double BestSeconds(const std::string& Command) {
    double Best = 1e9;
    for (int I = 0; I < Runs; ++I) {
        const auto Start = std::chrono::steady_clock::now();
        // The command goes through the shell, so its start-up is part of both assemblers' times.
        const int Status = std::system(Command.c_str());
        const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
            std::cerr << "asmbench: failed: " << Command << "\n";
            std::exit(1);
        }
        Best = std::min(Best, Seconds);
    }
    return Best;
}

std::string ReadAll(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::ostringstream Data;
    Data << In.rdbuf();
    return Data.str();
}

}  // namespace

int main() {
    const fs::path Dir = fs::temp_directory_path() / ("asmbench-" + std::to_string(std::random_device{}()));
    fs::create_directories(Dir);
    const fs::path Source = Dir / "bench.asm";
    // The temporary stream closes at the end of this statement, so the whole source is written out
    // before an assembler opens it.
    std::ofstream(Source) << MakeSource();

    const std::string Quote = "'";
    const double Ours = BestSeconds(std::string(NBASM_PATH) + " " + Quote + Source.string() + Quote + " -o " + Quote +
                                    (Dir / "ours.bin").string() + Quote);
    const double Peer = BestSeconds(std::string(PASMO_PATH) + " " + Quote + Source.string() + Quote + " " + Quote +
                                    (Dir / "peer.bin").string() + Quote);
    // Both outputs must be read before remove_all deletes them.
    const bool Same = ReadAll(Dir / "ours.bin") == ReadAll(Dir / "peer.bin");
    fs::remove_all(Dir);

    std::printf("lines=%d runs=%d (best of)\n", SourceLines, Runs);
    std::printf("nbasm  lines_per_s=%.0f (%.4f s)\n", SourceLines / Ours, Ours);
    std::printf("pasmo  lines_per_s=%.0f (%.4f s)\n", SourceLines / Peer, Peer);
    std::printf("same_bytes=%s\n", Same ? "yes" : "no");
    // Times divide the other way round from speeds: 0.05 s for the peer against 0.02 s for ours
    // gives 2.50, and above 1 nbasm is the faster.
    std::printf("ratio=%.2f\n", Peer / Ours);
    // The exit status depends on equal output, not on speed.
    return Same ? 0 : 1;
}
