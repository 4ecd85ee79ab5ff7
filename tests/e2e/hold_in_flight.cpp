// Holds the game still on a frame of the fly-in of the saved puzzle of config_lib.sh, so that a
// key typed next reaches the game in flight however slow the machine: looks at window WINDOW of
// process PID every few milliseconds, each time with the game stopped (SIGSTOP), and leaves it
// stopped once a look shows the rose's pieces on their way (its leaves' green, and its last
// piece, whose centre is (600, 450), not yet home). The game runs between looks, so no frame of
// the flight is missed for long. Exits 0 holding the game; 1 (the game running) when the flight
// ended unseen or nothing flew within 120 s. Usage: hold_in_flight PID WINDOW
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
struct TRgb { int r = 0, g = 0, b = 0; };

// The mean colour of the 5 x 5 patch centred on (x, y).
TRgb Patch(XImage* im, int x, int y) {
    TRgb m;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const unsigned long p = XGetPixel(im, x + dx, y + dy);
            m.r += (p >> 16) & 255, m.g += (p >> 8) & 255, m.b += p & 255;
        }
    return {m.r / 25, m.g / 25, m.b / 25};
}

// Per mille of the pixels on a 10-pixel grid that are clearly green: the rose's leaves, which
// neither the backdrop nor the intro shows.
int GreenShare(XImage* im) {
    int green = 0, all = 0;
    for (int y = 5; y < im->height; y += 10)
        for (int x = 5; x < im->width; x += 10, ++all) {
            const unsigned long p = XGetPixel(im, x, y);
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            green += g > r + 8 && g > b + 38;
        }
    return all ? 1000 * green / all : 0;
}

// Every piece home: (0, 0) covers (100, 100) with the bright rose, and the last to fly, (1, 1),
// shows the picture at (600, 450), not the bluish backdrop.
bool Home(XImage* im) {
    const TRgb a = Patch(im, 100, 100), c = Patch(im, 600, 450);
    return a.r + a.g > 200 && c.b < (c.r > c.g ? c.r : c.g);
}

// Whether the game's main thread has stopped.
bool Stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t at = line.rfind(") ");
    return at == std::string::npos || line[at + 2] == 'T';  // a game gone counts as still
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: hold_in_flight PID WINDOW\n");
        return 2;
    }
    const pid_t pid = static_cast<pid_t>(atoi(argv[1]));
    const Window w = static_cast<Window>(strtoul(argv[2], nullptr, 0));
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const time_t end = time(nullptr) + 120;
    bool flying = false, home = false;
    while (!flying && !home && time(nullptr) < end) {
        kill(pid, SIGSTOP);
        while (!Stopped(pid)) usleep(500);
        XWindowAttributes a;
        XImage* im = XGetWindowAttributes(d, w, &a) ? XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap)
                                                      : nullptr;
        home = im && Home(im);
        flying = im && !home && GreenShare(im) >= 5;
        if (im) XDestroyImage(im);
        if (flying) break;
        kill(pid, SIGCONT);
        usleep(20000);
    }
    XCloseDisplay(d);
    return flying ? 0 : 1;
}
