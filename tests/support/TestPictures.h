// Small picture files written byte by byte for the decoder tests: PNG (zlib only), baseline and
// progressive JPEG (a plain DCT encoder), BMP and TGA. They are independent of the decoders'
// libraries, so a test compares the layer against the file formats, not a library against itself.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace testpics {

using Bytes = std::vector<uint8_t>;

// The largest single allocation made while a watch is on, where the sanitizer runtime can tell
// (an address-sanitizer build); Available() is false elsewhere.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t),
    void (*free_hook)(const volatile void*)) __attribute__((weak));

// Only the size of each allocation is recorded, and the free hook does nothing, so the watch
// reports the largest single request rather than how much memory is held at once.
class AllocationWatch {
public:
    static bool Available() {
        // A weak declaration has a null address when the sanitizer runtime doesn't provide the
        // function, so the call is skipped. The static is set on the first call only, so the hooks
        // are installed at most once per process, and a nonzero result from the runtime counts as
        // installed.
        static bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        return installed;
    }
    // Start resets the maximum before turning the watch on, so allocations made between an earlier
    // Stop and this Start never count. Nothing is recorded unless Available() returned true first.
    static void Start() {
        Largest() = 0;
        On() = true;
    }
    static size_t Stop() {
        On() = false;
        return Largest();
    }

private:
    // Function-local statics give the hooks and the Start/Stop calls one shared instance,
    // whichever thread the hook runs on.
    static std::atomic<bool>& On() {
        static std::atomic<bool> on{false};
        return on;
    }
    static std::atomic<size_t>& Largest() {
        static std::atomic<size_t> largest{0};
        return largest;
    }
    // The compare-exchange loop raises the maximum without losing a concurrent larger value. On
    // failure, seen is reloaded with the current maximum, and the loop ends once size is no larger
    // or the store succeeds, so Largest only ever grows while the watch is on.
    static void OnMalloc(const volatile void*, size_t size) {
        if (!On()) return;
        size_t seen = Largest();
        while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void OnFree(const volatile void*) {}
};

// Each writer keeps only the low bits it needs: Put8 keeps the low byte, and the wider forms split
// the value into big-endian (PNG, JPEG) or little-endian (BMP, TGA) byte order.
inline void Put8(Bytes& b, unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
inline void PutBe16(Bytes& b, unsigned v) { Put8(b, v >> 8); Put8(b, v); }
inline void PutBe32(Bytes& b, uint32_t v) { PutBe16(b, v >> 16); PutBe16(b, v & 0xFFFF); }
inline void PutLe16(Bytes& b, unsigned v) { Put8(b, v); Put8(b, v >> 8); }
inline void PutLe32(Bytes& b, uint32_t v) { PutLe16(b, v & 0xFFFF); PutLe16(b, v >> 16); }

// ---------------------------------------------------------------- PNG

struct PngPlan {
    int width = 1, height = 1;
    int bitDepth = 8;
    // The number of samples per pixel follows from this value through PngChannels, and bitDepth
    // must be one the type allows.
    int colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    bool interlaced = false;
    // Sample c of pixel (x, y), already in the bit depth's range (a palette index for type 3).
    std::function<unsigned(int x, int y, int c)> sample;
    Bytes palette;       // PLTE contents (RGB triples)
    Bytes transparency;  // tRNS contents, written when not empty
};

inline int PngChannels(int colorType) {
    switch (colorType) {
        case 0: case 3: return 1;
        case 2: return 3;
        case 4: return 2;
        default: return 4;
    }
}

// The length field counts only the data, while the CRC covers the four type bytes and the data,
// which is why the two are joined in body before the CRC is taken.
inline void PutPngChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

inline int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties go to a, then b, in the order the PNG Paeth predictor requires.
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Appends the filtered rows of a (sub)image whose pixel (i, j) is picture pixel
// (x0 + i*dx, y0 + j*dy); the filter type cycles through all five row by row.
inline void PutPngRows(const PngPlan& s, Bytes& raw, int x0, int y0, int dx, int dy) {
    int channels = PngChannels(s.colorType);
    // The number of columns is rounded up: for width 10 in the pass with x0 = 4 and dx = 8, (10 -
    // 4 + 7) / 8 = 1, so only column 4 is written. A pass with no pixels adds no bytes at all, not
    // even a filter byte.
    int cols = s.width > x0 ? (s.width - x0 + dx - 1) / dx : 0;
    int rows = s.height > y0 ? (s.height - y0 + dy - 1) / dy : 0;
    if (cols == 0 || rows == 0) return;
    int bitsPerPixel = channels * s.bitDepth;
    // A row is packed to whole bytes: 5 pixels of 2-bit grey take 10 bits, so 2 bytes.
    size_t rowBytes = (static_cast<size_t>(cols) * bitsPerPixel + 7) / 8;
    // bpp is the distance in bytes to the left neighbour that the filters use. It is rounded up to
    // at least 1, so sub-byte depths compare with the previous byte.
    int bpp = (bitsPerPixel + 7) / 8;
    Bytes previous(rowBytes, 0);
    for (int j = 0; j < rows; ++j) {
        Bytes row(rowBytes, 0);
        size_t bit = 0;
        for (int i = 0; i < cols; ++i) {
            for (int c = 0; c < channels; ++c) {
                unsigned v = s.sample(x0 + i * dx, y0 + j * dy, c);
                if (s.bitDepth == 16) {
                    row[bit / 8] = static_cast<uint8_t>(v >> 8);
                    row[bit / 8 + 1] = static_cast<uint8_t>(v);
                } else if (s.bitDepth == 8) {
                    row[bit / 8] = static_cast<uint8_t>(v);
                } else {
                    // Samples below 8 bits fill a byte from the high bits down: at depth 2 the
                    // third sample starts at bit 4, so its shift is 8 - 2 - 4 = 2.
                    int shift = 8 - s.bitDepth - static_cast<int>(bit % 8);
                    row[bit / 8] |= static_cast<uint8_t>(v << shift);
                }
                bit += s.bitDepth;
            }
        }
        // The filter type restarts at 0 in each interlace pass, because j counts rows within the
        // pass. Every pass with five or more rows therefore uses all five filter types.
        int filter = j % 5;
        raw.push_back(static_cast<uint8_t>(filter));
        for (size_t k = 0; k < rowBytes; ++k) {
            // The predictors read the unfiltered bytes of this row and of the previous one. Bytes
            // left of the row start and the row above the first row count as zero.
            int a = k >= static_cast<size_t>(bpp) ? row[k - bpp] : 0;
            int b = previous[k];
            int c = k >= static_cast<size_t>(bpp) ? previous[k - bpp] : 0;
            int predicted = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b
                          : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
            raw.push_back(static_cast<uint8_t>(row[k] - predicted));
        }
        previous = row;
    }
}

inline Bytes MakePng(const PngPlan& s) {
    Bytes raw;
    if (s.interlaced) {
        // These are the seven Adam7 passes, each given as its starting column, starting row,
        // column step and row step.
        static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) PutPngRows(s, raw, p[0], p[1], p[2], p[3]);
    } else {
        PutPngRows(s, raw, 0, 0, 1, 1);
    }
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBe32(header, s.width);
    PutBe32(header, s.height);
    Put8(header, s.bitDepth);
    Put8(header, s.colorType);
    Put8(header, 0);
    Put8(header, 0);
    Put8(header, s.interlaced ? 1 : 0);
    PutPngChunk(out, "IHDR", header);
    if (!s.palette.empty()) PutPngChunk(out, "PLTE", s.palette);
    if (!s.transparency.empty()) PutPngChunk(out, "tRNS", s.transparency);
    // compressBound gives the worst-case output size. compress2 then shrinks packedSize to the
    // size of the zlib stream it actually wrote, which the resize keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    // Two IDAT chunks, as large files have them.
    size_t half = packed.size() / 2;
    // A decoder has to join the IDAT chunks back into one zlib stream, so this split checks that
    // it does.
    PutPngChunk(out, "IDAT", Bytes(packed.begin(), packed.begin() + half));
    PutPngChunk(out, "IDAT", Bytes(packed.begin() + half, packed.end()));
    PutPngChunk(out, "IEND", Bytes());
    return out;
}

// ---------------------------------------------------------------- JPEG

struct JpegPlan {
    int width = 8, height = 8;
    int components = 3;   // 1 grey, 3 YCbCr (4:4:4), 4 CMYK with an Adobe marker
    bool progressive = false;
    int quant = 1;        // every quantiser step
    // Component c of pixel (x, y), 0..255: grey, R/G/B (converted to YCbCr here), or the four
    // stored ink values.
    std::function<int(int x, int y, int c)> sample;
};

class JpegBitWriter {
public:
    explicit JpegBitWriter(Bytes& out) : out_(out) {}
    // Put writes the lowest count bits of bits, most significant bit first, and flushes each full
    // byte.
    void Put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc_ = static_cast<uint8_t>(acc_ << 1 | ((bits >> i) & 1));
            if (++n_ == 8) Flush8();
        }
    }
    // The last byte is padded with 1 bits, as JPEG requires. Each scan uses its own writer and
    // must end with Finish, because marker bytes go straight into out and would otherwise land in
    // the middle of a partial byte.
    void Finish() {
        while (n_ != 0) Put(1, 1);
    }

