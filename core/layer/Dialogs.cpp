// Modal message boxes, yes/no questions and the file chooser, drawn by FLTK on its own display
// connection beside the game's window; or answered from a script in tests and headless runs.
#include "core/layer/Dialogs.h"

#include "core/layer/DialogsInternal.h"
#include "core/layer/GlInternal.h"
#include "core/layer/Input.h"
#include "core/layer/Lifetime.h"
#include "core/layer/Streams.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/filename.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <sstream>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- scripted answers ----

struct TScript {
    bool active = false;
    std::deque<std::string> answers;
    std::vector<std::string> log;
};

TScript& Script() {
    static TScript script;
    return script;
}

// Logs the dialog's text and takes the next answer; false when none is left.
bool TakeScriptedAnswer(const std::string& text, std::string& answer) {
    TScript& s = Script();
    s.log.push_back(text);
    if (s.answers.empty()) return false;
    answer = s.answers.front();
    s.answers.pop_front();
    return true;
}

// ---- filters ----

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> Split(const std::string& s, const std::string& separators) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find_first_of(separators, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// "jpg", ".jpg" and "*.jpg" all mean the extension jpg. Characters that the chooser's patterns
// or its filter menu would read as syntax are dropped.
std::string CleanExtension(const std::string& raw) {
    std::string e = Trim(raw);
    if (e.rfind("*.", 0) == 0) e.erase(0, 2);
    else if (e.rfind(".", 0) == 0) e.erase(0, 1);
    std::string out;
    for (char c : e)
        if (std::string("{}[](),*?\t|\\/").find(c) == std::string::npos) out += c;
    return out;
}

std::vector<std::string> ParseExtensions(const std::string& list) {
    std::vector<std::string> out;
    for (const std::string& part : Split(list, ",")) {
        std::string e = CleanExtension(part);
        if (!e.empty()) out.push_back(e);
    }
    return out;
}

// ---- FLTK ----

// FLTK ends the program when it cannot open its display; ask first, so a game run without
// one answers its dialogs on stderr instead.
bool FltkDisplayReady() {
    if (fl_display) return true;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    fl_open_display(d);
    return true;
}

// Why no box can be shown now (the game is ending, or there is no display), or null when one can.
const char* WhyNoBox() {
    if (EndRequestedFromOutside()) return "the game is ending";
    return FltkDisplayReady() ? nullptr : "no display";
}

// Lets FLTK unmap the closed window and the X server see it before the game draws again.
void SettleFltk() {
    for (int i = 0; i < 5; ++i) {
        Fl::flush();
        Fl::check();
    }
    if (fl_display) XSync(fl_display, False);
    Fl::check();
}

// How wide a line of a box is, run by run, as it is drawn.
int BoxTextWidth(const std::string& utf8) {
    double width = 0;
    for (const TTextRun& run : BoxTextRuns(utf8)) {
        fl_font(run.font, kBoxTextSize);
        width += fl_width(run.text.c_str(), static_cast<int>(run.text.size()));
    }
    return static_cast<int>(std::ceil(width));
}

// The height of a box's lines and the depth of their letters below the line they stand on,
// the most of any face its text is drawn in.
struct TLineMetrics { int height = 0, descent = 0; };

TLineMetrics BoxLineMetrics(const std::string& utf8) {
    std::set<Fl_Font> faces{FL_HELVETICA};
    for (const TTextRun& run : BoxTextRuns(utf8)) faces.insert(run.font);
    int ascent = 0, descent = 0;
    for (Fl_Font face : faces) {
        fl_font(face, kBoxTextSize);
        ascent = std::max(ascent, fl_height() - fl_descent());
        descent = std::max(descent, fl_descent());
    }
    return {ascent + descent, descent};
}

// Draws its text as it is, in the lines it was laid out in, each line run by run (the
// toolkit's own label drawing would read "@" as the start of a symbol name).
class TPlainText : public Fl_Widget {
public:
    TPlainText(int x, int y, int w, int h, const std::string& text, TLineMetrics metrics)
        : Fl_Widget(x, y, w, h), metrics_(metrics) {
        copy_label(text.c_str());
    }
    void draw() override {
        fl_color(FL_FOREGROUND_COLOR);
        fl_push_clip(x(), y(), w(), h());
        std::istringstream lines(label());
        int baseline = y() + metrics_.height - metrics_.descent;
        for (std::string line; std::getline(lines, line); baseline += metrics_.height) {
            double at = x();
            for (const TTextRun& run : BoxTextRuns(line)) {
                fl_font(run.font, kBoxTextSize);
                fl_draw(run.text.c_str(), static_cast<int>(run.text.size()), static_cast<int>(std::lround(at)), baseline);
                at += fl_width(run.text.c_str(), static_cast<int>(run.text.size()));
            }
        }
        fl_pop_clip();
    }
private:
    TLineMetrics metrics_;
};

// Each button carries its answer as its argument; the window's user data is where it goes.
void AnswerCallback(Fl_Widget* button, long answer) {
    Fl_Window* win = button->window();
    *static_cast<int*>(win->user_data()) = static_cast<int>(answer);
    win->hide();
}

// A message box that ignores the keys that were already down when it opened until they have
// been let go: the Escape held to ask the question must not answer it through key repeat.
class TMessageWindow : public Fl_Double_Window {
public:
    TMessageWindow(int w, int h) : Fl_Double_Window(w, h) { XQueryKeymap(fl_display, held_); }
    // Called between events: a key let go may act from now on.
    void ForgetReleasedKeys() {
        char now[32] = {};
        XQueryKeymap(fl_display, now);
        for (int i = 0; i < 32; ++i) held_[i] = static_cast<char>(held_[i] & now[i]);
    }
    int handle(int event) override {
        // The toolkit may hand a repeat on with the release that came just before it.
        if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && fl_xevent &&
            (fl_xevent->type == KeyPress || fl_xevent->type == KeyRelease)) {
            unsigned kc = fl_xevent->xkey.keycode;
            if (kc < 256 && (held_[kc / 8] & (1 << (kc % 8)))) return 1;
        }
        return Fl_Double_Window::handle(event);
    }

private:
    char held_[32] = {};
};

