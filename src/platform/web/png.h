// The part of libpng's writing interface that the PNG writer uses, for the WebAssembly build,
// which has no libpng: 8-bit paletted images without interlace, each row with filter type 0,
// the image data in stored (uncompressed) deflate blocks of a zlib stream. A reader sees the
// same image as from libpng; only the compression differs.
#pragma once

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using png_byte = std::uint8_t;
using png_bytep = png_byte*;
using png_size_t = std::size_t;
using png_uint_32 = std::uint32_t;
using png_const_charp = const char*;
using png_voidp = void*;

struct png_color {
    png_byte red = 0;
    png_byte green = 0;
    png_byte blue = 0;
};

// Declared ahead of its definition because the callback types below take a png_structp.
struct png_struct_def;
using png_structp = png_struct_def*;
using png_error_ptr = void (*)(png_structp, png_const_charp);
using png_rw_ptr = void (*)(png_structp, png_bytep, png_size_t);
using png_flush_ptr = void (*)(png_structp);

struct png_info_def {};
using png_infop = png_info_def*;

#define PNG_LIBPNG_VER_STRING "stored"
#define PNG_COLOR_TYPE_PALETTE 3
#define PNG_INTERLACE_NONE 0
#define PNG_COMPRESSION_TYPE_DEFAULT 0
#define PNG_FILTER_TYPE_DEFAULT 0

// The state of one image from png_create_write_struct to png_destroy_write_struct. The size must
// be set before png_write_info and png_write_row, which both read it.
struct png_struct_def {
    void* errorPtr = nullptr;
    png_error_ptr onError = nullptr;
    // Filled by the caller's setjmp through png_jmpbuf; this must happen before the first call
    // that can fail, because Fail jumps here.
    std::jmp_buf jump{};
    std::FILE* file = nullptr;
    void* ioPtr = nullptr;      // png_set_write_fn: the writer's sink
    png_rw_ptr write = nullptr; // and its write function (else the file is written)
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> palette;
    // The whole image stays in memory until png_write_end: 640 x 350 pixels take 350 * 641 =
    // 224350 bytes.
    std::vector<png_byte> raw; // filter byte + row, for every row written
};

namespace kv_png_stored {

// CRC-32 as PNG chunks need it, one bit at a time. The complement on entry and exit lets a caller
// start with 0 or pass an earlier result to continue over more data.
inline std::uint32_t Crc(const png_byte* data, std::size_t size, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - 1 wraps to all ones and 0 - 0 stays 0, so the polynomial is applied just when
            // the bit shifted out is 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Appends the most significant byte first, as PNG wants its numbers: 0x01020304 becomes 1, 2, 3,
// 4.
inline void Put32(std::vector<png_byte>* out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<png_byte>((value >> shift) & 0xFFu));
    }
}

// Does not come back to its caller, so the code after a call needs no error path.
inline void Fail(png_structp png, png_const_charp message) {
    png->onError(png, message);
    std::longjmp(png->jump, 1); // an error handler that returns is not allowed to
}

inline void Write(png_structp png, const std::vector<png_byte>& bytes) {
    if (png->write != nullptr) {
        // The write function takes a pointer to non-const bytes, so it gets a copy. It returns
        // nothing and has to report a failure through png_error.
        std::vector<png_byte> copy = bytes;
        png->write(png, copy.data(), copy.size());
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), png->file) != bytes.size()) {
        Fail(png, "write error");
    }
}

// The length counts the data alone, while the CRC covers type and data but not the length, hence
// the offset of 4. An IEND chunk without data is 4 + 4 + 4 = 12 bytes.
inline void Chunk(png_structp png, const char* type, const std::vector<png_byte>& data) {
    std::vector<png_byte> chunk;
    Put32(&chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    Put32(&chunk, Crc(chunk.data() + 4, chunk.size() - 4, 0));
    Write(png, chunk);
}

} // namespace kv_png_stored

inline png_structp png_create_write_struct(png_const_charp, png_voidp errorPtr,
                                           png_error_ptr onError, png_error_ptr) {
    auto* png = new png_struct_def;
    png->errorPtr = errorPtr;
    png->onError = onError;
    return png;
}