private:
    void Flush8() {
        out_.push_back(acc_);
        // A 0x00 byte follows every 0xFF in entropy-coded data, so a decoder doesn't read it as
        // the start of a marker.
        if (acc_ == 0xFF) out_.push_back(0);
        acc_ = 0;
        n_ = 0;
    }
    Bytes& out_;
    uint8_t acc_ = 0;
    int n_ = 0;
};

// The tables: all 12 DC categories with 4-bit codes, all 162 AC symbols with 8-bit codes.
inline Bytes JpegAcSymbols() {
    // The AC symbols are end-of-block (0x00), a run of 16 zeros (0xF0), and every zero run from 0
    // to 15 combined with every size from 1 to 10: 2 + 160 = 162 symbols.
    Bytes symbols = {0x00, 0xF0};
    for (int run = 0; run < 16; ++run)
        for (int size = 1; size <= 10; ++size) symbols.push_back(static_cast<uint8_t>(run << 4 | size));
    return symbols;
}

// The category is the bit length of |v|: 5 (binary 101) has category 3, and 0 has category 0.
inline int JpegCategory(int v) {
    int n = 0;
    for (v = std::abs(v); v; v >>= 1) ++n;
    return n;
}

inline void JpegPutValue(JpegBitWriter& w, int v, int category) {
    // A negative value is written as the ones' complement of its magnitude: -5 in category 3
    // becomes -5 + 8 - 1 = 2, which is 010.
    if (category) w.Put(static_cast<uint32_t>(v < 0 ? v + (1 << category) - 1 : v), category);
}

