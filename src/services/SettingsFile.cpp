/*
 * Reads JSON settings through callbacks: a reader is made for an object, the caller's function
 * takes its fields, and then leftover keys are rejected. Open does this for the file's top object,
 * Object and Objects for entries inside it. The open file's builder reaches the nested calls
 * through a thread-local pointer, so they work only while an Open runs on the same thread. A
 * callback must read each key it accepts, or the key is reported as unknown.
 */
#include "services/SettingsFile.h"

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/UrlPolicy.h"

namespace sky {
namespace {
// The readers of nested objects share the open file's builder, which names the file in every message.
thread_local ObjectBuilder* currentBuilder = nullptr;
}  // namespace

void SettingsFile::Open(ContentReader& component, std::string_view field, const Read& read) {
    if (!component.Has(field)) return;
    std::string file;
    component.Read(field, file);
    // Leaving the field out is allowed, but a field that is present and empty is an error.
    if (file.empty() || !component.engine().resources().Exists(file))
        component.Fail(field, "names a missing file '" + file + "'");
    const nlohmann::json& doc = component.engine().resources().Json(file);
    ObjectBuilder builder(component.engine(), "assets/" + file);
    if (!doc.is_object())
        throw ContentError("assets/" + file, "", "", "a settings file must be a JSON object");
    // Remembers the builder of an enclosing Open, so a callback may open a second file and then go
    // on reading nested objects of the first.
    ObjectBuilder* outer = currentBuilder;
    currentBuilder = &builder;
    // The builder is a local object, so the pointer must be put back on an error too, or it would
    // outlive what it points to.
    try {
        ContentReader reader(builder, doc, "settings", std::string(field));
        read(reader);
        CheckAllRead(reader);
    } catch (...) {
        currentBuilder = outer;
        throw;
    }
    currentBuilder = outer;
}

void SettingsFile::Nested(ContentReader& parent, const nlohmann::json& entry, const std::string& path,
                          const Read& read) {
    if (!currentBuilder) parent.Fail("", "settings objects are read inside SettingsFile::Open");
    if (!entry.is_object()) parent.Fail(path, "must be an object");
    // The path grows with each level, so a message can name the exact entry: the second element of
    // a list "apps" adds "/apps[1]" to the parent's path.
    ContentReader reader(*currentBuilder, entry, parent.path() + "/" + path, "settings");
    read(reader);
    CheckAllRead(reader);
}

void SettingsFile::Object(ContentReader& parent, std::string_view field, const Read& read) {
    if (!parent.Has(field)) return;
    Nested(parent, parent.entry().at(std::string(field)), std::string(field), read);
}

void SettingsFile::Objects(ContentReader& parent, std::string_view field, const Read& read) {
    if (!parent.Has(field)) return;
    const auto& list = parent.entry().at(std::string(field));
    if (!list.is_array()) parent.Fail(field, "must be a list of objects");
    // An empty list is accepted and runs the callback zero times, just like an absent one.
    for (size_t i = 0; i < list.size(); ++i) {
        Nested(parent, list[i], std::string(field) + "[" + std::to_string(i) + "]", read);
    }
}

void SettingsFile::Limits(ContentReader& parent, std::string_view field, WebLimits& limits) {
    Object(parent, field, [&limits](ContentReader& r) {
        // Starts from the present limit, so an absent key writes the same value back. The minimum
        // of 1 also keeps a negative number from turning into a huge size in the cast back.
        int maxBytes = static_cast<int>(limits.maxBytes);
        r.Read("maxBytes", maxBytes, {.min = 1});
        limits.maxBytes = static_cast<std::size_t>(maxBytes);
        r.Read("connectTimeoutMs", limits.connectTimeoutMs, {.min = 1});
        r.Read("totalTimeoutMs", limits.totalTimeoutMs, {.min = 1});
        r.Read("lowSpeedBytesPerSecond", limits.lowSpeedBytesPerSecond, {.min = 1});
        r.Read("lowSpeedSeconds", limits.lowSpeedSeconds, {.min = 1});
        r.Read("maxWidth", limits.image.maxWidth, {.min = 1});
        r.Read("maxHeight", limits.image.maxHeight, {.min = 1});
        int maxPixels = static_cast<int>(limits.image.maxPixels);
        r.Read("maxPixels", maxPixels, {.min = 1});
        limits.image.maxPixels = maxPixels;
    });
}

void SettingsFile::WebAddress(ContentReader& parent, std::string_view field, std::string& out) {
    if (!parent.Has(field)) return;
    // Read into a local first, so a refused address never reaches the caller's variable.
    std::string text;
    parent.Read(field, text);
    if (!UrlPolicy::IsWebUrl(text) || text.back() == '/') {
        parent.Fail(field, "must be an http or https address without a trailing '/'");
    }
    out = text;
}

void SettingsFile::CheckAllRead(const ContentReader& reader) {
    // Must follow the callback, when the read marks are complete. A misspelt "maxByte" is never
    // asked for and so ends here instead of being silently ignored.
    for (const auto& [key, value] : reader.entry().items()) {
        if (!reader.WasRead(key)) reader.Fail(key, "is not a known setting");
    }
}

}  // namespace sky
