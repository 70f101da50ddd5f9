/*
 * Turns a pattern's JSON into a checked BulletPattern and does the arithmetic for firing it. Load
 * hands the document to a PatternReader, whose methods return the field, return the fallback when
 * it is absent, or throw through Fail; rules that join two fields follow once both are read.
 * ValidateAll runs the same Load over the whole folder and drops the results. Heading and InFlight
 * work from the stored fields, and their divisions rely on Load having kept count at 1 or more and
 * speed above 0.
 */
#include "platform/emitter/BulletPattern.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/ContentError.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

namespace sky {
namespace {

// Load refuses a key that is not listed here, so a misspelt field fails instead of quietly leaving
// its default. A new field has to be added here as well as read in Load.
const std::set<std::string> kKeys = {"type", "bullet",  "speed",    "count", "angle",  "spread",
                                     "spin", "volleys", "interval", "wait",  "offset", "aimTag"};

// Reads the fields of one pattern file, each checked against its bounds.
class PatternReader {
  public:
    PatternReader(const nlohmann::json& doc, std::string file, std::string path)
        : doc_(doc), file_(std::move(file)), path_(std::move(path)) {}

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw ContentError(file_, path_, field, what);
    }
    bool Has(const char* field) const { return doc_.contains(field); }

    // An absent field returns the fallback without a bounds check. The bounds are compared as
    // double, before the value is narrowed to float.
    float Number(const char* field, float fallback, double min, double max, bool exclusiveMin = false) const {
        if (!Has(field)) return fallback;
        const auto& v = doc_[field];
        if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(field, "must be a number");
        double d = v.get<double>();
        if (exclusiveMin ? d <= min : d < min) {
            // dump() keeps the bound short in the message: 25.0, where std::to_string would give
            // 25.000000.
            Fail(field, std::string("must be ") + (exclusiveMin ? "greater than " : "at least ") +
                            nlohmann::json(min).dump());
        }
        if (d > max) Fail(field, "must be at most " + nlohmann::json(max).dump());
        return static_cast<float>(d);
    }
    int Whole(const char* field, int fallback, int min) const {
        if (!Has(field)) return fallback;
        const auto& v = doc_[field];
        // The JSON library stores 3.0 as a floating-point number, so it is refused here; only 3
        // passes.
        if (!v.is_number_integer()) Fail(field, "must be a whole number");
        if (std::string problem =
                ContentReader::NumberProblem(v, {.min = double(min)}, ContentReader::kIntMagnitude);
            !problem.empty())
            Fail(field, problem);
        return static_cast<int>(v.get<long long>());
    }
    std::string Text(const char* field, const std::string& fallback) const {
        if (!Has(field)) return fallback;
        if (!doc_[field].is_string()) Fail(field, "must be a text");
        return doc_[field].get<std::string>();
    }
    Vector2 Point(const char* field) const {
        if (!Has(field)) return {};
        const auto& v = doc_[field];
        if (!v.is_array() || v.size() != 2) Fail(field, "must be [x, y]");
        for (const auto& e : v) {
            if (std::string problem = ContentReader::NumberProblem(e, {}); !problem.empty())
                Fail(field, problem);
        }
        return {v[0].get<float>(), v[1].get<float>()};
    }

  private:
    const nlohmann::json& doc_;
    std::string file_, path_;
};

BulletPattern::Type ReadType(const PatternReader& r) {
    static const std::pair<const char*, BulletPattern::Type> kTypes[] = {
        {"single", BulletPattern::Type::Single},
        {"spread", BulletPattern::Type::Spread},
        {"ring", BulletPattern::Type::Ring},
        {"aimed", BulletPattern::Type::Aimed},
        {"spiral", BulletPattern::Type::Spiral}};
    std::string text = r.Text("type", "");
    for (const auto& [name, type] : kTypes) {
        if (text == name) return type;
    }
    r.Fail("type", "'" + text + "' is not one of single, spread, ring, aimed, spiral");
}

}  // namespace