// A modal box with an icon, the text and its buttons; returns the answer of the pressed button,
// enterAnswer for Enter, or cancelAnswer for Escape and the close button.
int RunMessageWindow(const char* title, const char* icon, Fl_Color iconColor, const TDialogText& text,
                     const std::vector<std::pair<const char*, int>>& buttons, int cancelAnswer, int enterAnswer) {
    // The box is as wide as its widest line, up to the desktop's width less a margin: the
    // game's lines stay as written and a path shows whole, over as many lines as it needs.
    // Lines are measured as they are drawn, run by run.
    const TLineMetrics metrics = BoxLineMetrics(text.Utf8());
    // The box stays on the desktop: as many lines as its height leaves room for, under the
    // window manager's title bar, beside the icon and above the buttons.
    int widest = 0;
    const int maxLines = std::max(1, (Fl::h() - 150) / metrics.height);
    const std::string utf8 = LayOutBoxText(text, std::max(200, Fl::w() - 130), maxLines, BoxTextWidth, widest);
    std::istringstream lines(utf8);
    int lineCount = 0;
    for (std::string line; std::getline(lines, line); ++lineCount) widest = std::max(widest, BoxTextWidth(line));
    const int textW = std::max(widest, 200), textH = std::max(lineCount * metrics.height, 24);
    const int buttonW = 90, buttonH = 28;
    int winW = 70 + textW + 20, winH = std::max(textH, 50) + 20 + buttonH + 20;

    HoldKeysDownNow();
    layer::KeepFrameUnderDialogs();
    TMessageWindow win(winW, winH);
    win.copy_label(title);
    int answer = cancelAnswer;
    auto* iconBox = new Fl_Box(10, 10, 50, 50, icon);
    iconBox->box(FL_THIN_UP_BOX);
    iconBox->labelfont(FL_TIMES_BOLD);
    iconBox->labelsize(34);
    iconBox->color(FL_WHITE);
    iconBox->labelcolor(iconColor);
    new TPlainText(70, 15, textW, textH, utf8, metrics);
    Fl_Button* focused = nullptr;
    int x = winW - 10 - static_cast<int>(buttons.size()) * (buttonW + 10) + 10;
    for (size_t i = 0; i < buttons.size(); ++i) {
        bool isDefault = buttons[i].second == enterAnswer;
        Fl_Button* b = isDefault ? new Fl_Return_Button(x, winH - 10 - buttonH, buttonW, buttonH, buttons[i].first)
                                 : new Fl_Button(x, winH - 10 - buttonH, buttonW, buttonH, buttons[i].first);
        b->callback(AnswerCallback, static_cast<long>(buttons[i].second));
        // "y" and "n" answer a question as well as the mouse does.
        if (std::string(buttons[i].first) == "Yes") b->shortcut('y');
        if (std::string(buttons[i].first) == "No") b->shortcut('n');
        x += buttonW + 10;
        // The space bar presses the focused button: the default one, as Enter does.
        if (isDefault) focused = b;
    }
    win.end();
    win.callback([](Fl_Widget* w, void*) { w->hide(); });
    win.user_data(&answer);
    win.set_modal();
    win.position(std::max(0, (Fl::w() - winW) / 2), std::max(0, (Fl::h() - winH) / 3));
    win.show();
    if (focused) focused->take_focus();
    while (win.shown()) {
        if (EndRequestedFromOutside()) {
            answer = cancelAnswer;
            win.hide();
            break;
        }
        Fl::wait(0.05);
        win.ForgetReleasedKeys();
    }
    SettleFltk();
    ReleaseKeysUpNow();
    layer::TakePointerPosition();
    return answer;
}

