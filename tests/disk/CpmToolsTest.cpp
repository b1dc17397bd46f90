// cpmtools as the independent reference: images that nbdisk and the emulator's drives write
// are read back by cpmls/cpmcp, and images that cpmtools writes (with erased entries and
// interleaved blocks) come out whole through nbdisk and through a drive. Also nbdisk's
// commands and exit statuses.
#include "DiskTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>

namespace nbtest {
namespace {

std::string Quote(const fs::path& Path)
{
    std::string quoted = "'";
    for (char c : Path.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class CpmToolsTest : public DiskFolderTest {
protected:
    void SetUp() override
    {
        DiskFolderTest::SetUp();
        for (const char* tool : {CPMLS, CPMCP, MKFS_CPM, CPMRM})
            ASSERT_FALSE(std::string(tool).empty()) << "cpmtools is not installed (scripts/setup.sh installs it)";
        fs::copy_file(CPM_DISKDEFS, Root / "diskdefs");
    }
    // Runs Command in the test's folder (where cpmtools finds its diskdefs); returns the exit status.
    int Run(const std::string& Command)
    {
        const int status = std::system(("cd " + Quote(Root) + " && " + Command + " >out.txt 2>err.txt").c_str());
        Out = ReadText(Root / "out.txt");
        Err = ReadText(Root / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Nbdisk(const std::string& Arguments) { return Run(std::string(NBDISK_PATH) + " " + Arguments); }

    // Copies every named file out of Image with cpmcp and compares it with its source:
    // the same bytes, then the rest of the last 128-byte record.
    void ExpectCpmtoolsReads(const fs::path& Image, const std::map<std::string, std::vector<uint8_t>>& Expected)
    {
        ASSERT_EQ(Run(std::string(CPMLS) + " -f nb800 " + Quote(Image)), 0) << Err;
        const std::string listing = Out;
        for (const auto& [name, bytes] : Expected) {
            EXPECT_NE(listing.find(name), std::string::npos) << name << " not listed:\n"
                                                             << listing;
            fs::remove(Root / "copy");
            ASSERT_EQ(Run(std::string(CPMCP) + " -f nb800 " + Quote(Image) + " 0:" + name + " copy"), 0) << Err;
            const auto copy = ReadBytes(Root / "copy");
            ASSERT_EQ(copy.size(), (bytes.size() + 127) / 128 * 128) << name;
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), copy.begin())) << name;
        }
    }

    std::map<std::string, std::vector<uint8_t>> SampleFiles(const fs::path& Folder)
    {
        const std::map<std::string, std::vector<uint8_t>> files = {
            {"big.bin", Content(102400, 1)}, {"prog.com", Content(4097, 2)}, {"empty.txt", {}}, {"note.txt", Content(100, 3)}, {"exact.dat", Content(65536, 4)}};
        for (const auto& [name, bytes] : files)
            WriteFile(Folder / name, bytes);
        return files;
    }

    std::string Out;
    std::string Err;
};

TEST_F(CpmToolsTest, NbdiskPackReadsBackWithCpmtools)
{
    const auto files = SampleFiles(Root / "folder");
    ASSERT_EQ(Nbdisk("pack folder packed.dsk --system Discs/System.Dsk"), 0) << Err;
    EXPECT_EQ(Out, "packed 5 files into packed.dsk\n");
    EXPECT_EQ(fs::file_size(Root / "packed.dsk"), 819200u);
    ExpectCpmtoolsReads(Root / "packed.dsk", files);
    EXPECT_EQ(Files(Root / "folder").size(), 5u);  // the tool only reads the folder
}

// cpmtools' text mode ends a file at its first 1Ah: a packed text file ends exactly where
// its text does, and unpacks byte for byte.
TEST_F(CpmToolsTest, PackedTextEndsWhereCpmtoolsTextModeEnds)
{
    WriteText(Root / "folder" / "note.txt", "first line\r\nsecond line\r\n");
    ASSERT_EQ(Nbdisk("pack folder packed.dsk --system Discs/System.Dsk"), 0) << Err;
    ASSERT_EQ(Run(std::string(CPMCP) + " -t -f nb800 packed.dsk 0:NOTE.TXT copy"), 0) << Err;
    EXPECT_EQ(ReadText(Root / "copy"), "first line\nsecond line\n");
    ASSERT_EQ(Nbdisk("unpack packed.dsk out"), 0) << Err;
    EXPECT_EQ(ReadText(Root / "out" / "NOTE.TXT"), "first line\r\nsecond line\r\n");
}

TEST_F(CpmToolsTest, DriveImagesReadBackWithCpmtools)
{
    const auto files = SampleFiles(Discs / "drive");
    nb::TStatusSink status;
    nb::TDiskDrives drives(Discs, status);
    drives.SetDir2("drive");
    ExpectCpmtoolsReads(drives.InUseImage("drive"), files);
    drives.WriteDisk(Root / "temp.dsk");
    ExpectCpmtoolsReads(Root / "temp.dsk", files);
}

TEST_F(CpmToolsTest, CpmtoolsImagesUnpackWhole)
{
    // A formatted disk of the full size, files copied in, one erased, one more copied in
    // so that its blocks take the erased file's place and the free ones after the others.
    WriteFile(Root / "cpm.dsk", std::vector<uint8_t>(819200, 0xE5));
    const std::map<std::string, std::vector<uint8_t>> kept = {
        {"b.bin", Content(9000, 2)}, {"c.bin", Content(300, 3)}, {"d.bin", Content(150000, 4)}};
    WriteFile(Root / "a.bin", Content(70000, 1));
    for (const auto& [name, bytes] : kept)
        WriteFile(Root / name, bytes);
    ASSERT_EQ(Run(std::string(MKFS_CPM) + " -f nb800 cpm.dsk"), 0) << Err;
    ASSERT_EQ(Run(std::string(CPMCP) + " -f nb800 cpm.dsk a.bin b.bin c.bin 0:"), 0) << Err;
    ASSERT_EQ(Run(std::string(CPMRM) + " -f nb800 cpm.dsk 0:a.bin"), 0) << Err;
    ASSERT_EQ(Run(std::string(CPMCP) + " -f nb800 cpm.dsk d.bin 0:"), 0) << Err;
    ASSERT_EQ(fs::file_size(Root / "cpm.dsk"), 819200u);

    ASSERT_EQ(Nbdisk("ls cpm.dsk"), 0) << Err;
    EXPECT_NE(Out.find("D.BIN          150016   3"), std::string::npos) << Out;
    EXPECT_EQ(Out.find("A.BIN"), std::string::npos) << Out;

    auto check = [&](const fs::path& Folder) {
        EXPECT_EQ(Files(Folder), (std::vector<std::string>{"B.BIN", "C.BIN", "D.BIN"}));
        for (const auto& [name, bytes] : kept) {
            std::string upper = name;
            std::ranges::transform(upper, upper.begin(), ::toupper);
            const auto out = ReadBytes(Folder / upper);
            ASSERT_EQ(out.size(), (bytes.size() + 127) / 128 * 128) << name;
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin())) << name;
        }
    };
    ASSERT_EQ(Nbdisk("unpack cpm.dsk out"), 0) << Err;
    check(Root / "out");

