#include "app/WindowLoop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/ScriptSession.h"
#include "platform/Engine.h"
#include "platform/PlatformError.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoundSynth.h"
#include "platform/ui/Button.h"
#include "services/ServiceSession.h"

namespace sky {
namespace {
namespace fs = std::filesystem;
constexpr float kScriptFrame = 1.0f / 60.0f;  // scripted sessions run the same frames as headless ones

SdlWindow::Options WindowOptions(Engine& engine, const CommandLine& c) {
    const nlohmann::json& s = engine.resources().Json("settings/window.json");
    SdlWindow::Options o;
    o.width = c.windowWidth;
    o.height = c.windowHeight;
    o.title = s.value("title", o.title);
    auto shape = [&s](const char* key, int& w, int& h) {
        if (!s.contains(key) || !s[key].is_array() || s[key].size() != 2) return;
        w = std::max(1, s[key][0].get<int>());
        h = std::max(1, s[key][1].get<int>());
    };
    shape("aspect", o.aspectW, o.aspectH);
    o.tallestW = o.aspectW;
    o.tallestH = o.aspectH;
    shape("tallestAspect", o.tallestW, o.tallestH);
    return o;
}

RendererLooks Looks(Engine& engine) {
    const nlohmann::json looks =
        engine.resources().Json("settings/window.json").value("looks", nlohmann::json::object());
    RendererLooks l;
    l.particle = looks.value("particle", "");
    l.sliderTrack = looks.value("sliderTrack", "");
    l.sliderFill = looks.value("sliderFill", "");
    l.sliderKnob = looks.value("sliderKnob", "");
    return l;
}

// Sleeps what is left of the frame when the display does not pace us (no vsync, or a driver that
// ignores it), so the game never spins faster than the display.
void CapFrameRate(Uint64 frameStart, int refreshRate) {
    double target = 1.0 / refreshRate;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent + 0.001 < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
}
}  // namespace

WindowLoop::WindowLoop(Engine& engine, const CommandLine& command) : engine_(engine), command_(command) {}

WindowLoop::~WindowLoop() {
    engine_.SetRenderer(nullptr);
    engine_.SetAudio(nullptr);
}

int WindowLoop::Run() {
    if (std::optional<int> failed = Start()) return *failed;
    int refresh = window_->refreshRate();
    for (;;) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        if (!Step()) break;
        CapFrameRate(frameStart, refresh);
    }
    return Finish();
}

std::optional<int> WindowLoop::Start() {
    const nlohmann::json& settings = engine_.resources().Json("settings/window.json");
    pauseOperation_ = settings.value("pauseOperation", "");
    if (!command_.script.empty()) {
        std::istream* in = &std::cin;
        if (command_.script != "-") {
            scriptFile_.open(command_.script);
            if (!scriptFile_) {
                std::cerr << "skyraid: cannot read the script " << command_.script << "\n";
                return 2;
            }
            in = &scriptFile_;
        }
        script_ = std::make_unique<ScriptSession>(engine_, *in, std::cout, std::cerr);
        ServiceSession::AddCommands(*script_);
    }
    try {
        window_ = std::make_unique<SdlWindow>(WindowOptions(engine_, command_));
    } catch (const PlatformError& e) {
        std::cerr << "skyraid: no display: " << e.what()
                  << "; run with --headless to play without a window\n";
        return 1;
    }
    try {
        renderer_ = std::make_unique<SdlRenderer>(window_->renderer(), engine_.resources().root() / "sprites");
        renderer_->SetLooks(Looks(engine_));
    } catch (const PlatformError& e) {
        std::cerr << "skyraid: " << e.what() << "\n";
        return 1;
    }
    synth_ = std::make_unique<SoundSynth>(engine_.resources().Json("sounds/synth.json"), "sounds/synth.json");
    audio_ = SdlAudio::Open(*synth_);
    engine_.SetRenderer(renderer_.get());
    if (audio_) engine_.SetAudio(audio_.get());
    UpdateScreen();

#if SKY_THREADS
    // Every sprite is rasterized on a worker while the loading screen shows, so play never waits on one.
    std::vector<std::string> sprites;
    for (const std::string& file : engine_.resources().List("sprites", ".svg")) {
        sprites.push_back(fs::path(file).stem().string());
    }
    prepare_ = std::jthread([renderer = renderer_.get(), sprites] { renderer->PrepareSprites(sprites); });
#endif
    engine_.scenes().Activate(command_.scene.empty() ? 0 : engine_.scenes().BuildIndexOf(command_.scene));
    if (std::string music = settings.value("music", ""); !music.empty()) engine_.audio().PlayMusic(music);
    lastFrame_ = SDL_GetPerformanceCounter();
    return std::nullopt;
}

bool WindowLoop::Step() {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SdlWindow::Events events = window_->Poll(script_ ? nullptr : &engine_.input());
    if (events.quit) return false;
    if (!script_ && (events.back || events.focusLost)) PressPause();
    if (script_ && script_->BeforeFrame() != ScriptSession::Status::Running) return false;
    UpdateScreen();
    window_->BeginFrame();
    float dt = static_cast<float>(frameStart - lastFrame_) / static_cast<float>(SDL_GetPerformanceFrequency());
    lastFrame_ = frameStart;
    engine_.Frame(script_ ? kScriptFrame : dt);
    window_->Present();
    return true;
}

int WindowLoop::Finish() {
    int status = script_ ? script_->exitStatus() : 0;
    if (!command_.screenshot.empty()) {
        // The back buffer is undefined after a present: draw the last state once more, then read it.
        window_->BeginFrame();
        renderer_->Draw(engine_);
        if (std::string problem = window_->SavePng(command_.screenshot); !problem.empty()) {
            std::cerr << "skyraid: cannot save the screenshot " << command_.screenshot << ": " << problem
                      << "\n";
            if (status == 0) status = 1;
        }
    }
    return status;
}

void WindowLoop::UpdateScreen() {
    SDL_Rect area = window_->gameArea();
    engine_.screen().width = area.w;
    engine_.screen().height = area.h;
    engine_.screen().pixelDensity = window_->pixelDensity();
    engine_.screen().safeInsets = window_->SafeInsets();
    renderer_->SetScreen(engine_.screen());
}

void WindowLoop::PressPause() {
    if (pauseOperation_.empty()) return;
    // As a player would: the shown, interactable control bound to the pause operation, if there is one.
    std::vector<Button*> bound;
    engine_.ForEachObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->operation == pauseOperation_)
                bound.push_back(b);
        }
    });
    for (Button* b : bound) {
        if (b->Press()) return;
    }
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
            renderer.SetLooks(Looks(engine));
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
