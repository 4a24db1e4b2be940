/*
 * Runs the desktop program as a child process and checks the lines it prints, its exit status and
 * the pictures it saves. The first test gives it a real window on a private virtual X display and
 * plays the window manager; the others pass --frames or bad arguments and let it end by itself.
 * Waiting for a printed line is what keeps test and program in step, and a picture is loaded only
 * after the program that wrote it has been reaped.
 */
#include "support/PeerTestKit.h"
#include "support/ScopedTempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using peertest::ChildProcess;

namespace
{

const char XVFB[] = "/usr/bin/Xvfb";
// Upper limits for waiting on one line of a child, start-up included.
const unsigned START_MS = 20000;
const unsigned CLOSE_MS = 20000;

std::string desktopPath()
{
    return std::string(GAME_BINARY_DIR) + "/tools/desktop/desktop";
}

// The top-level window with that title, or 0.
Window findWindow(Display* display, Window under, const char* title)
{
    // Searches depth first, a window before its children, and returns the first match. The name
    // belongs to Xlib's caller and is freed whether it matches or not.
    char* name = nullptr;
    if (XFetchName(display, under, &name) && name)
    {
        bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match)
        {
            return under;
        }
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count))
    {
        // Stops at the first hit, so later siblings are not visited.
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            found = findWindow(display, children[i], title);
        }
        // A window without children gives a null list, which must not be freed.
        if (children)
        {
            XFree(children);
        }
    }
    return found;
}

// The window manager's close request, as a window's close button sends it.
void requestClose(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs: first the protocol asked for, then a time stamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, here the
    // desktop program.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Xlib buffers requests. Without the flush the close request could stay in this process while
    // the test waits for its effect.
    XFlush(display);
}

