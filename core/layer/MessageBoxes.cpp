// The modal message boxes: a notice with one button, and a question answered Yes or No.
#include "core/layer/Dialogs.h"

#include "core/layer/DialogsInternal.h"
#include "core/layer/GlInternal.h"
#include "core/layer/Input.h"
#include "core/layer/Lifetime.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A box's layout in pixels: the icon in the top left corner, the text to its right, the buttons
// in a row along the bottom, right-aligned, each part kGap from the next and from the edges.
constexpr int kGap = 10;
constexpr int kIconSize = 50;
constexpr int kTextX = kGap + kIconSize + kGap, kTextY = 15;
constexpr int kButtonW = 90, kButtonH = 28;
// The least room the text takes, so a short line still makes a box the buttons fit under.
constexpr int kLeastTextW = 200, kLeastTextH = 24;
// What the desktop keeps beside the text: across, the icon's column and the edges; down, the
// window manager's title bar, the gaps and the buttons' row.
constexpr int kDesktopWidthTaken = 130, kDesktopHeightTaken = 150;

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
    const int maxLines = std::max(1, (Fl::h() - kDesktopHeightTaken) / metrics.height);
    const std::string utf8 = LayOutBoxText(text, std::max(kLeastTextW, Fl::w() - kDesktopWidthTaken), maxLines,
                                           BoxTextWidth, widest);
    std::istringstream lines(utf8);
    int lineCount = 0;
    for (std::string line; std::getline(lines, line); ++lineCount) widest = std::max(widest, BoxTextWidth(line));
    const int textW = std::max(widest, kLeastTextW), textH = std::max(lineCount * metrics.height, kLeastTextH);
    const int winW = kTextX + textW + 2 * kGap, winH = std::max(textH, kIconSize) + 2 * kGap + kButtonH + 2 * kGap;

    HoldKeysDownNow();
    layer::KeepFrameUnderDialogs();
    TMessageWindow win(winW, winH);
    win.copy_label(title);
    int answer = cancelAnswer;
    auto* iconBox = new Fl_Box(kGap, kGap, kIconSize, kIconSize, icon);
    iconBox->box(FL_THIN_UP_BOX);
    iconBox->labelfont(FL_TIMES_BOLD);
    iconBox->labelsize(34);
    iconBox->color(FL_WHITE);
    iconBox->labelcolor(iconColor);
    new TPlainText(kTextX, kTextY, textW, textH, utf8, metrics);
    Fl_Button* focused = nullptr;
    int x = winW - static_cast<int>(buttons.size()) * (kButtonW + kGap);
    for (size_t i = 0; i < buttons.size(); ++i) {
        bool isDefault = buttons[i].second == enterAnswer;
        const int y = winH - kGap - kButtonH;
        Fl_Button* b = isDefault ? new Fl_Return_Button(x, y, kButtonW, kButtonH, buttons[i].first)
                                 : new Fl_Button(x, y, kButtonW, kButtonH, buttons[i].first);
        b->callback(AnswerCallback, static_cast<long>(buttons[i].second));
        // "y" and "n" answer a question as well as the mouse does.
        if (std::string(buttons[i].first) == "Yes") b->shortcut('y');
        if (std::string(buttons[i].first) == "No") b->shortcut('n');
        x += kButtonW + kGap;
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
    SettleToolkit();
    ReleaseKeysUpNow();
    layer::TakePointerPosition();
    return answer;
}

}  // namespace

void ShowNoticeBox(const TDialogText& text, int serious) {
    std::string ignored;
    if (DialogsScripted()) {
        TakeScriptedAnswer(text.Bytes(), ignored);  // keeps answers in step with the log
        return;
    }
    if (WhyNoDialog()) {
        std::fprintf(stderr, "PlarnPuzzle: %s\n", text.Bytes().c_str());
        return;
    }
    if (serious)
        RunMessageWindow("PlarnPuzzle - Warning", "!", FL_RED, text, {{"OK", 1}}, 0, 1);
    else
        RunMessageWindow("PlarnPuzzle - Notice", "i", FL_BLUE, text, {{"OK", 1}}, 0, 1);
}

int AskYesNo(const TDialogText& text, int serious, int enterAnswer) {
    if (DialogsScripted()) {
        std::string answer;
        if (!TakeScriptedAnswer(text.Bytes(), answer)) return 0;
        return std::atoi(answer.c_str()) != 0 ? 1 : 0;
    }
    if (const char* why = WhyNoDialog()) {
        std::fprintf(stderr, "PlarnPuzzle: %s (answered No: %s)\n", text.Bytes().c_str(), why);
        return 0;
    }
    // Escape and the window's close button answer No, the safe choice.
    return RunMessageWindow("PlarnPuzzle - Question", serious ? "!" : "?", serious ? FL_RED : FL_BLUE, text,
                            {{"No", 0}, {"Yes", 1}}, 0, enterAnswer != 0 ? 1 : 0);
}
