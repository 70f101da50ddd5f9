#pragma once
// The window: a portrait game area inside a resizable, high-DPI aware window (or the page's canvas in
// the web build). The area fills the window between two shapes (from the widest to the tallest one,
// e.g. 9:16 to 9:22 for tall phones); past them it gets bars. It is drawn with an SDL renderer (vsync when
// the driver offers it). Turns the left mouse button and the first touch finger into the engine's primary
// pointer, in the engine's screen pixels (the game area, origin bottom left). F11 toggles fullscreen. Main
// thread only.
//
// Keys and gamepads (SDL's game-controller interface, plugged in or out at any time): arrows, WASD, the
// d-pad and the left stick steer and walk the menus; Space, Enter and A press the selection; Escape,
// the back key and B go back; Start pauses, and so does unplugging the gamepad in use.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Screen.h"

namespace sky {

class SdlWindow {
  public:
    struct Options {
        int width = 540, height = 960;    ///< window size in points before fitting to the display
        int aspectW = 9, aspectH = 16;    ///< the game area's widest shape
        int tallestW = 9, tallestH = 16;  ///< its tallest shape
        std::string title = "skyraid";
        bool vsync = true;
        bool hidden = false;          ///< benchmarks: no window on screen
        float stickDeadZone = 0.25f;  ///< stick deflections below this share of full do not steer
    };
    struct Events {
        bool quit = false;                ///< the window was closed
        bool back = false;                ///< Escape, the Android back key or a gamepad's B went down
        bool pause = false;               ///< a gamepad's Start went down, or the gamepad was unplugged
        bool focusLost = false;           ///< the window went to the background
        std::vector<Input::Event> input;  ///< for the engine's Input, in the order they came
    };

    /// Opens the window; throws PlatformError with SDL's reason when no display can be opened.
    explicit SdlWindow(const Options& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    /// The game area in drawable pixels (FitArea of the window).
    SDL_Rect gameArea() const;
    /// Drawable pixels per window point.
    float pixelDensity() const;
    /// The device's safe-area insets inside the game area, in drawable pixels (bars already keep the
    /// area clear of part of them).
    Screen::Insets SafeInsets() const;
    bool vsync() const { return vsync_; }
    /// The display's refresh rate in Hz (60 when it does not say).
    int refreshRate() const;

    /// Handles pending events: window events are answered here, the player's input is handed back.
    Events Poll();
    /// Clears the window to black and makes the game area the viewport.
    void BeginFrame();
    /// Carries out the frame's drawing now, so that the present that follows only shows it (under a
    /// software GL the drawing otherwise happens inside the present).
    void FinishDrawing();
    void Present();
    /// Saves the game area of the frame drawn since BeginFrame as a PNG; returns what went wrong or "".
    std::string SavePng(const std::string& path);
    void ToggleFullscreen();

    /// The largest `aspectW` x `aspectH` rectangle centred in `width` x `height`.
    static SDL_Rect Letterbox(int width, int height, int aspectW, int aspectH);
    /// The whole `width` x `height` when its shape lies between the widest and the tallest shape of
    /// `options`, else the Letterbox of the nearer one.
    static SDL_Rect FitArea(int width, int height, const Options& options);
    /// A window point to the engine's screen pixels (origin bottom left of the game area).
    Vector2 ToScreen(float windowX, float windowY) const;

  private:
    enum Direction { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };
    void HandlePointer(const SDL_Event& e, std::vector<Input::Event>& input);
    void HandleKey(const SDL_KeyboardEvent& key, Events& events);
    void HandleGamepad(const SDL_Event& e, Events& events);
    void HoldDirection(int direction, bool down, Events& events);
    void MoveStick(Events& events);
    void Steer(Events& events);
    void FitToDisplay(int& width, int& height) const;

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    void (*glFinish_)() = nullptr;  // the renderer's GL finish, when it draws with GL
    bool mouseHeld_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    int keysHeld_ = 0;    // Direction bits of arrows, WASD and the d-pad
    Vector2 stick_{};     // the left stick past its dead zone, else zero
    int stickAt_ = 0;     // the Direction the stick points far enough to walk the menus
    Vector2 steering_{};  // what the engine was last told
    std::vector<SDL_GameController*> gamepads_;
};

}  // namespace sky
