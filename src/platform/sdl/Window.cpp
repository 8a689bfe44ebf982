// The window back end: an SDL window with the 800×600 picture scaled to fit and centred,
// vsync (or our own pacing), and the kit's start-up.
#include "platform/Window.h"

#include <SDL.h>
#ifndef ZORBLE_BAKED_TEXT  // the Windows build draws the glyphs Linux baked
#include <SDL_ttf.h>
#endif

#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/core/Canvas.h"
#include "platform/os/DataFolder.h"
#include "platform/core/PngCodec.h"
#include "platform/core/SoftwarePainter.h"
#include "platform/core/StartupHeap.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/GpuPainter.h"
#include "platform/sdl/Pads.h"
#include "platform/sdl/Session.h"
#include "platform/sdl/WindowMode.h"

namespace plat {

namespace {

constexpr int kUsualRefreshHz = 60;  // when the display does not tell its own

std::string g_caption;
const std::uint8_t* g_icon = nullptr;
std::size_t g_iconSize = 0;
bool g_resizable = false;
detail::FramePacer g_pacer;
bool g_preferSoftware = false;
int g_paintThreads = 2;
std::unique_ptr<detail::Painter> g_painter;
detail::SoftwarePainter* g_software = nullptr;  // the painter, when it paints in software

int Fail(const char* why) {
    std::fprintf(stderr, "zorble: %s\n", why);
    return -1;
}

int FailSdl(const char* what) {
    std::fprintf(stderr, "zorble: %s: %s\n", what, SDL_GetError());
    return -1;
}

// Without a Wayland or X display, SDL would probe Wayland (whose library complains on
// stderr) and then fall back to an invisible driver: try only the console's own display.
// Windows has one display driver, always there; its window is measured in points, as on a
// Linux desktop, and drawn at every pixel a high-density screen has.
void ChooseVideoDriver() {
#ifdef __linux__
    if (std::getenv("SDL_VIDEODRIVER") || std::getenv("WAYLAND_DISPLAY")) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("DISPLAY") ? "x11" : "kmsdrm");
#elif defined(_WIN32)
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
#endif
}

// SDL falls back to an invisible driver when no display can be reached; only the user may
// ask for one (through SDL's own SDL_VIDEODRIVER).
bool NoDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    if (std::getenv("SDL_VIDEODRIVER")) return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

void SetIcon(SDL_Window* window) {
    if (!g_icon || g_iconSize == 0) return;
    detail::Pixels pixels;
    if (!detail::DecodePng(g_icon, g_iconSize, pixels)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data.data(), pixels.width, pixels.height, 32,
                                                           pixels.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The current OpenGL context draws on a software rasteriser: Mesa's llvmpipe, softpipe or
// swrast, as on a virtual machine or a remote desktop, or Windows' own GDI Generic.
bool SoftwareGl() {
    constexpr unsigned kGlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") || std::strstr(text, "swrast") ||
           std::strstr(text, "GDI Generic");
}

#ifdef _WIN32
// Direct3D names no rasteriser (Wine's claims a GeForce whatever draws underneath): the
// machine's OpenGL, asked once through a hidden window of its own, tells.
bool Direct3DOnSoftware() {
    static const bool software = [] {
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!probe) return false;
        bool found = false;
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
            found = SoftwareGl();
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
        return found;
    }();
    return software;
}
#endif

// A GPU renderer on a software rasteriser.
bool OnSoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (std::strncmp(info.name, "opengl", 6) == 0) return SoftwareGl();
#ifdef _WIN32
    if (std::strncmp(info.name, "direct3d", 8) == 0) return Direct3DOnSoftware();
#endif
    return false;
}

// SDL's own software renderer or a software rasteriser: our painter is faster.
bool SoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    return OnSoftwareRasteriser(renderer);
}

// SDL's software renderer writing straight into the window (on X, shared-memory images),
// not through a GPU renderer of its own; where the display offers no such way, the usual one.
SDL_Renderer* MakeSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

// ZORBLE_PAINTER=gpu keeps the GPU painter even on a software rasteriser: the tests under
// Xvfb exercise it that way.
bool GpuPainterAsked() {
    const char* painter = std::getenv("ZORBLE_PAINTER");
    return painter && std::strcmp(painter, "gpu") == 0;
}

// The GPU's drawing target: the picture at its own size, scaled to the window once a pass,
// so sharp scaling samples nearest whatever filter the game draws its pictures with.
SDL_Texture* MakeTarget(SDL_Renderer* renderer) {
    if (!SDL_RenderTargetSupported(renderer)) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            detail::Raster::kWidth, detail::Raster::kHeight);
    if (target && SDL_SetRenderTarget(renderer, target) != 0) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    return target;
}

// The GPU paints when it is a real one (or is asked to) and can draw into a texture; else our
// painter does, its frame streamed into a texture each pass.
int ChoosePainter(detail::Session& session) {
    if (GpuPainterAsked() || (!g_preferSoftware && !SoftwareRenderer(session.renderer)))
        session.target = MakeTarget(session.renderer);
    if (GpuPainterAsked() && !session.target)
        std::fprintf(stderr, "zorble: the renderer cannot draw into a texture; painting in software\n");
    if (session.target) {
        g_painter = std::make_unique<detail::GpuPainter>(session.renderer);
    } else {
        session.frame = SDL_CreateTexture(session.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          detail::Raster::kWidth, detail::Raster::kHeight);
        if (!session.frame) return FailSdl("cannot make the picture");
        SDL_SetTextureBlendMode(session.frame, SDL_BLENDMODE_NONE);  // opaque: copied, not mixed
        auto software = std::make_unique<detail::SoftwarePainter>(g_paintThreads);
        g_software = software.get();
        g_painter = std::move(software);
    }
    detail::Canvas::Get().Open(*g_painter);
    return 0;
}