TEST(DesktopWindowTest, OpensAWindowRendersAndExitsCleanlyOnACloseRequest)
{
    // A virtual display of its own; Xvfb writes the display number it took.
    ChildProcess xvfb({XVFB, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.running());
    std::string number;
    // Xvfb picks a free display and reports it once it is ready, so parallel runs do not collide.
    // A reported 5 becomes the display name ":5".
    ASSERT_TRUE(xvfb.waitForLine("", number, START_MS));
    const std::string displayName = ":" + number;

    ScopedTempDir dir;
    const std::string shot = dir.path() + "window.png";
    // SDL's video layer unloads its X11 libraries before a sanitizer build's
    // leak check, which then cannot tell their blocks from ours: the leak
    // check is left to the off-screen run.
    ChildProcess desktop(
        {desktopPath(), "--size", "640x400", "--screenshot", shot},
        {"DISPLAY=" + displayName, "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_TRUE(desktop.running());
    std::string line;
    // The window has to be announced before it is searched for; an earlier search could find
    // nothing.
    ASSERT_TRUE(desktop.waitForLine("window 640x400", line, START_MS));

    Display* display = XOpenDisplay(displayName.c_str());
    ASSERT_NE(nullptr, display);
    Window window = findWindow(display, DefaultRootWindow(display), "desktop");
    ASSERT_NE(0u, window);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(640, attributes.width);
    EXPECT_EQ(400, attributes.height);
    // Viewable means that the window and all its ancestors are mapped, not merely that it was
    // created.
    EXPECT_EQ(IsViewable, attributes.map_state);

    requestClose(display, window);
    // The picture is written on the way out, so this line comes only after the close request.
    EXPECT_TRUE(desktop.waitForLine("screenshot " + shot, line, CLOSE_MS));
    // Reaps the exit the close request caused (signal 0 sends nothing).
    int status = desktop.stop(0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // Closed while the server still runs: by default Xlib ends the whole process when it finds its
    // connection broken.
    XCloseDisplay(display);

    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(640, picture->w);
    EXPECT_EQ(400, picture->h);
    SDL_FreeSurface(picture);
    xvfb.stop(SIGTERM);
}

TEST(DesktopWindowTest, OffScreenFramesWriteTheLastAsAPicture)
{
    ScopedTempDir dir;
    const std::string shot = dir.path() + "shot.png";
    ChildProcess desktop(
        {desktopPath(), "--size", "320x200", "--frames", "3", "--screenshot", shot});
    std::string line;
    // The program stops by itself after three frames, so no close request is needed here.
    EXPECT_TRUE(desktop.waitForLine("screenshot " + shot, line, START_MS));
    int status = desktop.stop(0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(320, picture->w);
    EXPECT_EQ(200, picture->h);
    SDL_FreeSurface(picture);
}

// Red text pixels: the start menu's items, which the login screen lacks.
int redPixels(const std::string& file)
{
    // Returns -1 when the picture cannot be loaded or converted, which fails the check for more
    // than 100 red pixels in the menu.
    SDL_Surface* picture = IMG_Load(file.c_str());
    if (picture == nullptr)
    {
        return -1;
    }
    // Converts to four bytes a pixel in the order red, green, blue, alpha on any byte order, so
    // the loop can index them directly.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(picture);
    if (rgba == nullptr)
    {
        return -1;
    }
    int count = 0;
    const Uint8* pixels = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
    {
        for (int x = 0; x < rgba->w; ++x)
        {
            // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
            const Uint8* p = pixels + y * rgba->pitch + x * 4;
            // Strong red with little of the rest: (230, 20, 20) counts, white (255, 255, 255) does
            // not because of its green and blue.
            count += p[0] > 200 && p[1] < 40 && p[2] < 40 ? 1 : 0;
        }
    }
    SDL_FreeSurface(rgba);
    return count;
}

TEST(DesktopWindowTest, TheDebugMenuOptionStartsOnTheStartMenu)
{
    ScopedTempDir dir;
    const std::string menu = dir.path() + "menu.png";
    const std::string login = dir.path() + "login.png";
    // The picture's path must stay last in each list, as the loop takes it from args.back().
    const std::vector<std::vector<std::string>> runs = {
        {desktopPath(), "--debug-menu", "--frames", "3", "--screenshot", menu},
        {desktopPath(), "--frames", "3", "--screenshot", login},
    };
    for (const std::vector<std::string>& args : runs)
    {
        ChildProcess desktop(args);
        std::string line;
        EXPECT_TRUE(desktop.waitForLine("screenshot " + args.back(), line, START_MS));
        EXPECT_EQ(0, WEXITSTATUS(desktop.stop(0)));
    }
    EXPECT_GT(redPixels(menu), 100);
    // A relative limit: with 1500 red pixels in the menu, the login screen must have fewer than
    // 150.
    EXPECT_LT(redPixels(login), redPixels(menu) / 10);
}

TEST(DesktopWindowTest, BadArgumentsAreNamedAndExitTwo)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string said;
    };
    // A size needs both parts and neither may be zero. A valid frame count is still refused when
    // there is no picture to write.
    const Case cases[] = {
        {{"--size", "640"}, "--size wants WxH"},
        {{"--size", "0x400"}, "--size wants WxH"},
        {{"--frames", "-1", "--screenshot", "x.png"}, "--frames wants a count"},
        {{"--frames", "5"}, "--frames wants --screenshot"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--size"}, "--size wants a value"},
    };
    for (const Case& c : cases)
    {
        // The shell joins the error text to standard output. The last "sh" becomes $0, so the
        // case's arguments start at $1 and "$@" passes each on as one word. The program's path is
        // not quoted and must hold no spaces.
        std::vector<std::string> argv = {"/bin/sh", "-c", desktopPath() + " \"$@\" 2>&1", "sh"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess desktop(argv);
        std::string line;
        EXPECT_TRUE(desktop.waitForLine(c.said, line, START_MS)) << c.said;
        int status = desktop.stop(0);
        EXPECT_EQ(2, WEXITSTATUS(status)) << c.said;
    }
}

} // namespace