// Debian 12's chooser makes a typed relative name absolute against the process's working folder
// rather than the folder it shows, and after rewriting the field leaves the cursor at its
// start, so every later key lands in front of the path. Its name field's callback is wrapped:
// a relative name is completed against the shown folder before the chooser sees it, and a
// rewrite that leaves the cursor at the start moves it to the end. The chooser's own
// completion (the guessed rest selected after the cursor) is left as it is.
struct TNameFieldMend {
    Fl_File_Chooser* chooser = nullptr;
    Fl_File_Input* field = nullptr;
    Fl_Callback* original = nullptr;
    void* originalData = nullptr;
    std::string accepted;  // the field's text when the chooser last took it
    int depth = 0;         // the chooser's completion calls back into the field
};

// The chooser works on paths in buffers of a fixed size, and its favorites menu builds the entry
// of the home folder in a smaller one: a longer path would overrun them.
constexpr size_t kChooserPathLimit = FL_PATH_MAX - 16;
constexpr size_t kChooserMenuLimit = 1000;

// The path itself when it is no longer than the limit, else its nearest parent folder that is.
std::string FolderWithin(std::string path, size_t limit) {
    while (path.size() > limit) {
        size_t slash = path.rfind('/', limit);
        path = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    }
    return path;
}

// The first widget of that kind in the group, at any depth: the chooser keeps its parts private.
template <class TWidget>
TWidget* FindWidget(Fl_Group* group) {
    for (int i = 0; group && i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (auto* found = dynamic_cast<TWidget*>(child)) return found;
        if (auto* found = FindWidget<TWidget>(child->as_group())) return found;
    }
    return nullptr;
}

void TellPathTooLong() {
    ShowNoticeBox("This path is too long!\nThe file chooser takes paths of up to " + std::to_string(kChooserPathLimit) +
                      " bytes.",
                  0);
}

