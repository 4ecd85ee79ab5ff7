// What every dialog starts from: answers from a script in tests and headless runs, or else the
// toolkit on its own display connection beside the game's window.
#include "core/layer/Dialogs.h"

#include "core/layer/DialogsInternal.h"
#include "core/layer/Lifetime.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <deque>
#include <string>
#include <vector>

namespace {

struct TScript {
    bool active = false;
    std::deque<std::string> answers;
    std::vector<std::string> log;
};

TScript& Script() {
    static TScript script;
    return script;
}

// The toolkit reads its options from preference files the first time it needs one, and writes
// the files back as it reads them: as root a system-wide one under /etc, and one under HOME whose
// path it cuts at 2047 bytes, so outside a longer home. The game's dialogs take the toolkit's
// defaults, set here before it would go looking, and nothing is written. Its flag that the
// options were read is private: an explicit instantiation is the one place C++ lets a name it.
unsigned char* ToolkitOptionsRead();
template <unsigned char* flag>
struct TToolkitOptionsRead {
    friend unsigned char* ToolkitOptionsRead() { return flag; }
};
template struct TToolkitOptionsRead<&Fl::options_read_>;

void TakeToolkitDefaults() {
    *ToolkitOptionsRead() = 1;
    Fl::option(Fl::OPTION_ARROW_FOCUS, false);
    Fl::option(Fl::OPTION_VISIBLE_FOCUS, true);
    Fl::option(Fl::OPTION_DND_TEXT, true);
    Fl::option(Fl::OPTION_SHOW_TOOLTIPS, true);
    Fl::option(Fl::OPTION_FNFC_USES_GTK, true);
}

// The toolkit ends the program when it cannot open its display; ask first, so a game run without
// one answers its dialogs on stderr instead.
bool ToolkitDisplayReady() {
    static const bool defaultsTaken = (TakeToolkitDefaults(), true);
    if (defaultsTaken && fl_display) return true;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    fl_open_display(d);
    return true;
}

}  // namespace

void UseScriptedDialogs(const std::vector<std::string>& answers) {
    TScript& s = Script();
    s.active = true;
    s.answers.assign(answers.begin(), answers.end());
    s.log.clear();
}

const std::vector<std::string>& ScriptedDialogLog() { return Script().log; }

bool DialogsScripted() { return Script().active; }

bool TakeScriptedAnswer(const std::string& text, std::string& answer) {
    TScript& s = Script();
    s.log.push_back(text);
    if (s.answers.empty()) return false;
    answer = s.answers.front();
    s.answers.pop_front();
    return true;
}

const char* WhyNoDialog() {
    if (EndRequestedFromOutside()) return "the game is ending";
    return ToolkitDisplayReady() ? nullptr : "no display";
}

void SettleToolkit() {
    for (int i = 0; i < 5; ++i) {
        Fl::flush();
        Fl::check();
    }
    if (fl_display) XSync(fl_display, False);
    Fl::check();
}