inline const int* JpegZigzag() {
    static int zigzag[64];
    static bool made = false;
    if (!made) {
        int i = 0;
        // s walks the anti-diagonals where r + c = s, and the direction alternates. This gives the
        // order 0, 1, 8, 16, 9, 2 and so on, and cells past the 8 x 8 block on the longer
        // diagonals are skipped.
        for (int s = 0; s < 15; ++s) {
            for (int k = 0; k <= s; ++k) {
                int r = (s % 2) ? k : s - k;
                int c = s - r;
                if (r < 8 && c < 8) zigzag[i++] = r * 8 + c;
            }
        }
        made = true;
    }
    return zigzag;
}

inline Bytes MakeJpeg(const JpegPlan& s) {
    const int nc = s.components;
    int bw = (s.width + 7) / 8, bh = (s.height + 7) / 8;
    // Quantised coefficients in zigzag order, per component and block.
    std::vector<std::vector<std::array<int, 64>>> coef(nc, std::vector<std::array<int, 64>>(bw * bh));
    const double pi = 3.14159265358979323846;
    const int* zz = JpegZigzag();
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            double level[4][8][8];
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    int px = std::min(bx * 8 + x, s.width - 1), py = std::min(by * 8 + y, s.height - 1);
                    double v[4];
                    for (int c = 0; c < nc; ++c) v[c] = s.sample(px, py, c);
                    // R, G and B become Y, Cb and Cr by the JFIF formulas. Grey and CMYK samples
                    // pass through unchanged.
                    if (nc == 3) {
                        double r = v[0], g = v[1], b = v[2];
                        v[0] = 0.299 * r + 0.587 * g + 0.114 * b;
                        v[1] = -0.168736 * r - 0.331264 * g + 0.5 * b + 128;
                        v[2] = 0.5 * r - 0.418688 * g - 0.081312 * b + 128;
                    }
                    for (int c = 0; c < nc; ++c) level[c][y][x] = v[c] - 128;
                }
            }
            for (int c = 0; c < nc; ++c) {
                for (int k = 0; k < 64; ++k) {
                    // zz[k] is the natural position row*8 + column, so u is the horizontal
                    // frequency and v the vertical one. The coefficients are stored in zigzag
                    // order, the order the scans emit them.
                    int u = zz[k] % 8, v = zz[k] / 8;
                    double sum = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            sum += level[c][y][x] * std::cos((2 * x + 1) * u * pi / 16) *
                                   std::cos((2 * y + 1) * v * pi / 16);
                    double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
                    // This is the forward DCT scaled by C(u)C(v)/4, divided by the single
                    // quantiser step and rounded to the nearest integer.
                    coef[c][by * bw + bx][k] = static_cast<int>(std::lround(sum * cu * cv / 4 / s.quant));
                }
            }
        }
    }

    Bytes out = {0xFF, 0xD8};
    if (nc == 4) {  // Adobe marker, transform 0: inks stored inverted, no colour transform
        Bytes adobe = {0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0};
        out.insert(out.end(), adobe.begin(), adobe.end());
    }
    // The quantisation table segment has length 67: 2 length bytes, 1 precision/id byte (8-bit,
    // table 0) and 64 steps. A step therefore has to fit in one byte.
    out.insert(out.end(), {0xFF, 0xDB, 0, 67, 0});
    for (int k = 0; k < 64; ++k) Put8(out, s.quant);
    out.insert(out.end(), {0xFF, static_cast<uint8_t>(s.progressive ? 0xC2 : 0xC0)});
    PutBe16(out, 8 + 3 * nc);
    Put8(out, 8);
    PutBe16(out, s.height);
    PutBe16(out, s.width);
    Put8(out, nc);
    // Each component has id c + 1, sampling factor 1x1 (so no subsampling) and quantisation table
    // 0. With 1x1 sampling, an interleaved MCU holds exactly one block of each component.
    for (int c = 0; c < nc; ++c) {
        Put8(out, c + 1);
        Put8(out, 0x11);
        Put8(out, 0);
    }
    Bytes ac = JpegAcSymbols();
    out.insert(out.end(), {0xFF, 0xC4});
    // Both Huffman tables share one segment: 2 length bytes, then for each table 1 class/id byte
    // and 16 counts, followed by 12 DC symbols and 162 AC symbols.
    PutBe16(out, 2 + 17 + 12 + 17 + static_cast<unsigned>(ac.size()));
    Put8(out, 0x00);
    // Twelve codes of length 4 get the canonical codes 0000 through 1011 in symbol order, so the
    // code for DC category v is v itself. That is how putDc can write cat directly.
    for (int len = 1; len <= 16; ++len) Put8(out, len == 4 ? 12 : 0);
    for (int v = 0; v < 12; ++v) Put8(out, v);
    Put8(out, 0x10);
    // All AC symbols use codes of length 8, so the canonical code of ac[i] is i. acCode maps each
    // symbol back to that code.
    for (int len = 1; len <= 16; ++len) Put8(out, len == 8 ? static_cast<unsigned>(ac.size()) : 0);
    out.insert(out.end(), ac.begin(), ac.end());
    int acCode[256] = {};
    for (size_t i = 0; i < ac.size(); ++i) acCode[ac[i]] = static_cast<int>(i);

    // The final byte sets successive approximation to 0, so each scan sends its coefficients at
    // full precision.
    auto putScanHeader = [&](int first, int count, int ss, int se) {
        out.insert(out.end(), {0xFF, 0xDA});
        PutBe16(out, 6 + 2 * count);
        Put8(out, count);
        for (int c = first; c < first + count; ++c) {
            Put8(out, c + 1);
            Put8(out, 0x00);
        }
        Put8(out, ss);
        Put8(out, se);
        Put8(out, 0);
    };
    auto putDc = [&](JpegBitWriter& w, int diff) {
        int cat = JpegCategory(diff);
        w.Put(static_cast<uint32_t>(cat), 4);
        JpegPutValue(w, diff, cat);
    };
    // Zero runs of 16 or more before a nonzero coefficient are sent as ZRL symbols, and trailing
    // zeros as a single end-of-block. The table only has sizes 1 to 10, so each AC value must
    // satisfy |v| <= 1023.
    auto putAc = [&](JpegBitWriter& w, const std::array<int, 64>& block) {
        int run = 0;
        for (int k = 1; k < 64; ++k) {
            if (block[k] == 0) {
                ++run;
                continue;
            }
            while (run >= 16) {
                w.Put(static_cast<uint32_t>(acCode[0xF0]), 8);
                run -= 16;
            }
            int cat = JpegCategory(block[k]);
            w.Put(static_cast<uint32_t>(acCode[run << 4 | cat]), 8);
            JpegPutValue(w, block[k], cat);
            run = 0;
        }
        if (run > 0) w.Put(static_cast<uint32_t>(acCode[0x00]), 8);
    };

    if (!s.progressive) {
        putScanHeader(0, nc, 0, 63);
        JpegBitWriter w(out);
        // Each component keeps its own DC predictor, starting at 0, and the DC value is sent as a
        // difference. The DC table covers categories up to 11, so a difference must fit within
        // ±2047.
        std::vector<int> predictor(nc, 0);
        for (int b = 0; b < bw * bh; ++b) {
            for (int c = 0; c < nc; ++c) {
                putDc(w, coef[c][b][0] - predictor[c]);
                predictor[c] = coef[c][b][0];
                putAc(w, coef[c][b]);
            }
        }
        w.Finish();
    } else {
        // The progressive layout is one interleaved DC scan, then one AC scan per component
        // covering coefficients 1 to 63, since AC scans may carry only a single component.
        putScanHeader(0, nc, 0, 0);
        {
            JpegBitWriter w(out);
            std::vector<int> predictor(nc, 0);
            for (int b = 0; b < bw * bh; ++b) {
                for (int c = 0; c < nc; ++c) {
                    putDc(w, coef[c][b][0] - predictor[c]);
                    predictor[c] = coef[c][b][0];
                }
            }
            w.Finish();
        }
        for (int c = 0; c < nc; ++c) {
            putScanHeader(c, 1, 1, 63);
            JpegBitWriter w(out);
            for (int b = 0; b < bw * bh; ++b) putAc(w, coef[c][b]);
            w.Finish();
        }
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// ---------------------------------------------------------------- BMP

// A 24-bit BMP with rows stored bottom-up; pixel (x, y) is rgb(x, y) as 0xRRGGBB.
inline Bytes MakeBmp24(int width, int height, const std::function<uint32_t(int, int)>& rgb) {
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 16.
    int rowBytes = (width * 3 + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    // The file size counts the 14-byte file header, the 40-byte info header and the padded rows.
    // The pixel data starts at offset 54.
    PutLe32(out, 54 + rowBytes * height);
    PutLe32(out, 0);
    PutLe32(out, 54);
    PutLe32(out, 40);
    PutLe32(out, static_cast<uint32_t>(width));
    PutLe32(out, static_cast<uint32_t>(height));
    PutLe16(out, 1);
    PutLe16(out, 24);
    // These are the remaining six info fields (compression 0 for uncompressed, image size,
    // resolutions and palette counts), all zero.
    for (int i = 0; i < 6; ++i) PutLe32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            uint32_t c = rgb(x, y);
            Put8(out, c & 255);
            Put8(out, c >> 8 & 255);
            Put8(out, c >> 16 & 255);
        }
        // Pixels are written blue, green, red, then the row is padded with zeros up to rowBytes.
        for (int k = width * 3; k < rowBytes; ++k) Put8(out, 0);
    }
    return out;
}

