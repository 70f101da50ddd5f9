#include "app/WindowLoop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <iostream>
#include <vector>

#include "app/PauseControl.h"
#include "app/ReplayRecorder.h"
#include "app/ScriptSession.h"
#include "app/WindowSettings.h"
#include "platform/Engine.h"
#include "platform/PlatformError.h"
#include "platform/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoundSynth.h"

namespace sky {
namespace {
namespace fs = std::filesystem;
using Clock = FramePacer::Clock;

SdlWindow::Options WindowOptions(Engine& engine, const WindowSettings& s, const CommandLine& c) {
    SdlWindow::Options o;
    o.width = c.windowWidth;
    o.height = c.windowHeight;
    o.title = s.title;
    o.aspectW = s.aspectW;
    o.aspectH = s.aspectH;
    o.tallestW = s.tallestW;
    o.tallestH = s.tallestH;
    o.stickDeadZone =
        engine.resources().Json("settings/controls.json").value("stickDeadZone", o.stickDeadZone);
    return o;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

WindowLoop::WindowLoop(Engine& engine, const CommandLine& command, Drivers drivers)
    : engine_(engine), command_(command), drivers_(drivers), settings_(WindowSettings::Read(engine)) {}

WindowLoop::~WindowLoop() {
    // The engine outlives the back ends.
    engine_.SetRenderer(nullptr);
    engine_.SetAudio(nullptr);
}

std::unique_ptr<WindowLoop> WindowLoop::Open(Engine& engine, const CommandLine& command, Drivers drivers) {
    std::unique_ptr<WindowLoop> loop(new WindowLoop(engine, command, drivers));
    if (!loop->OpenBackEnds()) return nullptr;
    return loop;
}

bool WindowLoop::OpenBackEnds() {
    try {
        window_ = std::make_unique<SdlWindow>(WindowOptions(engine_, settings_, command_));
    } catch (const PlatformError& e) {
        std::cerr << "skyraid: no display: " << e.what()
                  << "; run with --headless to play without a window\n";
        return false;
    }
    try {
        renderer_ = std::make_unique<SdlRenderer>(window_->renderer(), engine_.resources().root() / "sprites",
                                                  SpriteCache::Mode::Worker);
        renderer_->SetLooks(settings_.looks);
        renderer_->sprites().SetBudget(settings_.sprites);
        renderer_->SetTextBudget(settings_.textPrepare);
    } catch (const PlatformError& e) {
        std::cerr << "skyraid: " << e.what() << "\n";
        return false;
    }
    if (!command_.frameTimes.empty()) {
        if (std::string problem = frameTimes_.Open(command_.frameTimes); !problem.empty()) {
            std::cerr << "skyraid: " << problem << "\n";
            return false;
        }
    }
    engine_.SetRenderer(renderer_.get());
    pacer_ = std::make_unique<FramePacer>(std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / window_->refreshRate())),
                                          window_->vsync());
    UpdateScreen();
    return true;
}

void WindowLoop::Begin() {
    std::vector<std::string> sprites;
    for (const std::string& file : engine_.resources().List("sprites", ".svg")) {
        sprites.push_back(fs::path(file).stem().string());
    }
    // Every sprite is prepared while the loading screen shows (it waits for them), so play never waits.
    renderer_->PrepareSprites(sprites);
    if (!settings_.music.empty()) engine_.audio().PlayMusic(settings_.music);
    lastFrame_ = lastPresent_ = Clock::now();
}

// Sound comes with the second frame, once the first is on screen: opening the device and synthesizing
// every effect would only delay that, and the loading screen plays nothing. What the game asked of the silent
// output meanwhile (the volume, the music) carries over.
void WindowLoop::OpenAudio() {
    soundOpened_ = true;
    SoundSynth synth(engine_.resources().Json("sounds/synth.json"), "sounds/synth.json");
    audio_ = SdlAudio::Open(synth);
    if (!audio_) return;
    const Audio& silent = engine_.audio();
    audio_->SetMasterVolume(silent.masterVolume());
    if (!silent.music().empty()) audio_->PlayMusic(silent.music());
    engine_.SetAudio(audio_.get());
}

bool WindowLoop::Step() {
    SdlWindow::Events events = window_->Poll();
    if (events.quit || !TakeInput(events)) return false;
    if (frame_ > 0 && !soundOpened_) OpenAudio();
    UpdateScreen();
    window_->BeginFrame();
    float dt = FrameSeconds();
    Clock::time_point workStart = Clock::now();
    engine_.Frame(dt);
    double workMs = Milliseconds(Clock::now() - workStart);
    if (drivers_.recorder) drivers_.recorder->EndFrame(dt);
    Present(workMs);
    return true;
}

// The player's input, unless a script or replay drives; false once that has ended.
bool WindowLoop::TakeInput(SdlWindow::Events& events) {
    if (ScriptSession* script = drivers_.script)
        return script->BeforeFrame() == ScriptSession::Status::Running;
    for (const Input::Event& e : events.input) {
        engine_.input().Queue(e.kind, e.position);
        if (drivers_.recorder) drivers_.recorder->Note(e);
    }
    bool pause = events.back || events.pause || events.focusLost;
    if (pause && drivers_.pause && drivers_.pause->Press() && drivers_.recorder) {
        drivers_.recorder->Note("pause");
    }
    return true;
}

// A replay brings the screen it was recorded on; otherwise the screen is the window's game area.
void WindowLoop::UpdateScreen() {
    if (command_.replay.empty()) {
        SDL_Rect area = window_->gameArea();
        engine_.screen().width = area.w;
        engine_.screen().height = area.h;
        engine_.screen().pixelDensity = window_->pixelDensity();
        engine_.screen().safeInsets = window_->SafeInsets();
        if (drivers_.recorder) drivers_.recorder->NoteScreen(engine_.screen());
    }
    renderer_->SetScreen(engine_.screen());
}

float WindowLoop::FrameSeconds() {
    Clock::time_point now = Clock::now();
    float measured = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    return drivers_.script ? drivers_.script->frameSeconds() : measured;
}

// When the loop paces, the picture is finished before the wait for the frame's slot: drawing (all of
// it, under a software GL) then takes from the wait, and the present at the due time only hands the
// picture over, so what the player sees keeps the schedule however long a frame took to draw.
void WindowLoop::Present(double workMs) {
    const bool timed = frameTimes_.open();
    double presentCpuMs = 0;  // finishing and presenting the picture; the pacer's wait is left out
    const auto drawing = [&](auto step) {
        const double start = timed ? FrameTimes::ThreadCpuMs() : 0;
        step();
        if (timed) presentCpuMs += FrameTimes::ThreadCpuMs() - start;
    };
    if (pacing_ && pacer_->pacing()) {
        drawing([&] { window_->FinishDrawing(); });
        pacer_->Wait();
    }
    drawing([&] { window_->Present(); });
    Clock::time_point now = Clock::now();
    pacer_->Presented(now - lastPresent_);
    double gapMs = Milliseconds(now - lastPresent_);
    lastPresent_ = now;
    if (timed) frameTimes_.Add(frame_, workMs, gapMs, presentCpuMs);
    ++frame_;
}

std::string WindowLoop::SaveScreenshot(const std::string& path) {
    // The back buffer is undefined after a present: draw the last state once more, then read it.
    window_->BeginFrame();
    renderer_->Draw(engine_);
    return window_->SavePng(path);
}

std::string WindowLoop::SaveOffscreen(Engine& engine, const std::string& path) {
    const Screen& screen = engine.screen();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return SDL_GetError();
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    std::string problem;
    if (!software) {
        problem = SDL_GetError();
    } else {
        try {
            SdlRenderer renderer(software, engine.resources().root() / "sprites");
            renderer.SetLooks(WindowSettings::Read(engine).looks);
            renderer.Draw(engine);
            SDL_RenderFlush(software);
            if (IMG_SavePNG(surface, path.c_str()) != 0) problem = IMG_GetError();
        } catch (const PlatformError& e) {
            problem = e.what();
        }
        SDL_DestroyRenderer(software);
    }
    SDL_FreeSurface(surface);
    return problem;
}

}  // namespace sky
