// Disks as folders: packing into a drive, taking out, images, extraction, and
// the promise that no file is lost on the way.
#include "DiskTestSupport.h"

#include "disk/DiskDirectory.h"

#include <sys/stat.h>

#include <functional>

namespace nbtest {
namespace {

using nb::TDiskDrives;

// Fixture for tests that put a folder in a drive, change the drive's image as CP/M would, take the
// disk out and compare the folder. SetDir1 with a name packs the folder into DiskBuf[0], and
// SetDir1 with an empty name writes it back. The helpers read and change drive A only, so tests on
// drive B index DiskBuf[1] themselves. Offsets assume 10,240 bytes of system tracks, then the
// directory at the start of block 0.
class DiskDrivesTest : public DiskFolderTest {
protected:
    // Directory entry Index of drive A.
    std::vector<uint8_t> Entry(int Index) const
    {
        // The entry is returned as a copy of its 32 bytes, so a later write to the image does not
        // change what a test already holds. Entry 2, for example, starts at 10240 + 64 = 10304.
        const auto& buffer = Drives.DiskBuf[0];
        const auto at = buffer.begin() + 10240 + Index * 32;
        return {at, at + 32};
    }
    // Byte 0 is the user number, so the name is bytes 1 to 11: eight characters and three of type,
    // padded with spaces and without a dot.
    static std::string NameOf(const std::vector<uint8_t>& Entry) { return {Entry.begin() + 1, Entry.begin() + 12}; }

    // The index of the used directory entry of drive A named Name ("NAME    TYP"); -1 if none.
    int Find(const std::string& Name) const
    {
        // An erased entry keeps its name and has only its first byte set to E5h, so the name alone
        // would also find erased files. A file with several entries gives the lowest index, which
        // need not be its first part.
        for (int i = 0; i < 128; ++i)
            if (Entry(i)[0] != 0xE5 && NameOf(Entry(i)) == Name)
                return i;
        return -1;
    }
    // What CP/M does through the controller: Bytes written at Offset of drive A's image.
    void CpmWrites(int64_t Offset, const std::vector<uint8_t>& Bytes)
    {
        // The bytes go into the buffer before Written is called with their range. Tests that
        // change the buffer without this call leave the drive untold of the write.
        std::ranges::copy(Bytes, Drives.DiskBuf[0].begin() + Offset);
        Drives.Written(0, Offset, static_cast<int64_t>(Bytes.size()));
    }
    // A directory entry written by CP/M: user, name, one extent of Records records on Block.
    void CpmEntry(int Index, uint8_t User, const std::string& Name, uint8_t Records, uint8_t Block)
    {
        // Starting from zeros makes this extent 0 with a single block, since block numbers of 0
        // mean none. Name must already be in the padded form of 11 characters; a longer one would
        // run into the extent byte.
        std::vector<uint8_t> entry(32, 0);
        entry[0] = User;
        std::ranges::copy(Name, entry.begin() + 1);
        entry[15] = Records;
        entry[16] = Block;
        CpmWrites(10240 + Index * 32, entry);
    }
    // Holds for 4 KB blocks only: block 100 is at 10240 + 409600 = 419840. Tests with 2 KB blocks
    // work out their own offsets.
    static int64_t BlockAt(int Block) { return 10240 + int64_t(Block) * 4096; }
    bool HasInUseFiles(const std::string& Name) const
    {
        // Either file alone counts, so a false result proves that both the image and its record
        // are gone, while a true one does not prove that both exist.
        return fs::exists(Drives.InUseImage(Name)) || fs::exists(Drives.InUseRecord(Name));
    }
    std::string AllMessages() const
    {
        std::string all;
        for (const std::string& m : Messages)
            all += m + "\n";
        return all;
    }

    // Drives takes a reference to Status, so Status has to be declared first: members are built in
    // this order and destroyed in reverse, which keeps Status and Messages alive for as long as
    // Drives.
    nb::TStatusSink Status;
    std::vector<std::string> Messages;
    TDiskDrives Drives{Discs, Status};

