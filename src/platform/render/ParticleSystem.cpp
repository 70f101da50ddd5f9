/*
 * Runs a particle emitter from loaded values to live particles. Load checks the values and
 * reserves storage, Play arms a burst and resets the clock, and each Update with a positive delta
 * time ages, moves and removes particles before Emit adds new ones. Emit turns elapsed time into
 * whole spawns, carrying the fraction in emitDebt_, and Spawn draws the random start values. Stop
 * ends emission while live particles run on, so IsAlive looks at both the playing flag and the
 * particle list.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace sky {
namespace {
void ReadRange(ContentReader& reader, const char* minField, const char* maxField, float& lo, float& hi,
               Bounds bounds) {
    reader.Read(minField, lo, bounds);
    reader.Read(maxField, hi, bounds);
    if (hi < lo) reader.Fail(maxField, std::string("must be at least '") + minField + "'");
}

Color LerpColor(Color a, Color b, float t) {
    return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t),
            math::Lerp(a.a, b.a, t)};
}
}  // namespace

void ParticleSystem::Load(ContentReader& reader) {
    reader.ReadSprite("sprite", sprite);
    reader.Read("duration", duration, {.min = 0.0});
    reader.Read("looping", looping);
    reader.Read("playOnAwake", playOnAwake);
    reader.Read("rate", rate, {.min = 0.0});
    reader.Read("burst", burst, {.min = 0.0});
    ReadRange(reader, "lifetimeMin", "lifetimeMax", lifetimeMin, lifetimeMax, {.min = 0.001});
    ReadRange(reader, "speedMin", "speedMax", speedMin, speedMax, {});
    reader.Read("spreadDeg", spreadDeg, {.min = 0.0, .max = 360.0});
    reader.Read("radius", radius, {.min = 0.0});
    ReadRange(reader, "spinMin", "spinMax", spinMin, spinMax, {});
    reader.Read("sizeStart", sizeStart, {.min = 0.0});
    reader.Read("sizeEnd", sizeEnd, {.min = 0.0});
    reader.Read("colorStart", colorStart);
    reader.Read("colorEnd", colorEnd);
    reader.Read("gravity", gravity);
    reader.Read("sortingOrder", sortingOrder);
    reader.Read("maxParticles", maxParticles, {.min = 1.0});
    if (looping && duration <= 0) reader.Fail("duration", "must be greater than 0 for a looping system");
    // Reserved last, because PeakCount uses the values read above and divides by duration for a
    // looping system.
    particles_.reserve(static_cast<std::size_t>(PeakCount()));
}

// What is emitted within one longest lifetime: the bursts of the cycles it spans and the steady rate.
int ParticleSystem::PeakCount() const {
    const float window = looping ? lifetimeMax : std::min(lifetimeMax, duration);
    // Looping with lifetimeMax 1, duration 0.4, burst 5 and rate 10 gives ceil(2.5) + 1 = 4
    // bursts, so 20 + 10 + 1 = 31 particles before the maxParticles cap.
    const float bursts = looping ? std::ceil(lifetimeMax / duration) + 1 : 1;
    const float most = bursts * static_cast<float>(burst) + std::ceil(rate * window) + 1;
    return static_cast<int>(std::min(most, static_cast<float>(maxParticles)));
}

void ParticleSystem::Awake() {
    random_.Seed(engine().options().seed ^ (gameObject().id() * 0xD1B54A32D192ED03ull));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

void ParticleSystem::Play() {
    playing_ = true;
    burstPending_ = true;
    playTime_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = false;
    burstPending_ = false;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || !particles_.empty()) return true;
    return withChildren && AnyAliveBelow(gameObject());
}

bool ParticleSystem::AnyAliveBelow(const GameObject& o) {
    for (const auto& child : o.children()) {
        for (const auto& c : child->components()) {
            // Matches the exact type only. IsAlive(false) keeps the check to this one object,
            // because the recursion below already visits its descendants.
            if (c->typeKey() == &typeid(ParticleSystem) &&
                static_cast<const ParticleSystem&>(*c).IsAlive(false))
                return true;
        }
        if (AnyAliveBelow(*child)) return true;
    }
    return false;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return math::Lerp(sizeStart, sizeEnd, p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return LerpColor(colorStart, colorEnd, p.age / p.lifetime);
}

void ParticleSystem::Update() {
    float dt = engine().time().deltaTime;
    if (dt > 0) Simulate(dt);
}

void ParticleSystem::Simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        p.size = SizeOf(p);
    }
    // Expired particles go before Emit runs, so their places count as free under maxParticles, and
    // new ones keep age 0 and their spawn position until the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_) Emit(dt);
}

void ParticleSystem::Emit(float dt) {
    if (burstPending_) {
        burstPending_ = false;
        for (int i = 0; i < burst; ++i) Spawn();
    }
    float start = playTime_;
    playTime_ += dt;
    // Both ends are clamped to duration, so time past the cycle's end earns nothing here. With
    // duration 1, rate 10 and a step from 0.9 to 1.2 this adds about 1, and a looping system adds
    // about 2 more below for the 0.2 s left over.
    emitDebt_ += rate * (std::min(playTime_, duration) - std::min(start, duration));
    for (; emitDebt_ >= 1.0f; emitDebt_ -= 1.0f) Spawn();
    if (playTime_ < duration) return;
    if (!looping) {
        playing_ = false;
        return;
    }
    // A new cycle: the part of this frame past the cycle's end counts toward it.
    playTime_ = std::fmod(playTime_, duration);
    emitDebt_ += rate * playTime_;
    for (int i = 0; i < burst; ++i) Spawn();
    for (; emitDebt_ >= 1.0f; emitDebt_ -= 1.0f) Spawn();
}

void ParticleSystem::Spawn() {
    // A spawn refused at the cap is still paid for in emitDebt_, so no backlog bursts out once
    // room returns.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    const Transform& t = transform();
    Particle p;
    float angle = t.rotation() + random_.Range(-spreadDeg / 2, spreadDeg / 2);
    Vector2 dir = math::Rotate({0, 1}, angle);
    // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
    // radius, and that inner disc holds a quarter of the area.
    float r = radius * std::sqrt(random_.Value());
    Vector2 offset = math::Rotate({0, r}, random_.Range(0.0f, 360.0f));
    p.position = t.position() + Vector3(offset);
    p.velocity = Vector3(dir * random_.Range(speedMin, speedMax));
    p.lifetime = random_.Range(lifetimeMin, lifetimeMax);
    p.spin = random_.Range(spinMin, spinMax);
    p.size = sizeStart;
    particles_.push_back(p);
}

}  // namespace sky
