/*
 * Opens a window with an SDL renderer, turns SDL's event queue into the engine's input and wraps
 * each frame's drawing. Poll drains the queue and passes events to the key, gamepad and pointer
 * handlers, which append to one Events value. Keys, d-pad and stick meet in Steer, which merges
 * them into a single vector. The game area is worked out from the renderer's current output size
 * on each call, so viewport, pointer mapping and insets agree after a resize. A frame runs
 * BeginFrame, drawing, FinishDrawing, Present; SavePng has to come before Present.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/PlatformError.h"
#include "platform/SafeArea.h"

namespace sky {

SdlWindow::SdlWindow(const Options& options) : options_(options) {
    // The first finger is the pointer on its own: no mouse events made up from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse as well: a mouse click does not arrive a second time as a touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The back button then arrives as the key SDLK_AC_BACK, which HandleKey turns into
    // Events::back, instead of the system closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The click that brings the window to the front also counts as a press in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Textures created from here on are filtered linearly unless they are given a scale mode of
    // their own.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifndef __EMSCRIPTEN__  // the page's canvas is always there
    // A variable set to an empty string counts as unset.
    auto unset = [](const char* name) {
        const char* v = SDL_getenv(name);
        return !v || !*v;
    };
    if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY") &&
        unset("XDG_RUNTIME_DIR")) {
        // Neither X11 nor Wayland can be reached; asking SDL would only add the libraries' own noise.
        throw PlatformError("cannot open a window: no window system (set DISPLAY or WAYLAND_DISPLAY)");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw PlatformError(std::string("cannot open a window: ") + SDL_GetError());
    }
    // Gamepads are optional: without the subsystem the keys and the pointer still play.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Without a window system SDL falls back to drivers that show nothing; only take them when asked.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // With SDL_VIDEODRIVER=dummy the dummy driver is accepted; if the variable is unset, ending up
    // on that same driver is treated as a failure.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw PlatformError("cannot open a window: no window system (set DISPLAY or WAYLAND_DISPLAY)");
    }
    // The GL driver stays loaded for the whole process: its few allocations at exit are then reported
    // against the driver's own library (which the leak checker's suppressions name), not an unloaded one.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    // The size is in window points. With ALLOW_HIGHDPI below, the renderer's output may have more
    // pixels than that, which is why pointer positions go through pixelDensity.
    int w = options.width, h = options.height;
    FitToDisplay(w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        // Copied before the clean-up, since later SDL calls may replace the error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw PlatformError("cannot open a window: " + why);
    }
    // In window points: a 9:16 shape gives a minimum of 135 x 240.
    SDL_SetWindowMinimumSize(window_, options.aspectW * 15, options.aspectH * 15);
    Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // The software renderer is the fallback when no accelerated one can be made; it is asked for
    // without vsync.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw PlatformError("cannot draw in the window: " + why);
    }
    // Asking for vsync does not guarantee it, so vsync_ records what the renderer reports.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // GL queues the drawing; only a finish makes it happen before the present. SDL's software
    // renderer draws as the commands are flushed.
    if (std::string_view(info.name).rfind("opengl", 0) == 0)
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

// The renderer goes before the window it draws into. A constructor that throws never gets here, so
// its failure paths release the window themselves.
SdlWindow::~SdlWindow() {
    for (SDL_GameController* pad : gamepads_) SDL_GameControllerClose(pad);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    // The video subsystem stays up (see the constructor); another window may follow in this process.
}

// Shrinks the size to the first display's usable bounds, keeping its shape and never enlarging it.
// For 540 x 960 on 1280 x 720 usable, k is min(1, 2.37, 0.75) = 0.75, giving 405 x 720. If the
// bounds are unknown the size stays as it is.
void SdlWindow::FitToDisplay(int& width, int& height) const {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    double k = std::min({1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
    width = std::max(1, static_cast<int>(width * k));
    height = std::max(1, static_cast<int>(height * k));
}

// Cross-multiplies the two shapes to see which side has room to spare, then shortens that side.
// For 1000 x 1600 at 9:16, 16000 > 14400 means too wide: w becomes 900 and x is 50. The products
// are 64-bit so large sizes cannot overflow.
SDL_Rect SdlWindow::Letterbox(int width, int height, int aspectW, int aspectH) {
    // Compare in integers so a window of exactly the aspect ratio gets no bars from rounding.
    long long wide = static_cast<long long>(width) * aspectH, tall = static_cast<long long>(height) * aspectW;
    int w = width, h = height;
    if (wide > tall)
        w = static_cast<int>(std::lround(static_cast<double>(height) * aspectW / aspectH));
    else if (wide < tall)
        h = static_cast<int>(std::lround(static_cast<double>(width) * aspectH / aspectW));
    // A window of zero size still yields a 1 x 1 area, so the rectangle is never empty.
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {(width - w) / 2, (height - h) / 2, w, h};
}

// With 9:16 as widest and 9:22 as tallest, 1080 x 2340 lies between them and is used whole, while
// 1080 x 2700 is too tall and gets an area 2640 high with bars of 30. When both shapes are equal,
// the result is a plain Letterbox.
SDL_Rect SdlWindow::FitArea(int width, int height, const Options& o) {
    auto wider = [&](int w, int h) {
        return static_cast<long long>(width) * h > static_cast<long long>(height) * w;
    };
    if (wider(o.aspectW, o.aspectH)) return Letterbox(width, height, o.aspectW, o.aspectH);
    if (!wider(o.tallestW, o.tallestH)) return Letterbox(width, height, o.tallestW, o.tallestH);
    return {0, 0, std::max(width, 1), std::max(height, 1)};
}

SDL_Rect SdlWindow::gameArea() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return FitArea(w, h, options_);
}

// Taken from the widths alone and used for both axes: 540 points shown on 1080 pixels give 2. A
// window without width gives 1, avoiding a division by zero.
float SdlWindow::pixelDensity() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    return ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

// Converts each inset from points to pixels, then takes off the bar on that side. An inset of 44
// points at density 2 is 88 pixels; behind a bar of 30 it leaves 58, and behind a bar of 100 it
// leaves 0.
Screen::Insets SdlWindow::SafeInsets() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect area = gameArea();
    Screen::Insets points = safe_area::WindowInsets();
    float k = pixelDensity();
    auto inside = [k](float inset, int bar) { return std::max(0.0f, inset * k - static_cast<float>(bar)); };
    return {inside(points.top, area.y), inside(points.bottom, h - area.y - area.h),
            inside(points.left, area.x), inside(points.right, w - area.x - area.w)};
}

// SDL reports a rate of 0 when the display does not specify one, so that case falls back to 60 as
// well as a failed query.
int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// Scales points to pixels, moves the origin to the game area and flips y. At density 2 with an
// area at y 30 and 2640 high, the point (100, 50) becomes (200, 2570) when there is no side bar.
// The result is not clamped: HandlePointer needs positions on the bars to fall outside.
Vector2 SdlWindow::ToScreen(float windowX, float windowY) const {
    float density = pixelDensity();
    SDL_Rect area = gameArea();
    float px = windowX * density - static_cast<float>(area.x);
    float py = windowY * density - static_cast<float>(area.y);
    return {px, static_cast<float>(area.h) - py};
}

// Runs until the queue is empty. Repeated quit, back, pause or focus events collapse into one flag
// each, while the input list keeps every entry in order.
SdlWindow::Events SdlWindow::Poll() {
    Events events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                events.quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                events.focusLost = true;
                break;
            case SDL_WINDOWEVENT:
                // Hidden: a browser tab or a phone app sent to the background.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    events.focusLost = true;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(e.key, events);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
                HandleGamepad(e, events);
                break;
            default:
                HandlePointer(e, events.input);
                break;
        }
    }
    return events;
}

namespace {
// Arrows and WASD by their place on the keyboard, whatever the layout.
int KeyDirection(SDL_Scancode key) {
    // The numbers must match SdlWindow::Direction: HoldDirection stores them as bits in keysHeld_
    // and VectorOf reads them back. Zero means the key is no direction.
    switch (key) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            return 1;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            return 2;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            return 4;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            return 8;
        default:
            return 0;
    }
}

int PadDirection(Uint8 button) {
    // The same bits as KeyDirection, so the d-pad and the keyboard share keysHeld_.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return 1;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return 2;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return 4;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return 8;
        default:
            return 0;
    }
}

Vector2 VectorOf(int directions) {
    // Opposite directions cancel: left and right together (3) give x 0. Right and up (6) give (1,
    // 1), which is longer than 1, so Steer shortens it.
    return {static_cast<float>(((directions & 2) ? 1 : 0) - ((directions & 1) ? 1 : 0)),
            static_cast<float>(((directions & 4) ? 1 : 0) - ((directions & 8) ? 1 : 0))};
}

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
}  // namespace

void SdlWindow::HandleKey(const SDL_KeyboardEvent& key, Events& events) {
    bool down = key.type == SDL_KEYDOWN;
    if (int direction = KeyDirection(key.keysym.scancode)) {
        // A held key walks on through a menu at the system's repeat rate; steering only hears the change.
        if (key.repeat) {
            if (down) events.input.push_back({Input::EventKind::Navigate, VectorOf(direction)});
            return;
        }
        return HoldDirection(direction, down, events);
    }
    // These keys act once per press: holding Escape or Enter does not repeat the action.
    if (!down || key.repeat) return;
    switch (key.keysym.sym) {
        case SDLK_F11:
            ToggleFullscreen();
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            events.back = true;
            break;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            events.input.push_back({Input::EventKind::Submit, {}});
            break;
        default:
            break;
    }
}

void SdlWindow::HandleGamepad(const SDL_Event& e, Events& events) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // SDL sends button and axis events only for controllers that are open. Here `which` is
            // a device index, whereas the removal event below carries an instance id.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) gamepads_.push_back(pad);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(gamepads_, [&](SDL_GameController* pad) {
                // The instance id stays with a controller while it is connected, so it identifies
                // the right one to close and drop.
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which)
                    return false;
                SDL_GameControllerClose(pad);
                return true;
            });
            // A phone game pauses when its controller goes; nothing is left steering.
            events.pause = true;
            // The release of a held button or stick may never arrive from a removed gamepad, so
            // the state is cleared by hand. Steer then sends a zero vector unless the engine
            // already has one.
            keysHeld_ = 0;
            stick_ = {};
            stickAt_ = 0;
            return Steer(events);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (int direction = PadDirection(e.cbutton.button)) return HoldDirection(direction, down, events);
            if (!down) return;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                events.input.push_back({Input::EventKind::Submit, {}});
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) events.back = true;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) events.pause = true;
            return;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // Both axes are read again whichever one moved, because the dead zone in MoveStick
                // works on the length of the whole vector.
                SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.caxis.which);
                if (!pad) return;
                auto axis = [&](SDL_GameControllerAxis a) {
                    // SDL's axes run from -32768 to 32767, so the lowest value lands just past -1
                    // and is clamped.
                    return std::clamp(SDL_GameControllerGetAxis(pad, a) / 32767.0f, -1.0f, 1.0f);
                };
                // SDL's y grows downwards; the engine's upwards.
                stick_ = {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
                MoveStick(events);
            }
            return;
        default:
            return;
    }
}

// Sets or clears one bit, so other held directions survive: with left held (1), pressing up gives
// 5, and letting go of left leaves 4. The menu step carries just the new direction, while Steer
// uses all that are held.
void SdlWindow::HoldDirection(int direction, bool down, Events& events) {
    keysHeld_ = down ? keysHeld_ | direction : keysHeld_ & ~direction;
    if (down) events.input.push_back({Input::EventKind::Navigate, VectorOf(direction)});
    Steer(events);
}

// The stick steers past its dead zone (rescaled so steering starts from zero there) and walks the
// menus once per push past half way.
void SdlWindow::MoveStick(Events& events) {
    // On entry stick_ holds the raw position; the rescaled one replaces it here, so each call
    // needs a fresh reading first.
    float length = Length(stick_);
    float dead = options_.stickDeadZone;
    // With a dead zone of 0.25, a deflection of 0.625 becomes 0.375 / 0.75 = 0.5, and full
    // deflection stays 1. The first branch also keeps a centred stick from dividing by zero. The
    // dead zone must be below 1.
    stick_ = length <= dead ? Vector2{} : stick_ * ((length - dead) / (1 - dead) / length);
    constexpr float kMenuPush = 0.5f;
    int at = 0;
    // The threshold applies after rescaling, so with a dead zone of 0.25 a push along one axis
    // needs 0.625 of the raw range. The longer axis wins; a tie goes to up or down.
    if (std::abs(stick_.x) >= kMenuPush || std::abs(stick_.y) >= kMenuPush) {
        at = std::abs(stick_.x) > std::abs(stick_.y) ? (stick_.x > 0 ? kRight : kLeft)
                                                     : (stick_.y > 0 ? kUp : kDown);
    }
    // Remembering the last direction stops a held stick from stepping again. Falling below the
    // threshold resets it to 0, and swinging straight to another direction counts as a new push.
    if (at != stickAt_ && at != 0) events.input.push_back({Input::EventKind::Navigate, VectorOf(at)});
    stickAt_ = at;
    Steer(events);
}

// Adds keys and stick, then limits the length to 1 so diagonals are no faster: (1, 1) becomes
// about (0.71, 0.71). An unchanged result is not sent, so the engine must keep the last vector
// until the next event.
void SdlWindow::Steer(Events& events) {
    Vector2 v = VectorOf(keysHeld_) + stick_;
    if (float length = Length(v); length > 1) v = v / length;
    if (v.x == steering_.x && v.y == steering_.y) return;
    steering_ = v;
    events.input.push_back({Input::EventKind::Steer, v});
}

// Mouse and finger exclude each other: while one is down, a press from the other is ignored. A
// press must start inside the game area, but later moves and the release are clamped to it, so a
// drag that ends on a bar still finishes at the edge.
void SdlWindow::HandlePointer(const SDL_Event& e, std::vector<Input::Event>& input) {
    SDL_Rect area = gameArea();
    auto inside = [&](Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x <= area.w && p.y <= area.h; };
    auto clamp = [&](Vector2 p) {
        return Vector2{math::Clamp(p.x, 0, static_cast<float>(area.w)),
                       math::Clamp(p.y, 0, static_cast<float>(area.h))};
    };
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_)
                return;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (!inside(p)) return;  // a press on the bars is no press in the game
                mouseHeld_ = true;
                input.push_back({Input::EventKind::Down, p});
            } else if (mouseHeld_) {
                // Without mouseHeld_ the press was never reported, for instance because it fell on
                // a bar, so its release is dropped too.
                mouseHeld_ = false;
                input.push_back({Input::EventKind::Up, clamp(ToScreen(static_cast<float>(e.button.x),
                                                                      static_cast<float>(e.button.y)))});
            }
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) return;
            // Sent with or without the button held, so the engine also follows a hovering mouse.
            input.push_back({Input::EventKind::Move, clamp(ToScreen(static_cast<float>(e.motion.x),
                                                                    static_cast<float>(e.motion.y)))});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Multi-touch is off: only the first finger down counts until it lifts.
            Vector2 p = ToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown_ || mouseHeld_ || !inside(p)) return;
                fingerDown_ = true;
                // Later motion and lift events are matched against this id, which keeps a second
                // finger from moving or ending the press.
                finger_ = e.tfinger.fingerId;
                input.push_back({Input::EventKind::Down, p});
            } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
                bool up = e.type == SDL_FINGERUP;
                if (up) fingerDown_ = false;
                input.push_back({up ? Input::EventKind::Up : Input::EventKind::Move, clamp(p)});
            }
            return;
        }
        default:
            return;
    }
}

void SdlWindow::BeginFrame() {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect area = gameArea();
    // Set anew each frame to follow resizes. Drawing coordinates now start at the game area's top
    // left corner, and nothing drawn lands on the bars.
    SDL_RenderSetViewport(renderer_, &area);
}

void SdlWindow::FinishDrawing() {
    // Hands SDL's queued commands to the driver first; otherwise glFinish would not wait for them.
    // glFinish_ is null when the renderer does not draw with GL.
    SDL_RenderFlush(renderer_);
    if (glFinish_) glFinish_();
}

// The back buffer's content is undefined afterwards, so each frame has to begin with BeginFrame
// and be drawn in full.
void SdlWindow::Present() {
    SDL_RenderPresent(renderer_);
}

std::string SdlWindow::SavePng(const std::string& path) {
    SDL_Rect area = gameArea();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return SDL_GetError();
    std::string problem;
    // With the game area as the viewport, reading "everything" reads just the game area.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) != 0 ||
        IMG_SavePNG(s, path.c_str()) != 0) {
        // SDL_image reports through SDL's own error text, so one call covers both failures. It is
        // read before the surface is freed.
        problem = SDL_GetError();
    }
    SDL_FreeSurface(s);
    return problem;
}

void SdlWindow::ToggleFullscreen() {
    // Asks SDL for the state instead of keeping a flag, so it stays right if the system changes
    // the mode. Desktop fullscreen keeps the display's resolution.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace sky
