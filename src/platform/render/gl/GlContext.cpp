#include "platform/render/gl/GlContext.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>

// Last: Xlib's headers define macros with common names.
#include <X11/Xlib.h>

namespace yr {

namespace {

// Under X11 a window destroyed by another program (a window manager's kill,
// a script) makes each later request on it fail, and Xlib's default answer
// to a failed request is to end the process. Failures about the game's own
// window, and any after it is gone, mean only that the window was closed.
struct XWindowWatch {
    Display* display = nullptr;
    unsigned long window = 0;
    XErrorHandler previous = nullptr;
    std::atomic<bool> lost{false};
};
XWindowWatch xWatch;

int onXError(Display* display, XErrorEvent* e) {
    if (display == xWatch.display && (e->resourceid == xWatch.window || xWatch.lost)) {
        xWatch.lost = true;
        return 0;
    }
    return xWatch.previous ? xWatch.previous(display, e) : 0;
}

void watchXWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (xWatch.display || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    xWatch.display = info.info.x11.display;
    xWatch.window = info.info.x11.window;
    xWatch.lost = false;
    xWatch.previous = XSetErrorHandler(onXError);
}

// Whether a window manager runs on the X display: the one that grants the
// desktop's full screen, which nothing else does.
bool windowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data) == Success &&
                       type != None && items > 0;
    if (data) XFree(data);
    return found;
}

void unwatchXWindow() {
    if (!xWatch.display) return;
    XSync(xWatch.display, False);  // what the window's destruction still fails on lands here
    XSetErrorHandler(xWatch.previous);
    xWatch.display = nullptr;
    xWatch.window = 0;
    xWatch.previous = nullptr;
}

}  // namespace

std::unique_ptr<GlContext> GlContext::create(const Options& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<GlContext> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Headless frames never need a display: ask for the offscreen driver
        // unless the environment picked one.
        if (!options.window && !SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("could not start SDL video");
    std::unique_ptr<GlContext> ctx(new GlContext);
    ctx->windowed_ = options.window;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Everything is drawn into framebuffers of our own; the window's needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.window ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI) : SDL_WINDOW_HIDDEN;
    int w = options.window ? options.width : 16, h = options.window ? options.height : 16;
    ctx->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!ctx->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("could not open a window");
    }
    ctx->context_ = SDL_GL_CreateContext(ctx->window_);
    if (!ctx->context_) {
        SDL_DestroyWindow(ctx->window_);
        ctx->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("could not make an OpenGL 3.3 core context");
    }
    ctx->makeCurrent();
    if (options.window) {
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
        watchXWindow(ctx->window_);
    }
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is needed; the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                            std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    if (const GLubyte* r = glGetString(GL_RENDERER)) ctx->renderer_ = reinterpret_cast<const char*>(r);
    return ctx;
}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (windowed_) unwatchXWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlContext::windowLost() const { return windowed_ && xWatch.lost; }

void GlContext::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlContext::swap() {
    if (windowed_) SDL_GL_SwapWindow(window_);
}

void GlContext::drawableSize(int& width, int& height) const {
    // Under X11 the server knows the size: SDL's own idea of it can stay at
    // the display's size after full screen was asked for (or left) and not
    // granted as asked, as without a window manager.
    if (windowed_ && xWatch.display && !xWatch.lost) {
        XWindowAttributes a;
        if (XGetWindowAttributes(xWatch.display, xWatch.window, &a) && a.width > 0 && a.height > 0) {
            width = a.width;
            height = a.height;
            return;
        }
    }
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool GlContext::setFullScreen(bool on) {
    if (!windowed_) return false;
    if (!xWatch.display || xWatch.lost || windowManagerRuns(xWatch.display))
        return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    // No window manager to grant it (a bare X server, a kiosk): the window
    // is laid over its whole display by hand, and put back as it was.
    if (on) {
        SDL_Rect display;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return false;
        SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
        SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else if (windowed_w_ > 0 && windowed_h_ > 0) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
        SDL_SetWindowPosition(window_, windowed_x_, windowed_y_);
    }
    XSync(xWatch.display, False);
    return true;
}

}  // namespace yr
