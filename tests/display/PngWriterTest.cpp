// The PNG writer, read back by an independent decoder (Qt's) when present.
#include "display/PngWriter.h"

#include <gtest/gtest.h>

#ifdef WITH_QT_DECODER
#include <QImage>
#endif

#include <vector>

namespace {

TEST(PngWriterTest, PicturesReadBack)
{
    // 200 x 150 RGB rows make a raw image larger than one stored deflate block.
    const int w = 200, h = 150;
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y * w + x)] = static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF));
    const std::vector<uint8_t> png = nb::EncodePng(w, h, pixels);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
#ifdef WITH_QT_DECODER
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    ASSERT_EQ(image.width(), w);
    ASSERT_EQ(image.height(), h);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 3)
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, pixels[static_cast<size_t>(y * w + x)]) << x << "," << y;
#else
    GTEST_SKIP() << "no independent PNG decoder (Qt) in this build";
#endif
}

}  // namespace