int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return kUsualRefreshHz;
}

}  // namespace

namespace detail {
Session& TheSession() {
    static Session session;
    return session;
}

void ShowPicture() {
    Session& session = TheSession();
    SDL_Texture* picture = session.target ? session.target : session.frame;
    if (!session.renderer || !picture) return;
    if (session.target) {
        SDL_SetRenderTarget(session.renderer, nullptr);
    } else {
        SDL_UpdateTexture(session.frame, nullptr, g_software->Frame().Pixels(), Raster::kWidth * 4);
    }
    // The drawable's real pixels, which a HiDPI screen has more of than the window's size.
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(session.renderer, &width, &height);
    const PicturePlace place = PlacePicture(width, height, TheSettings().scaling);
    session.place = place;
    SDL_SetTextureScaleMode(picture, place.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(session.renderer, 0, 0, 0, 255);
    SDL_RenderClear(session.renderer);
    SDL_Rect to{place.x, place.y, place.w, place.h};
    if (place.w > 0) SDL_RenderCopy(session.renderer, picture, nullptr, &to);
}
}  // namespace detail

void SetWindowCaption(const char* utf8) {
    g_caption = utf8 ? utf8 : "";
    if (detail::TheSession().window) SDL_SetWindowTitle(detail::TheSession().window, g_caption.c_str());
}

void SetWindowIcon(const std::uint8_t* png, std::size_t size) {
    g_icon = png;
    g_iconSize = png ? size : 0;
}

void SetWindowResizable(bool on) { g_resizable = on; }
void PreferSoftwarePainting(bool on) { g_preferSoftware = on; }
void SetPaintThreads(int count) { g_paintThreads = count; }

int InitKit() {
    detail::Session& session = detail::TheSession();
    if (session.window) return 0;
    detail::EnterDataFolder();
    // SDL's tick counter starts near 0 on every run; the wall clock differs each time.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    SeedRandom(static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));

    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    ChooseVideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("no display");
    if (NoDisplay()) {
        SDL_Quit();
        return Fail("no display");
    }
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);  // no pads is fine
    detail::Pads::Get().AddPlayerMappings();
    // On a thread of its own from here: no other subsystem is started or stopped after it.
    detail::OpenAudio();

    Uint32 flags = SDL_WINDOW_HIDDEN | detail::WindowFlags() | (g_resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Rect place = detail::WindowPlace();
    session.window = SDL_CreateWindow(g_caption.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!session.window) return FailSdl("cannot open the window");
    SetIcon(session.window);
    session.renderer = SDL_CreateRenderer(session.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (session.renderer && !GpuPainterAsked() && OnSoftwareRasteriser(session.renderer)) {
        // There, showing the picture cost more than painting it (a textured quad through
        // the rasteriser each pass); a plain copy into the window costs a fraction of that.
        SDL_DestroyRenderer(session.renderer);
        session.renderer = MakeSoftwareRenderer(session.window);
        if (!session.renderer)
            session.renderer = SDL_CreateRenderer(session.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!session.renderer) session.renderer = MakeSoftwareRenderer(session.window);
    if (!session.renderer) return FailSdl("cannot draw in the window");
    detail::ApplyWindowMode();
#ifndef ZORBLE_BAKED_TEXT
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "zorble: cannot start the font renderer: %s\n", TTF_GetError());
        return -1;
    }
#endif
    if (ChoosePainter(session) != 0) return -1;
    ClearScreen();  // the window itself is shown with the first picture drawn (Present)
    g_pacer.Start(RefreshRate(session.window));
    return 0;
}

void SetBilinearFilter(bool on) { detail::Canvas::Get().SetLinear(on); }

int Present() {
    detail::Session& session = detail::TheSession();
    if (!session.renderer || session.quit) return -1;
    if (!session.shown) {
        // Until something is drawn there is nothing to show: the window stays hidden rather
        // than show an empty frame, which costs the software renderer a whole present.
        if (!detail::Canvas::Get().HasDrawn()) return 0;
        SDL_ShowWindow(session.window);
        session.shown = true;
    }
    detail::ShowPicture();
    g_pacer.BeforePresent();
    SDL_RenderPresent(session.renderer);
    if (session.target) SDL_SetRenderTarget(session.renderer, session.target);  // the next pass draws into it
    detail::EndStartupHeap();  // start-up is over with its first frame
    return 0;
}

int ProcessMessages() {
    detail::Session& session = detail::TheSession();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (detail::HandleWindowEvent(event)) continue;
        switch (event.type) {
            case SDL_QUIT: session.quit = true; break;
            case SDL_JOYDEVICEADDED: detail::OpenPad(event.jdevice.which); break;
            case SDL_JOYDEVICEREMOVED: detail::ClosePad(event.jdevice.which); break;
            case SDL_CONTROLLERDEVICEADDED: detail::Pads::Get().Added(event.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: detail::Pads::Get().Removed(event.cdevice.which); break;
            default: break;
        }
    }
    return session.quit ? -1 : 0;
}

void ClearScreen() { detail::Canvas::Get().Clear(); }

std::uint32_t Millis() { return static_cast<std::uint32_t>(SDL_GetTicks64()); }

}  // namespace plat