void MendedNameCallback(Fl_Widget* widget, void* data) {
    auto* mend = static_cast<TNameFieldMend*>(data);
    Fl_File_Input* field = mend->field;
    if (mend->depth > 4) return;  // a completion that keeps rewriting itself ends here
    std::string text = field->value();
    // A lone "~" waits for what follows: the chooser would offer the home folder's path for it,
    // selected as a guess, which the "/" typed next would replace.
    if (text == "~") return;
    // "~/" names the home folder; "~name" and "$" start names the chooser expands itself.
    std::string folder;  // what the name is completed against, when it is relative
    bool relative = true;
    int position = field->position(), mark = field->mark();
    if (text.rfind("~/", 0) == 0) {
        folder = GetHomeDirectory();
        text.erase(0, 2);
        position = std::max(position - 2, 0), mark = std::max(mark - 2, 0);
    } else if (!text.empty() && text[0] != '/' && text[0] != '~' && text[0] != '$') {
        const char* shown = mend->chooser->directory();
        folder = shown ? shown : "";  // "" is the root
    } else {
        relative = false;
    }
    if (relative) {
        if (folder.empty() || folder.back() != '/') folder += '/';
        const int shift = static_cast<int>(folder.size());
        text = folder + text;
        if (text.size() <= kChooserPathLimit) {
            field->value(text.c_str());
            field->position(position + shift, mark + shift);
        }
    }
    if (text.size() > kChooserPathLimit) {
        // What the chooser cannot hold never reaches it: the field goes back to what it held.
        field->value(mend->accepted.c_str());
        field->position(field->size());
        TellPathTooLong();
        return;
    }
    ++mend->depth;
    mend->original(widget, mend->originalData);
    --mend->depth;
    if (field->value() != text && field->size() > 0 && field->position() == 0 && field->mark() == 0)
        field->position(field->size());
    mend->accepted = field->value();
}

// A part of the chooser whose callback first asks `passes` whether the toolkit may have the event.
struct TGuard {
    Fl_File_Chooser* chooser = nullptr;
    Fl_Widget* widget = nullptr;
    Fl_Callback* original = nullptr;
    void* originalData = nullptr;
    bool (*passes)(const TGuard&) = nullptr;
};

void GuardedCallback(Fl_Widget* widget, void* data) {
    auto* guard = static_cast<TGuard*>(data);
    if (guard->passes(*guard)) guard->original(widget, guard->originalData);
}

template <class TWidget>
void Guard(Fl_File_Chooser& chooser, TGuard& guard, bool (*passes)(const TGuard&)) {
    guard.chooser = &chooser;
    guard.widget = FindWidget<TWidget>(chooser.newButton->window());
    guard.passes = passes;
    if (!guard.widget || !guard.widget->callback()) return;
    guard.original = guard.widget->callback();
    guard.originalData = guard.widget->user_data();
    guard.widget->callback(GuardedCallback, &guard);
}

// The chooser's list gives the path of the entry clicked to the chooser, which cuts one longer
// than it holds and takes it: such an entry is refused, with a word when it was to be opened.
bool ListEntryFits(const TGuard& guard) {
    auto* list = static_cast<Fl_File_Browser*>(guard.widget);
    const char* name = list->value() > 0 ? list->text(list->value()) : nullptr;
    std::string path = guard.chooser->directory() ? guard.chooser->directory() : "";
    if (!path.empty() && path.back() != '/') path += '/';  // empty: the list of file systems
    if (!name || path.size() + std::strlen(name) <= kChooserPathLimit) return true;
    if (Fl::event_clicks() || (Fl::event() == FL_KEYBOARD && Fl::event_key() == FL_Enter)) TellPathTooLong();
    return false;
}

// The favorites menu keeps the folders added to it in the toolkit's preferences and builds an
// entry of each in the same buffer of 1024 bytes as the home folder's (see THomeTheMenuHolds):
// a folder longer than that would end every later chooser. It is not added.
bool FavoriteFits(const TGuard& guard) {
    const char* shown = guard.chooser->directory();
    const bool adding = static_cast<Fl_Menu_Button*>(guard.widget)->value() == 0;  // "Add to Favorites"
    if (!adding || !shown || std::strlen(shown) <= kChooserMenuLimit) return true;
    ShowNoticeBox("This folder's path is too long for the favorites!\nThey take paths of up to " +
                      std::to_string(kChooserMenuLimit) + " bytes.",
                  0);
    return false;
}

