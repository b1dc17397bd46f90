// The digitizers' robustness table: every kind of recording the recording
// maker knows (two-level, half sines, low-passed, the 7350 Hz step, speed,
// wow and flutter, hiss, DC offset, clipping, inversion, resampling), at 22050
// and 44100 Hz, through the command line mode of tapescribe, edgescribe and
// runscribe as a user runs it ("PROGRAM --headless REC.wav -o OUT"). Each cell
// says whether the cassette file came out exact (the program's blocks byte for
// byte), partly (some of its blocks whole and in order, nothing else) or not;
// then each program's throughput over the whole table.
//
//   scribetable [PROGRAM...]     (default: all three)
#include "ChildRun.h"
#include "RecordingMaker.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TProgram {
    const char* Name;
    std::string Path;
    double AudioSeconds = 0;
    double Wall = 0;
    int Exact = 0;
    int Cases = 0;
};

std::vector<uint8_t> ReadAll(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "exact", "partly" (a leading run of whole blocks, or whole blocks and
// nothing foreign) or "not".
const char* Verdict(const std::vector<uint8_t>& Got, const std::vector<std::vector<uint8_t>>& Blocks, int Status)
{
    if (Got == nbtest::Joined(Blocks))
        return Status == 0 ? "exact" : "exact!";
    size_t at = 0;
    int whole = 0;
    for (const auto& block : Blocks) {
        if (at + block.size() <= Got.size() && std::equal(block.begin(), block.end(), Got.begin() + static_cast<std::ptrdiff_t>(at))) {
            at += block.size();
            ++whole;
        }
    }
    return whole > 0 ? "partly" : "not";
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<TProgram> programs = {
        {"tapescribe", TAPESCRIBE_PROGRAM}, {"edgescribe", EDGESCRIBE_PROGRAM}, {"runscribe", RUNSCRIBE_PROGRAM}};
    if (argc > 1)
        std::erase_if(programs, [&](const TProgram& p) {
            for (int i = 1; i < argc; ++i)
                if (std::strcmp(argv[i], p.Name) == 0)
                    return false;
            return true;
        });
    const fs::path dir = fs::temp_directory_path() / ("scribetable_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (TProgram& p : programs)
        p.Path = nbbench::CopyBeside(p.Path, dir / "programs");
    const std::vector<std::vector<uint8_t>> blocks = nbtest::SampleProgram();

    std::printf("PROGRAM --headless REC.wav: exact / partly / not (exact! = right file, but exit status not 0)\n\n");
    std::printf("| recording | rate |");
    for (const TProgram& p : programs)
        std::printf(" %s |", p.Name);
    std::printf("\n|---|---|");
    for (size_t i = 0; i < programs.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    for (int rate : {22050, 44100}) {
        for (const nbtest::TKind& kind : nbtest::RecordingKinds(rate)) {
            const std::vector<uint8_t> samples = nbtest::MakeSamples(nbtest::TapeOf(blocks), kind.Timing, kind.Player);
            const fs::path wav = dir / "rec.wav";
            nbtest::SaveWav(wav, samples, rate);
            std::printf("| %s | %d |", kind.Name.c_str(), rate);
            for (TProgram& p : programs) {
                const fs::path out = dir / "rec.bas";
                fs::remove(out);
                fs::remove_all(dir / "programs" / "wavs");
                const nbbench::TChildRun run = nbbench::RunChild(p.Path, {"--headless", wav.string(), "-o", out.string()});
                const char* verdict = Verdict(ReadAll(out), blocks, run.Status);
                std::printf(" %s |", verdict);
                std::fflush(stdout);
                p.AudioSeconds += static_cast<double>(samples.size()) / rate;
                p.Wall += run.Wall;
                p.Exact += std::strcmp(verdict, "exact") == 0;
                ++p.Cases;
            }
            std::printf("\n");
        }
    }
    std::printf("\n");
    for (const TProgram& p : programs)
        std::printf("%-10s exact %d of %d, %.1f s of audio in %.2f s: %.1f audio-min/wall-s\n", p.Name, p.Exact,
                    p.Cases, p.AudioSeconds, p.Wall, p.AudioSeconds / 60 / p.Wall);
    fs::remove_all(dir);
    return 0;
}
