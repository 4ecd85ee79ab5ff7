/*
 * Small helpers shared by the game's drawing, loading and input code. LoadImageFitted runs through
 * FittedPixmap, which uses ShrunkToBox to pick a smaller size and ResizePixmapNearest to produce
 * it. RefitImage reuses the same size rule on pixels it already holds. ResetDrawState and
 * CheckQuitRequest read and reset the globals ScaleX, ScaleY and LastTypedChar that the frame
 * loops also use.
 */
#include "core/Utilities.h"

#include <algorithm>

#include "core/Globals.h"
#include "core/layer/Dialogs.h"
#include "core/layer/Drawing.h"
#include "core/layer/Input.h"
#include "core/layer/Lifetime.h"
#include "core/layer/Numbers.h"
#include "core/layer/Streams.h"

// Each step takes the entry at r out of the first c+1 entries, shifts the rest left and puts it
// last, so the tail fills with picks. For example, count 3 starts as [0,1,2]; r=0 at c=2 gives
// [1,2,0], and r=1 at c=1 leaves [1,2,0].
std::vector<int> RandomPermutation(int count) {
    // A zero or negative count gives one element, 0, not an empty vector.
    if (count <= 0) return {0};
    // Each call reseeds from the clock, replacing the seed Main set.
    SetRandomSeed(static_cast<int>(MillisecondClock()));
    std::vector<int> p(count);
    for (int k = 0; k < count; ++k) p[k] = k;
    for (int c = count - 1; c >= 1; --c) {
        int r = RandomIntInRange(0, c);
        int moved = p[r];
        for (int k = r; k < c; ++k) p[k] = p[k + 1];
        p[c] = moved;
    }
    return p;
}

// Sets the scale to the window's ScaleX/ScaleY, so anything drawn after this call is at window
// scale. FrameLoop and PlayIntro call it at the start of every frame.
int ResetDrawState() {
    SetDrawHandle(0, 0);
    SetDrawOrigin(0, 0);
    SetDrawColor(255, 255, 255);
    SetDrawRotation(0);
    SetDrawScale(ScaleX, ScaleY);
    SetDrawAlpha(1);
    return 0;
}

namespace {
// The size of a w x h picture shrunk to fit the box; false when it fits as it is.
bool ShrunkToBox(int w, int h, int boxW, int boxH, int& fitW, int& fitH) {
    fitW = w;
    fitH = h;
    float fx = static_cast<float>(boxW) / static_cast<float>(w);
    float fy = static_cast<float>(boxH) / static_cast<float>(h);
    // The smaller ratio keeps the aspect. For example, 2000 x 1000 in a 400 x 400 box gives fx 0.2
    // and fy 0.4, so the result is 400 x 200. An f of 1 or more means the picture already fits
    // both ways.
    float f = fy > fx ? fx : fy;
    if (f >= 1) return false;
    // A very long, thin picture keeps at least one pixel a side, so that it is refused as too
    // small rather than as a picture that cannot be decoded.
    fitW = std::max(1, TruncateToInt(static_cast<float>(f * static_cast<float>(w))));
    fitH = std::max(1, TruncateToInt(static_cast<float>(f * static_cast<float>(h))));
    return true;
}

// The picture at path, shrunk to fit the box when it is larger; its file's size goes to
// originalW/H.
TPixmapLoad FittedPixmap(const std::string& path, int boxW, int boxH, int& originalW, int& originalH) {
    TPixmapLoad load = LoadPixmapWithReason(path);
    const TPixmapPtr pm = load.pixmap;
    // Nothing was decoded, or it has no size: tooLarge is still passed on, so the caller can say
    // which failure it was.
    if (!pm || pm->width <= 0 || pm->height <= 0) return {nullptr, load.tooLarge};
    originalW = GetPixmapWidth(pm);
    originalH = GetPixmapHeight(pm);
    int w = 0, h = 0;
    // Pictures are only shrunk; a smaller picture keeps the pixmap it was decoded into.
    if (ShrunkToBox(originalW, originalH, boxW, boxH, w, h)) load.pixmap = ResizePixmapNearest(pm, w, h, 5);
    return load;
}
}  // namespace

