/*
 * Turns the parsed settings JSON into a WindowSettings by starting from the struct's defaults and
 * overwriting what the file gives. Parse walks the top level and then the nested groups through
 * Fields views, rejecting unknown keys of a group before converting its values. The first bad
 * value throws a ContentError with the dotted path of the field, so a caller gets a complete
 * result or none.
 */
#include "app/WindowSettings.h"

#include <initializer_list>
#include <string_view>

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

namespace sky {
namespace {
using nlohmann::json;

// One object of the file; `path` names it in messages ("" for the top level).
class Fields {
  public:
    // Keeps a reference to the object, so the JSON must outlive this view.
    Fields(const json& object, std::string path) : object_(object), path_(std::move(path)) {}

    void Known(std::initializer_list<std::string_view> names) const {
        for (const auto& [key, value] : object_.items()) {
            bool known = false;
            for (std::string_view name : names) known = known || key == name;
            if (!known) Fail(key, "is not a setting of this file");
        }
    }
    // Null means the key is absent and the default stays. A key written as JSON null is found, and
    // then fails the caller's type check.
    const json* Find(const char* field) const {
        auto it = object_.find(field);
        return it == object_.end() ? nullptr : &*it;
    }
    void Text(const char* field, std::string& out) const {
        if (const json* v = Find(field)) {
            if (!v->is_string()) Fail(field, "must be a text");
            out = v->get<std::string>();
        }
    }
    void Shape(const char* field, int& w, int& h) const {
        const json* v = Find(field);
        if (!v) return;
        // Both numbers are checked before either is stored, and the size check has to precede the
        // indexing.
        if (!v->is_array() || v->size() != 2 || !Whole((*v)[0]) || !Whole((*v)[1]))
            Fail(field, "must be [width, height], two whole numbers of at least 1");
        w = (*v)[0].get<int>();
        h = (*v)[1].get<int>();
    }
    void Milliseconds(const char* field, double& seconds) const {
        const json* v = Find(field);
        if (!v) return;
        if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 1000)
            Fail(field, "must be a number of milliseconds from 0 to 1000");
        // The file holds milliseconds, the settings seconds: 2 becomes 0.002.
        seconds = v->get<double>() / 1000;
    }
    void Colour(const char* field, Color& out) const {
        const json* v = Find(field);
        if (!v) return;
        bool ok = v->is_array() && v->size() == 4;
        // `ok` in the loop condition keeps a value that is not a four-element array from being
        // indexed.
        for (size_t i = 0; ok && i < 4; ++i)
            ok = (*v)[i].is_number() && (*v)[i].get<double>() >= 0 && (*v)[i].get<double>() <= 1;
        if (!ok) Fail(field, "must be [r, g, b, a], four numbers from 0 to 1");
        out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
    }
    Fields Object(const char* field) const {
        // Static because the returned view keeps a reference to it. An absent group reads as an
        // empty one, so its defaults stay.
        static const json kEmpty = json::object();
        const json* v = Find(field);
        if (v && !v->is_object()) Fail(field, "must be an object");
        return Fields(v ? *v : kEmpty, path_.empty() ? field : path_ + "." + field);
    }
    [[noreturn]] void Fail(std::string_view field, const std::string& what) const {
        std::string name = path_.empty() ? std::string(field) : path_ + "." + std::string(field);
        throw ContentError(WindowSettings::kFile, "", name, what);
    }

  private:
    static bool Whole(const json& v) {
        return v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= 1000;
    }

    const json& object_;
    std::string path_;
};
}  // namespace

WindowSettings WindowSettings::Read(Engine& engine) {
    return Parse(engine.resources().Json(kFile));
}

WindowSettings WindowSettings::Parse(const json& file) {
    if (!file.is_object()) throw ContentError(kFile, "", "", "must hold one JSON object");
    WindowSettings s;
    Fields top(file, "");
    top.Known({"title", "aspect", "tallestAspect", "pauseOperation", "music", "looks", "sprites", "texts"});
    top.Text("title", s.title);
    top.Shape("aspect", s.aspectW, s.aspectH);
    // The tallest shape falls back to the aspect just read, not to the struct's 9:16, so this must
    // stay between the two Shape calls.
    s.tallestW = s.aspectW;
    s.tallestH = s.aspectH;
    top.Shape("tallestAspect", s.tallestW, s.tallestH);
    // Compares height/width ratios by cross-multiplying, without rounding. Against an aspect of
    // 9:16, 9:20 passes (180 >= 144) and 3:4 fails (36 < 48).
    if (static_cast<long long>(s.tallestH) * s.aspectW < static_cast<long long>(s.aspectH) * s.tallestW)
        top.Fail("tallestAspect", "must be at least as tall as \"aspect\"");
    top.Text("pauseOperation", s.pauseOperation);
    top.Text("music", s.music);
    Fields looks = top.Object("looks");
    looks.Known({"particle", "sliderTrack", "sliderFill", "sliderKnob", "selection"});
    looks.Text("particle", s.looks.particle);
    looks.Text("sliderTrack", s.looks.sliderTrack);
    looks.Text("sliderFill", s.looks.sliderFill);
    looks.Text("sliderKnob", s.looks.sliderKnob);
    looks.Colour("selection", s.looks.selection);
    Fields sprites = top.Object("sprites");
    sprites.Known({"uploadMsPerFrame", "prepareMsPerFrame"});
    sprites.Milliseconds("uploadMsPerFrame", s.sprites.upload);
    sprites.Milliseconds("prepareMsPerFrame", s.sprites.prepare);
    Fields texts = top.Object("texts");
    texts.Known({"prepareMsPerFrame"});
    texts.Milliseconds("prepareMsPerFrame", s.textPrepare);
    return s;
}

}  // namespace sky
