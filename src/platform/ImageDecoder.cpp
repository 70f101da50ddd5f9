/*
 * Turns PNG or JPEG bytes into tightly packed 8-bit pixels, or reads just the size, under the
 * caller's limits. Run picks the decoder from the leading bytes, and each decoder keeps its whole
 * state in a context struct that the library's callbacks reach through a user pointer. Errors
 * inside libpng or libjpeg jump back to the setjmp in PngDecodeInto or JpegDecodeInto, which
 * return false; the calling function then frees the library's state on success and failure alike.
 * Sizes are checked right after the header, before pixel memory is allocated.
 */
#include "platform/ImageDecoder.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sky {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};
// A progressive JPEG can ask for thousands of scans over the same pixels, a cheap way to burn a
// worker for minutes; real pictures use about ten.
constexpr int kMaxJpegScans = 100;

// The length is compared first, so input shorter than the signature is never read past its end.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// ---- PNG ----
// Everything the decoder touches lives here, not in locals of the function that calls setjmp, so a
// longjmp out of libpng skips no destructor and reads no clobbered register.
struct PngContext {
    // A view, not a copy: the caller's bytes must stay alive until decoding ends.
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    ImageLimits limits;
    bool headerOnly = false;  // stop once the size is known and checked
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    RgbImage image;
    std::vector<png_bytep> rows;
};

// libpng requires its error handler not to return, hence the jump. An error already stored is
// kept, so the first cause is the one reported.
[[noreturn]] void PngFail(png_structp png, png_const_charp message) {
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    if (ctx->error.empty()) ctx->error.assign("bad PNG: ").append(message);
    png_longjmp(png, 1);
}

// Warnings do not stop a PNG decode, unlike the corrupt-data warnings of the JPEG side.
void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    // pos never passes the size, so the subtraction cannot wrap. With 100 bytes and pos at 90, a
    // request for 20 fails because only 10 remain.
    if (ctx->bytes.size() - ctx->pos < count) png_error(png, "data ends early");
    std::memcpy(out, ctx->bytes.data() + ctx->pos, count);
    ctx->pos += count;
}

// Asks libpng for 8-bit RGB whatever the file holds, with an alpha channel when the file has any
// transparency (an alpha channel or a transparent colour).
void PngRequestRgb8(png_structp png, png_infop info) {
    // This is the file's own colour type, read before any conversion is requested. A 4-bit grey
    // image with a transparent colour is widened to 8 bits, gains alpha, then becomes RGB: 4
    // channels.
    int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Lets png_read_image run all the passes of an interlaced file.
    png_set_interlace_handling(png);
    // Applies the requests to info; only after this do the channel count and row size describe the
    // converted output.
    png_read_update_info(png, info);
}

bool PngDecodeInto(PngContext& ctx) {
    // Any libpng error in the calls below resumes here with a nonzero value. This function must
    // still be running when that happens, so the setjmp cannot move into a helper.
    if (setjmp(png_jmpbuf(ctx.png))) return false;
    png_set_read_fn(ctx.png, &ctx, PngReadBytes);
    png_read_info(ctx.png, ctx.info);
    // Success leaves error empty, which later lets PngFail store its own message.
    ctx.error = ImageDecoder::CheckSize(png_get_image_width(ctx.png, ctx.info),
                                        png_get_image_height(ctx.png, ctx.info), ctx.limits);
    if (!ctx.error.empty()) return false;
    ctx.image.width = static_cast<int>(png_get_image_width(ctx.png, ctx.info));
    ctx.image.height = static_cast<int>(png_get_image_height(ctx.png, ctx.info));
    // Must agree with what PngRequestRgb8 produces, since a header-only read reports this count
    // without converting anything. A palette image with transparency counts as 4 channels.
    const bool alpha = (png_get_color_type(ctx.png, ctx.info) & PNG_COLOR_MASK_ALPHA) ||
                       png_get_valid(ctx.png, ctx.info, PNG_INFO_tRNS);
    ctx.image.channels = alpha ? 4 : 3;
    if (ctx.headerOnly) return true;
    PngRequestRgb8(ctx.png, ctx.info);
    if (png_get_channels(ctx.png, ctx.info) != ctx.image.channels)
        png_error(ctx.png, "unexpected pixel layout");
    std::size_t stride =
        static_cast<std::size_t>(ctx.image.width) * static_cast<std::size_t>(ctx.image.channels);
    // libpng writes whole rows through bare pointers, so its row size has to equal the buffer's
    // stride. At 100 pixels wide with alpha that is 400 bytes, and 50 rows take 20000.
    if (png_get_rowbytes(ctx.png, ctx.info) != stride) png_error(ctx.png, "unexpected pixel layout");
    ctx.image.pixels.resize(stride * static_cast<std::size_t>(ctx.image.height));
    ctx.rows.resize(static_cast<std::size_t>(ctx.image.height));
    // These pointers aim into pixels, which must not be resized until reading is over.
    for (std::size_t y = 0; y < ctx.rows.size(); ++y) ctx.rows[y] = ctx.image.pixels.data() + y * stride;
    png_read_image(ctx.png, ctx.rows.data());
    // Reads on to the end of the file, so data cut off after the last row still fails.
    png_read_end(ctx.png, nullptr);
    return true;
}