    void SetUp() override
    {
        DiskFolderTest::SetUp();
        // The handler is set only here, after Drives was built, and collects the messages of every
        // TDiskDrives that shares Status, including the short-lived ones some tests create.
        Status.OnMessage = [this](const std::string& Text) { Messages.push_back(Text); };
    }
};

// Host names are turned into CP/M names on the way in (upper case, and CPM becomes the type COM),
// while DirList and the folder keep the host's spelling. The take-out must use that spelling and
// not the directory's.
TEST_F(DiskDrivesTest, PackedNamesAndTheirWayBack)
{
    WriteFile(Discs / "games" / "ABC.CPM", Content(300, 1));
    WriteFile(Discs / "games" / "readme.txt", Content(5000, 2));
    Drives.SetDir1("games");
    // The folder keeps its files; the running image is kept beside it.
    EXPECT_EQ(Files(Discs / "games"), (std::vector<std::string>{"ABC.CPM", "readme.txt"}));
    EXPECT_EQ(fs::file_size(Drives.InUseImage("games")), 819200u);
    EXPECT_FALSE(fs::exists(Discs / "games.dsk"));
    EXPECT_EQ(Drives.DirList[0], (std::vector<std::string>{"ABC.CPM", "readme.txt"}));
    EXPECT_EQ(Entry(0)[0], 0);
    EXPECT_EQ(NameOf(Entry(0)), "ABC     COM");
    EXPECT_EQ(Entry(1)[0], 0);
    EXPECT_EQ(NameOf(Entry(1)), "README  TXT");
    EXPECT_EQ(Entry(2)[0], 0xE5);

    // Files CP/M never touched are left as they are: no rename, no padding, no case change.
    Drives.SetDir1("");
    EXPECT_EQ(Files(Discs / "games"), (std::vector<std::string>{"ABC.CPM", "readme.txt"}));
    EXPECT_EQ(ReadBytes(Discs / "games" / "ABC.CPM"), Content(300, 1));
    EXPECT_EQ(ReadBytes(Discs / "games" / "readme.txt"), Content(5000, 2));
    EXPECT_FALSE(HasInUseFiles("games"));
}

// With 4 KB blocks one entry holds 16 blocks, or 64 KB, which is four extents of 16 KB. EX is
// therefore the number of the last extent the entry reaches, and RC the count of 128-byte records
// in that extent.
TEST_F(DiskDrivesTest, ExtentsAndBlocksOfPackedFiles)
{
    struct Case {
        const char* Name;
        size_t Size;
        std::vector<std::array<int, 3>> Entries;  // EX, RC, blocks
    };
    // D.BIN is 800 records. Its first entry takes 512 of them, ending in extent 3 with 128
    // records. The other 288 are two full extents and 32 records, so EX is 4 + 2 = 6, RC is 32 and
    // 36864 / 4096 = 9 blocks. A.BIN shows that exactly 128 records stay in extent 0 with RC 128,
    // and do not become extent 1 with RC 0.
    const Case cases[] = {
        {"A.BIN", 16384, {{0, 128, 4}}},
        {"B.BIN", 100, {{0, 1, 1}}},
        {"C.BIN", 4097, {{0, 33, 2}}},
        {"D.BIN", 102400, {{3, 128, 16}, {6, 32, 9}}},
        {"E.BIN", 0, {{0, 0, 0}}},
        {"F.BIN", 65636, {{3, 128, 16}, {4, 1, 1}}},
    };
    for (const Case& c : cases)
        WriteFile(Discs / "d" / c.Name, Content(c.Size, static_cast<uint32_t>(c.Size)));
    Drives.SetDir1("d");
    int entry = 0;
    // Block 0 holds the directory, 128 entries of 32 bytes, so files start at block 1. They are
    // expected in case order on consecutive blocks, and the empty file has an entry but moves
    // nothing on.
    int nextBlock = 1;
    for (const Case& c : cases) {
        for (const auto& [ex, rc, blocks] : c.Entries) {
            const auto e = Entry(entry++);
            SCOPED_TRACE(std::string(c.Name) + " entry " + std::to_string(entry - 1));
            EXPECT_EQ(NameOf(e).substr(0, 1), std::string(c.Name, 1));
            EXPECT_EQ(e[12], ex);
            EXPECT_EQ(e[15], rc);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(e[16 + i], i < blocks ? nextBlock + i : 0) << i;
            nextBlock += blocks;
        }
    }
    EXPECT_EQ(Entry(entry)[0], 0xE5);
    // The bytes sit on the blocks the entries name.
    const auto d = Content(102400, 102400);
    // A.BIN has blocks 1 to 4, B.BIN 5 and C.BIN 6 and 7, so D.BIN begins at block 8. Its 25
    // blocks are consecutive across both entries, which lets one comparison cover the whole file.
    EXPECT_TRUE(std::equal(d.begin(), d.end(), Drives.DiskBuf[0].begin() + 10240 + 8 * 4096));

    // Read back through their entries, the files are whole records of their bytes.
    const fs::path out = Root / "out";
    // Unpacking straight from the buffer shows what the image holds, in whole records: the 100
    // bytes of B.BIN come out as 128. The take-out below leaves the untouched files at their exact
    // sizes, so the two results differ on purpose.
    nb::UnpackFiles(Drives.DiskBuf[0], Drives.Geometry[0], out, true);
    Drives.SetDir1("");
    for (const Case& c : cases) {
        const auto bytes = ReadBytes(out / c.Name);
        ASSERT_EQ(bytes.size(), (c.Size + 127) / 128 * 128) << c.Name;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<long>(c.Size),
                               Content(c.Size, static_cast<uint32_t>(c.Size)).begin()))
            << c.Name;
        EXPECT_EQ(ReadBytes(Discs / "d" / c.Name), Content(c.Size, static_cast<uint32_t>(c.Size))) << c.Name;
    }
}

TEST_F(DiskDrivesTest, FilesThatDoNotFitStayInTheirFolderAndAreNamed)
{
    // 196 blocks of 4 KB are free: two 400 KB files cannot both go in.
    WriteFile(Discs / "full" / "a.bin", Content(400000, 1));
    WriteFile(Discs / "full" / "b.bin", Content(400000, 2));
    WriteFile(Discs / "full" / "c.bin", Content(10, 3));
    WriteFile(Discs / "full" / "LongName1.txt", Content(10, 4));
    WriteFile(Discs / "full" / "LongName2.txt", Content(10, 5));  // the same CP/M name LONGNAME.TXT
    WriteFile(Discs / "full" / "huge.img", Content(900000, 6));
    Drives.SetDir1("full");
    EXPECT_EQ(Drives.DirList[0], (std::vector<std::string>{"LongName1.txt", "a.bin", "c.bin"}));
    EXPECT_EQ(Files(Discs / "full").size(), 6u);
    // All files left out are named in one message, not one message each.
    ASSERT_EQ(Messages.size(), 1u);
    for (const char* text : {"LongName2.txt: another file has the same CP/M name", "b.bin: the disk is full",
                             "huge.img: the disk is full"})
        EXPECT_NE(Messages[0].find(text), std::string::npos) << Messages[0];

    Drives.SetDir1("");
    EXPECT_EQ(ReadBytes(Discs / "full" / "b.bin"), Content(400000, 2));
    EXPECT_EQ(ReadBytes(Discs / "full" / "LongName1.txt"), Content(10, 4));
    EXPECT_EQ(Files(Discs / "full"),
              (std::vector<std::string>{"LongName1.txt", "LongName2.txt", "a.bin", "b.bin", "c.bin", "huge.img"}));
}

TEST_F(DiskDrivesTest, MoreThan128EntriesLeavesTheRestOut)
{
    // Numbers of four digits make name order the same as number order, so F1000 to F1127 fill the
    // 128 entries and F1128 is the first one left out. Each file needs one block, 128 of 196, so
    // the directory runs out while the disk still has room.
    for (int i = 1000; i < 1130; ++i) {
        std::string name = "F";
        name += std::to_string(i);
        WriteFile(Discs / "many" / name, Content(1, 1));
    }
    // One more file needs two entries when only one is left.
    Drives.SetDir1("many");
    EXPECT_EQ(Drives.DirList[0].size(), 128u);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("F1128: the directory is full"), std::string::npos) << Messages[0];
    EXPECT_EQ(Messages[0].find("disk is full"), std::string::npos) << Messages[0];
    Drives.SetDir1("");
    EXPECT_EQ(Files(Discs / "many").size(), 130u);
}

