// Holds the game still on a frame of a fly-in, so that a key typed next reaches the game in flight
// however slow the machine: looks at window WINDOW of process PID every few milliseconds, each
// time with the game stopped (SIGSTOP), and leaves it stopped once a look shows pieces on their
// way (enough of a colour that only the flying picture shows, and its last piece not yet home).
// The game runs between looks, so no frame of the flight is missed for long. What to look for
// comes from the script that knows the puzzle and the window:
//   first=X,Y,BRIGHT     the first piece is home when the patch at (X, Y) has red plus green over
//                        BRIGHT
//   last=X,Y             the last piece is home when the patch at (X, Y) is not bluish (the backdrop)
//   green=R,B,PER_MILLE  pieces fly when PER_MILLE of the pixels on a 10-pixel grid have green over
//                        red by more than R and over blue by more than B
// Exits 0 holding the game; 1 (the game running, or gone) when the flight ended unseen, nothing
// flew within SECONDS or the game ended; 2 for arguments it cannot use (before any signal is sent).
// Usage: hold_in_flight PID WINDOW SECONDS first=X,Y,BRIGHT last=X,Y green=R,B,PER_MILLE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
struct TRgb { int r = 0, g = 0, b = 0; };
struct TLook { long firstX, firstY, bright, lastX, lastY, overRed, overBlue, perMille; };

// A whole number from 1 to most, or 0 when text is anything else.
long Positive(const char* text, long most) {
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    return errno == 0 && end != text && *end == 0 && v >= 1 && v <= most ? v : 0;
}

// Reads "name=a,b,..." into count whole numbers of 0 to 100000: false unless it is exactly that.
bool Numbers(const char* arg, const char* name, long* out, int count) {
    const size_t n = strlen(name);
    if (strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    const char* p = arg + n + 1;
    for (int k = 0; k < count; ++k) {
        char* end = nullptr;
        errno = 0;
        out[k] = strtol(p, &end, 10);
        if (errno != 0 || end == p || out[k] < 0 || out[k] > 100000 || *end != (k + 1 < count ? ',' : 0)) return false;
        p = end + 1;
    }
    return true;
}

// The mean colour of the 5 x 5 patch centred on (x, y); black where it leaves the picture.
TRgb Patch(XImage* im, long x, long y) {
    TRgb m;
    if (x < 2 || y < 2 || x + 2 >= im->width || y + 2 >= im->height) return m;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const unsigned long p = XGetPixel(im, static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            m.r += (p >> 16) & 255, m.g += (p >> 8) & 255, m.b += p & 255;
        }
    return {m.r / 25, m.g / 25, m.b / 25};
}

// Per mille of the pixels on a 10-pixel grid that are clearly green.
long GreenShare(XImage* im, const TLook& look) {
    long green = 0, all = 0;
    for (int y = 5; y < im->height; y += 10)
        for (int x = 5; x < im->width; x += 10, ++all) {
            const unsigned long p = XGetPixel(im, x, y);
            const long r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            green += g > r + look.overRed && g > b + look.overBlue;
        }
    return all ? 1000 * green / all : 0;
}

// Every piece home: the first covers its point brightly, and the last shows the picture at its
// point, not the bluish backdrop.
bool Home(XImage* im, const TLook& look) {
    const TRgb a = Patch(im, look.firstX, look.firstY), c = Patch(im, look.lastX, look.lastY);
    return a.r + a.g > look.bright && c.b < (c.r > c.g ? c.r : c.g);
}

enum class TState { Running, Stopped, Gone };

// What the game's main thread does: a game that ended (a zombie not yet reaped, or no process at
// all) is gone.
TState StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t at = line.rfind(") ");
    const char state = at == std::string::npos || at + 2 >= line.size() ? 'X' : line[at + 2];
    return state == 'T' ? TState::Stopped : state == 'Z' || state == 'X' || state == 'x' ? TState::Gone : TState::Running;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // a window gone with its game: no picture
}  // namespace

int main(int argc, char** argv) {
    // A pid of 0 or below would stop a whole process group, the test runner's among them.
    long first[3], last[2], green[3];
    const long pidNumber = argc == 7 ? Positive(argv[1], INT_MAX) : 0;
    char* windowEnd = nullptr;
    const Window w = argc == 7 ? static_cast<Window>(strtoul(argv[2], &windowEnd, 0)) : 0;
    const long seconds = argc == 7 ? Positive(argv[3], 3600) : 0;
    if (pidNumber == 0 || w == 0 || *windowEnd != 0 || seconds == 0 || !Numbers(argv[4], "first", first, 3) ||
        !Numbers(argv[5], "last", last, 2) || !Numbers(argv[6], "green", green, 3)) {
        fprintf(stderr, "usage: hold_in_flight PID WINDOW SECONDS first=X,Y,BRIGHT last=X,Y green=R,B,PER_MILLE\n"
                        "(PID, WINDOW and SECONDS whole numbers above 0)\n");
        return 2;
    }
    const TLook look{first[0], first[1], first[2], last[0], last[1], green[0], green[1], green[2]};
    const pid_t pid = static_cast<pid_t>(pidNumber);
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    XSetErrorHandler(IgnoreXError);
    const time_t end = time(nullptr) + seconds;
    bool flying = false, gone = false;
    while (!flying && !gone && time(nullptr) < end) {
        gone = kill(pid, SIGSTOP) != 0;
        TState state = TState::Running;
        while (!gone && (state = StateOf(pid)) == TState::Running && time(nullptr) < end) usleep(500);
        gone = gone || state == TState::Gone;
        if (gone || state != TState::Stopped) break;
        XWindowAttributes a;
        XImage* im = XGetWindowAttributes(d, w, &a) ? XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap)
                                                      : nullptr;
        const bool home = im && Home(im, look);
        flying = im && !home && GreenShare(im, look) >= look.perMille;
        if (im) XDestroyImage(im);
        if (flying || home) break;
        kill(pid, SIGCONT);
        usleep(20000);
    }
    if (!flying && !gone) kill(pid, SIGCONT);
    XCloseDisplay(d);
    return flying ? 0 : 1;
}
