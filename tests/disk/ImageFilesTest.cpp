// Image files beside a disk folder that are no image: a disk going in, and an extraction, refuse them
// at once with a message naming them, and the thing in their place is left as it was.
#include "DiskTestSupport.h"

#include "disk/DiskDirectory.h"

#include <sys/stat.h>

namespace nbtest {
namespace {

class ImageFilesTest : public DiskFolderTest {
protected:
    nb::TStatusSink Status;
    nb::TDiskDrives Drives{Discs, Status};
};

TEST_F(ImageFilesTest, WhatIsNoImageFileIsRefused)
{
    fs::create_directories(Discs / "piped");
    ASSERT_EQ(mkfifo((Discs / "piped.img").c_str(), 0644), 0);
    fs::create_directories(Discs / "boxed");
    fs::create_directories(Discs / "boxed.dsk" / "inner");
    const struct {
        std::string Disk;
        std::string Error;
    } cases[] = {{"piped", "piped.img is not a plain file"}, {"boxed", "boxed.dsk is a folder, not a file"}};
    for (const auto& c : cases) {
        try {
            Drives.SetDir1(c.Disk);
            ADD_FAILURE() << c.Disk << " went in";
        } catch (const nb::TDiskError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
        }
        EXPECT_EQ(Drives.Dir1(), "");
    }
    EXPECT_TRUE(fs::is_fifo(Discs / "piped.img"));
    EXPECT_TRUE(fs::is_directory(Discs / "boxed.dsk" / "inner"));

    // Extraction: the same refusals, and a strip that runs past the image.
    WriteFile(Root / "small.img", PatternImage(409600, 1));
    const struct {
        fs::path Image;
        int Valid, Strip;
        std::string Error;
    } extractions[] = {{Discs / "piped.img", 0, 0, "piped.img is not a plain file"},
                       {Discs / "boxed.dsk", 0, 0, "boxed.dsk is a folder, not a file"},
                       {Root / "small.img", 200000000, 0, "runs past the 409600 bytes of the image"}};
    for (const auto& c : extractions) {
        const nb::TDiskDrives::TExtractOutcome outcome = Drives.Extract(c.Image, c.Valid, c.Strip);
        EXPECT_FALSE(outcome.Done) << c.Image;
        ASSERT_EQ(outcome.Messages.size(), 1u) << c.Image;
        EXPECT_NE(outcome.Messages[0].find(c.Error), std::string::npos) << outcome.Messages[0];
    }
    EXPECT_FALSE(fs::exists(Discs / "small"));
    EXPECT_EQ(ReadBytes(Root / "small.img"), PatternImage(409600, 1));
}

}  // namespace
}  // namespace nbtest
