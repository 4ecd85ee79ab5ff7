// The faces a box's text is drawn in: each letter in a face that has it.
#include "core/layer/DialogsInternal.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>
#include <X11/Xft/Xft.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

// The toolkit's current face, which its headers offer only to its own sources.
extern void* fl_xftfont;

namespace {

// A letter of a UTF-8 text as the toolkit reads it, and the bytes it stands in.
struct TLetter { unsigned code; size_t at, length; };

// The one walk through a UTF-8 text: a byte that starts no letter is a letter of its own.
std::vector<TLetter> DecodeLetters(const std::string& utf8) {
    std::vector<TLetter> letters;
    for (const char *start = utf8.c_str(), *p = start, *end = p + utf8.size(); p < end;) {
        int length = 0;
        const unsigned code = fl_utf8decode(p, end, &length);
        length = std::max(length, 1);
        letters.push_back({code, static_cast<size_t>(p - start), static_cast<size_t>(length)});
        p += length;
    }
    return letters;
}

// The toolkit draws a text in one face, which shows what that face lacks (a name in Chinese
// letters) as empty squares, and the usual fallback face for those letters may lack the Latin
// ones. So a box's text is drawn in runs: each letter in the usual face when it has it, else in
// a face that has it, as the font configuration picks one; a letter no face has, or a control
// character (an invalid byte of a path shows as one), stays in the usual face, the only odd one.

XftFont* CurrentXftFace(Fl_Font font) {
    fl_font(font, kBoxTextSize);
    return static_cast<XftFont*>(fl_xftfont);
}

// The toolkit's number for a family: each family found gets its own, once, with its bold, italic
// and bold italic forms after it, as the toolkit's lists take them (a folder's name is bold). The
// toolkit keeps the pointer to the name it is given, so the names live as long as the program.
Fl_Font FaceOfFamily(const std::string& family) {
    static std::deque<std::string> names;  // a deque never moves what it holds
    static std::map<std::string, Fl_Font> faces;
    auto found = faces.find(family);
    if (found != faces.end()) return found->second;
    const auto font = static_cast<Fl_Font>(FL_FREE_FONT + 4 * static_cast<int>(faces.size()));
    for (int form = 0; form < 4; ++form) {
        names.push_back(" BIP"[form] + family);  // the first letter asks for the form
        Fl::set_font(font + form, names.back().c_str());
    }
    faces.emplace(family, font);
    return font;
}

// Control characters (an invalid byte of a path shows as one) have no face to look for.
bool ControlCharacter(unsigned letter) { return letter < 0x20 || (letter >= 0x7F && letter < 0xA0); }

// The family the font configuration picks for a sans face with those letters, and which of them
// it has (for the caller to destroy); false when it picks none.
bool PickFace(FcCharSet* letters, std::string& family, FcCharSet*& covered) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
    FcPatternAddCharSet(wanted, FC_CHARSET, letters);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    FcChar8* name = nullptr;
    FcCharSet* has = nullptr;
    const bool picked = found && FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch &&
                        FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch;
    if (picked) {
        family = reinterpret_cast<const char*>(name);
        covered = FcCharSetIntersect(letters, has);
    }
    if (found) FcPatternDestroy(found);
    return picked;
}

// Finds faces for the letters the usual face lacks, fewest faces first, and remembers them.
void FindFacesFor(const std::vector<unsigned>& letters, std::map<unsigned, Fl_Font>& faceOf) {
    FcCharSet* lacking = FcCharSetCreate();
    for (unsigned letter : letters) FcCharSetAddChar(lacking, letter);
    for (bool gained = true; gained && FcCharSetCount(lacking) > 0;) {
        std::string family;
        FcCharSet* covered = nullptr;
        gained = PickFace(lacking, family, covered) && FcCharSetCount(covered) > 0;  // else no face has the rest
        if (gained) {
            const Fl_Font font = FaceOfFamily(family);
            for (unsigned letter : letters)
                if (FcCharSetHasChar(covered, letter)) faceOf.emplace(letter, font);
            FcCharSet* rest = FcCharSetSubtract(lacking, covered);
            FcCharSetDestroy(lacking);
            lacking = rest;
        }
        if (covered) FcCharSetDestroy(covered);
    }
    for (unsigned letter : letters) faceOf.emplace(letter, FL_HELVETICA);  // no face has it
    FcCharSetDestroy(lacking);
}

}  // namespace

Fl_Font OneFaceFor(const std::string& utf8) {
    XftFont* usual = CurrentXftFace(FL_HELVETICA);
    if (!usual || !fl_display) return FL_HELVETICA;
    FcCharSet* wantedLetters = FcCharSetCreate();
    bool lacks = false;
    for (unsigned letter : LettersOf(utf8)) {
        if (ControlCharacter(letter)) continue;
        FcCharSetAddChar(wantedLetters, letter);
        lacks = lacks || !XftCharExists(fl_display, usual, letter);
    }
    Fl_Font font = FL_HELVETICA;
    std::string family;
    FcCharSet* covered = nullptr;
    if (lacks && PickFace(wantedLetters, family, covered) && FcCharSetEqual(covered, wantedLetters))
        font = FaceOfFamily(family);
    if (covered) FcCharSetDestroy(covered);
    FcCharSetDestroy(wantedLetters);
    return font;
}

std::vector<unsigned> LettersOf(const std::string& utf8) {
    std::vector<unsigned> codes;
    for (const TLetter& letter : DecodeLetters(utf8)) codes.push_back(letter.code);
    return codes;
}

std::vector<TTextRun> BoxTextRuns(const std::string& utf8) {
    std::vector<TTextRun> runs;
    XftFont* usual = CurrentXftFace(FL_HELVETICA);
    static std::map<unsigned, Fl_Font> faceOf;  // a letter the usual face lacks: the face drawing it
    auto ordinary = [&](unsigned letter) {
        return ControlCharacter(letter) || !usual || !fl_display || XftCharExists(fl_display, usual, letter);
    };
    const std::vector<TLetter> letters = DecodeLetters(utf8);
    std::vector<unsigned> unknown;
    for (const TLetter& letter : letters)
        if (!ordinary(letter.code) && !faceOf.count(letter.code)) unknown.push_back(letter.code);
    if (!unknown.empty()) FindFacesFor(unknown, faceOf);
    for (const TLetter& letter : letters) {
        const Fl_Font font = ordinary(letter.code) ? FL_HELVETICA : faceOf[letter.code];
        if (runs.empty() || runs.back().font != font) runs.push_back({std::string(), font});
        runs.back().text.append(utf8, letter.at, letter.length);
    }
    return runs;
}
