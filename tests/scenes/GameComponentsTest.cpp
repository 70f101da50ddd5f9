/*
 * Sets up one of two engines in the same process and checks that the other stays untouched.
 * Component types, emitter hooks and session options are all looked up through an engine, so the
 * first must have them after RegisterAll and Install, while the second still reports missing
 * types, null hooks and no options.
 */
#include <gtest/gtest.h>

#include "fixtures/HeadlessSession.h"
#include "flow/SessionOptions.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "scenes/GameComponents.h"

namespace sky {
namespace {

// The game's set-up lands on the engine it is given, never on a second one in the process.
TEST(GameComponents, SetUpOneEngineOnly) {
    testing::TempDir dirA, dirB;
    Engine a({.seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = dirA.path()});
    Engine b({.seed = 1, .assetsDir = SKY_SOURCE_ASSETS, .dataDir = dirB.path()});
    GameComponents::RegisterAll(a);
    // The reference is kept because its address is the proof: Of and a second Install must both
    // lead back to this same object.
    SessionOptions& options = SessionOptions::Install(a);
    options.invulnerable = true;
    options.startLevel = 40;

    for (const char* type : {"Camera", "ShotController", "BulletPool", "LaserBeam", "PlaneController"}) {
        EXPECT_TRUE(a.registry().Has(type)) << type;
        EXPECT_FALSE(b.registry().Has(type)) << type;
    }
    EXPECT_NE(a.emitterHooks().move, nullptr);
    EXPECT_NE(a.emitterHooks().beforeShot, nullptr);
    EXPECT_EQ(b.emitterHooks().move, nullptr);
    EXPECT_EQ(b.emitterHooks().beforeShot, nullptr);
    EXPECT_EQ(SessionOptions::Of(a), &options);
    EXPECT_EQ(SessionOptions::Of(b), nullptr);
    EXPECT_EQ(&SessionOptions::Install(a), &options) << "installed once per engine";
}

}  // namespace
}  // namespace sky