// Whatever cannot go into the image must be named with its reason and must still be in the folder,
// unchanged, after the take-out. A file missing from the image for this cause may not be mistaken
// for one that CP/M erased.
TEST_F(DiskDrivesTest, FilesThatAreNoCpmFilesAreLeftOutAndLeftAlone)
{
    const fs::path folder = Discs / "odd";
    WriteFile(folder / "PLAIN.TXT", Content(10, 1));
    WriteFile(Root / "outside.txt", Content(10, 2));
    fs::create_directories(folder);
    fs::create_symlink(Root / "outside.txt", folder / "LINK.TXT");
    fs::create_symlink(Root / "missing.txt", folder / "DANGLING.TXT");
    // Nothing writes to this pipe, so a plain blocking open for reading would hang the test. It
    // has to be recognised by its type before it is opened.
    ASSERT_EQ(::mkfifo((folder / "PIPE").c_str(), 0600), 0);
    WriteFile(folder / "caf\xc3\xa9.txt", Content(10, 3));
    WriteFile(folder / "two words.txt", Content(10, 4));
    WriteFile(folder / "LONGNAME\tX.TXT", Content(10, 6));     // its CP/M name would be LONGNAME.TXT
    WriteFile(folder / "\x1b]0;PWN\x07.TXT", Content(10, 7));  // a terminal title sequence
    WriteFile(folder / ".hidden", Content(10, 5));
    const struct {
        const char* Name;
        const char* Shown;  // control bytes as '?': the message reaches terminals
        const char* Reason;
    } cases[] = {
        {"LINK.TXT", "LINK.TXT", "a link"},
        {"DANGLING.TXT", "DANGLING.TXT", "a link"},
        {"PIPE", "PIPE", "not a plain file"},
        {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt", "no CP/M name"},
        {"two words.txt", "two words.txt", "no CP/M name"},
        {"LONGNAME\tX.TXT", "LONGNAME?X.TXT", "no CP/M name"},
        {"\x1b]0;PWN\x07.TXT", "?]0;PWN?.TXT", "no CP/M name"},
    };
    Drives.SetDir1("odd");
    EXPECT_EQ(Drives.DirList[0], std::vector<std::string>{"PLAIN.TXT"});
    ASSERT_EQ(Messages.size(), 1u);
    for (const auto& c : cases)
        EXPECT_NE(Messages[0].find(std::string(c.Shown) + ": " + c.Reason), std::string::npos) << Messages[0];
    // Names that start with a dot are passed over without a word, unlike the other files left out.
    EXPECT_EQ(Messages[0].find(".hidden"), std::string::npos) << Messages[0];
    // The message separates its lines with a carriage return, the one control byte allowed. The
    // parameter is unsigned because the bytes C3h and A9h of the accented name would be negative
    // as signed chars and count as below 20h.
    EXPECT_FALSE(std::ranges::any_of(Messages[0], [](unsigned char c) { return c < 0x20 && c != '\r'; }))
        << Messages[0];

    Drives.SetDir1("");
    EXPECT_TRUE(fs::is_symlink(folder / "LINK.TXT"));
    EXPECT_TRUE(fs::is_symlink(folder / "DANGLING.TXT"));
    EXPECT_TRUE(fs::is_fifo(folder / "PIPE"));
    EXPECT_EQ(ReadBytes(folder / "caf\xc3\xa9.txt"), Content(10, 3));
    EXPECT_EQ(ReadBytes(folder / "\x1b]0;PWN\x07.TXT"), Content(10, 7));
    EXPECT_EQ(ReadBytes(Root / "outside.txt"), Content(10, 2));
    EXPECT_EQ(ReadBytes(folder / "PLAIN.TXT"), Content(10, 1));
}

// Runs one disk through the outcomes of a take-out: rewritten, erased, untouched, changed on both
// sides, and new files of user 0 and of another user. A folder named by a number holds that user's
// files, and user 0's lie at the top.
TEST_F(DiskDrivesTest, WhatCpmChangedGoesBackAndNothingElse)
{
    const fs::path folder = Discs / "work";
    WriteText(folder / "Change.txt", "old text\r\n");
    WriteText(folder / "erase.txt", "to be erased\r\n");
    WriteText(folder / "keep.txt", "kept\r\n");
    WriteText(folder / "BOTH.TXT", "host side\r\n");
    WriteFile(folder / "3" / "U3.BIN", Content(200, 9));
    Drives.SetDir1("work");
    EXPECT_EQ(Drives.DirList[0],
              (std::vector<std::string>{"BOTH.TXT", "Change.txt", "erase.txt", "keep.txt", "3/U3.BIN"}));
    EXPECT_EQ(Entry(Find("U3      BIN"))[0], 3);

    // CP/M rewrites CHANGE.TXT and BOTH.TXT, erases ERASE.TXT, makes NEW.TXT (text ended by
    // 1Ah) and, as user 5, X.COM; the host edits BOTH.TXT meanwhile.
    auto record = [](const std::string& Text, uint8_t Fill) {
        // Pads the text to one full record of 128 bytes. The files changed this way are shorter
        // than a record, so writing the first record of their first block replaces all of their
        // content.
        std::vector<uint8_t> bytes(Text.begin(), Text.end());
        bytes.resize(128, Fill);
        return bytes;
    };
    CpmWrites(BlockAt(Entry(Find("CHANGE  TXT"))[16]), record("new text\r\n", 0x1A));
    CpmWrites(BlockAt(Entry(Find("BOTH    TXT"))[16]), record("CP/M side\r\n", 0x1A));
    // Erasing sets only the user byte; the name and block numbers stay in the entry, as CP/M
    // leaves them.
    CpmWrites(10240 + Find("ERASE   TXT") * 32, {0xE5});
    // The five packed files use entries 0 to 4 and blocks 1 to 5, so entries 10 and 11 and blocks
    // 100 and 101 are free. The unused entries in between must not end the search for files.
    CpmEntry(10, 0, "NEW     TXT", 1, 100);
    CpmWrites(BlockAt(100), record("made by CP/M\r\n", 0x1A));
    CpmEntry(11, 5, "X       COM", 1, 101);
    CpmWrites(BlockAt(101), Content(128, 4));
    WriteText(folder / "BOTH.TXT", "host edit\r\n");
    // Equal contents would not reveal a rewrite with the same bytes. The unchanged time shows that
    // the take-out did not write this file at all.
    const auto keptTime = fs::last_write_time(folder / "keep.txt");

    Drives.SetDir1("");
    // The directory says CHANGE.TXT, yet the new text goes into the file under its host spelling,
    // and the 1Ah padding of the record is cut off.
    EXPECT_EQ(ReadText(folder / "Change.txt"), "new text\r\n");
    EXPECT_FALSE(fs::exists(folder / "erase.txt"));
    EXPECT_EQ(ReadText(folder / "keep.txt"), "kept\r\n");
    EXPECT_EQ(fs::last_write_time(folder / "keep.txt"), keptTime);
    EXPECT_EQ(ReadText(folder / "NEW.TXT"), "made by CP/M\r\n");
    EXPECT_EQ(ReadBytes(folder / "5" / "X.COM"), Content(128, 4));
    EXPECT_EQ(ReadBytes(folder / "3" / "U3.BIN"), Content(200, 9));
    // Changed on both sides: the host's edit stays, CP/M's version takes a free name.
    EXPECT_EQ(ReadText(folder / "BOTH.TXT"), "host edit\r\n");
    EXPECT_EQ(ReadText(folder / "BOTH_1.TXT"), "CP/M side\r\n");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("CP/M's version is BOTH_1.TXT"), std::string::npos) << Messages[0];
    EXPECT_FALSE(HasInUseFiles("work"));
}

