// The music is made off the start-up path: a song asked for before it is ready starts once it is.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SoundSynth.h"

namespace sky {
namespace {

TEST(SdlAudio, MusicAskedForBeforeItIsMadeStartsWhenReady) {
    auto recipes = nlohmann::json::parse(R"({
      "clips": { "blip": { "layers": [ { "wave": "square", "from": 880, "duration": 0.05 } ] } },
      "music": { "loop": { "tempo": 60, "stepsPerBeat": 4, "tracks": [ { "wave": "sine", "length": 4,
                 "notes": "C4 . . . E4 . . . G4 . . . C5 . . . C4 . . . E4 . . . G4 . . . C5 . . ." } ] } } })");
    std::unique_ptr<SdlAudio> audio = SdlAudio::Open(SoundSynth(recipes, "sounds/test.json"));
    if (!audio) GTEST_SKIP() << "no sound device, not even SDL's dummy one";
    audio->PlayMusic("loop");  // at once: the loop may well not be made yet
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Mix_Playing(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(Mix_Playing(0)) << "the music channel plays the loop";
    audio->Play("blip");
    audio.reset();  // joins the music thread, however far it got
}

}  // namespace
}  // namespace sky