TFittedImage LoadImageFitted(const std::string& path, int boxW, int boxH) {
    TFittedImage fitted;
    const TPixmapLoad load = FittedPixmap(path, boxW, boxH, fitted.originalW, fitted.originalH);
    fitted.tooLarge = load.tooLarge;
    fitted.image = LoadImageFromSource(load.pixmap, -1);
    // A built-in picture never changes, so its pixels need not stay in memory once they are
    // uploaded or cut: they can be decoded and fitted again. A player's file might change.
    if (fitted.image && IsEmbeddedPath(path)) {
        const TDrawState& d = CurrentDrawState();
        // The mask colour in force now is captured, so a later rebuild cuts the same transparent
        // colour whatever mask is current then. The lambda sets that mask and restores the current
        // one afterwards.
        const int red = d.maskRed, green = d.maskGreen, blue = d.maskBlue;
        fitted.image->source = [path, boxW, boxH, red, green, blue](int) -> TPixmapPtr {
            const TDrawState saved = CurrentDrawState();
            SetImageMaskColor(red, green, blue);
            int w = 0, h = 0;
            TImagePtr again = LoadImageFromSource(FittedPixmap(path, boxW, boxH, w, h).pixmap, -1);
            SetImageMaskColor(saved.maskRed, saved.maskGreen, saved.maskBlue);
            return again ? again->frames[0].pixmap : nullptr;
        };
    }
    return fitted;
}

// Frame 0's pixels are locked, resized and unlocked again. When the original size already fits the
// box, ShrunkToBox leaves w and h at that size.
TImagePtr RefitImage(const TImagePtr& image, int originalW, int originalH, int boxW, int boxH) {
    if (!image || originalW <= 0 || originalH <= 0) return nullptr;
    int w = 0, h = 0;
    ShrunkToBox(originalW, originalH, boxW, boxH, w, h);
    TImagePtr refitted = LoadImageFromSource(ResizePixmapNearest(LockImagePixels(image, 0, 1, 0), w, h, 5), -1);
    UnlockImagePixels(image, 0);
    return refitted;
}

