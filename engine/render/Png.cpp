/*
 * Converts between RGBA bitmaps and PNG bytes in memory with libpng, and saves such bytes to a
 * file. The public functions own the buffers and the libpng structs, while encodeInto and
 * decodeInto make the coding calls that may fail. A failure goes from onError through a longjmp to
 * a false return, after which the caller frees the structs and builds the message from ErrorState.
 * Captions are read back by walking the chunks directly, without libpng.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/io/Resources.h"

namespace engine {

namespace {

struct ErrorState {
    std::string message;
};

// Keeps the message before jumping, since the jump itself tells the caller nothing about the
// cause. libpng requires an error handler not to return, hence the longjmp to the setjmp in
// encodeInto or decodeInto.
void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    if (state) state->message = message ? message : "unknown libpng error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

}  // namespace

namespace {

// The libpng calls live in functions without C++ locals: an error longjmps out of them.
bool encodeInto(png_structp png, png_infop info, const Bitmap* image, std::vector<uint8_t>* out,
                const std::string* caption) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(
        png, out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_text text{};
    if (!caption->empty()) {
        // Left uncompressed because Png::caption reads the text straight from the chunk and skips
        // compressed ones.
        text.compression = PNG_ITXT_COMPRESSION_NONE;
        text.key = const_cast<png_charp>("Description");
        text.text = const_cast<png_charp>(caption->c_str());
        text.itxt_length = caption->size();
        png_set_text(png, info, &text, 1);
    }
    // Writes the header and the chunks set so far, so the caption has to be in `info` before this.
    png_write_info(png, info);
    for (int y = 0; y < image->height; ++y)
        png_write_row(png, image->rgba.data() + static_cast<size_t>(y) * image->width * 4);
    png_write_end(png, nullptr);
    return true;
}

bool decodeInto(png_structp png, png_infop info, ReadCursor* cursor, Bitmap* result,
                std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, cursor, [](png_structp p, png_bytep data, png_size_t length) {
        auto* c = static_cast<ReadCursor*>(png_get_io_ptr(p));
        // libpng expects the full length or an error, so a short file jumps out before the copy
        // and `at` stays at the end of the last complete read.
        if (c->at + length > c->bytes->size()) png_error(p, "file ends early");
        std::memcpy(data, c->bytes->data() + c->at, length);
        c->at += length;
    });
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before the pixel buffer is sized: at the limit it takes 16384 * 16384 * 4 bytes,
    // which is 1 GiB.
    if (w > 16384 || h > 16384) png_error(png, "image larger than 16384 pixels a side");
    // These steps bring palette, grey, 16-bit and alpha-less files to the same 8-bit RGBA, where
    // missing alpha becomes 0xff. The buffer below counts on exactly 4 bytes a pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    result->width = static_cast<int>(w);
    result->height = static_cast<int>(h);
    result->rgba.resize(static_cast<size_t>(w) * h * 4);
    rows->resize(h);
    // Row pointers aim into rgba, so it must keep its size from here on. The rows are handed over
    // together because interlaced images are filled in several passes.
    for (png_uint_32 y = 0; y < h; ++y)
        (*rows)[y] = result->rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> Png::encode(const Bitmap& image, std::string* error,
                                 const std::string& caption) {
    std::vector<uint8_t> out;
    // The size must match exactly, as encodeInto finds its rows by width and height alone: 2x3
    // pixels need 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        setError(error, "PNG: bitmap of " + std::to_string(image.width) + "x" +
                            std::to_string(image.height) + " with " +
                            std::to_string(image.rgba.size()) + " bytes of pixels");
        return {};
    }
    ErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        setError(error, "PNG: out of memory");
        return {};
    }
    bool ok = encodeInto(png, info, &image, &out, &caption);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        setError(error, "PNG: " + state.message);
        return {};
    }
    return out;
}

bool Png::decode(const std::vector<uint8_t>& bytes, Bitmap& out, std::string* error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        setError(error, "PNG: not a PNG file (bad signature)");
        return false;
    }
    ErrorState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        setError(error, "PNG: out of memory");
        return false;
    }
    // Starts at 0 although the signature was checked above, since libpng reads those 8 bytes
    // itself.
    ReadCursor cursor{&bytes, 0};
    Bitmap result;
    std::vector<png_bytep> rows;
    bool ok = decodeInto(png, info, &cursor, &result, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        // A file that ends right after its header chunk reports byte 33: 8 for the signature and
        // 25 for IHDR.
        setError(error, "PNG: " + state.message + " (at byte " + std::to_string(cursor.at) + ")");
        return false;
    }
    // `out` changes only on success; a failed decode leaves the caller's bitmap as it was.
    out = std::move(result);
    return true;
}

bool Png::write(const std::string& path, const Bitmap& image, std::string* error,
                const std::string& caption) {
    std::string why;
    std::vector<uint8_t> bytes = encode(image, &why, caption);
    if (bytes.empty()) {
        setError(error, path + ": " + why);
        return false;
    }
    try {
        Resources::writeBytes(path, bytes);
    } catch (const FileError& e) {
        setError(error, e.what());
        return false;
    }
    return true;
}

std::string Png::caption(const std::vector<uint8_t>& bytes) {
    // Chunks after the 8-byte signature: length, type, data, CRC.
    size_t at = 8;
    // A chunk takes 12 bytes besides its data, so at least those must still fit. IHDR with its 13
    // bytes of data moves `at` from 8 to 33.
    while (at + 12 <= bytes.size()) {
        const size_t length = size_t{bytes[at]} << 24 | size_t{bytes[at + 1]} << 16 |
                              size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (at + 12 + length > bytes.size()) break;
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (type == "iTXt") {
            // keyword NUL, compression flag, method, language NUL, translated keyword NUL, text
            std::string data(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
            // With "Description" and both language fields empty, k is 11, the flag is at 12, the
            // method at 13, the two closing NULs at 14 and 15, and the caption starts at 16.
            size_t k = data.find('\0');
            if (k != std::string::npos && data.compare(0, k, "Description") == 0 &&
                k + 3 <= data.size() && data[k + 1] == 0) {
                size_t language = data.find('\0', k + 3);
                size_t translated =
                    language == std::string::npos ? language : data.find('\0', language + 1);
                if (translated != std::string::npos) return data.substr(translated + 1);
            }
        }
        at += 12 + length;
    }
    return "";
}

}  // namespace engine
