/*
 * Feeds fixture pictures and damaged copies of them to the image decoder and checks what comes
 * back. Good pictures are compared pixel by pixel with a table of expected colours and opacities;
 * a second table pairs unusable or over-limit input with part of the expected message; a last
 * sweep cuts and alters five pictures byte by byte. The tests hold the decoder to one rule: a
 * result is either Ok, with a buffer that fits its size, or an error without pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/ImageDecoder.h"

namespace sky {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as no bytes. That is recorded as a failure with the file's
// name, but the caller still gets the empty buffer and carries on.
Bytes ReadImage(const std::string& name) {
    std::ifstream in(std::string(SKY_TEST_FIXTURES) + "/images/" + name, std::ios::binary);
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

RgbPixel LeftRedRightBlue(int x, int) {
    return x < 8 ? RgbPixel{255, 0, 0} : RgbPixel{0, 0, 255};
}

struct DecodeCase {
    std::string file;
    int width, height;
    std::function<RgbPixel(int x, int y)> expected;
    int tolerance;                         // JPEG is lossy
    // Empty means the decoded picture must have 3 channels and read as fully opaque. The list is
    // indexed by x alone, so it suits pictures of one row.
    std::vector<std::uint8_t> alpha = {};  // per pixel, left to right, of a picture that keeps its alpha
};

TEST(ImageDecoder, DecodesEveryPixelLayoutToRgbRowsFromTheTopKeepingTransparency) {
    // Indexed [y][x] with the top row first: rows returned bottom-up would give black at (0, 0)
    // where red is expected.
    const RgbPixel rgb[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                {{0, 0, 0}, {255, 255, 255}, {10, 20, 30}}};
    const RgbPixel rgba[2] = {{200, 100, 50}, {1, 2, 3}};
    const RgbPixel palette[4] = {{9, 8, 7}, {50, 60, 70}, {255, 0, 255}, {1, 2, 3}};
    // The lambdas hold the arrays above by reference, so the arrays have to outlive this table.
    const std::vector<DecodeCase> cases = {
        {"rgb.png", 3, 2, [&](int x, int y) { return rgb[y][x]; }, 0},
        {"rgba.png", 2, 1, [&](int x, int) { return rgba[x]; }, 0, {0, 255}},  // a clear pixel keeps its
                                                                               // colour
        {"palette.png", 4, 1, [&](int x, int) { return palette[x]; }, 0},      // 2-bit indices
        {"palette-trns.png", 4, 1, [&](int x, int) { return palette[x]; }, 0, {0, 128, 255, 255}},
        {"gray16.png", 2, 1,
         [](int x, int) {
             return x == 0 ? RgbPixel{0, 0, 0} : RgbPixel{255, 255, 255};
         },
         0},
        {"interlaced.png", 9, 9,
         [](int x, int y) {
             // Adam7 interlacing works in 8x8 tiles, so 9x9 leaves partial tiles at the right and
             // bottom. The largest value, 8 * 20 = 160, fits a byte, and no two pixels share a
             // colour, so a misplaced one shows.
             return RgbPixel{std::uint8_t(x * 20), std::uint8_t(y * 20), 100};
         },
         0},
        {"baseline.jpg", 16, 8, LeftRedRightBlue, 8},
        {"progressive.jpg", 16, 8, LeftRedRightBlue, 8},
        {"gray.jpg", 8, 8,
         [](int, int) {
             return RgbPixel{128, 128, 128};
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ImageDecodeResult result = ImageDecoder::Decode(ReadImage(c.file));
        // These ASSERTs guard the pixel loops: At(x, y) is asked for only once size, channels and
        // buffer length fit the case. A failure ends the whole test, later cases included.
        ASSERT_TRUE(result.Ok()) << result.error;
        ASSERT_EQ(result.image.width, c.width);
        ASSERT_EQ(result.image.height, c.height);
        const int channels = c.alpha.empty() ? 3 : 4;
        ASSERT_EQ(result.image.channels, channels);
        ASSERT_EQ(result.image.pixels.size(), std::size_t(c.width * c.height * channels));
        // Reading just the size must report the same channel count as the full decode.
        EXPECT_EQ(ImageDecoder::ReadSize(ReadImage(c.file)).channels, channels);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                RgbPixel got = result.image.At(x, y), want = c.expected(x, y);
                EXPECT_LE(std::abs(got.r - want.r), c.tolerance) << x << "," << y;
                EXPECT_LE(std::abs(got.g - want.g), c.tolerance) << x << "," << y;
                EXPECT_LE(std::abs(got.b - want.b), c.tolerance) << x << "," << y;
                // Opacity is compared exactly, even for the JPEGs whose colours have a tolerance.
                const int opacity = c.alpha.empty() ? 255 : c.alpha[static_cast<std::size_t>(x)];
                EXPECT_EQ(result.image.AlphaAt(x, y), opacity) << x << "," << y;
            }
        }
    }
}

// The baseline JPEG with its frame header claiming `width` x `height`.
Bytes JpegDeclaring(int width, int height) {
    Bytes bytes = ReadImage("baseline.jpg");
    // The bound keeps i + 8, the last byte written below, inside the buffer.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        // FF C0 marks a baseline frame header. Two length bytes and one precision byte follow, so
        // the height starts at i + 5 and the width at i + 7, high byte first: 60000 becomes EA 60.
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = std::uint8_t(height >> 8), bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8), bytes[i + 8] = std::uint8_t(width);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

TEST(ImageDecoder, RefusesWrongFormatsMalformedDataAndOversizedPictures) {
    const std::string html = "<html><body>moved</body></html>";
    struct Case {
        std::string name;
        Bytes bytes;
        ImageLimits limits;
        std::string error;  // expected part of the message
    };
    // Empty limits stand for the defaults. The others sit one below the picture: 16 x 8 = 128
    // pixels against 127, 3 x 2 = 6 against 5, width 3 against 2 and height 8 against 7.
    const std::vector<Case> cases = {
        {"html", Bytes(html.begin(), html.end()), {}, "not a PNG or JPEG"},
        {"empty", {}, {}, "not a PNG or JPEG"},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, {}, "not a PNG or JPEG"},
        {"png signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, {}, "bad PNG"},
        {"truncated png", ReadImage("truncated.png"), {}, "bad PNG"},
        {"truncated jpeg", ReadImage("truncated.jpg"), {}, "bad JPEG"},
        {"png header of 100000x100000", ReadImage("huge-header.png"), {}, "PNG"},
        {"jpeg header of 60000x60000", JpegDeclaring(60000, 60000), {}, "exceeds"},
        {"jpeg over the area limit", ReadImage("baseline.jpg"), {.maxPixels = 127}, "exceeds"},
        {"png over the area limit", ReadImage("rgb.png"), {.maxPixels = 5}, "exceeds"},
        {"png wider than allowed", ReadImage("rgb.png"), {.maxWidth = 2}, "PNG"},
        {"jpeg taller than allowed", ReadImage("baseline.jpg"), {.maxHeight = 7}, "exceeds"},
    };
    for (const auto& c : cases) {
        ImageDecodeResult result = ImageDecoder::Decode(c.bytes, c.limits);
        // No expected text is empty, so a result with an empty error fails here too.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.name << ": " << result.error;
        EXPECT_TRUE(result.image.Empty() && result.image.pixels.empty()) << c.name;
    }
}

// Every cut and every flipped byte of every picture must end in a clean answer (the sanitizers watch
// the decoders' error paths).
TEST(ImageDecoder, SurvivesEveryTruncationAndCorruptedByte) {
    for (const char* file : {"rgb.png", "palette.png", "interlaced.png", "baseline.jpg", "progressive.jpg"}) {
        const Bytes original = ReadImage(file);
        auto check = [&](const Bytes& bytes, const std::string& what) {
            ImageDecodeResult r = ImageDecoder::Decode(bytes);
            if (r.Ok()) {
                // The factor is 3 because none of the five pictures keeps an alpha channel.
                // Converting the width first makes the product a size_t, so a large size from an
                // altered header does not overflow int.
                EXPECT_EQ(r.image.pixels.size(), std::size_t(r.image.width) * r.image.height * 3)
                    << file << what;
            } else {
                EXPECT_TRUE(r.image.pixels.empty()) << file << what;
            }
        };
        // The cuts run from no bytes at all to all but the last one.
        for (std::size_t n = 0; n < original.size(); ++n) {
            check(Bytes(original.begin(), original.begin() + std::ptrdiff_t(n)),
                  " cut at " + std::to_string(n));
            Bytes flipped = original;
            // XOR with a nonzero value changes the byte whatever it held.
            flipped[n] ^= 0xA5;
            check(flipped, " flipped at " + std::to_string(n));
        }
        // The sweep takes either answer for a cut, but a picture short of only its last byte must
        // be refused.
        EXPECT_FALSE(ImageDecoder::Decode(Bytes(original.begin(), original.end() - 1)).Ok())
            << file << " minus 1";
    }
}

}  // namespace
}  // namespace sky