// When the write-back fails, SetDir1 throws, but the drive is empty afterwards and CP/M's work
// survives as a whole image beside the folder. The folder's own files stay as they were.
TEST_F(DiskDrivesTest, ATakeOutThatCannotWriteBackKeepsTheWholeImage)
{
    struct Case {
        const char* Why;
        std::function<void()> Break;
    };
    const Case cases[] = {
        {"CP/M wrote no directory", [&] { CpmWrites(10240, std::vector<uint8_t>(32, 0x99)); }},
        {"a user folder cannot be made", [&] {
             // A plain file named 3 sits where the folder for user 3 would have to be made, so
             // X.COM has nowhere to go.
             WriteFile(Discs / "work" / "3", Content(5, 5));
             CpmEntry(20, 3, "X       COM", 1, 120);
         }},
        {"a user folder is a link out of the disk", [&] {
             // Following the link would put Y.COM outside the disk folder. The check on the empty
             // target folder at the end proves that nothing was written through it.
             fs::create_directories(Root / "elsewhere");
             fs::create_symlink(Root / "elsewhere", Discs / "work" / "4");
             CpmEntry(21, 4, "Y       COM", 1, 121);
         }},
    };
    WriteText(Discs / "work" / "A.TXT", "a\r\n");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        ++n;
        Drives.SetDir1("work");
        c.Break();
        // Copied before the take-out, which gives up the buffer's contents. The buffer is one byte
        // longer than the image, 819,201 against 819,200, so the last byte is dropped to match the
        // file.
        const std::vector<uint8_t> image(Drives.DiskBuf[0].begin(), Drives.DiskBuf[0].end() - 1);
        // The cases run in this order on the same disk and the kept images pile up:
        // work.unsaved.dsk, then work.unsaved-2.dsk and work.unsaved-3.dsk.
        const fs::path kept = Discs / (n == 1 ? "work.unsaved.dsk" : "work.unsaved-" + std::to_string(n) + ".dsk");
        try {
            Drives.SetDir1("");
            ADD_FAILURE() << "taken out";
        } catch (const nb::TDiskError& e) {
            EXPECT_NE(std::string(e.what()).find("kept as " + kept.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(Drives.Dir1(), "");
        EXPECT_EQ(ReadBytes(kept), image);  // never overwritten: the first one is still there
        EXPECT_FALSE(HasInUseFiles("work"));
        EXPECT_EQ(ReadText(Discs / "work" / "A.TXT"), "a\r\n");
    }
    EXPECT_TRUE(fs::exists(Discs / "work.unsaved.dsk"));
    EXPECT_TRUE(fs::is_empty(Root / "elsewhere"));
}

// An image whose directory cannot be read goes back as it came when CP/M wrote nothing to it: its
// file is still there, so no copy of it is kept, run after run.
TEST_F(DiskDrivesTest, AnUnreadableImageNothingWroteToLeavesNoCopy)
{
    WriteFile(Discs / "raw.dsk", PatternImage(819200, 4));
    // The second run starts from what the first one left. Only if the folder stayed empty is the
    // image read again, with the same single message.
    for (int run = 0; run < 2; ++run) {
        Messages.clear();
        Drives.SetDir1("raw");
        EXPECT_NO_THROW(Drives.SetDir1(""));
        ASSERT_EQ(Messages.size(), 1u) << AllMessages();
        EXPECT_NE(Messages[0].find("Invalid Image"), std::string::npos) << Messages[0];
        EXPECT_FALSE(HasInUseFiles("raw"));
    }
    EXPECT_FALSE(fs::exists(Discs / "raw.unsaved.dsk"));
    EXPECT_TRUE(fs::is_empty(Discs / "raw"));
    EXPECT_EQ(ReadBytes(Discs / "raw.dsk"), PatternImage(819200, 4));
}

TEST_F(DiskDrivesTest, AStoppedProgramsDiskIsWrittenBackAtTheNextStart)
{
    const fs::path folder = Discs / "work";
    WriteText(folder / "A.TXT", "alpha\r\n");
    WriteText(folder / "B.TXT", "beta\r\n");
    WriteFile(folder / "BIG.BIN", Content(900000, 3));  // too big: never on the disk
    // The passes build on each other: the first leaves "changed" in A.TXT, which the second packs
    // and CP/M then overwrites with "again".
    for (const bool withRecord : {true, false}) {
        SCOPED_TRACE(withRecord ? "with its record" : "the record lost");
        Messages.clear();
        {
            // The program is killed with the disk in a drive: nothing takes it out.
            TDiskDrives killed(Discs, Status);
            // Drive B is used here, in a second object that goes out of scope without a take-out.
            // The fixture's Find looks at drive A of Drives, so the search is written out below
            // for DiskBuf[1].
            killed.SetDir2("work");
            const auto& buffer = killed.DiskBuf[1];
            const int a = [&] {
                for (int i = 0; i < 128; ++i)
                    if (std::equal(buffer.begin() + 10241 + i * 32, buffer.begin() + 10252 + i * 32, "A       TXT"))
                        return i;
                return -1;
            }();
            ASSERT_GE(a, 0);
            // Byte 16 of the entry is the file's first block number. For entry 0 and block 1 this
            // reads offset 10256 and gives 10240 + 4096 = 14336.
            const int64_t at = 10240 + int64_t(killed.DiskBuf[1][static_cast<size_t>(10240 + a * 32 + 16)]) * 4096;
            // The 1Ah is needed because the new text may be shorter than the old. In the second
            // pass "again" with its line end and the mark are 8 bytes over the 9 of "changed" with
            // its line end, so one old byte stays behind the mark and has to be cut.
            const std::string text = withRecord ? "changed\r\n\x1A" : "again\r\n\x1A";
            std::ranges::copy(text, killed.DiskBuf[1].begin() + at);
            killed.Written(1, at, static_cast<int64_t>(text.size()));
        }
        EXPECT_TRUE(fs::exists(Drives.InUseImage("work")));
        if (!withRecord)
            fs::remove(Drives.InUseRecord("work"));
        // Until the write-back the change is only in the in-use image, and the folder still holds
        // the text from before this pass.
        EXPECT_EQ(ReadText(folder / "A.TXT"), withRecord ? "alpha\r\n" : "changed\r\n");

        Drives.WriteBackUnfinished();
        EXPECT_FALSE(HasInUseFiles("work"));
        EXPECT_EQ(ReadText(folder / "B.TXT"), "beta\r\n");
        // This file was never in the image, so its absence there must not count as erased, even
        // when the record that could tell is lost.
        EXPECT_EQ(ReadBytes(folder / "BIG.BIN"), Content(900000, 3));
        // The first message came when the disk was put in, because BIG.BIN was left out; the
        // second reports the write-back. Both objects share Status, so both messages arrive here.
        ASSERT_EQ(Messages.size(), 2u) << AllMessages();
        EXPECT_NE(Messages[1].find("still in a drive"), std::string::npos) << Messages[1];
        EXPECT_NE(Messages[1].find(folder.string()), std::string::npos) << Messages[1];
        if (withRecord) {
            EXPECT_EQ(ReadText(folder / "A.TXT"), "changed\r\n");
        } else {
            // Without the record the image's A.TXT counts as new: it goes beside the folder's own.
            EXPECT_EQ(ReadText(folder / "A.TXT"), "changed\r\n");
            EXPECT_EQ(ReadText(folder / "A_1.TXT"), "again\r\n");
        }
    }

    // Putting the disk in does the same when the start did not.
    {
        TDiskDrives killed(Discs, Status);
        killed.SetDir1("work");
    }
    // The in-use image still holds B.TXT. It comes back only if SetDir1 finishes the old disk
    // before it packs the folder, since packing first would replace the image and lose the file.
    fs::remove(folder / "B.TXT");
    Drives.SetDir1("work");
    EXPECT_EQ(ReadText(folder / "B.TXT"), "beta\r\n");
    EXPECT_TRUE(fs::exists(Drives.InUseImage("work")));
}

// A program killed while it saved the in-use image or its record leaves the save's temporary file in
// the disks folder: the next start removes it, and nothing of the user's.
TEST_F(DiskDrivesTest, WhatAKilledSaveLeftInTheDisksFolderGoesAtTheNextStart)
{
    // These names share a form: a leading dot, the target's name, eight hex digits and .save~. The
    // user's two files below each have only one part of it, the ending or the dot, and so must
    // stay.
    const std::vector<std::string> leftovers = {"..work.inuse.dsk.0123abcd.save~", "..work.inuse.lst.89abcdef.save~",
                                                ".snap.dsk.00ff00ff.save~"};
    for (const std::string& name : leftovers)
        WriteFile(Discs / name, Content(819200, 1));
    WriteText(Discs / "notes.save~", "the user's\n");
    WriteText(Discs / ".keep", "the user's\n");
    Drives.WriteBackUnfinished();
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(Discs / name)) << name;
    EXPECT_EQ(ReadText(Discs / "notes.save~"), "the user's\n");
    EXPECT_EQ(ReadText(Discs / ".keep"), "the user's\n");
    EXPECT_TRUE(fs::exists(Discs / "System.Dsk"));
}

// Killed after the write-back but before its in-use files went, the program writes the disk back
// again at the next start: CP/M's versions saved under free names are not saved a second time.
TEST_F(DiskDrivesTest, AWriteBackRunAgainSavesNothingTwice)
{
    const fs::path folder = Discs / "work";
    WriteText(folder / "BOTH.TXT", "host side\r\n");
    WriteFile(folder / "BIG.BIN", Content(900000, 3));  // left out: too big
    Drives.SetDir1("work");
    CpmWrites(BlockAt(Entry(Find("BOTH    TXT"))[16]), Content(128, 5));
    // The host's BIG.BIN did not fit, so it is not on the disk when CP/M makes a file of that
    // name. CP/M's version must go to BIG_1.BIN and may not replace the host's file.
    CpmEntry(10, 0, "BIG     BIN", 1, 100);
    CpmWrites(BlockAt(100), Content(128, 6));
    WriteText(folder / "BOTH.TXT", "host edit\r\n");
    // The in-use files are copied after CP/M's writes and before the take-out, then put back to
    // stand for a program killed in between. This works because the writes are already in the
    // in-use image on disk by now.
    fs::copy_file(Drives.InUseImage("work"), Root / "image");
    fs::copy_file(Drives.InUseRecord("work"), Root / "record");
    Drives.SetDir1("");
    const std::vector<std::string> once = Files(folder);
    EXPECT_EQ(once, (std::vector<std::string>{"BIG.BIN", "BIG_1.BIN", "BOTH.TXT", "BOTH_1.TXT"}));

    fs::copy_file(Root / "image", Drives.InUseImage("work"));
    fs::copy_file(Root / "record", Drives.InUseRecord("work"));
    Drives.WriteBackUnfinished();
    // A list equal to the first one means that the second run found CP/M's versions under
    // BOTH_1.TXT and BIG_1.BIN and made no further copies.
    EXPECT_EQ(Files(folder), once);
    EXPECT_EQ(ReadBytes(folder / "BOTH_1.TXT"), Content(128, 5));
    EXPECT_EQ(ReadBytes(folder / "BIG_1.BIN"), Content(128, 6));
    EXPECT_FALSE(HasInUseFiles("work"));
}

TEST(DiskRecordTest, ReadsBackWhatItWroteAndNoPathOutOfTheDisk)
{
    nb::TDiskRecord record{{nb::TDiskLayout::dlDouble2K, 409600},
                           {{0, "README.TXT", "readme.txt", 12, 0xABCDEFull, 0x1234ull},
                            {3, "X.COM", "3/X.COM", 256, 1, 2}}};
    const auto back = nb::TDiskRecord::Parse(record.Text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Geometry.Layout, nb::TDiskLayout::dlDouble2K);
    EXPECT_EQ(back->Geometry.ImageSize, 409600);
    ASSERT_EQ(back->Files.size(), 2u);
    EXPECT_EQ(back->Files[1].HostPath, "3/X.COM");
    EXPECT_EQ(back->Files[0].HostHash, 0xABCDEFull);
    // One bad path makes Parse reject the whole record. Besides paths that leave the folder, this
    // covers a path without a file name and 4/X.COM, which stays inside the disk but contradicts
    // the entry's user 3.
    for (const char* path : {"../x", "3/../../x", "/etc/passwd", "4/X.COM", "3/", ""}) {
        nb::TDiskRecord bad = record;
        bad.Files[1].HostPath = path;
        EXPECT_FALSE(nb::TDiskRecord::Parse(bad.Text())) << path;
    }
    EXPECT_FALSE(nb::TDiskRecord::Parse("something else\n"));
}

TEST_F(DiskDrivesTest, AForeignLayoutKeepsItsLayoutThroughAnInterruption)
{
    // A 400 KB image with 2 KB blocks: HELLO.TXT on blocks 2 and 3.
    std::vector<uint8_t> image(409600, 0xE5);
    // Shift 4 and mask 15 mean blocks of 128 << 4 = 2048 bytes, and 194 is the highest block: 195
    // * 2048 + 10240 = 409600, the size of the image.
    std::ranges::copy(SystemTracks(4, 15, 194), image.begin());
    auto dir = image.begin() + 10240;
    std::fill(dir, dir + 32, 0);
    std::copy_n("HELLO   TXT", 11, dir + 1);
    // 32 records of 128 bytes are 4096 bytes, exactly the two 2 KB blocks named next.
    dir[15] = 32;
    dir[16] = 2;
    dir[17] = 3;
    const auto hello = Content(4096, 8);
    std::ranges::copy(hello, image.begin() + 10240 + 2 * 2048);
    WriteFile(Discs / "foo.img", image);
    fs::create_directories(Discs / "foo");
    {
        TDiskDrives killed(Discs, Status);
        killed.SetDir1("foo");
        EXPECT_EQ(killed.Geometry[0].Layout, nb::TDiskLayout::dlDouble2K);
        killed.WriteDisk(Root / "saved.dsk");
    }
    // The in-use image keeps the foreign size and is not widened to 819,200 bytes. The write-back
    // below runs in an object that never had this disk in a drive, so it must learn the 2 KB
    // layout from the files on disk.
    EXPECT_EQ(fs::file_size(Drives.InUseImage("foo")), 409600u);
    Drives.WriteBackUnfinished();
    EXPECT_EQ(ReadBytes(Discs / "foo" / "HELLO.TXT"), hello);
    EXPECT_EQ(ReadBytes(Discs / "foo.img"), image);
    // A saved image reads back with the same layout.
    EXPECT_EQ(ReadBytes(Root / "saved.dsk"), image);
}

TEST_F(DiskDrivesTest, AnImageBesideAFolderWithFilesIsLeftAlone)
{
    WriteFile(Discs / "two" / "NEW.TXT", Content(10, 1));
    WriteFile(Discs / "two.dsk", PatternImage(819200));
    // The folder has files, so it is the disk and the image beside it is ignored. A second round
    // checks that the state left by the first does not bring the image in either.
    Drives.SetDir1("two");
    Drives.SetDir1("");
    Drives.SetDir1("two");
    Drives.SetDir1("");
    EXPECT_EQ(ReadBytes(Discs / "two.dsk"), PatternImage(819200));
    EXPECT_FALSE(fs::exists(Discs / "two.dsk.bak"));
    EXPECT_EQ(ReadBytes(Discs / "two" / "NEW.TXT"), Content(10, 1));
}

TEST_F(DiskDrivesTest, ChangedDirectoriesComeOutWhole)
{
    // As CP/M leaves it: a file of user 3 first, an erased entry, a file on scattered blocks in
    // two entries stored in reverse order, and a file after an unused entry.
    auto image = std::vector<uint8_t>(819200, 0xE5);
    std::ranges::copy(SystemTracks(), image.begin());
    auto entry = [&](int Index, uint8_t User, const char* Name, uint8_t Ex, uint8_t Rc, std::vector<uint8_t> Blocks) {
        const auto at = image.begin() + 10240 + Index * 32;
        std::fill(at, at + 32, 0);
        at[0] = User;
        std::copy(Name, Name + 11, at + 1);
        at[12] = Ex;
        at[15] = Rc;
        std::ranges::copy(Blocks, at + 16);
    };
    auto block = [&](int Block) { return image.begin() + 10240 + Block * 4096; };
    entry(0, 3, "USER3   TXT", 0, 2, {7});
    entry(1, 0xE5, "GONE    TXT", 0, 1, {1});
    std::vector<int> bigBlocks;
    // Gives blocks 40, 101, 42, 103 and so on up to 56, so no two parts of the file are neighbours
    // and reading straight on from the first block would return wrong bytes.
    for (int i = 0; i < 17; ++i)
        bigBlocks.push_back(i % 2 == 0 ? 40 + i : 100 + i);
    // The first 64 KB are in entry 3 (extent 3, 128 records) and the last 2048 bytes in entry 2
    // (extent 4, 16 records). The parts have to be joined by extent number, not by their order in
    // the directory.
    entry(3, 0, "BIG     DAT", 3, 128, {bigBlocks.begin(), bigBlocks.begin() + 16});
    entry(2, 0, "BIG     DAT", 4, 16, {static_cast<uint8_t>(bigBlocks[16])});
    entry(5, 15, "LATE    TXT", 0, 1, {9});  // after an unused entry
    const auto big = Content(65536 + 2048, 11);
    for (size_t i = 0; i < bigBlocks.size(); ++i)
        std::copy(big.begin() + i * 4096, big.begin() + std::min(big.size(), (i + 1) * 4096), block(bigBlocks[i]));
    std::fill(block(7), block(7) + 256, 0x33);
    std::fill(block(9), block(9) + 128, 0x44);
    WriteFile(Discs / "cpm.dsk", image);

    Drives.SetDir1("cpm");
    Drives.SetDir1("");
    // Only user 0's file shows at the top of the folder. The erased GONE.TXT is absent, and the
    // others lie in folders 3 and 15.
    EXPECT_EQ(Files(Discs / "cpm"), (std::vector<std::string>{"BIG.DAT"}));
    EXPECT_EQ(ReadBytes(Discs / "cpm" / "BIG.DAT"), big);
    EXPECT_EQ(ReadBytes(Discs / "cpm" / "3" / "USER3.TXT"), std::vector<uint8_t>(256, 0x33));
    EXPECT_EQ(ReadBytes(Discs / "cpm" / "15" / "LATE.TXT"), std::vector<uint8_t>(128, 0x44));
    EXPECT_EQ(ReadBytes(Discs / "cpm.dsk"), image);

    // Back in a drive, each file has its user again.
    fs::remove(Discs / "cpm.dsk");
    Drives.SetDir1("cpm");
    EXPECT_EQ(Entry(Find("USER3   TXT"))[0], 3);
    EXPECT_EQ(Entry(Find("LATE    TXT"))[0], 15);
    EXPECT_EQ(Entry(Find("BIG     DAT"))[0], 0);
}

// A file written at random, as CP/M leaves it: record 0 in the first entry, record 600 in an
// entry of its own at its third block; what lies between was never written and comes out as
// zeros, each record at its place.
TEST_F(DiskDrivesTest, AFileWithHolesKeepsEachRecordInItsPlace)
{
    auto image = std::vector<uint8_t>(819200, 0xE5);
    std::ranges::copy(SystemTracks(), image.begin());
    auto entry = [&](int Index, uint8_t Ex, uint8_t Rc, std::vector<uint8_t> Blocks) {
        const auto at = image.begin() + 10240 + Index * 32;
        std::fill(at, at + 32, 0);
        std::ranges::copy(std::string("HOLES   DAT"), at + 1);
        at[12] = Ex;
        at[15] = Rc;
        std::ranges::copy(Blocks, at + 16);
    };
    auto block = [&](int Block) { return image.begin() + 10240 + Block * 4096; };
    // Record 600 is record 88 of this entry, which starts at 512. With 32 records to a block it
    // falls in the third block, and RC is 89 because it counts up to and including that record.
    // The two zeros are blocks never allocated.
    entry(0, 4, 600 - 512 + 1, {0, 0, 50});
    entry(1, 0, 1, {40});
    std::fill(block(40), block(40) + 4096, 0x11);
    std::fill(block(50), block(50) + 4096, 0x22);
    WriteFile(Discs / "cpm.dsk", image);

    Drives.SetDir1("cpm");
    Drives.SetDir1("");
    // The file ends with record 600, hence 601 records or 76,928 bytes. The last 3200 bytes, from
    // 73728 on, come from block 50, and everything between the two blocks is zero.
    std::vector<uint8_t> expected(601 * 128, 0);
    // The first entry counts one record, but all 4096 bytes of its block are expected, since a
    // later extent exists and the file's end lies far beyond them.
    std::fill(expected.begin(), expected.begin() + 4096, uint8_t{0x11});
    std::fill(expected.begin() + 65536 + 2 * 4096, expected.end(), uint8_t{0x22});
    EXPECT_EQ(ReadBytes(Discs / "cpm" / "HOLES.DAT"), expected);
}

TEST_F(DiskDrivesTest, TextFilesGetTheirEndMarkAndLoseItOnTheWayBack)
{
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        uint8_t Fill;  // the rest of the last record in the image
    };
    const std::string text = "10 PRINT \"HI\"\r\n20 GOTO 10\r\n\tend\f";
    std::string exact(256, 'x');
    // The fill shows how each file was judged: text is filled with 1Ah, other content with E5h.
    // Bytes above 7Fh still count as text, while an escape byte makes a file binary whatever its
    // type says.
    const Case cases[] = {
        {"PROG.TXT", {text.begin(), text.end()}, 0x1A},
        {"EXACT.TXT", {exact.begin(), exact.end()}, 0},  // whole records: nothing to fill
        {"LATIN.TXT", {'c', 'a', 'f', 0xC3, 0xA9, '\n'}, 0x1A},
        {"CODE.COM", Content(300, 1), 0xE5},
        {"ESC.TXT", {'a', 0x1B, '[', '2', 'J'}, 0xE5},
    };
    for (const Case& c : cases)
        WriteFile(Discs / "text" / c.Name, c.Bytes);
    Drives.SetDir1("text");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Turns PROG.TXT into the directory form, the name padded to eight characters and then the
        // type. The types here all have three letters, so they need no padding.
        std::string entry = c.Name;
        entry = entry.substr(0, entry.find('.'));
        entry.resize(8, ' ');
        entry += std::string(c.Name).substr(std::string(c.Name).find('.') + 1);
        const int index = Find(entry);
        ASSERT_GE(index, 0);
        const auto at = Drives.DiskBuf[0].begin() + BlockAt(Entry(index)[16]);
        EXPECT_TRUE(std::equal(c.Bytes.begin(), c.Bytes.end(), at));
        const size_t end = (c.Bytes.size() + 127) / 128 * 128;
        EXPECT_EQ(std::count(at + static_cast<long>(c.Bytes.size()), at + static_cast<long>(end), c.Fill),
                  static_cast<long>(end - c.Bytes.size()));
    }
    // Unpacked, text comes back byte for byte; binary keeps whole records.
    nb::UnpackFiles(Drives.DiskBuf[0], Drives.Geometry[0], Root / "out", true);
    for (const Case& c : cases) {
        std::vector<uint8_t> expected = c.Bytes;
        // The filler of a binary file cannot be told from data, so it stays: CODE.COM goes in with
        // 300 bytes and comes out with 384, the last 84 of them E5h.
        if (c.Fill == 0xE5)
            expected.resize((c.Bytes.size() + 127) / 128 * 128, 0xE5);
        EXPECT_EQ(ReadBytes(Root / "out" / c.Name), expected) << c.Name;
    }

    // What counts as text, and where the end mark is taken off.
    EXPECT_FALSE(nb::IsText({}));
    using Bytes = std::vector<uint8_t>;
    const struct {
        Bytes In;
        Bytes Out;
    } cuts[] = {
        {{'a', 0x1A, 0x1A}, {'a'}},
        {{'a', 0x1A, 'x', 0x00}, {'a'}},         // what follows the mark is the editor's
        {{0x01, 'a', 0x1A}, {0x01, 'a', 0x1A}},  // binary
        {{0x1A, 'a'}, {0x1A, 'a'}},              // nothing before the mark
        {Bytes(200, 'a'), Bytes(200, 'a')},      // no mark
    };
    for (const auto& c : cuts)
        EXPECT_EQ(nb::CutTextPadding(c.In), c.Out);
    // The last of the two records starts at byte 128, so a mark at byte 10 lies before it and
    // nothing is cut.
    Bytes early(256, 'a');
    early[10] = 0x1A;  // a mark before the last record is data
    EXPECT_EQ(nb::CutTextPadding(early), early);
}

