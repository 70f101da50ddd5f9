#pragma once
// One bullet pattern: editor data in assets/patterns/<name>.json.
//
//   { "type": "single" | "spread" | "ring" | "aimed" | "spiral",
//     "bullet": "bullets/enemy_round",   template of each bullet (required)
//     "speed": 5,                        world units per second, > 0 and at most kMaxSpeed
//     "count": 3,                        bullets per volley, >= 1 (1 for single)
//     "angle": 0,                        degrees from the shooter's up (counter-clockwise)
//     "spread": 30,                      spread/aimed: degrees between the first and the last bullet
//     "spin": 12,                        spiral: degrees the volley turns each time it fires
//     "volleys": 1, "interval": 0.1,     volleys per shot and seconds between them
//     "wait": 0.5,                       seconds of pause after the shot
//     "offset": [0, 0.3],                muzzle, in the shooter's local units
//     "aimTag": "Player" }               aimed: tag of the object aimed at (first match)
//
// Directions: single fires along angle; spread fans `count` bullets over `spread` centred on angle;
// ring spaces `count` bullets evenly over 360 degrees starting at angle; aimed fans like spread around
// the direction to the target (angle when there is none); spiral is a ring that turns by `spin` at
// every volley, carrying its turn over from shot to shot.

#include <string>

#include "platform/Math.h"
#include "platform/Tag.h"

namespace sky {

class Engine;
struct Template;

struct BulletPattern {
    enum class Type { Single, Spread, Ring, Aimed, Spiral };

    /// Bullets faster than this could cross a target between two physics steps (0.5 units per step).
    static constexpr float kMaxSpeed = 25.0f;

    std::string name;
    Type type = Type::Single;
    const Template* bullet = nullptr;
    float speed = 5;
    int count = 1;
    float angle = 0;
    float spread = 0;
    float spin = 0;
    int volleys = 1;
    float interval = 0.1f;
    float wait = 0.5f;
    Vector2 offset{};
    Tag aimTag{"Player"};

    /// Reads and checks assets/patterns/<name>.json; throws ContentError naming file, path and field.
    static BulletPattern Load(Engine& engine, const std::string& name);
    /// Checks every file in assets/patterns (start-up); returns how many.
    static int ValidateAll(Engine& engine);

    /// World heading in degrees (0 = +y, counter-clockwise) of bullet `i` of a volley, given the shooter's
    /// heading, the heading toward the aim target (aimed only) and the spiral's accumulated turn.
    float Heading(int i, float shooterDeg, float aimDeg, float spiralTurn) const;

    /// The most bullets of this pattern one shooter firing it over and over has in flight at once, when a
    /// bullet flies `distance` world units before it leaves, at no less than `slowest` units per second
    /// (a move hook may slow it), and a shot takes at least `minShot` seconds.
    int InFlight(float distance, float minShot, float slowest = kMaxSpeed) const;
};

}  // namespace sky
