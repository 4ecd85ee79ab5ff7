// The text of a box: the game's words and the paths among them, converted for the toolkit and laid
// out in lines that fit the box.
#include "core/layer/Dialogs.h"
#include "core/layer/DialogsInternal.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string PathBytesToUtf8(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    const auto* b = reinterpret_cast<const unsigned char*>(path.data());
    const size_t n = path.size();
    for (size_t i = 0; i < n;) {
        // The length of a well-formed character here (0: none), and the range of its second
        // byte, which rules out overlong forms, surrogates and values beyond U+10FFFF.
        size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b[i] < 0x80) len = 1;
        else if (b[i] >= 0xC2 && b[i] <= 0xDF) len = 2;
        else if (b[i] >= 0xE0 && b[i] <= 0xEF) len = 3, lo = b[i] == 0xE0 ? 0xA0 : 0x80, hi = b[i] == 0xED ? 0x9F : 0xBF;
        else if (b[i] >= 0xF0 && b[i] <= 0xF4) len = 4, lo = b[i] == 0xF0 ? 0x90 : 0x80, hi = b[i] == 0xF4 ? 0x8F : 0xBF;
        bool whole = len > 0 && i + len <= n && (len == 1 || (b[i + 1] >= lo && b[i + 1] <= hi));
        for (size_t k = 2; whole && k < len; ++k) whole = b[i + k] >= 0x80 && b[i + k] <= 0xBF;
        if (whole) {
            out.append(path, i, len);
            i += len;
        } else {
            out += Latin1ToUtf8(std::string(1, path[i]));
            ++i;
        }
    }
    return out;
}

TDialogText& TDialogText::operator+=(const TDialogText& more) {
    parts_.insert(parts_.end(), more.parts_.begin(), more.parts_.end());
    return *this;
}

std::string TDialogText::Bytes() const {
    std::string out;
    for (const Part& p : parts_) out += p.bytes;
    return out;
}

std::string TDialogText::Utf8() const {
    std::string out;
    for (const auto& part : Utf8Parts()) out += part.first;
    return out;
}

std::vector<std::pair<std::string, bool>> TDialogText::Utf8Parts() const {
    std::vector<std::pair<std::string, bool>> out;
    for (const Part& p : parts_) out.emplace_back(p.path ? PathBytesToUtf8(p.bytes) : Latin1ToUtf8(p.bytes), p.path);
    return out;
}

namespace {

using TTextParts = std::vector<std::pair<std::string, bool>>;

// The parts laid out in lines no wider than maxWidth (see LayOutBoxText), nothing left out.
std::string LayOutLines(const TTextParts& parts, int maxWidth, const std::function<int(const std::string&)>& width,
                        int& widest) {
    // Where a line may break, before each of its bytes: not inside a character, rather after a
    // space in words or a "/" in a path, anywhere else when it must.
    enum : char { kNever, kMay, kRather };
    std::string out, line;
    std::vector<char> breaks;
    widest = 0;
    auto shown = [&](size_t from, size_t to) {  // trailing spaces take no room on a line
        while (to > from && line[to - 1] == ' ') --to;
        return width(line.substr(from, to - from));
    };
    auto layOutLine = [&] {
        size_t start = 0;
        for (;;) {
            // The longest stretch from start that fits, found by doubling and then halving its
            // length, so a very long line costs about its own length, not its square.
            size_t good = start, bad = line.size() + 1;
            for (size_t step = 1; good + step < bad; step *= 2) {
                if (shown(start, good + step) > maxWidth) bad = good + step;
                else good += step;
            }
            while (bad - good > 1) {
                const size_t mid = good + (bad - good) / 2;
                (shown(start, mid) <= maxWidth ? good : bad) = mid;
            }
            size_t at = line.size();
            if (good < line.size()) {
                size_t rather = 0, may = 0;
                for (size_t i = std::max(good, start + 1); i > start && !rather; --i) {
                    if (i < line.size() && breaks[i] == kRather) rather = i;
                    if (i < line.size() && breaks[i] != kNever && !may) may = i;
                }
                at = rather ? rather : may;
                // One character wider than the box still gets a line of its own.
                for (at = at ? at : start + 1; at < line.size() && breaks[at] == kNever;) ++at;
            }
            widest = std::max(widest, shown(start, at));
            out.append(line, start, at - start);
            if (at == line.size()) break;
            out += '\n';
            start = at;
        }
        line.clear();
        breaks.clear();
    };
    bool afterMark = false;
    for (const auto& [bytes, path] : parts) {
        for (char c : bytes) {
            if (c == '\n') {
                layOutLine();
                out += '\n';
                afterMark = false;
                continue;
            }
            bool inside = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
            breaks.push_back(line.empty() || inside ? kNever : afterMark ? kRather : kMay);
            line += c;
            if (!inside) afterMark = c == (path ? '/' : ' ');
        }
    }
    layOutLine();
    return out;
}

}  // namespace

std::string LayOutBoxText(const TDialogText& text, int maxWidth, int maxLines,
                          const std::function<int(const std::string&)>& width, int& widest) {
    TTextParts parts = text.Utf8Parts();
    std::string out = LayOutLines(parts, maxWidth, width, widest);
    auto fits = [&](const std::string& laidOut) {
        return std::count(laidOut.begin(), laidOut.end(), '\n') < maxLines;
    };
    // Too long for the box: the longest path gives way first, in its middle. Its start and the
    // file's name stay; as much of the rest as fits, around a mark where it was shortened.
    std::vector<size_t> paths;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].second) paths.push_back(i);
    std::stable_sort(paths.begin(), paths.end(),
                     [&](size_t a, size_t b) { return parts[a].first.size() > parts[b].first.size(); });
    for (size_t i : paths) {
        if (fits(out)) break;
        const std::string whole = parts[i].first;
        const size_t name = std::min(whole.rfind('/'), whole.size());
        std::vector<size_t> cuts;  // where a character of the folders starts
        for (size_t at = 1; at < name; ++at)
            if ((static_cast<unsigned char>(whole[at]) & 0xC0) != 0x80) cuts.push_back(at);
        if (cuts.empty()) continue;
        auto shortened = [&](size_t keep) {
            parts[i].first = whole.substr(0, cuts[keep]) + "\xe2\x80\xa6" + whole.substr(name);
            return LayOutLines(parts, maxWidth, width, widest);
        };
        size_t good = 0, bad = cuts.size();  // the most characters of the start that still fit
        while (bad - good > 1) {
            const size_t mid = good + (bad - good) / 2;
            (fits(shortened(mid)) ? good : bad) = mid;
        }
        out = shortened(good);
    }
    return out;
}

TDialogText DialogPath(const std::string& path) {
    TDialogText text;
    text.parts_.push_back({path, true});
    return text;
}

TDialogText QuotedPath(const std::string& path) { return "\"" + DialogPath(path) + "\""; }
