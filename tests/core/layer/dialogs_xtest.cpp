// The real FLTK dialogs on the X display, answered with keys as a player would, and gone after.
#include "core/layer/Dialogs.h"
#include "core/layer/DialogsInternal.h"
#include "core/layer/Drawing.h"
#include "core/layer/Input.h"
#include "core/layer/Window.h"

#include <gtest/gtest.h>  // before the toolkit's headers, whose X11 names clash with its own
#include <FL/Fl.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <X11/Xft/Xft.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <pwd.h>
#include <unistd.h>

void fl_open_display();  // FLTK's; its header's X11 names clash with the test framework's
extern Display* fl_display;
extern void* fl_xftfont;  // the toolkit's current face

namespace {

// The id of the shown window with exactly that title, or "".
std::string VisibleWindow(const std::string& title) {
    std::string cmd = "xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char line[64];
        if (fgets(line, sizeof line, p)) out = line;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Answers the window with that title from another thread, while the dialog blocks this one:
// once it shows, runs the xdotool action `first` when one is given (typing a name, a paste),
// waits until `ready` holds (the box's text read, another box gone), and presses the key once.
// If the dialog never returns the whole program gives up, rather than hanging until the test
// runner's limit.
class TAnswerLater {
public:
    TAnswerLater(const std::string& title, const std::string& key, const std::string& first = "",
                 std::function<bool()> ready = nullptr)
        : worker_([this, title, key, first, ready] {
              std::string w;
              while (!done_ && (w = VisibleWindow(title)).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
              const std::string focus = "xdotool windowfocus --sync " + w + " >/dev/null 2>&1; ";
              if (!done_ && !first.empty()) (void)std::system((focus + "xdotool " + first).c_str());
              while (!done_ && ready && !ready()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (!done_) (void)std::system((focus + "xdotool key " + key).c_str());
          }),
          watchdog_([this] {
              for (int i = 0; i < 600 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!done_) {
                  std::fprintf(stderr, "the dialog was not answered within 60 s\n");
                  std::_Exit(1);
              }
          }) {}
    ~TAnswerLater() {
        done_ = true;
        worker_.join();
        watchdog_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread worker_, watchdog_;
};

bool WindowShown(const std::string& title) { return !VisibleWindow(title).empty(); }

// The text of the open box as laid out in it, read back from the box's widgets by a timeout that
// runs inside the box's wait (the widget with the longest label holds the text); whether every
// line, measured run by run in the faces it is drawn in, fits its widget, the widget the box and
// the box the screen; and how many boxes were read so far.
struct TShownText {
    std::string text;
    bool fits = false;
    std::atomic<int> reads{0};
} shownText;

void ReadShownText(void*) {
    Fl_Window* box = Fl::first_window();
    while (box && (!box->label() || std::string(box->label()).rfind("PlarnPuzzle - ", 0) != 0)) box = Fl::next_window(box);
    if (!box) return Fl::repeat_timeout(0.05, ReadShownText);
    Fl_Widget* text = nullptr;
    for (int i = 0; i < box->children(); ++i)
        if (box->child(i)->label() && (!text || std::strlen(box->child(i)->label()) > std::strlen(text->label())))
            text = box->child(i);
    if (!text) return;
    shownText.text = text->label();
    shownText.fits = text->x() + text->w() <= box->w() && box->x() >= 0 && box->x() + box->w() <= Fl::w() &&
                     text->y() + text->h() <= box->h() && box->y() >= 0 && box->y() + box->h() <= Fl::h();
    std::istringstream lines(shownText.text);
    int count = 0, lineHeight = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        double width = 0;
        for (const TTextRun& run : BoxTextRuns(line)) {
            fl_font(run.font, 14);
            width += fl_width(run.text.c_str(), static_cast<int>(run.text.size()));
            lineHeight = std::max(lineHeight, fl_height());
        }
        shownText.fits = shownText.fits && width <= text->w();
    }
    shownText.fits = shownText.fits && count * lineHeight <= text->h();
    ++shownText.reads;
}

// Reads the next box shown; true once it has been read.
std::function<bool()> NextBoxRead() {
    Fl::add_timeout(0.0, ReadShownText);
    return [wanted = shownText.reads + 1] { return shownText.reads >= wanted; };
}

// The name field and the size of the open chooser titled `title`, read as the box's text once
// `boxesBefore` boxes were read; and how many choosers were read so far.
struct TShownChooser { std::string title, name; int w = 0, h = 0, listFont = 0, fieldFont = 0, boxesBefore = 0; } shownChooser;
std::atomic<int> choosersRead{0};

void ReadShownChooser(void*) {
    Fl_Window* win = Fl::first_window();
    auto* field = dynamic_cast<Fl_File_Input*>(Fl::focus());
    if (!win || !field || !win->label() || win->label() != shownChooser.title || shownText.reads < shownChooser.boxesBefore)
        return Fl::repeat_timeout(0.05, ReadShownChooser);
    Fl_File_Browser* list = nullptr;
    std::function<void(Fl_Group*)> find = [&](Fl_Group* g) {
        for (int i = 0; g && !list && i < g->children(); ++i)
            if (!(list = dynamic_cast<Fl_File_Browser*>(g->child(i)))) find(g->child(i)->as_group());
    };
    find(win);
    shownChooser = {shownChooser.title, field->value(), win->w(), win->h(), list ? list->textfont() : -1,
                    field->textfont(), shownChooser.boxesBefore};
    ++choosersRead;
}

class RealDialogs : public ::testing::Test {
protected:
    // Each test in a home of its own, where the toolkit keeps its preferences as it ends.
    void SetUp() override {
        ASSERT_TRUE(std::getenv("DISPLAY")) << "needs an X display, as every X test (./check brings one)";
        static char home[] = "/tmp/plarn-home-XXXXXX";
        ASSERT_TRUE(mkdtemp(home));
        setenv("HOME", home, 1);
        std::atexit([] { std::filesystem::remove_all(home); });
    }
};

}  // namespace

// Typed key by key as a player types: a name in the start folder (the home folder at first),
// a full path, a name in the folder last chosen (or in the home folder once that is gone), and
// a pasted path all come back as typed.
// First in the program, since the start folder is the home folder only before any choice.
TEST_F(RealDialogs, ChooserTakesTypedAndPastedPaths) {
    char otherPattern[] = "/tmp/plarn-other-XXXXXX";
    ASSERT_TRUE(mkdtemp(otherPattern));
    const std::string home = std::getenv("HOME"), other = otherPattern;
    static std::string folder;
    folder = other;
    std::atexit([] { std::filesystem::remove_all(folder); });
    std::ofstream(home + "/board.png") << "x";  // the chooser offers it while "board." is typed
    const std::string title = "Save a typed puzzle";
    std::string path;
    {
        TAnswerLater type(title, "Return", "type --delay 40 'board.PNG'");
        path = AskForFilePath(title, "PNG's + puzzle-datas:png", 1, "");
    }
    EXPECT_EQ(path, home + "/board.PNG");
    {
        TAnswerLater type(title, "Return", "type --delay 40 '" + other + "/Zwei Teile.png'");
        path = AskForFilePath(title, "PNG's + puzzle-datas:png", 1, "");
    }
    EXPECT_EQ(path, other + "/Zwei Teile.png");
    {
        TAnswerLater type(title, "Return", "type --delay 40 'next.png'");
        path = AskForFilePath(title, "PNG's + puzzle-datas:png", 1, "");
    }
    EXPECT_EQ(path, other + "/next.png");
    // That folder gone, the chooser starts in the home folder again.
    std::filesystem::remove_all(other);
    {
        TAnswerLater type(title, "Return", "type --delay 40 'back.png'");
        path = AskForFilePath(title, "PNG's + puzzle-datas:png", 1, "");
    }
    EXPECT_EQ(path, home + "/back.png");
    std::string pasted = home + "/pasted.png";
    fl_open_display();
    Fl::copy(pasted.c_str(), static_cast<int>(pasted.size()), 1);
    {
        TAnswerLater paste(title, "Return", "key ctrl+v");
        path = AskForFilePath(title, "PNG's + puzzle-datas:png", 1, home + "/board.png");
    }
    EXPECT_EQ(path, pasted);
}

TEST_F(RealDialogs, QuestionAnsweredWithEnterOrEscape) {
    int answer;
    {
        TAnswerLater press("PlarnPuzzle - Question", "Return");
        answer = AskYesNo("Start a new puzzle?", 0);
    }
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(WindowShown("PlarnPuzzle - Question"));
    {
        TAnswerLater press("PlarnPuzzle - Question", "Escape");
        answer = AskYesNo("Really end the game?", 1);
    }
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(WindowShown("PlarnPuzzle - Question"));
}

// A path longer than the screen is wide shows whole, over lines that fit the box, the box on the
// screen; the file's name and the game's line stay whole. Enter keeps the file.
TEST_F(RealDialogs, ReplaceQuestionShowsALongPathWholeAndEnterKeepsTheFile) {
    const std::string folders =
        "/a-rather-long-folder-name-that-a-player-might-really-use/another-quite-long-subfolder-for-puzzles";
    const TDialogText question = "The file\n" + QuotedPath("/tmp" + folders + folders + folders + "/week-12.png") +
                                 "\nalready exists! Do you want to replace it?";
    int answer;
    {
        TAnswerLater press("PlarnPuzzle - Question", "Return", "", NextBoxRead());
        answer = AskYesNo(question, 0, 0);
    }
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(shownText.fits);
    std::string joined = shownText.text, whole = question.Utf8();
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    whole.erase(std::remove(whole.begin(), whole.end(), '\n'), whole.end());
    EXPECT_EQ(joined, whole);
    EXPECT_NE(shownText.text.find("/week-12.png\"\nalready exists! Do you want to replace it?"), std::string::npos)
        << shownText.text;
}

// A path too long for the desktop's height: the box stays on the desktop, and the path shows its
// start, an ellipsis where its middle was left out, and the file's name.
TEST_F(RealDialogs, NoticeShortensAPathTooLongForTheDesktop) {
    std::string path = "/tmp/start-of-the-path";
    for (int i = 0; i < 2000; ++i) path += "/a-folder-in-the-middle";
    TAnswerLater press("PlarnPuzzle - Notice", "Return", "", NextBoxRead());
    ShowNoticeBox("This file wasn't found:\n" + QuotedPath(path + "/the-name.png"), 0);
    EXPECT_TRUE(shownText.fits);
    EXPECT_EQ(shownText.text.rfind("This file wasn't found:\n\"/tmp/start-of-the-path/", 0), 0u) << shownText.text;
    EXPECT_NE(shownText.text.find("\xe2\x80\xa6"), std::string::npos);
    EXPECT_EQ(shownText.text.substr(shownText.text.size() - 14), "/the-name.png\"");
}

// Paths longer than the chooser holds never reach it: a pasted one, and one double-clicked in its
// list, are refused with a notice and the chooser goes on.
TEST_F(RealDialogs, ChooserRefusesPathsLongerThanItHolds) {
    char pattern[] = "/tmp/plarn-deep-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    // The toolkit keeps its favorites in the home folder, which it writes as the program ends.
    static std::string made;
    made = pattern;
    std::atexit([] { std::filesystem::remove_all(made); });
    std::string deep = pattern, kept = std::getenv("HOME"), title = "Open a deep picture";
    setenv("HOME", pattern, 1);
    for (int i = 0; i < 22; ++i) deep += "/" + std::string(99, 'd');
    std::filesystem::create_directories(deep);
    fl_open_display();
    Fl::copy(deep.c_str(), static_cast<int>(deep.size()), 1);
    auto refused = [&] { return shownText.text.find("This path is too long!") == 0; };
    auto noticeGone = [](std::function<bool()> read) {
        return [read] { return read() && !WindowShown("PlarnPuzzle - Notice"); };
    };
    {
        // Once the notice is answered, the name field holds again what it held before the paste:
        // the folder the chooser opened in.
        auto read = NextBoxRead();
        shownChooser = {title, "unread"};
        shownChooser.boxesBefore = shownText.reads + 1;
        Fl::add_timeout(0.0, ReadShownChooser);
        auto fieldRead = [noticed = noticeGone(read), before = choosersRead.load()] { return noticed() && choosersRead > before; };
        TAnswerLater paste(title, "Escape", "key ctrl+v", fieldRead), notice("PlarnPuzzle - Notice", "Return", "", read);
        EXPECT_EQ(AskForFilePath(title, "Image-files:jpg,png,bmp;", 0, ""), "");
    }
    EXPECT_TRUE(refused()) << shownText.text;
    EXPECT_EQ(shownChooser.name, pattern);
    // Twenty folders deep the chooser holds the path; the one folder in it makes it too long.
    const std::string folder = deep.substr(0, std::strlen(pattern) + 2000);
    shownText.text.clear();
    {
        auto read = NextBoxRead();
        TAnswerLater click(title, "Escape",
                           "search --onlyvisible --name '^" + title + "$' mousemove --window %1 40 76 click --repeat 2 --delay 80 1",
                           noticeGone(read)),
            notice("PlarnPuzzle - Notice", "Return", "", read);
        EXPECT_EQ(AskForFilePath(title, "Image-files:jpg,png,bmp;", 0, folder + "/"), "");
    }
    EXPECT_TRUE(refused()) << shownText.text;
    // A folder too long for the favorites menu, where it would end every later chooser, is not
    // added to it; nor does the chooser open in a home folder that long: the player is told.
    const std::string twelve = deep.substr(0, 1222);  // twelve folders deep
    {
        auto read = NextBoxRead();
        TAnswerLater add(title, "Escape", "key alt+a", noticeGone(read)), notice("PlarnPuzzle - Notice", "Return", "", read);
        EXPECT_EQ(AskForFilePath(title, "Image-files:jpg,png,bmp;", 0, twelve + "/"), "");
    }
    EXPECT_NE(shownText.text.find("too long for the favorites"), std::string::npos) << shownText.text;
    // Its other entries are not refused there: the list of file systems is picked without a notice.
    {
        TAnswerLater pick(title, "Escape", "key alt+f");
        EXPECT_EQ(AskForFilePath(title, "Image-files:jpg,png,bmp;", 0, twelve + "/"), "");
    }
    // A path of exactly as many bytes as the chooser holds is taken.
    const std::string longest = folder + "/" + std::string(9, 'n');
    ASSERT_EQ(longest.size(), 2032u);
    Fl::copy(longest.c_str(), static_cast<int>(longest.size()), 1);
    {
        TAnswerLater paste(title, "Return", "key ctrl+v");
        EXPECT_EQ(AskForFilePath(title, "Image-files:jpg,png,bmp;", 1, ""), longest);
    }
    setenv("HOME", twelve.c_str(), 1);
    {
        TAnswerLater notice("PlarnPuzzle - Notice", "Return", "", NextBoxRead());
        EXPECT_EQ(AskForFilePath(title, "Image-files:jpg,png,bmp;", 0, ""), "");
    }
    EXPECT_EQ(shownText.text, "The file chooser can't open:\nthe path of your home folder is longer than the\n1000 bytes it "
                              "takes.");
    // A home of 1000 bytes, as many folders as fit, it holds. A typed "~/" means that home, also
    // when typed in front of a name: the cursor then stands after the home's path.
    std::string home = pattern;
    while (home.size() < 1000) home += "/h";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    std::string path;
    {
        TAnswerLater type(title, "Return", "type --delay 40 '~/name.png'");
        path = AskForFilePath(title, "Image-files:jpg,png,bmp;", 1, "");
    }
    EXPECT_EQ(path, home + "/name.png");
    {
        TAnswerLater type(title, "Return", "type --delay 40 '/zq-name.png'; xdotool key Home; xdotool type --delay 40 '~x-'");
        path = AskForFilePath(title, "Image-files:jpg,png,bmp;", 1, "");
    }
    EXPECT_EQ(path, home + "/x-zq-name.png");
    setenv("HOME", kept.c_str(), 1);
}

// Whether the face (the toolkit's number) has every letter of the UTF-8 text but control ones.
bool FaceHasLetters(int font, const std::string& utf8) {
    fl_font(font, 14);
    for (unsigned letter : LettersOf(utf8))
        if (letter >= 0x20 && (letter < 0x7F || letter >= 0xA0) &&
            !XftCharExists(fl_display, static_cast<XftFont*>(fl_xftfont), letter))
            return false;
    return true;
}

// Names in Japanese among the game's words: every letter is drawn in a face that has it, the
// usual face for what it has and a fallback face for the rest, run by run; an invalid byte of a
// path (here 0x80) stays in the usual face. Two such boxes in a row, each measured run by run.
// The chooser shows the names in one face that has all their letters, where one is installed.
TEST_F(RealDialogs, BoxesDrawEveryLetterInAFaceThatHasIt) {
    fl_open_display();
    const std::string photos = "\xe5\x86\x99\xe7\x9c\x9f", puzzle = "\xe3\x83\x91\xe3\x82\xba\xe3\x83\xab";
    const auto runs = BoxTextRuns(DialogPath(photos + "/" + puzzle + "\x80.png").Utf8());
    ASSERT_EQ(runs.size(), 4u);
    const std::vector<std::string> texts = {photos, "/", puzzle, "\xc2\x80.png"};
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, texts[i]);
        EXPECT_TRUE(FaceHasLetters(runs[i].font, runs[i].text)) << i;
    }
    EXPECT_EQ(runs[1].font, FL_HELVETICA);
    EXPECT_EQ(runs[3].font, FL_HELVETICA);
    // Where no one face has every letter (none has U+F0000), a widget's one face stays the usual.
    EXPECT_EQ(OneFaceFor(photos + "\xf3\xb0\x80\x80"), FL_HELVETICA);
    for (const TDialogText& text :
         {"This picture can't be loaded:\n" + QuotedPath("/home/ann/" + photos + "/\xe5\xa3\x8a\xe3\x82\x8c\xe3\x81\x9f.jpg"),
          "The file\n" + QuotedPath("/home/ann/" + photos + "/" + puzzle + ".png") +
              "\nalready exists! Do you want to replace it?"}) {
        shownText.fits = false;
        {
            TAnswerLater press("PlarnPuzzle - Notice", "Return", "", NextBoxRead());
            ShowNoticeBox(text, 0);
        }
        EXPECT_EQ(shownText.text, text.Utf8());
        EXPECT_TRUE(shownText.fits);
    }
    char pattern[] = "/tmp/plarn-names-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    std::filesystem::create_directory(std::string(pattern) + "/" + photos);
    std::ofstream(std::string(pattern) + "/" + puzzle + ".png") << "x";
    shownChooser.title = "Open a named picture";
    Fl::add_timeout(0.0, ReadShownChooser);
    {
        TAnswerLater cancel(shownChooser.title, "Escape");
        AskForFilePath(shownChooser.title, "Image-files:jpg,png,bmp;", 0, std::string(pattern) + "/");
    }
    // Whether one installed face has every letter on view, asked of the font configuration.
    const std::string shown = shownChooser.name + photos + "/" + puzzle + ".png";
    FcCharSet* letters = FcCharSetCreate();
    for (unsigned letter : LettersOf(shown)) FcCharSetAddChar(letters, letter);
    FcPattern* wanted = FcPatternBuild(nullptr, FC_CHARSET, FcTypeCharSet, letters, nullptr);
    FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* having = FcFontList(nullptr, wanted, family);
    EXPECT_EQ(FaceHasLetters(shownChooser.listFont, shown), having->nfont > 0);
    EXPECT_EQ(shownChooser.fieldFont, shownChooser.listFont);
    FcFontSetDestroy(having);
    FcObjectSetDestroy(family);
    FcPatternDestroy(wanted);
    FcCharSetDestroy(letters);
    std::filesystem::remove_all(pattern);
}

TEST_F(RealDialogs, NoticeClosesWithEnter) {
    {
        TAnswerLater press("PlarnPuzzle - Warning", "Return");
        ShowNoticeBox("The puzzle file is damaged @ 100%.", 1);
    }
    EXPECT_FALSE(WindowShown("PlarnPuzzle - Warning"));
}

TEST_F(RealDialogs, ChooserGivesTheChosenPathOrNothing) {
    char pattern[] = "/tmp/plarn-dialogs-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    std::string dir = pattern;
    std::string picture = dir + "/sunset.jpg";
    std::ofstream(picture) << "x";
    std::string path;
    shownChooser.title = "Choose a test picture";
    Fl::add_timeout(0.0, ReadShownChooser);
    {
        TAnswerLater press("Choose a test picture", "Return");
        path = AskForFilePath("Choose a test picture", "Image-files:jpg,png,bmp;", 0, picture);
    }
    EXPECT_EQ(path, picture);
    // Its filter menu widens it for the game's label; it keeps the toolkit's height.
    Fl_File_Chooser plain(".", "*", Fl_File_Chooser::SINGLE, "plain");
    EXPECT_GT(shownChooser.w, plain.newButton->window()->w());
    EXPECT_EQ(shownChooser.h, plain.newButton->window()->h());
    EXPECT_FALSE(WindowShown("Choose a test picture"));
    {
        TAnswerLater press("Choose a test picture", "Escape");
        path = AskForFilePath("Choose a test picture", "Image-files:jpg,png,bmp;", 0, dir);
    }
    EXPECT_EQ(path, "");
    // Saving may name a file that does not exist yet.
    {
        TAnswerLater press("Save a test puzzle", "Return");
        path = AskForFilePath("Save a test puzzle", "Puzzle:puz", 1, dir + "/new.puz");
    }
    EXPECT_EQ(path, dir + "/new.puz");
    EXPECT_FALSE(WindowShown("Save a test puzzle"));
    std::remove(picture.c_str());
    rmdir(dir.c_str());
}

// A box moved over the game's window and away again, while the game waits for the answer and
// draws nothing: the window shows its last frame where the box was, not a black hole. And the
// pointer left resting on the box is where the game takes it to be once the box is gone.
TEST_F(RealDialogs, WindowKeepsItsFrameUnderABox) {
    int deskW = 0, deskH = 0, depth = 0, hertz = 0;
    ASSERT_TRUE(GetDisplayMode(0, deskW, deskH, depth, hertz));
    OpenGraphicsWindow(300, 200, 0, 60, 0);
    SetDrawColor(200, 40, 40);
    FillRectangle(0, 0, 300, 200);
    PresentFrame(0);
    const std::string at = std::to_string((deskW - 300) / 2) + " " + std::to_string((deskH - 200) / 2);
    const std::string crop = "300x200+" + std::to_string((deskW - 300) / 2) + "+" + std::to_string((deskH - 200) / 2);
    char shown[] = "/tmp/plarn-under-box-XXXXXX";
    ASSERT_GE(mkstemp(shown), 0);
    {
        TAnswerLater press("PlarnPuzzle - Notice", "Return",
                           "search --name '^PlarnPuzzle - Notice$' windowmove %@ " + at +
                               " sleep 0.5 windowmove %@ 0 0 mousemove 30 20 sleep 0.5; import -window root -crop " +
                               crop + " +repage -format '%k %[pixel:p{150,100}]' info: >" + shown);
        ShowNoticeBox("Moved about", 0);
    }
    // The pointer went onto the box, out of the window, in one move: the game knows where it is.
    EXPECT_EQ(ReadMouseX(), 30 - (deskW - 300) / 2);
    EXPECT_EQ(ReadMouseY(), 20 - (deskH - 200) / 2);
    // The same after the file chooser.
    {
        TAnswerLater cancel("Choose under the pointer", "Escape", "mousemove 40 25 sleep 0.5");
        AskForFilePath("Choose under the pointer", "Image-files:jpg,png,bmp;", 0, "");
    }
    EXPECT_EQ(ReadMouseX(), 40 - (deskW - 300) / 2);
    EXPECT_EQ(ReadMouseY(), 25 - (deskH - 200) / 2);
    std::ifstream in(shown);
    std::string colours((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(colours, "1 srgb(200,40,40)");
    std::remove(shown);
}