inline png_infop png_create_info_struct(png_structp) {
    return new png_info_def;
}

// Frees both objects and clears the caller's pointers. info may be null; png must point to a
// pointer.
inline void png_destroy_write_struct(png_structp* png, png_infop* info) {
    if (info != nullptr) {
        delete *info;
        *info = nullptr;
    }
    delete *png;
    *png = nullptr;
}

// A macro, because setjmp must run in the caller's own function, which has to be still active when
// the jump comes.
#define png_jmpbuf(png) ((png)->jump)

inline void png_longjmp(png_structp png, int value) {
    std::longjmp(png->jump, value);
}

inline png_voidp png_get_error_ptr(png_structp png) {
    return png->errorPtr;
}

inline void png_init_io(png_structp png, std::FILE* file) {
    png->file = file;
}

inline void png_set_write_fn(png_structp png, png_voidp ioPtr, png_rw_ptr write, png_flush_ptr) {
    png->ioPtr = ioPtr;
    png->write = write;
}

inline png_voidp png_get_io_ptr(png_structp png) {
    return png->ioPtr;
}

inline void png_error(png_structp png, png_const_charp message) {
    kv_png_stored::Fail(png, message);
}

// Keeps only the size; the other settings are ignored, since png_write_info writes fixed ones.
inline void png_set_IHDR(png_structp png, png_infop, png_uint_32 width, png_uint_32 height, int,
                         int, int, int, int) {
    png->width = width;
    png->height = height;
}

// Appends to the palette, so one call per image gives the complete table.
inline void png_set_PLTE(png_structp png, png_infop, const png_color* palette, int count) {
    for (int i = 0; i < count; ++i) {
        png->palette.push_back(palette[i].red);
        png->palette.push_back(palette[i].green);
        png->palette.push_back(palette[i].blue);
    }
}

// Signature, IHDR and PLTE must come in this order and before the image data.
inline void png_write_info(png_structp png, png_infop) {
    static constexpr png_byte Signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    kv_png_stored::Write(png, std::vector<png_byte>(Signature, Signature + 8));
    std::vector<png_byte> header;
    kv_png_stored::Put32(&header, png->width);
    kv_png_stored::Put32(&header, png->height);
    // 8 bits per palette index, then compression, filter and interlace method 0; with width and
    // height this makes the 13 bytes of an IHDR.
    header.insert(header.end(), {8, PNG_COLOR_TYPE_PALETTE, 0, 0, 0});
    kv_png_stored::Chunk(png, "IHDR", header);
    kv_png_stored::Chunk(png, "PLTE", png->palette);
}

// One byte per pixel, so row must hold width bytes. They are copied, and the caller may reuse its
// buffer.
inline void png_write_row(png_structp png, const png_byte* row) {
    png->raw.push_back(0);
    png->raw.insert(png->raw.end(), row, row + png->width);
}

// The zlib stream: header 78 01, stored blocks of at most 65535 bytes, Adler-32 of the data.
inline void png_write_end(png_structp png, png_infop) {
    const std::vector<png_byte>& raw = png->raw;
    std::vector<png_byte> data = {0x78, 0x01};
    std::size_t at = 0;
    // Runs at least once, so that even an image without rows gets a final block. 70000 bytes give
    // one block of 65535 with flag 0 and one of 4465 with flag 1.
    do {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + size == raw.size();
        data.push_back(last ? 1 : 0);
        // Deflate stores the length low byte first, unlike Put32, followed by its complement as a
        // check.
        data.push_back(static_cast<png_byte>(size & 0xFFu));
        data.push_back(static_cast<png_byte>(size >> 8));
        data.push_back(static_cast<png_byte>(~size & 0xFFu));
        data.push_back(static_cast<png_byte>((~size >> 8) & 0xFFu));
        data.insert(data.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < raw.size());
    // Adler-32 runs over the uncompressed rows, not the blocks. The remainder at each step keeps
    // both sums below 65521, so each fits its 16 bits of the result.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const png_byte byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    kv_png_stored::Put32(&data, (b << 16) | a);
    kv_png_stored::Chunk(png, "IDAT", data);
    kv_png_stored::Chunk(png, "IEND", {});
}