TEST_F(DiskDrivesTest, TwoDisksChangePlacesInOneStep)
{
    WriteText(Discs / "a" / "A.TXT", "a\r\n");
    WriteText(Discs / "b" / "B.TXT", "b\r\n");
    Drives.SetDirs({"a", "b"});
    // Changing one drive at a time would put the same disk in both for a moment, which is refused.
    // SetDirs has to judge the final pair, as the throw for two equal names below shows.
    Drives.SetDirs({"b", "a"});
    EXPECT_EQ(Drives.Dir1(), "b");
    EXPECT_EQ(Drives.Dir2(), "a");
    EXPECT_EQ(Drives.DirList[0], std::vector<std::string>{"B.TXT"});
    EXPECT_THROW(Drives.SetDirs({"a", "a"}), nb::TDiskError);
    EXPECT_TRUE(Messages.empty()) << AllMessages();
}

TEST_F(DiskDrivesTest, SystemTracksWithoutABlockSizeAreRefused)
{
    // Shift 3 and mask 7 stand for 1 KB blocks, which cannot be packed here. The refusal has to
    // come before the drive or the folder changes, so the drive stays empty and A.TXT stays alone.
    WriteFile(Discs / "System.Dsk", SystemTracks(3, 7, 196));
    WriteFile(Discs / "keep" / "A.TXT", Content(10, 1));
    try {
        Drives.SetDir1("keep");
        FAIL() << "packed with unusable system tracks";
    } catch (const nb::TDiskError& e) {
        EXPECT_NE(std::string(e.what()).find("block shift 3, block mask 7"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Drives.Dir1(), "");
    EXPECT_EQ(Files(Discs / "keep"), std::vector<std::string>{"A.TXT"});
    EXPECT_FALSE(fs::exists(Discs / "keep.dsk"));

    fs::remove(Discs / "System.Dsk");
    EXPECT_THROW(Drives.SetDir1("keep"), nb::TDiskError);
    // One byte short of the 10,240 that the system tracks take up.
    WriteFile(Discs / "System.Dsk", std::vector<uint8_t>(10239, 0));
    EXPECT_THROW(Drives.SetDir1("keep"), nb::TDiskError);
    EXPECT_EQ(Files(Discs / "keep"), std::vector<std::string>{"A.TXT"});
}

TEST_F(DiskDrivesTest, OversizeImagesUseTheDriveBytesOnly)
{
    fs::create_directories(Discs / "big");
    WriteFile(Discs / "big.img", PatternImage(841728));
    Drives.SetDir2("big");
    EXPECT_EQ(Drives.Geometry[1].Layout, nb::TDiskLayout::dlDouble4K);
    // The buffer holds the 819,200 bytes of the drive and one more, set to E5h. The image's
    // remaining 22,528 bytes are not loaded, and the file itself keeps its full length.
    EXPECT_EQ(Drives.DiskBuf[1].size(), 819201u);
    EXPECT_EQ(Drives.DiskBuf[1][819200], 0xE5);
    EXPECT_TRUE(std::equal(Drives.DiskBuf[1].begin(), Drives.DiskBuf[1].end() - 1, PatternImage(819200).begin()));
    EXPECT_EQ(fs::file_size(Drives.InUseImage("big")), 819200u);
    EXPECT_EQ(fs::file_size(Discs / "big.img"), 841728u);
}

TEST_F(DiskDrivesTest, EmptyDisksComeOutEmptyAndNamesAreChecked)
{
    Drives.SetDir1("blank");
    EXPECT_TRUE(fs::exists(Drives.InUseImage("blank")));
    Drives.SetDir1("");
    EXPECT_FALSE(HasInUseFiles("blank"));
    EXPECT_TRUE(Files(Discs / "blank").empty());

    Drives.SetDir1("blank");
    // A disk can be in one drive only, as two drives would write back to the same folder. The
    // refused calls leave drive B empty.
    EXPECT_THROW(Drives.SetDir2("blank"), nb::TDiskError);
    for (const char* bad : {"..", "a/b", "../x"})
        EXPECT_THROW(Drives.SetDir2(bad), nb::TDiskError) << bad;
    EXPECT_EQ(Drives.Dir2(), "");
}

TEST_F(DiskDrivesTest, WholeImageSaves)
{
    Drives.SetDir1("sys");
    // Changed in the buffer without a call to Written, so finding the byte in the saved system
    // shows that SaveNewSystem takes the first 10,240 bytes from the buffer.
    Drives.DiskBuf[0][5] = 0x77;
    Drives.WriteDisk(Root / "temp.dsk");
    EXPECT_EQ(fs::file_size(Root / "temp.dsk"), 819200u);
    Drives.SaveNewSystem("System1.dsk");
    auto system = ReadBytes(Discs / "System1.dsk");
    ASSERT_EQ(system.size(), 10240u);
    EXPECT_EQ(system[5], 0x77);
    EXPECT_EQ(system[9], 5);
    EXPECT_THROW(Drives.SaveNewSystem("../System.Dsk"), nb::TDiskError);
}

// A 40-track raw image with 4096 filler bytes after every 5120 data bytes; once stripped,
// its directory sits at 10,240 with 2 KB blocks, and its system tracks give 194,560 bytes.
std::vector<uint8_t> RawImage(const std::vector<uint8_t>& File)
{
    // One run of 5120 bytes more than the 40 that the loop below copies. The directory has room
    // for one entry naming blocks 2 and 3, so File must be whole records and at most 4096 bytes.
    std::vector<uint8_t> plain(41 * 5120, 0xE5);
    // 94 is the highest block, which gives 95 * 2048 = 194,560 bytes. With the system tracks that
    // is 204,800, the 40 runs of 5120.
    std::ranges::copy(SystemTracks(4, 15, 94), plain.begin());
    auto dir = plain.begin() + 10240;
    std::fill(dir, dir + 32, 0);
    std::copy_n("GAME    BAS", 11, dir + 1);
    dir[15] = static_cast<uint8_t>(File.size() / 128);
    dir[16] = 2;
    dir[17] = 3;
    std::ranges::copy(File, plain.begin() + 10240 + 2 * 2048);
    std::vector<uint8_t> raw;
    for (int run = 0; run < 40; ++run) {
        raw.insert(raw.end(), plain.begin() + run * 5120, plain.begin() + (run + 1) * 5120);
        raw.insert(raw.end(), 4096, 0x00);
    }
    return raw;
}

TEST_F(DiskDrivesTest, ExtractionRetriesWithTheStripPreset)
{
    const auto game = Content(3072, 5);
    const auto raw = RawImage(game);
    // 40 * (5120 + 4096). The filler shifts everything after the first run, so the directory lies
    // at 18432 in the raw file, not at 10240, and reading without stripping cannot find it.
    ASSERT_EQ(raw.size(), 368640u);
    WriteFile(Discs / "nb200.img", raw);
    // A disk is already in drive A so that the check below can show that the extraction does not
    // take it out.
    Drives.SetDir1("other");

    const TDiskDrives::TExtractOutcome outcome = Drives.Extract(Discs / "nb200.img", 0, 0);
    EXPECT_TRUE(outcome.Done);
    EXPECT_EQ(outcome.Preset, 3);
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{"Automatic Stripping was Succesfull!!!"});
    EXPECT_EQ(ReadBytes(Discs / "nb200" / "GAME.BAS"), game);
    EXPECT_EQ(ReadBytes(Discs / "nb200.img"), raw);  // the chosen file is not changed
    EXPECT_EQ(Drives.Dir1(), "other");               // drive A keeps its disk: a running CP/M goes on with it
    EXPECT_FALSE(fs::exists(Discs / "nb200.dsk"));
    EXPECT_FALSE(fs::exists(Discs / "other.dsk"));
}

TEST_F(DiskDrivesTest, FailedExtractionLeavesTheUsersImage)
{
    // The chosen image is itself <name>.dsk, and nothing in it is a directory.
    const auto junk = PatternImage(819200, 9);
    WriteFile(Discs / "junk.dsk", junk);
    const TDiskDrives::TExtractOutcome outcome = Drives.Extract(Discs / "junk.dsk", 0, 0);
    EXPECT_FALSE(outcome.Done);
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{"Cannot auto strip image!!!\rYou can try to strip it manually."});
    EXPECT_EQ(ReadBytes(Discs / "junk.dsk"), junk);
    EXPECT_FALSE(fs::exists(Discs / "junk"));

    // With the raw preset's numbers but the wrong image the retry fails too.
    std::vector<uint8_t> raw(368640, 0x00);
    // The size and the system tracks match the raw preset, but after stripping the directory area
    // is all zeros, so the retry finds no usable files.
    std::ranges::copy(SystemTracks(4, 15, 94), raw.begin());
    WriteFile(Discs / "bad.img", raw);
    const TDiskDrives::TExtractOutcome retried = Drives.Extract(Discs / "bad.img", 0, 0);
    EXPECT_FALSE(retried.Done);
    EXPECT_EQ(retried.Messages.size(), 1u);
    EXPECT_EQ(ReadBytes(Discs / "bad.img"), raw);

    // A disk folder that already holds files is not mixed with an image.
    WriteFile(Discs / "held" / "A.TXT", Content(5, 1));
    // This image could be extracted by itself, so the refusal comes from the files already in the
    // folder.
    WriteFile(Discs / "held.img", RawImage(Content(128, 2)));
    const TDiskDrives::TExtractOutcome mixed = Drives.Extract(Discs / "held.img", 0, 0);
    EXPECT_FALSE(mixed.Done);
    EXPECT_NE(mixed.Messages.at(0).find("already holds files"), std::string::npos);
    EXPECT_EQ(Files(Discs / "held"), std::vector<std::string>{"A.TXT"});
}

}  // namespace
}  // namespace nbtest