void MendNameField(Fl_File_Chooser& chooser, TNameFieldMend& mend) {
    mend.chooser = &chooser;
    mend.field = FindWidget<Fl_File_Input>(chooser.newButton->window());
    if (!mend.field || !mend.field->callback()) return;
    mend.original = mend.field->callback();
    mend.originalData = mend.field->user_data();
    mend.accepted = mend.field->value() ? mend.field->value() : "";
    mend.field->callback(MendedNameCallback, &mend);
}

// The chooser's favorites menu lists the home folder, copying its name into a buffer of 1024
// bytes: a longer HOME would overrun it. While a chooser is open on this thread, that one read
// of HOME (made as the menu is filled, see getenv below) answers with the nearest parent that
// fits; the program's environment stays as it is, and everything else the chooser does with
// HOME (a typed "~/", its own preferences) goes to the real one.
thread_local const char* homeForTheMenu = nullptr;

class THomeTheMenuHolds {
public:
    THomeTheMenuHolds() {
        const char* home = std::getenv("HOME");
        if (!home || std::strlen(home) <= kChooserMenuLimit) return;
        fitting_ = FolderWithin(home, kChooserMenuLimit);
        homeForTheMenu = fitting_.c_str();
    }
    ~THomeTheMenuHolds() { homeForTheMenu = nullptr; }

private:
    std::string fitting_;
};

// The chooser's filter menu is laid out narrower than the game's labels ("Image-files
// (*.{jpg,png,bmp})"), which it would cut off. Being what stretches in its row, it takes what
// the window grows by, which is what the widest label needs, as far as the desktop allows.
void WidenFilterMenu(Fl_File_Chooser& chooser) {
    Fl_Window* win = chooser.newButton->window();
    Fl_Choice* menu = FindWidget<Fl_Choice>(win);
    if (!menu || !menu->menu()) return;
    int widest = 0, ignored = 0;
    for (int i = 0; i < menu->size(); ++i)
        if (menu->menu()[i].label()) widest = std::max(widest, menu->menu()[i].measure(&ignored, menu));
    // Beside the label: the frame, the arrow's button and a little air.
    const int room = menu->w() - Fl::box_dw(menu->box()) - 20 - 16;
    const int grow = std::min(widest - room, Fl::w() - 40 - win->w());
    if (grow > 0) win->size(win->w() + grow, win->h());
}

// The chooser draws its list and its name field each in one face, which shows letters it lacks
// as empty squares: while names that the usual face cannot show are on view, both take a face
// that has every letter shown, where one is installed.
class TChooserFace {
public:
    explicit TChooserFace(Fl_File_Chooser& chooser)
        : chooser_(chooser), list_(FindWidget<Fl_File_Browser>(chooser.newButton->window())),
          field_(FindWidget<Fl_File_Input>(chooser.newButton->window())) {}
    // Called between events: looks again once the list or the field changed.
    void Fit() {
        if (!list_ || !field_) return;
        const std::string seen = std::to_string(list_->size()) + '/' + (chooser_.directory() ? chooser_.directory() : "") +
                                 '/' + field_->value();
        if (seen == seen_) return;
        seen_ = seen;
        std::string shown = field_->value();
        for (int i = 1; i <= list_->size(); ++i) shown += list_->text(i) ? list_->text(i) : "";
        const Fl_Font font = OneFaceFor(shown);
        if (font == list_->textfont()) return;
        list_->textfont(font);
        field_->textfont(font);
        list_->redraw();
        field_->redraw();
    }

private:
    Fl_File_Chooser& chooser_;
    Fl_File_Browser* list_;
    Fl_File_Input* field_;
    std::string seen_;
};