BulletPattern BulletPattern::Load(Engine& engine, const std::string& name) {
    const std::string relative = "patterns/" + name + ".json";
    const std::string file = "assets/" + relative;
    if (!engine.resources().Exists(relative))
        throw ContentError(file, "", "", "no pattern named '" + name + "'");
    const nlohmann::json& doc = engine.resources().Json(relative);
    PatternReader r(doc, file, name);
    // Has to precede the key loop: items() on an array would hand out its indexes as keys and
    // blame a field that does not exist.
    if (!doc.is_object()) r.Fail("", "a pattern must be one JSON object");
    for (const auto& [key, value] : doc.items()) {
        if (!kKeys.count(key)) r.Fail(key, "is not a pattern field");
    }
    BulletPattern p;
    p.name = name;
    p.type = ReadType(r);
    std::string bullet = r.Text("bullet", "");
    if (bullet.empty()) r.Fail("bullet", "is required");
    if (!engine.resources().Exists("templates/" + bullet + ".json"))
        r.Fail("bullet", "no template named '" + bullet + "'");
    p.bullet = &engine.resources().GetTemplate(bullet);
    // Checked apart from the range, because Number would otherwise fall back on the struct's
    // default of 5.
    if (!r.Has("speed")) r.Fail("speed", "is required");
    p.speed = r.Number("speed", p.speed, 0, kMaxSpeed, true);
    p.count = r.Whole("count", p.count, 1);
    p.angle = r.Number("angle", p.angle, -360, 360);
    p.spread = r.Number("spread", p.spread, 0, 360);
    p.spin = r.Number("spin", p.spin, -360, 360);
    p.volleys = r.Whole("volleys", p.volleys, 1);
    p.interval = r.Number("interval", p.interval, 0, 60);
    p.wait = r.Number("wait", p.wait, 0, 60);
    p.offset = r.Point("offset");
    p.aimTag = Tag(r.Text("aimTag", p.aimTag.name()));
    // Heading ignores the bullet index for a single shot, so further bullets would fly on top of
    // the first.
    if (p.type == Type::Single && p.count != 1) r.Fail("count", "a single shot fires one bullet");
    // Number lets an interval of 0 through, since with one volley it has no effect; only here are
    // both fields known.
    if (p.volleys > 1 && p.interval <= 0)
        r.Fail("interval", "must be greater than 0 when there are several volleys");
    return p;
}

int BulletPattern::ValidateAll(Engine& engine) {
    int n = 0;
    for (const auto& file : engine.resources().List("patterns", ".json")) {
        // Load adds the folder and the extension itself, so both come off:
        // "patterns/boss/ring.json" becomes "boss/ring". The 5 is the length of ".json". The first
        // bad file throws and ends the check.
        std::string name = file.substr(std::string("patterns/").size());
        name.resize(name.size() - 5);
        Load(engine, name);
        ++n;
    }
    return n;
}

float BulletPattern::Heading(int i, float shooterDeg, float aimDeg, float spiralTurn) const {
    auto fan = [&](float centre) {
        // A lone bullet flies along the centre; this also keeps count - 1 from being a zero
        // divisor below.
        if (count < 2) return centre;
        // With centre 0, spread 30 and count 3 the bullets go to -15, 0 and 15.
        return centre - spread / 2 + spread * static_cast<float>(i) / static_cast<float>(count - 1);
    };
    // Divides by count, not count - 1, because 0 and 360 are the same heading: four bullets go to
    // 0, 90, 180 and 270.
    float ring = 360.0f * static_cast<float>(i) / static_cast<float>(count);
    switch (type) {
        case Type::Single:
            return shooterDeg + angle;
        case Type::Spread:
            return fan(shooterDeg + angle);
        case Type::Ring:
            return shooterDeg + angle + ring;
        case Type::Aimed:
            // The pattern's own angle is not added here; it can reach an aimed volley only through
            // aimDeg.
            return fan(aimDeg);
        case Type::Spiral:
            return shooterDeg + angle + spiralTurn + ring;
    }
    return shooterDeg;
}

int BulletPattern::InFlight(float distance, float minShot, float slowest) const {
    // Time from one shot to the next: the gaps between volleys plus the pause. Three volleys 0.1
    // apart with a wait of 0.5 take 0.7 seconds. One volley with no wait gives 0, so minShot must
    // then be positive to keep the division below valid.
    const float shot = std::max(minShot, static_cast<float>(volleys - 1) * interval + wait);
    // The shots fired while the oldest bullet still flies, and the one under way.
    const int shots = static_cast<int>(std::ceil(distance / std::min(speed, slowest) / shot)) + 1;
    // With that 0.7, a distance of 10 at speed 5 takes 2 seconds: 2 / 0.7 rounds up to 3, plus 1
    // makes 4 shots. At 3 bullets and 3 volleys each, that is 36.
    return shots * count * volleys;
}

}  // namespace sky