    // Through a drive: an empty folder beside the image takes it in.
    fs::copy_file(Root / "cpm.dsk", Discs / "cpm.dsk");
    nb::TStatusSink status;
    nb::TDiskDrives drives(Discs, status);
    drives.SetDir1("cpm");
    drives.SetDir1("");
    check(Discs / "cpm");
}

TEST_F(CpmToolsTest, NbdiskExitStatusesAndRefusals)
{
    struct Case {
        std::string Arguments;
        int Status;
    };
    WriteFile(Root / "junk.dsk", PatternImage(819200, 9));
    WriteFile(Root / "folder" / "a.txt", Content(10, 1));
    WriteFile(Root / "folder" / "A.TXT", Content(10, 2));  // the same CP/M name
    const Case cases[] = {
        {"", 2},
        {"frobnicate", 2},
        {"ls", 2},
        {"ls a b", 2},
        {"strip junk.dsk 0 5", 2},
        {"strip junk.dsk x 5", 2},
        {"pack folder x.dsk --bogus", 2},
        {"ls missing.dsk", 1},
        {"unpack junk.dsk out", 1},
        {"pack folder x.dsk --system missing.dsk", 1},
        {"pack nofolder x.dsk --system Discs/System.Dsk", 1},
        {"extract junk.dsk", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nbdisk(c.Arguments), c.Status) << c.Arguments << "\n"
                                                 << Err;
        // A refusal is one line naming the program; a wrong command line shows the usage.
        EXPECT_EQ(Err.find("usage: nbdisk") != std::string::npos, c.Status == 2) << c.Arguments << ": " << Err;
        if (c.Status == 1) {
            EXPECT_TRUE(Err.starts_with("nbdisk: ")) << c.Arguments << ": " << Err;
        }
    }
    EXPECT_EQ(ReadBytes(Root / "junk.dsk"), PatternImage(819200, 9));
    EXPECT_FALSE(fs::exists(Root / "junk"));
    EXPECT_FALSE(fs::exists(Root / "out"));

    // A file left out: the image is written, the status says 1 and the line names the file.
    EXPECT_EQ(Nbdisk("pack folder x.dsk --system Discs/System.Dsk"), 1);
    EXPECT_EQ(Err, "nbdisk: left out a.txt: another file has the same CP/M name\n");
    EXPECT_EQ(fs::file_size(Root / "x.dsk"), 819200u);
}

// Operands that are no image, or that no image could satisfy: one line saying why, status 1, nothing
// waited on, read whole or written.
TEST_F(CpmToolsTest, NbdiskRefusesOperandsItCannotUse)
{
    struct Case {
        std::string Arguments;
        std::string Error;
    };
    fs::create_directories(Root / "folder.dsk");
    ASSERT_EQ(mkfifo((Root / "fifo.dsk").c_str(), 0644), 0);
    WriteFile(Root / "small.dsk", PatternImage(409600, 3));
    {
        std::ofstream(Root / "huge.dsk");
    }
    fs::resize_file(Root / "huge.dsk", uintmax_t(3) << 30);  // sparse: 3 GB of zeros
    const Case cases[] = {
        {"ls folder.dsk", "folder.dsk is a folder, not a file"},
        {"unpack folder.dsk out", "folder.dsk is a folder, not a file"},
        {"extract folder.dsk", "folder.dsk is a folder, not a file"},
        {"strip folder.dsk 5120 0", "folder.dsk is a folder, not a file"},
        {"ls fifo.dsk", "fifo.dsk is not a plain file"},
        {"unpack fifo.dsk out", "fifo.dsk is not a plain file"},
        {"extract fifo.dsk", "fifo.dsk is not a plain file"},
        {"pack folder.dsk x.dsk --system fifo.dsk", "fifo.dsk is not a plain file"},
        {"ls /dev/zero", "/dev/zero is not a plain file"},
        {"ls huge.dsk", "Invalid Image"},
        {"strip small.dsk 200000000 0", "A strip of 200000000 + 0 bytes runs past the 409600 bytes of the image"},
        {"strip small.dsk 5120 409600", "A strip of 5120 + 409600 bytes runs past the 409600 bytes of the image"},
        {"strip huge.dsk 819200 1", "runs past the first 819200 bytes of the image"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nbdisk(c.Arguments), 1) << c.Arguments << "\n"
                                          << Err;
        EXPECT_TRUE(Err.starts_with("nbdisk: ") && Err.find(c.Error) != std::string::npos &&
                    Err.find('\n') == Err.size() - 1)
            << c.Arguments << ": " << Err;
    }
    EXPECT_EQ(ReadBytes(Root / "small.dsk"), PatternImage(409600, 3));
    EXPECT_EQ(fs::file_size(Root / "huge.dsk"), uintmax_t(3) << 30);
    EXPECT_FALSE(fs::exists(Root / "out"));
    EXPECT_FALSE(fs::exists(Root / "x.dsk"));
}

// A name in an image's directory may hold any byte: ls shows it cleaned as unpack names the file.
TEST_F(CpmToolsTest, NbdiskListsNamesWithoutTheirControlBytes)
{
    WriteFile(Root / "folder" / "TITLE.TXT", Content(100, 1));
    ASSERT_EQ(Nbdisk("pack folder t.dsk --system Discs/System.Dsk"), 0) << Err;
    std::vector<uint8_t> image = ReadBytes(Root / "t.dsk");
    const std::string name = "\x1b]0;PWN\x07";  // a terminal title sequence, 8 bytes
    std::copy(name.begin(), name.end(), image.begin() + 10240 + 1);
    WriteFile(Root / "t.dsk", image);
    ASSERT_EQ(Nbdisk("ls t.dsk"), 0) << Err;
    EXPECT_TRUE(Out.starts_with("_]0;PWN_.TXT ")) << Out;
    EXPECT_EQ(std::count_if(Out.begin(), Out.end(), [](char c) { return c != '\n' && (c & 0xFF) < 32; }), 0) << Out;
    ASSERT_EQ(Nbdisk("unpack t.dsk out"), 0) << Err;
    EXPECT_EQ(Out, "_]0;PWN_.TXT\n");
}

TEST_F(CpmToolsTest, NbdiskStripsAndExtracts)
{
    // A raw image: each 5120 bytes of a 204,800-byte plain image followed by 4096 filler bytes.
    WriteFile(Root / "plain", std::vector<uint8_t>(204800, 0xE5));
    ASSERT_EQ(Run(std::string(MKFS_CPM) + " -f nb800 plain"), 0) << Err;
    const auto plain = ReadBytes(Root / "plain");
    std::vector<uint8_t> raw;
    for (size_t run = 0; run * 5120 < plain.size(); ++run) {
        raw.insert(raw.end(), plain.begin() + run * 5120, plain.begin() + (run + 1) * 5120);
        raw.insert(raw.end(), 4096, 0);
    }
    WriteFile(Root / "raw.img", raw);
    ASSERT_EQ(Nbdisk("strip raw.img 5120 4096"), 0) << Err;
    EXPECT_EQ(Out, "raw.img: 209920 bytes\n");
    const auto stripped = ReadBytes(Root / "raw.img");
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), stripped.begin()));

    // extract: a plain image of this system's own size into a disk folder beside it.
    ASSERT_EQ(Nbdisk("pack folder2 game.dsk --system Discs/System.Dsk"), 1);  // no folder2 yet
    WriteFile(Root / "folder2" / "GAME.BAS", Content(640, 5));
    ASSERT_EQ(Nbdisk("pack folder2 game.dsk --system Discs/System.Dsk"), 0) << Err;
    ASSERT_EQ(Nbdisk("extract game.dsk --into " + Quote(Discs)), 0) << Err;
    EXPECT_EQ(ReadBytes(Discs / "game" / "GAME.BAS"), Content(640, 5));
    EXPECT_TRUE(fs::exists(Root / "game.dsk"));
}

}  // namespace
}  // namespace nbtest
