/*
 * Provides plain value types whose arithmetic returns new values, and free scalar functions for
 * clamping, stepping and angles. Normalizing and stepping test the length before dividing by it,
 * so coinciding points give a defined result. The two Lerp functions differ: the scalar one clamps
 * its factor, the Vector3 one does not.
 */
#pragma once
// Small vector, colour and scalar helpers in world units (floats). Angles are degrees about z,
// positive counter-clockwise.

#include <algorithm>
#include <cmath>

namespace sky {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares the floats exactly, with no tolerance, so two results computed by different routes
    // may differ in the last bit.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    Vector2 Normalized() const {
        float l = Length();
        // A length up to 1e-6 gives the zero vector instead of a division by almost nothing, so
        // callers cannot count on a result of length 1.
        return l > 1e-6f ? *this / l : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like a game engine's
    // Explicit, unlike the conversion from Vector2, because this direction loses z.
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector2 xy() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vector3{};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    // t is not clamped: from 0 to 10 with t = 1.5 an axis reaches 15, where math::Lerp stops at
    // 10.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep) {
        Vector3 d = to - from;
        float l = d.Length();
        // Returning `to` itself ends the movement exactly on the target: with a step of 3 towards
        // 10, 5 becomes 8 and then 10, not 11. The 1e-9 test keeps a negative step from dividing
        // by a zero length.
        return (l <= maxStep || l < 1e-9f) ? to : from + d / l * maxStep;
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
};

namespace math {
inline float Clamp(float v, float lo, float hi) {
    // The upper bound is applied last, so hi wins if lo is greater than hi.
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float from, float to, float maxStep) {
    return std::abs(to - from) <= maxStep ? to : from + (to > from ? maxStep : -maxStep);
}
/// The angle in (-180, 180] equal to `deg` modulo 360.
inline float WrapAngle(float deg) {
    // fmod keeps the sign of deg and leaves a value strictly between -360 and 360, so one
    // correction by 360 is enough: 270 becomes -90, and -270 becomes 90.
    float a = std::fmod(deg, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    // The <= makes -180 come out as 180, so a half turn has a single representation.
    if (a <= -180.0f) a += 360.0f;
    return a;
}
/// Rotates v by `deg` degrees counter-clockwise.
inline Vector2 Rotate(Vector2 v, float deg) {
    float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace math

}  // namespace sky
