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
    if (s.contains("aspect") && s["aspect"].is_array() && s["aspect"].size() == 2) {
        o.aspectW = std::max(1, s["aspect"][0].get<int>());
        o.aspectH = std::max(1, s["aspect"][1].get<int>());
    }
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

SpriteCache::Budget SpriteBudget(Engine& engine) {
    const nlohmann::json sprites =
        engine.resources().Json("settings/window.json").value("sprites", nlohmann::json::object());
    SpriteCache::Budget b;
    b.upload = sprites.value("uploadMsPerFrame", b.upload * 1000) / 1000;
    b.prepare = sprites.value("prepareMsPerFrame", b.prepare * 1000) / 1000;
    return b;
}

void UpdateScreen(Engine& engine, const SdlWindow& window, SdlRenderer& renderer) {
    SDL_Rect area = window.gameArea();
    engine.screen().width = area.w;
    engine.screen().height = area.h;
    engine.screen().pixelDensity = window.pixelDensity();
    renderer.SetScreen(engine.screen());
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

int WindowLoop::Run() {
    const nlohmann::json& settings = engine_.resources().Json("settings/window.json");
    pauseOperation_ = settings.value("pauseOperation", "");
    std::ifstream file;
    std::unique_ptr<ScriptSession> script;
    if (!command_.script.empty()) {
        std::istream* in = &std::cin;
        if (command_.script != "-") {
            file.open(command_.script);
            if (!file) {
                std::cerr << "skyraid: cannot read the script " << command_.script << "\n";
                return 2;
            }
            in = &file;
        }
        script = std::make_unique<ScriptSession>(engine_, *in, std::cout, std::cerr);
        ServiceSession::AddCommands(*script);
    }
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlRenderer> renderer;
    try {
        window = std::make_unique<SdlWindow>(WindowOptions(engine_, command_));
    } catch (const PlatformError& e) {
        std::cerr << "skyraid: no display: " << e.what()
                  << "; run with --headless to play without a window\n";
        return 1;
    }
    try {
        renderer = std::make_unique<SdlRenderer>(window->renderer(), engine_.resources().root() / "sprites",
                                                 SpriteCache::Mode::Worker);
        renderer->SetLooks(Looks(engine_));
        renderer->sprites().SetBudget(SpriteBudget(engine_));
    } catch (const PlatformError& e) {
        std::cerr << "skyraid: " << e.what() << "\n";
        return 1;
    }
    SoundSynth synth(engine_.resources().Json("sounds/synth.json"), "sounds/synth.json");
    std::unique_ptr<SdlAudio> audio = SdlAudio::Open(synth);
    // The engine outlives the back ends: unhook them however this function ends.
    struct Unhook {
        Engine& engine;
        ~Unhook() {
            engine.SetRenderer(nullptr);
            engine.SetAudio(nullptr);
        }
    } unhook{engine_};
    engine_.SetRenderer(renderer.get());
    if (audio) engine_.SetAudio(audio.get());
    UpdateScreen(engine_, *window, *renderer);

    // Every sprite is prepared while the loading screen shows (it waits for them), so play never waits.
    std::vector<std::string> sprites;
    for (const std::string& file : engine_.resources().List("sprites", ".svg")) {
        sprites.push_back(fs::path(file).stem().string());
    }
    renderer->PrepareSprites(sprites);
    engine_.scenes().Activate(command_.scene.empty() ? 0 : engine_.scenes().BuildIndexOf(command_.scene));
    if (std::string music = settings.value("music", ""); !music.empty()) engine_.audio().PlayMusic(music);

    Uint64 last = SDL_GetPerformanceCounter();
    int refresh = window->refreshRate();
    for (;;) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        SdlWindow::Events events = window->Poll(script ? nullptr : &engine_.input());
        if (events.quit) break;
        if (!script && (events.back || events.focusLost)) PressPause();
        if (script && script->BeforeFrame() != ScriptSession::Status::Running) break;
        UpdateScreen(engine_, *window, *renderer);
        window->BeginFrame();
        float dt = static_cast<float>(frameStart - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = frameStart;
        engine_.Frame(script ? kScriptFrame : dt);
        window->Present();
        CapFrameRate(frameStart, refresh);
    }

    int status = script ? script->exitStatus() : 0;
    if (!command_.screenshot.empty()) {
        // The back buffer is undefined after a present: draw the last state once more, then read it.
        window->BeginFrame();
        renderer->Draw(engine_);
        if (std::string problem = window->SavePng(command_.screenshot); !problem.empty()) {
            std::cerr << "skyraid: cannot save the screenshot " << command_.screenshot << ": " << problem
                      << "\n";
            if (status == 0) status = 1;
        }
    }
    return status;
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
