// The file chooser: the filters it offers, the folder it starts in, and what is mended around the
// toolkit's chooser so that it takes what the player types and never a path it cannot hold.
#include "core/layer/Dialogs.h"

#include "core/layer/DialogsInternal.h"
#include "core/layer/GlInternal.h"
#include "core/layer/Lifetime.h"
#include "core/layer/Paths.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/filename.H>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace {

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

// The favorites menu builds the entry of each folder in it, the home folder's first, in a buffer
// of 1024 bytes: folders of up to this many bytes fit.
constexpr size_t kFavoritesPathLimit = 1000;

// The chooser works on paths in buffers of a fixed size: a longer path would overrun them.
constexpr size_t kChooserPathLimit = FL_PATH_MAX - 16;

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

// A toolkit callback of one of the chooser's parts with our own in its place, which hands the
// event on to the toolkit's with PassOn() when the toolkit may have it.
struct TWrappedCallback {
    Fl_Widget* widget = nullptr;
    Fl_Callback* original = nullptr;
    void* originalData = nullptr;
    std::function<void()> ours;
    void PassOn() const { original(widget, originalData); }
};

void CallOurs(Fl_Widget*, void* data) { static_cast<TWrappedCallback*>(data)->ours(); }

// Puts `ours` in place of the callback of the first widget of that kind in the chooser's window;
// that widget, or null when there is none with a callback (nothing is wrapped then).
template <class TWidget>
TWidget* WrapCallback(Fl_File_Chooser& chooser, TWrappedCallback& wrapped, std::function<void()> ours) {
    auto* widget = FindWidget<TWidget>(chooser.newButton->window());
    if (!widget || !widget->callback()) return nullptr;
    wrapped = {widget, widget->callback(), widget->user_data(), std::move(ours)};
    widget->callback(CallOurs, &wrapped);
    return widget;
}

// What Debian 12's chooser does wrong, put right around it, for as long as it is open:
// - It makes a typed relative name absolute against the process's working folder rather than
//   the folder it shows, and after rewriting its name field leaves the cursor at the start, so
//   every later key lands in front of the path. A relative name is completed against the shown
//   folder before the chooser sees it, and a rewrite that leaves the cursor at the start moves
//   it to the end. The chooser's own completion (the guessed rest selected after the cursor)
//   is left as it is.
// - It cuts a path longer than it holds, typed, pasted or clicked in its list, and takes the cut
//   one: such a path never reaches it, and the player is told.
// - Its favorites menu keeps the folders added to it in the toolkit's preferences and builds an
//   entry of each in a buffer of 1024 bytes: a longer folder would end every later chooser. It is
//   not added.
// - Its filter menu is laid out narrower than the game's labels, which it would cut off.
// - It draws its list and its name field each in one face, which shows letters it lacks as empty
//   squares: while names the usual face cannot show are on view, both take a face that has
//   every letter shown, where one is installed.
class TChooserMends {
public:
    explicit TChooserMends(Fl_File_Chooser& chooser);
    TChooserMends(const TChooserMends&) = delete;
    TChooserMends& operator=(const TChooserMends&) = delete;
    // Called between events: looks again at the faces once the list or the field changed.
    void FitFace();

private:
    void TakeName();
    void TakeListEntry();
    void TakeFavoritesEntry();
    void WidenFilterMenu();

    Fl_File_Chooser& chooser_;
    TWrappedCallback name_, list_, favorites_;
    Fl_File_Input* field_ = nullptr;
    Fl_File_Browser* files_ = nullptr;
    Fl_Menu_Button* favoritesMenu_ = nullptr;
    std::string accepted_;  // the name field's text when the chooser last took it
    int depth_ = 0;         // the chooser's completion calls back into the field
    std::string seen_;      // the list and the field as the face was last fitted to them
};

TChooserMends::TChooserMends(Fl_File_Chooser& chooser) : chooser_(chooser) {
    field_ = WrapCallback<Fl_File_Input>(chooser, name_, [this] { TakeName(); });
    if (field_) accepted_ = field_->value() ? field_->value() : "";
    files_ = WrapCallback<Fl_File_Browser>(chooser, list_, [this] { TakeListEntry(); });
    favoritesMenu_ = WrapCallback<Fl_Menu_Button>(chooser, favorites_, [this] { TakeFavoritesEntry(); });
    WidenFilterMenu();
}

void TChooserMends::TakeName() {
    if (depth_ > 4) return;  // a completion that keeps rewriting itself ends here
    std::string text = field_->value();
    // A lone "~" waits for what follows: the chooser would offer the home folder's path for it,
    // selected as a guess, which the "/" typed next would replace.
    if (text == "~") return;
    // "~/" names the home folder; "~name" and "$" start names the chooser expands itself.
    std::string folder;  // what the name is completed against, when it is relative
    bool relative = true;
    int position = field_->position(), mark = field_->mark();
    if (text.rfind("~/", 0) == 0) {
        folder = GetHomeDirectory();
        text.erase(0, 2);
        position = std::max(position - 2, 0), mark = std::max(mark - 2, 0);
    } else if (!text.empty() && text[0] != '/' && text[0] != '~' && text[0] != '$') {
        const char* shown = chooser_.directory();
        folder = shown ? shown : "";  // "" is the root
    } else {
        relative = false;
    }
    if (relative) {
        if (folder.empty() || folder.back() != '/') folder += '/';
        const int shift = static_cast<int>(folder.size());
        text = folder + text;
        if (text.size() <= kChooserPathLimit) {
            field_->value(text.c_str());
            field_->position(position + shift, mark + shift);
        }
    }
    if (text.size() > kChooserPathLimit) {
        // The field goes back to what it held when the chooser last took it.
        field_->value(accepted_.c_str());
        field_->position(field_->size());
        TellPathTooLong();
        return;
    }
    ++depth_;
    name_.PassOn();
    --depth_;
    if (field_->value() != text && field_->size() > 0 && field_->position() == 0 && field_->mark() == 0)
        field_->position(field_->size());
    accepted_ = field_->value();
}