// A 32-bit BMP with a version-4 header (masks for B, G, R, A), rows stored top-down;
// pixel (x, y) is argb(x, y).
inline Bytes MakeBmp32TopDown(int width, int height, const std::function<uint32_t(int, int)>& argb) {
    Bytes out = {'B', 'M'};
    PutLe32(out, 14 + 108 + width * height * 4);
    PutLe32(out, 0);
    PutLe32(out, 14 + 108);
    PutLe32(out, 108);
    PutLe32(out, static_cast<uint32_t>(width));
    // A negative height marks rows stored top-down, and the cast keeps its two's-complement bits.
    PutLe32(out, static_cast<uint32_t>(-height));
    PutLe16(out, 1);
    PutLe16(out, 32);
    PutLe32(out, 3);  // bit fields
    for (int i = 0; i < 5; ++i) PutLe32(out, 0);
    PutLe32(out, 0x00FF0000);
    PutLe32(out, 0x0000FF00);
    PutLe32(out, 0x000000FF);
    PutLe32(out, 0xFF000000);
    PutLe32(out, 0x73524742);  // 'sRGB'
    // The twelve zero words are the colour endpoints and gamma values that the version-4 header
    // carries. Rows need no padding, since each pixel takes 4 bytes.
    for (int i = 0; i < 12; ++i) PutLe32(out, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) PutLe32(out, argb(x, y));
    return out;
}