ImageDecodeResult DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits, bool headerOnly) {
    PngContext ctx{.bytes = bytes, .limits = limits, .headerOnly = headerOnly};
    ctx.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, PngFail, PngIgnoreWarning);
    if (ctx.png) ctx.info = png_create_info_struct(ctx.png);
    bool ok = false;
    if (ctx.info) {
        // libpng refuses an oversized header itself too, before it inflates anything.
        png_set_user_limits(ctx.png, static_cast<png_uint_32>(std::max(1, limits.maxWidth)),
                            static_cast<png_uint_32>(std::max(1, limits.maxHeight)));
        ok = PngDecodeInto(ctx);
    } else {
        ctx.error = "bad PNG: out of memory";
    }
    // Runs after success and failure alike; a null argument stands for a struct that was not
    // created.
    png_destroy_read_struct(ctx.png ? &ctx.png : nullptr, ctx.info ? &ctx.info : nullptr, nullptr);
    if (!ok) return {{}, ctx.error.empty() ? "bad PNG" : ctx.error};
    return {std::move(ctx.image), {}};
}

// ---- JPEG ----
struct JpegContext {
    // Starts zeroed; the error manager and client_data are filled in before libjpeg creates the
    // rest.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errorManager{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    std::span<const std::uint8_t> bytes;
    ImageLimits limits;
    bool headerOnly = false;  // stop once the size is known and checked
    std::string error;
    RgbImage image;
};

JpegContext& JpegOf(j_common_ptr cinfo) {
    return *static_cast<JpegContext*>(cinfo->client_data);
}

// Shared exit for libjpeg's errors and for the checks made here. It jumps to JpegDecodeInto, so it
// may only be called while that function is running.
[[noreturn]] void JpegAbort(j_common_ptr cinfo, const char* message) {
    JpegContext& ctx = JpegOf(cinfo);
    if (ctx.error.empty()) ctx.error.assign("bad JPEG: ").append(message);
    std::longjmp(ctx.jump, 1);
}

// Replaces libjpeg's default error_exit, which would end the process.
[[noreturn]] void JpegFail(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    JpegAbort(cinfo, message);
}

// Level -1 is libjpeg's "corrupt data" warning (after which it would invent grey pixels): treat it
// as the error it is. Trace messages (level >= 0) are dropped.
void JpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) JpegFail(cinfo);
}

// The default handler prints to stderr; messages are returned in the result instead.
void JpegSilent(j_common_ptr) {}

// libjpeg calls this repeatedly as it works, so the limit takes effect in the middle of a decode:
// scan 100 passes, scan 101 aborts.
void JpegProgress(j_common_ptr cinfo) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxJpegScans) JpegAbort(cinfo, "too many scans");
}

