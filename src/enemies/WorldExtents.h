#pragma once
// The visible world's height and width (world units), from the main camera and the screen, as the
// enemies, bosses and spawners compute them once when they are created.

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Math.h"

namespace sky {

struct WorldExtents {
    float height = 10, width = 5.625f;

    static WorldExtents Of(const Engine& engine) {
        WorldExtents e;
        const Screen& screen = engine.screen();
        if (const Camera* cam = Camera::main(engine)) {
            // A pixel is as wide as it is high: both extents are measured along x.
            float x0 = cam->ScreenToWorldPoint({0, 0, 0}).x;
            e.height = cam->ScreenToWorldPoint({static_cast<float>(screen.height), 0, 0}).x - x0;
            e.width = cam->ScreenToWorldPoint({static_cast<float>(screen.width), 0, 0}).x - x0;
        } else {
            e.width = e.height * static_cast<float>(screen.width) / static_cast<float>(screen.height);
        }
        return e;
    }
};

}  // namespace sky