// The folder last chosen in this run while it still exists; before the first choice, the
// player's home folder (the game's own folder never holds the player's pictures).
std::string& LastChosenFolder() {
    static std::string folder;
    return folder;
}

std::string StartFolder() {
    struct stat st {};
    const std::string& last = LastChosenFolder();
    if (!last.empty() && stat(last.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return last;
    const std::string home = GetHomeDirectory();
    return home.empty() ? "." : FolderWithin(home, kChooserPathLimit);
}

}  // namespace

// Every read of the environment passes here, as the C library would answer it, but for the
// chooser's read of HOME for its favorites menu (see THomeTheMenuHolds). That read is told from
// the others by where it comes from: the toolkit's getenv passes it on without a frame of its own.
extern "C" char* getenv(const char* name) noexcept {
    const size_t length = std::strlen(name);
    char* value = nullptr;
    for (char** entry = environ; entry && *entry && !value; ++entry)
        if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=') value = *entry + length + 1;
    if (homeForTheMenu && value && std::strcmp(name, "HOME") == 0) {
        Dl_info caller {};
        if (dladdr(__builtin_return_address(0), &caller) && caller.dli_sname &&
            std::strcmp(caller.dli_sname, "_ZN15Fl_File_Chooser16update_favoritesEv") == 0)
            return const_cast<char*>(homeForTheMenu);
    }
    return value;
}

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

std::vector<TFileFilterGroup> ParseFileFilter(const std::string& filter) {
    std::vector<TFileFilterGroup> groups;
    if (filter.find(':') == std::string::npos) {
        // A bare list of extensions, one group without a label; ";" separates as "," does.
        TFileFilterGroup g;
        for (const std::string& part : Split(filter, ";")) {
            auto more = ParseExtensions(part);
            g.extensions.insert(g.extensions.end(), more.begin(), more.end());
        }
        if (!g.extensions.empty()) groups.push_back(g);
        return groups;
    }
    for (const std::string& part : Split(filter, ";")) {
        if (Trim(part).empty()) continue;
        size_t colon = part.find(':');
        TFileFilterGroup g;
        if (colon == std::string::npos) {
            g.extensions = ParseExtensions(part);
            if (g.extensions.empty()) continue;
        } else {
            g.label = Trim(part.substr(0, colon));
            g.extensions = ParseExtensions(part.substr(colon + 1));
        }
        groups.push_back(g);
    }
    return groups;
}

std::string FileChooserPattern(const std::vector<TFileFilterGroup>& groups) {
    std::string pattern;
    for (const TFileFilterGroup& g : groups) {
        // Groups may be made by hand, so their extensions are cleaned here too.
        std::vector<std::string> exts;
        for (const std::string& e : g.extensions)
            if (!CleanExtension(e).empty()) exts.push_back(CleanExtension(e));
        std::string p;
        if (exts.empty()) {
            p = "*";
        } else if (exts.size() == 1) {
            p = "*." + exts[0];
        } else {
            p = "*.{";
            for (size_t i = 0; i < exts.size(); ++i) p += (i ? "," : "") + exts[i];
            p += "}";
        }
        // The chooser takes the pattern from between the first "(" and the last ")" and
        // splits the list at tabs, so the label may hold none of these.
        std::string label;
        for (char c : Latin1ToUtf8(g.label))
            if (c != '(' && c != ')' && c != '\t') label += c;
        label = Trim(label);
        if (!pattern.empty()) pattern += '\t';
        pattern += label.empty() ? p : label + " (" + p + ")";
    }
    return pattern;
}

void UseScriptedDialogs(const std::vector<std::string>& answers) {
    TScript& s = Script();
    s.active = true;
    s.answers.assign(answers.begin(), answers.end());
    s.log.clear();
}

const std::vector<std::string>& ScriptedDialogLog() { return Script().log; }

void ShowNoticeBox(const TDialogText& text, int serious) {
    std::string ignored;
    if (Script().active) {
        TakeScriptedAnswer(text.Bytes(), ignored);  // keeps answers in step with the log
        return;
    }
    if (WhyNoBox()) {
        std::fprintf(stderr, "PlarnPuzzle: %s\n", text.Bytes().c_str());
        return;
    }
    if (serious)
        RunMessageWindow("PlarnPuzzle - Warning", "!", FL_RED, text, {{"OK", 1}}, 0, 1);
    else
        RunMessageWindow("PlarnPuzzle - Notice", "i", FL_BLUE, text, {{"OK", 1}}, 0, 1);
}

int AskYesNo(const TDialogText& text, int serious, int enterAnswer) {
    if (Script().active) {
        std::string answer;
        if (!TakeScriptedAnswer(text.Bytes(), answer)) return 0;
        return std::atoi(answer.c_str()) != 0 ? 1 : 0;
    }
    if (const char* why = WhyNoBox()) {
        std::fprintf(stderr, "PlarnPuzzle: %s (answered No: %s)\n", text.Bytes().c_str(), why);
        return 0;
    }
    // Escape and the window's close button answer No, the safe choice.
    return RunMessageWindow("PlarnPuzzle - Question", serious ? "!" : "?", serious ? FL_RED : FL_BLUE, text,
                            {{"No", 0}, {"Yes", 1}}, 0, enterAnswer != 0 ? 1 : 0);
}

std::string AskForFilePath(const std::string& title, const std::string& filter, int save,
                           const std::string& initialPath) {
    if (Script().active) {
        std::string answer;
        return TakeScriptedAnswer(title, answer) ? answer : std::string();
    }
    if (const char* why = WhyNoBox()) {
        std::fprintf(stderr, "PlarnPuzzle: %s (cancelled: %s)\n", title.c_str(), why);
        return std::string();
    }
    // Paths are bytes on disk and pass through unconverted; only the title is game text.
    // A path longer than the chooser holds is not offered to it.
    const std::string initial = initialPath.size() <= kChooserPathLimit ? initialPath : std::string();
    std::string directory = initial.empty() ? StartFolder() : initial, file;
    struct stat st {};
    if (!initial.empty() && !(stat(initial.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        size_t slash = initial.rfind('/');
        directory = slash == std::string::npos ? std::string(".") : initial.substr(0, slash + 1);
        file = initial;
    }
    if (directory.empty()) directory = ".";
    std::string titleUtf8 = Latin1ToUtf8(title);  // the chooser keeps a pointer to it
    std::string pattern = FileChooserPattern(ParseFileFilter(filter));
    std::string chosen;
    {
        THomeTheMenuHolds home;
        Fl_File_Chooser chooser(directory.c_str(), pattern.empty() ? "*" : pattern.c_str(),
                                save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE, titleUtf8.c_str());
        chooser.preview(0);
        if (!file.empty()) chooser.value(file.c_str());
        TNameFieldMend mend;
        MendNameField(chooser, mend);
        TGuard list, favorites;
        Guard<Fl_File_Browser>(chooser, list, ListEntryFits);
        Guard<Fl_Menu_Button>(chooser, favorites, FavoriteFits);
        WidenFilterMenu(chooser);
        layer::KeepFrameUnderDialogs();
        chooser.show();
        // A signal breaks the wait, but one that comes just before it would not: hence the limit.
        bool ending = false;
        TChooserFace face(chooser);
        while (chooser.shown() && !(ending = EndRequestedFromOutside())) {
            face.Fit();
            Fl::wait(0.05);
        }
        chooser.hide();
        const char* value = !ending && chooser.count() > 0 ? chooser.value(1) : nullptr;
        if (value) chosen = value;
    }
    size_t slash = chosen.rfind('/');
    if (slash != std::string::npos) LastChosenFolder() = chosen.substr(0, slash + 1);
    SettleFltk();
    layer::TakePointerPosition();
    return chosen;
}