TPixmapPtr ResizePixmapNearest(const TPixmapPtr& src, int w, int h, int format) {
    if (!src || w <= 0 || h <= 0) return nullptr;
    TPixmapPtr dst = CreateBlankPixmap(w, h, format, 4);
    if (!dst) return nullptr;
    // A step is the number of source pixels per target pixel. For example, 400 wide shrunk to 200
    // gives a step of 2, so target x 3 reads source x 6.
    float stepX = static_cast<float>(src->width) / static_cast<float>(w);
    float stepY = static_cast<float>(src->height) / static_cast<float>(h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            WritePixmapPixel(dst, x, y,
                             ReadPixmapPixel(src, TruncateToInt(static_cast<float>(x * stepX)),
                                             TruncateToInt(static_cast<float>(y * stepY))));
    return dst;
}

// Every path returned ends in a slash; an unknown name gives an empty string.
std::string GetSpecialDirectory(const std::string& name) {
    if (name == "Home") return GetHomeDirectory() + "/";
    if (name == "User") return ReadEnvironmentVariable("USER") + "/";
    if (name == "Fonts") return "/usr/share/fonts/";
    if (name == "Temp") {
        const std::string candidates[] = {"/tmp", "/var/tmp", ReadEnvironmentVariable("HOME"),
                                          GetWorkingDirectory()};
        // The first candidate that is a folder and takes a probe file, which is then removed,
        // wins. If none does, the player sees a notice and gets an empty string.
        for (const std::string& dir : candidates) {
            if (GetPathKind(dir) != 2) continue;
            std::string probe = dir + "/filewritingtest";
            TStreamPtr s = OpenFileForWriting(probe);
            if (!s) continue;
            CloseFileStream(s);
            RemoveFile(probe);
            return dir + "/";
        }
        ShowNoticeBox("Fehler!\nKein geeignetes temporaeres Verzeichnis auffindbar!", 0);
        return "";
    }
    return "";
}

bool HoldsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool IsBuiltInPicture(const std::string& path) { return TakeLeftChars(path, 8) == "incbin::"; }

TDialogText QuotedPicture(const std::string& path) {
    // Built-in pictures show only their file name without its extension; with no slash, the first
    // 8 characters (the prefix) are skipped.
    if (!IsBuiltInPicture(path)) return QuotedPath(path);
    const size_t slash = path.rfind('/');
    const std::string file = path.substr(slash == std::string::npos ? 8 : slash + 1);
    return "the built-in picture \"" + file.substr(0, file.rfind('.')) + "\"";
}

float AngleDifference(float a, float b) {
    // This is the smaller arc between two bearings. For example, 350 and 10 give 340, and 360 -
    // 340 = 20.
    float d = FloatModulo(AbsFloat(a - b), 360);
    return d <= 180 ? d : 360 - d;
}

// This is a bearing in [0, 360). From (0,0) to (1,-1), the arctangent of -1 is -45, so the result
// is 315. Equal points fall into the vertical case and give 270.
float VectorAngle(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    if (x1 < x2) {
        float a = ArcTangentDegrees(dy / dx);
        return y1 < y2 ? a : 360 + a;
    }
    if (x1 > x2) return 180 + ArcTangentDegrees(dy / dx);
    return y1 >= y2 ? 270 : 90;
}

// The shifts are done on unsigned values, so a set sign bit does not smear into the result.
uint8_t ColorAlpha(int argb) { return static_cast<uint8_t>(static_cast<uint32_t>(argb) >> 24); }
uint8_t ColorRed(int argb) { return static_cast<uint8_t>(static_cast<uint32_t>(argb) >> 16); }
uint8_t ColorGreen(int argb) { return static_cast<uint8_t>(static_cast<uint32_t>(argb) >> 8); }
uint8_t ColorBlue(int argb) { return static_cast<uint8_t>(argb); }
int ColorPack(int a, int r, int g, int b) {
    // Unmasked sums, done in unsigned arithmetic so that alpha 255 wraps into the sign bit.
    return static_cast<int>(static_cast<uint32_t>(a) * 16777216u + static_cast<uint32_t>(r) * 65536u +
                            static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(b));
}

uint8_t CheckQuitRequest(const std::string& question) {
    // A close request, from the window or from outside, ends the game at once without asking.
    if (TakeQuitRequest() || EndRequestedFromOutside()) EndProgram();
    if (IsKeyHeld(kKeyEscape)) {
        // When the question is declined, the Escape key and the clicks that answered it are
        // cleared so they do not reach the game; a return of 1 tells the caller this happened.
        if (AskYesNo(question, 0)) EndProgram();
        ClearKeyboardState();
        ClearMouseState();
        LastTypedChar = 0;
        TakeTypedChar();
        return 1;
    }
    return 0;
}

// The black 3-pixel line under a white 1-pixel line stays visible on any background. Afterwards
// the colour is white and the width is 1.
int DrawOutlinedLine(float x1, float y1, float x2, float y2) {
    SetDrawColor(0, 0, 0);
    SetDrawLineWidth(3);
    DrawLineSegment(x1, y1, x2, y2, 1);
    SetDrawColor(255, 255, 255);
    SetDrawLineWidth(1);
    DrawLineSegment(x1, y1, x2, y2, 1);
    return 0;
}

std::string FixUtf8Umlauts(const std::string& text, uint8_t direction) {
    static const unsigned char letters[7] = {0xC4, 0xE4, 0xD6, 0xF6, 0xDC, 0xFC, 0xDF};
    static const unsigned char utf8Second[7] = {0x84, 0xA4, 0x96, 0xB6, 0x9C, 0xBC, 0x9F};
    static const unsigned char macRoman[7] = {0x80, 0x8A, 0x85, 0x9A, 0x86, 0x9F, 0xA7};
    std::string out;
    out.reserve(text.size() * 2);
    // Direction 0 turns each byte from the first table into 0xC3 followed by the byte at the same
    // place in the second table. Any other direction turns such pairs, and bytes from the third
    // table, back into the first table's byte. All other bytes pass through unchanged; the reserve
    // covers the case where every byte doubles.
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool done = false;
        for (int k = 0; k < 7 && !done; ++k) {
            if (direction == 0) {
                if (c == letters[k]) {
                    out += static_cast<char>(0xC3);
                    out += static_cast<char>(utf8Second[k]);
                    done = true;
                }
            } else if (c == 0xC3 && i + 1 < text.size() &&
                       static_cast<unsigned char>(text[i + 1]) == utf8Second[k]) {
                out += static_cast<char>(letters[k]);
                ++i;
                done = true;
            } else if (c == macRoman[k]) {
                out += static_cast<char>(letters[k]);
                done = true;
            }
        }
        if (!done) out += static_cast<char>(c);
    }
    return out;
}