bool JpegDecodeInto(JpegContext& ctx) {
    // JpegAbort lands here. As with PNG, everything that outlives the jump sits in ctx.
    if (setjmp(ctx.jump)) return false;
    jpeg_create_decompress(&ctx.cinfo);
    // Has to follow creation, which clears the struct except for err and client_data.
    ctx.cinfo.progress = &ctx.progress;
    jpeg_mem_src(&ctx.cinfo, ctx.bytes.data(), static_cast<unsigned long>(ctx.bytes.size()));
    // TRUE makes a stream holding only tables, with no image, an error.
    jpeg_read_header(&ctx.cinfo, TRUE);
    ctx.error = ImageDecoder::CheckSize(ctx.cinfo.image_width, ctx.cinfo.image_height, ctx.limits);
    if (!ctx.error.empty()) return false;
    // Neither JPEG path sets channels, so both report the default of RgbImage.
    if (ctx.headerOnly) {
        ctx.image.width = static_cast<int>(ctx.cinfo.image_width);
        ctx.image.height = static_cast<int>(ctx.cinfo.image_height);
        return true;
    }
    // Grey and YCbCr sources are converted by libjpeg; a CMYK source has no such conversion and
    // ends in an error.
    ctx.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&ctx.cinfo);
    // The stride below assumes 3 bytes a pixel.
    if (ctx.cinfo.output_components != 3) JpegAbort(reinterpret_cast<j_common_ptr>(&ctx.cinfo), "not RGB");
    ctx.image.width = static_cast<int>(ctx.cinfo.output_width);
    ctx.image.height = static_cast<int>(ctx.cinfo.output_height);
    std::size_t stride = static_cast<std::size_t>(ctx.image.width) * 3;
    ctx.image.pixels.resize(stride * static_cast<std::size_t>(ctx.image.height));
    // Each read advances output_scanline, which ends the loop and places the next row: at 10
    // pixels wide, row 2 starts at byte 60.
    while (ctx.cinfo.output_scanline < ctx.cinfo.output_height) {
        JSAMPROW row = ctx.image.pixels.data() + ctx.cinfo.output_scanline * stride;
        jpeg_read_scanlines(&ctx.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&ctx.cinfo);
    return true;
}

ImageDecodeResult DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                             bool headerOnly) {
    JpegContext ctx;
    ctx.bytes = bytes;
    ctx.limits = limits;
    ctx.headerOnly = headerOnly;
    // Set before creation, because creation itself can report an error. jpeg_std_error fills in
    // every default handler, so the replacements below must come after it.
    ctx.cinfo.err = jpeg_std_error(&ctx.errorManager);
    ctx.cinfo.client_data = &ctx;  // kept by jpeg_create_decompress, needed if it fails
    ctx.errorManager.error_exit = JpegFail;
    ctx.errorManager.emit_message = JpegMessage;
    ctx.errorManager.output_message = JpegSilent;
    ctx.progress.progress_monitor = JpegProgress;
    bool ok = JpegDecodeInto(ctx);
    jpeg_destroy_decompress(&ctx.cinfo);
    if (!ok) return {{}, ctx.error.empty() ? "bad JPEG" : ctx.error};
    return {std::move(ctx.image), {}};
}

// The format comes from the content alone; a file name or declared type plays no part.
ImageDecodeResult Run(std::span<const std::uint8_t> bytes, const ImageLimits& limits, bool headerOnly) {
    switch (ImageDecoder::Sniff(bytes)) {
        case ImageFormat::Png:
            return DecodePng(bytes, limits, headerOnly);
        case ImageFormat::Jpeg:
            return DecodeJpeg(bytes, limits, headerOnly);
        case ImageFormat::Unknown:
            break;
    }
    return {{}, "not a PNG or JPEG image"};
}

}  // namespace

ImageFormat ImageDecoder::Sniff(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, kPngSignature)) return ImageFormat::Png;
    if (StartsWith(bytes, kJpegSignature)) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

ImageDecodeResult ImageDecoder::Decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    return Run(bytes, limits, false);
}

// Goes through the same header checks as Decode, so an image over the limits gives an error here
// too, with the size fields of an empty RgbImage.
ImageSize ImageDecoder::ReadSize(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    ImageDecodeResult header = Run(bytes, limits, true);
    return {header.image.width, header.image.height, header.image.channels, std::move(header.error)};
}

// Returns an empty string when the size is acceptable. The product is formed only once both sides
// are within their limits, and in 64 bits. With limits of 4096x4096 and 1000000 pixels, 2000x600
// is refused: each side fits, but the area is 1200000.
std::string ImageDecoder::CheckSize(std::int64_t width, std::int64_t height, const ImageLimits& limits) {
    if (width <= 0 || height <= 0) return "image has no pixels";
    if (width > limits.maxWidth || height > limits.maxHeight || width * height > limits.maxPixels) {
        return "image of " + std::to_string(width) + "x" + std::to_string(height) + " exceeds the limit of " +
               std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + ", " +
               std::to_string(limits.maxPixels) + " pixels";
    }
    return {};
}

}  // namespace sky
