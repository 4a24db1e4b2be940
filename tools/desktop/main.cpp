// The desktop host: runs the game's application in a window, or renders a
// number of frames off-screen and writes the last one as a PNG picture.

#include "DesktopInput.h"
#include "GameApp.h"
#include "GameScene.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/HostEntries.h"
#include "engine/app/View.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Scene.h"
#include "../common/TempDir.h"
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace
{

const int DEFAULT_WIDTH = 960;
const int DEFAULT_HEIGHT = 640;
// Upper bound for each side, checked while the values are still long, so the later narrowing to
// int loses nothing.
const int MAX_SIDE = 8192;
const long MAX_FRAMES = 1000000;
const char WINDOW_TITLE[] = "desktop";

const int EXIT_OK = 0;
const int EXIT_FAILED = 1;
const int EXIT_USAGE = 2;

struct Options
{
    int width = DEFAULT_WIDTH;
    int height = DEFAULT_HEIGHT;
    // Zero means no --frames was given, which selects the window; parseCount refuses 0, so the
    // user can't enter it.
    long frames = 0;
    std::string screenshot;
    bool debugMenu = false;
};

void usage(std::ostream& out)
{
    out << "usage: desktop [--size WxH] [--debug-menu] [--frames N --screenshot FILE.png]\n"
           "  --size WxH         window or picture size in pixels (default 960x640)\n"
           "  --debug-menu       start on the developer's start menu instead of the login\n"
           "  --frames N         render N frames off-screen (no window)\n"
           "  --screenshot FILE  write the last frame as PNG (in a window: when it closes)\n"
           "  --help             this text\n"
           "In a window the mouse is the touch and Escape the back key.\n";
}

// Reads "960x640" in two passes: the first strtol stops at the 'x' with w = 960, the second starts
// one character later and must consume the rest, giving h = 640. The outputs are written only on
// success, so a refused text leaves the caller's size alone.
bool parseSize(const std::string& text, int& width, int& height)
{
    char* end = nullptr;
    errno = 0;
    long w = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || (*end != 'x' && *end != 'X'))
    {
        return false;
    }
    const char* rest = end + 1;
    long h = std::strtol(rest, &end, 10);
    // errno was cleared once, before the first pass. strtol doesn't reset it on success, so this
    // test still covers the second number alone: the first has already passed.
    if (errno != 0 || end == rest || *end != '\0')
    {
        return false;
    }
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE)
    {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Accepts a whole decimal number from 1 to MAX_FRAMES; "10x", "0" and an empty text fail and leave
// count untouched.
bool parseCount(const std::string& text, long& count)
{
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || n < 1 || n > MAX_FRAMES)
    {
        return false;
    }
    count = n;
    return true;
}

// -1 to go on, else the exit code.
int parse(int argc, char** argv, Options& o)
{
    // The letters are just return values for the switch. The short option string below holds only
    // ":", so -s or -h is refused as unknown, and the colon makes a missing value come back as ':'
    // instead of '?'.
    static const option longOptions[] = {{"size", required_argument, nullptr, 's'},
                                         {"frames", required_argument, nullptr, 'f'},
                                         {"screenshot", required_argument, nullptr, 'o'},
                                         {"debug-menu", no_argument, nullptr, 'd'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}};
    // getopt's own messages are turned off because the cases below print theirs.
    opterr = 0;
    optind = 1;
    int c;
    while ((c = getopt_long(argc, argv, ":", longOptions, nullptr)) != -1)
    {
        switch (c)
        {
        case 's':
            if (!parseSize(optarg, o.width, o.height))
            {
                std::cerr << "desktop: --size wants WxH, 1 to " << MAX_SIDE
                          << " pixels a side: " << optarg << "\n";
                return EXIT_USAGE;
            }
            break;
        case 'd':
            o.debugMenu = true;
            break;
        case 'f':
            if (!parseCount(optarg, o.frames))
            {
                std::cerr << "desktop: --frames wants a count from 1 to " << MAX_FRAMES << ": "
                          << optarg << "\n";
                return EXIT_USAGE;
            }
            break;
        case 'o':
            o.screenshot = optarg;
            if (o.screenshot.empty())
            {
                std::cerr << "desktop: --screenshot wants a file name\n";
                return EXIT_USAGE;
            }
            break;
        case 'h':
            // Help ends the parse at once with 0, which main takes as an exit code; arguments
            // after it are not looked at.
            usage(std::cout);
            return EXIT_OK;
        case ':':
            std::cerr << "desktop: " << argv[optind - 1] << " wants a value\n";
            return EXIT_USAGE;
        default:
            std::cerr << "desktop: unknown option " << argv[optind - 1] << "\n";
            usage(std::cerr);
            return EXIT_USAGE;
        }
    }
    if (optind < argc)
    {
        std::cerr << "desktop: unexpected argument " << argv[optind] << "\n";
        return EXIT_USAGE;
    }
    // Off-screen frames would leave no result without a file to write. The reverse is allowed:
    // --screenshot alone saves the picture when the window closes.
    if (o.frames > 0 && o.screenshot.empty())
    {
        std::cerr << "desktop: --frames wants --screenshot FILE.png\n";
        return EXIT_USAGE;
    }
    return -1;
}

// The application launched, on the login screen or the start menu.
void launch(GameApp& app, const Options& o)
{
    // The application must run first, since the debug menu replaces the scene it has started. When
    // no menu scene can be made, the starting scene stays.
    app.run();
    if (!o.debugMenu)
    {
        return;
    }
    if (engine::Scene* menu = GameScene::scene())
    {
        engine::Director::getInstance().replaceScene(menu);
    }
}

