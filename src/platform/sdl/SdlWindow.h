#pragma once
// The window: a portrait game area inside a resizable, high-DPI aware window (or the page's canvas in
// the web build). The area fills the window between two shapes (from the widest to the tallest one,
// e.g. 9:16 to 9:22 for tall phones); past them it gets bars. It is drawn with an SDL renderer (vsync when the driver offers it). Turns the left
// mouse button and the first touch finger into the engine's primary pointer, in the engine's screen
// pixels (the game area, origin bottom left). F11 toggles fullscreen. Main thread only.

#include <SDL.h>

#include <string>

#include "platform/Math.h"
#include "platform/Screen.h"

namespace sky {

class Input;

class SdlWindow {
  public:
    struct Options {
        int width = 540, height = 960;  ///< window size in points before fitting to the display
        int aspectW = 9, aspectH = 16;          ///< the game area's widest shape
        int tallestW = 9, tallestH = 16;        ///< its tallest shape
        std::string title = "skyraid";
        bool vsync = true;
        bool hidden = false;  ///< benchmarks: no window on screen
    };
    struct Events {
        bool quit = false;       ///< the window was closed
        bool back = false;       ///< Escape or the Android back key went down
        bool focusLost = false;  ///< the window went to the background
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

    /// Handles pending events. Pointer events go to `input` when given (null: ignored).
    Events Poll(Input* input);
    /// Clears the window to black and makes the game area the viewport.
    void BeginFrame();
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
    void HandlePointer(const SDL_Event& e, Input& input);
    void FitToDisplay(int& width, int& height) const;

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    bool mouseHeld_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace sky