// A palette BMP of 1, 4 or 8 bits a pixel, bottom-up; index(x, y) picks from palette (0xRRGGBB
// entries), the first pixel in the highest bits of a byte.
inline Bytes MakeBmp8(int width, int height, const std::vector<uint32_t>& palette,
                      const std::function<int(int, int)>& index, int bits = 8) {
    // Rows round up to whole 32-bit words: width 5 at 4 bits is 20 bits, so 4 bytes.
    int rowBytes = (width * bits + 31) / 32 * 4;
    int offset = 54 + 4 * static_cast<int>(palette.size());
    Bytes out = {'B', 'M'};
    PutLe32(out, offset + rowBytes * height);
    PutLe32(out, 0);
    PutLe32(out, offset);
    PutLe32(out, 40);
    PutLe32(out, static_cast<uint32_t>(width));
    PutLe32(out, static_cast<uint32_t>(height));
    PutLe16(out, 1);
    PutLe16(out, bits);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    // The number of colours used is given explicitly, so a palette shorter than 2^bits still lines
    // up with the pixel offset.
    PutLe32(out, static_cast<uint32_t>(palette.size()));
    PutLe32(out, 0);
    // Each entry is written as 0x00RRGGBB in little-endian order, so the bytes are blue, green,
    // red, 0.
    for (uint32_t c : palette) PutLe32(out, c & 0xFFFFFF);
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(static_cast<size_t>(rowBytes), 0);
        // With 1 bit per pixel, x = 3 lands in byte 0 with shift 8 - 1 - 3 = 4; pixel 0 takes bit
        // 7.
        for (int x = 0; x < width; ++x) row[x * bits / 8] |= static_cast<uint8_t>(index(x, y) << (8 - bits - x * bits % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// ---------------------------------------------------------------- TGA

struct TgaPlan {
    int width = 1, height = 1;
    int imageType = 2;     // 1 indexed, 2 true colour, 3 grey; +8 run-length
    int bits = 24;         // bits per stored pixel (or index)
    bool topDown = false;  // descriptor bit 5; otherwise rows are stored bottom-up
    std::vector<uint32_t> palette;  // 0xAARRGGBB, written as 24-bit B, G, R entries
    Bytes id;
    // The stored value of pixel (x, y): 0xAARRGGBB for true colour, grey level, or index.
    std::function<uint32_t(int x, int y)> value;
};

// Pixels go out low byte first, so 0xAARRGGBB is stored as B, G, R, A, and a 2-byte pixel keeps
// only its low 16 bits.
inline void PutTgaPixel(Bytes& out, uint32_t v, int bytes) {
    if (bytes == 1) {
        Put8(out, v);
        return;
    }
    Put8(out, v & 255);
    Put8(out, v >> 8 & 255);
    if (bytes >= 3) Put8(out, v >> 16 & 255);
    if (bytes == 4) Put8(out, v >> 24);
}

inline Bytes MakeTga(const TgaPlan& s) {
    // The mask 7 removes the run-length flag, so types 1 and 9 are both treated as indexed.
    bool indexed = (s.imageType & 7) == 1;
    Bytes out;
    // The 18-byte header holds the id length, colour map present or not, image type, first map
    // index 0, map length, 24-bit map entries, origin 0,0, the size, the pixel depth and the
    // descriptor.
    Put8(out, static_cast<unsigned>(s.id.size()));
    Put8(out, indexed ? 1 : 0);
    Put8(out, s.imageType);
    PutLe16(out, 0);
    PutLe16(out, indexed ? static_cast<unsigned>(s.palette.size()) : 0);
    Put8(out, indexed ? 24 : 0);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, s.width);
    PutLe16(out, s.height);
    Put8(out, s.bits);
    // The low four bits of the descriptor give the alpha bits, 8 for 32-bit pixels.
    Put8(out, (s.topDown ? 0x20 : 0) | (s.bits == 32 ? 8 : 0));
    out.insert(out.end(), s.id.begin(), s.id.end());
    if (indexed)
        for (uint32_t c : s.palette) PutTgaPixel(out, c, 3);
    int bytes = s.bits / 8;
    std::vector<uint32_t> stored;
    // stored holds the pixels in file order, so the run-length packets can span the ends of rows.
    for (int j = 0; j < s.height; ++j) {
        int y = s.topDown ? j : s.height - 1 - j;
        for (int x = 0; x < s.width; ++x) stored.push_back(s.value(x, y));
    }
    if (s.imageType < 8) {
        for (uint32_t v : stored) PutTgaPixel(out, v, bytes);
        return out;
    }
    // Run-length: runs of equal pixels as repeat packets, the rest as raw packets (at most 128
    // pixels each, running across row ends as the format allows).
    for (size_t i = 0; i < stored.size();) {
        // A repeat packet covers up to 128 equal pixels, and its header holds the count minus 1.
        size_t run = 1;
        while (i + run < stored.size() && run < 128 && stored[i + run] == stored[i]) ++run;
        if (run >= 2) {
            Put8(out, static_cast<unsigned>(0x80 | (run - 1)));
            PutTgaPixel(out, stored[i], bytes);
            i += run;
        } else {
            size_t raw = 1;
            // A raw packet stops just before two equal pixels, so they can start a repeat packet.
            // For A A A B C D D the packets are 0x82 A, then 0x01 B C, then 0x81 D.
            while (i + raw < stored.size() && raw < 128 &&
                   !(i + raw + 1 < stored.size() && stored[i + raw] == stored[i + raw + 1]))
                ++raw;
            Put8(out, static_cast<unsigned>(raw - 1));
            for (size_t k = 0; k < raw; ++k) PutTgaPixel(out, stored[i + k], bytes);
            i += raw;
        }
    }
    return out;
}

}  // namespace testpics