int writeScreenshot(const engine::SdlRenderer& renderer, const std::string& path)
{
    if (!renderer.writePng(path))
    {
        std::cerr << "desktop: cannot write " << path << "\n";
        return EXIT_FAILED;
    }
    std::cout << "screenshot " << path << "\n";
    return EXIT_OK;
}

// The renderer is made current before the application is built and stays so until the inner block
// has destroyed it. Only then is the current pointer cleared, ahead of the renderer's own release
// when the function returns.
int runOffscreen(const Options& o)
{
    engine::SdlRendererPtr renderer = engine::SdlRenderer::createOffscreen(o.width, o.height);
    if (!renderer)
    {
        std::cerr << "desktop: cannot draw off-screen\n";
        return EXIT_FAILED;
    }
    engine::Renderer::setCurrent(renderer.get());
    int status = EXIT_OK;
    {
        GameApp app;
        launch(app, o);
        // Frames of the director's interval: the same picture every run.
        const float dt = static_cast<float>(engine::Director::getInstance().getAnimationInterval());
        // A fixed time step is passed and nothing sleeps, so the frames run as fast as they can be
        // drawn while game time advances by one interval each.
        for (long i = 0; i < o.frames; ++i)
        {
            engine::Application::getCurrent()->renderFrame(dt);
        }
        status = writeScreenshot(*renderer, o.screenshot);
    }
    engine::Renderer::setCurrent(nullptr);
    return status;
}

// Teardown runs in the reverse of setup: input, application, current renderer, renderer, window,
// SDL. The nested blocks enforce this order, so keep new objects in the block whose lifetime they
// need.
int runWindow(const Options& o)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::cerr << "desktop: no display: " << SDL_GetError() << "\n";
        return EXIT_FAILED;
    }
    SDL_Window* window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, o.width, o.height, 0);
    if (!window)
    {
        // The error text is read before SDL_Quit, while SDL is still up.
        std::cerr << "desktop: no window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return EXIT_FAILED;
    }
    int status = EXIT_OK;
    {
        // Held in this block so the renderer is released before SDL_DestroyWindow takes away the
        // window it draws into.
        engine::SdlRendererPtr renderer = engine::SdlRenderer::createForWindow(window);
        if (!renderer)
        {
            std::cerr << "desktop: cannot draw into the window\n";
            status = EXIT_FAILED;
        }
        else
        {
            engine::Renderer::setCurrent(renderer.get());
            {
                GameApp app;
                launch(app, o);
                // Declared after the application, so it is destroyed first and can still cancel a
                // held touch while the application exists.
                DesktopInput input;
                engine::Director& director = engine::Director::getInstance();
                const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
                // The deadline of the next frame, in performance counter ticks. It advances by
                // whole intervals from the previous deadline, not from the current time, so
                // rounding in the sleep doesn't add up.
                Uint64 next = SDL_GetPerformanceCounter();
                bool shown = false;
                while (!input.isQuitRequested() && !director.isEnded())
                {
                    SDL_Event event;
                    // All waiting events are handled before the frame, so it shows the newest
                    // input; a quit among them skips the frame but still reaches the screenshot
                    // below.
                    while (SDL_PollEvent(&event))
                    {
                        input.handle(event);
                    }
                    if (input.isQuitRequested())
                    {
                        break;
                    }
                    engine::HostEntries::getInstance().renderFrame();
                    if (!shown)
                    {
                        // Printed once, after the first frame has been rendered, and flushed by
                        // endl so a reader of a pipe sees it right away.
                        std::cout << "window " << o.width << "x" << o.height << std::endl;
                        shown = true;
                    }
                    // The frame loop keeps the director's interval.
                    next += static_cast<Uint64>(director.getAnimationInterval() * ticksPerSecond);
                    Uint64 now = SDL_GetPerformanceCounter();
                    if (next > now)
                    {
                        // With 1,000,000 ticks a second and an interval of 1/60 s, the deadline
                        // moves 16666 ticks. If the frame took 5000, 11666 remain, and 11666 *
                        // 1000 / 1000000 sleeps 11 ms. The test above keeps the unsigned
                        // subtraction from wrapping.
                        SDL_Delay(static_cast<Uint32>((next - now) * 1000 / ticksPerSecond));
                    }
                    else
                    {
                        // A late frame restarts the schedule from now; keeping the old deadline
                        // would make the loop rush through frames without sleeping until it caught
                        // up.
                        next = now;
                    }
                }
                if (!o.screenshot.empty())
                {
                    // Written while the renderer and the application still exist. Its result
                    // becomes the exit code, so a failed write is reported even after a normal
                    // close.
                    status = writeScreenshot(*renderer, o.screenshot);
                }
            }
            engine::Renderer::setCurrent(nullptr);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    const int parsed = parse(argc, argv, o);
    if (parsed >= 0)
    {
        return parsed;
    }
    engine::Logger::getInstance().echoByDefault();
    // Lives until main returns, so the folder outlasts the application built inside either run
    // function and is removed after it.
    TempDir writable("desktop");
    if (writable.path().empty())
    {
        std::cerr << "desktop: cannot make a writable folder\n";
        return EXIT_FAILED;
    }
    FileUtils::getInstance().setResourceRoot(GAME_ASSETS_DIR);
    FileUtils::getInstance().setWritablePath(writable.path());
    // Set before either run function builds the application, and to the same size as the window or
    // off-screen picture.
    engine::View::getInstance().setFrameSize(static_cast<float>(o.width),
                                             static_cast<float>(o.height));
    return o.frames > 0 ? runOffscreen(o) : runWindow(o);
}