void TChooserMends::TakeListEntry() {
    const char* name = files_->value() > 0 ? files_->text(files_->value()) : nullptr;
    std::string path = chooser_.directory() ? chooser_.directory() : "";
    if (!path.empty() && path.back() != '/') path += '/';  // empty: the list of file systems
    if (!name || path.size() + std::strlen(name) <= kChooserPathLimit) return list_.PassOn();
    // Refused with a word when it was to be opened, not when it was only selected.
    if (Fl::event_clicks() || (Fl::event() == FL_KEYBOARD && Fl::event_key() == FL_Enter)) TellPathTooLong();
}

void TChooserMends::TakeFavoritesEntry() {
    const char* shown = chooser_.directory();
    const bool adding = favoritesMenu_->value() == 0;  // "Add to Favorites"
    if (!adding || !shown || std::strlen(shown) <= kFavoritesPathLimit) return favorites_.PassOn();
    ShowNoticeBox("This folder's path is too long for the favorites!\nThey take paths of up to " +
                      std::to_string(kFavoritesPathLimit) + " bytes.",
                  0);
}

// Being what stretches in its row, the filter menu takes what the window grows by, which is
// what the widest label needs, as far as the desktop allows.
void TChooserMends::WidenFilterMenu() {
    Fl_Window* win = chooser_.newButton->window();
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

void TChooserMends::FitFace() {
    if (!files_ || !field_) return;
    const std::string seen = std::to_string(files_->size()) + '/' + (chooser_.directory() ? chooser_.directory() : "") +
                             '/' + field_->value();
    if (seen == seen_) return;
    seen_ = seen;
    std::string shown = field_->value();
    for (int i = 1; i <= files_->size(); ++i) shown += files_->text(i) ? files_->text(i) : "";
    const Fl_Font font = OneFaceFor(shown);
    if (font == files_->textfont()) return;
    files_->textfont(font);
    field_->textfont(font);
    files_->redraw();
    field_->redraw();
}

// The folder last chosen in this run while it still exists; before the first choice, the
// player's home folder (the game's own folder never holds the player's pictures).
std::string& LastChosenFolder() {
    static std::string folder;
    return folder;
}

std::string StartFolder(const std::string& home) {
    struct stat st {};
    const std::string& last = LastChosenFolder();
    if (!last.empty() && stat(last.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return last;
    return home;
}

// The chooser keeps its preferences in the home folder that HOME names, and its favorites menu
// copies HOME into the same small buffer as a folder added to it: the chooser opens only where
// HOME names a folder it can hold (start-up made HOME absolute, but an account can lack a home
// folder); elsewhere the player is told why, and everything else plays on.
bool ChooserMayOpen(const std::string& home) {
    if (!home.empty() && home[0] == '/' && home.size() <= kFavoritesPathLimit) return true;
    ShowNoticeBox(home.empty() || home[0] != '/'
                      ? TDialogText("The file chooser can't open:\nthis account has no home folder.")
                      : "The file chooser can't open:\nthe path of your home folder is longer than the\n" +
                            std::to_string(kFavoritesPathLimit) + " bytes it takes.",
                  0);
    return false;
}

}  // namespace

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

std::string AskForFilePath(const std::string& title, const std::string& filter, int save,
                           const std::string& initialPath) {
    if (DialogsScripted()) {
        std::string answer;
        return TakeScriptedAnswer(title, answer) ? answer : std::string();
    }
    if (const char* why = WhyNoDialog()) {
        std::fprintf(stderr, "PlarnPuzzle: %s (cancelled: %s)\n", title.c_str(), why);
        return std::string();
    }
    const std::string home = ReadEnvironmentVariable("HOME");
    if (!ChooserMayOpen(home)) return std::string();
    // Paths are bytes on disk and pass through unconverted; only the title is game text.
    // A path longer than the chooser holds is not offered to it.
    const std::string initial = initialPath.size() <= kChooserPathLimit ? initialPath : std::string();
    std::string directory = initial.empty() ? StartFolder(home) : initial, file;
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
        Fl_File_Chooser chooser(directory.c_str(), pattern.empty() ? "*" : pattern.c_str(),
                                save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE, titleUtf8.c_str());
        chooser.preview(0);
        if (!file.empty()) chooser.value(file.c_str());
        TChooserMends mends(chooser);
        layer::KeepFrameUnderDialogs();
        chooser.show();
        // A signal breaks the wait, but one that comes just before it would not: hence the limit.
        bool ending = false;
        while (chooser.shown() && !(ending = EndRequestedFromOutside())) {
            mends.FitFace();
            Fl::wait(0.05);
        }
        chooser.hide();
        const char* value = !ending && chooser.count() > 0 ? chooser.value(1) : nullptr;
        if (value) chosen = value;
    }
    size_t slash = chosen.rfind('/');
    if (slash != std::string::npos) LastChosenFolder() = chosen.substr(0, slash + 1);
    SettleToolkit();
    layer::TakePointerPosition();
    return chosen;
}
