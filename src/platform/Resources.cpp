#include "platform/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/ContentError.h"

namespace sky {

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

namespace {
// Longest part of a path a file system takes (NAME_MAX on Linux).
constexpr size_t kMaxNamePart = 255;

std::string PartProblem(const std::string& part) {
    if (part.empty() || part == "." || part == "..") return "must not have empty, '.' or '..' parts";
    if (part.size() > kMaxNamePart) return "has a part too long for a file name";
    for (unsigned char c : part) {
        if (c < 0x20 || c == 0x7f) return "must not hold control characters";
    }
    return "";
}
}  // namespace

std::string Resources::PathProblem(const std::string& relativePath) {
    if (relativePath.empty()) return "is empty";
    if (relativePath.front() == '/') return "must be relative to the assets folder";
    size_t start = 0;
    for (;;) {
        size_t slash = relativePath.find('/', start);
        std::string problem = PartProblem(relativePath.substr(start, slash - start));
        if (!problem.empty()) return problem;
        if (slash == std::string::npos) return "";
        start = slash + 1;
    }
}

// Content asks for the same few files thousands of times while it is checked and built (a template per
// instance, the layer table per object), so a file once found is remembered. A miss asks the disk again.
bool Resources::Exists(const std::string& relativePath) const {
    {
        std::lock_guard lock(mutex_);
        if (found_.contains(relativePath)) return true;
    }
    std::error_code ec;
    if (!PathProblem(relativePath).empty() || !std::filesystem::is_regular_file(root_ / relativePath, ec))
        return false;
    std::lock_guard lock(mutex_);
    found_.insert(relativePath);
    return true;
}

std::string Resources::Text(const std::string& relativePath) const {
    if (std::string problem = PathProblem(relativePath); !problem.empty())
        throw ContentError("assets/" + relativePath, "", "", "the file name " + problem);
    std::ifstream in(root_ / relativePath, std::ios::binary);
    if (!in) throw ContentError("assets/" + relativePath, "", "", "file is missing or unreadable");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json Resources::ParseFile(const std::string& relativePath) const {
    std::string text = Text(relativePath);
    const std::string file = "assets/" + relativePath;
    auto depthLimit = [&file](int depth, nlohmann::json::parse_event_t event, const nlohmann::json&) {
        bool opens = event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kMaxDepth) {
            throw ContentError(file, "", "", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text, depthLimit);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers beyond the range of a double alike.
        throw ContentError(file, "", "", std::string("malformed JSON: ") + e.what());
    }
}

const nlohmann::json& Resources::Json(const std::string& relativePath) {
    {
        std::lock_guard lock(mutex_);
        auto it = documents_.find(relativePath);
        if (it != documents_.end()) return *it->second;
    }
    auto doc = std::make_unique<nlohmann::json>(ParseFile(relativePath));
    std::lock_guard lock(mutex_);
    auto [it, inserted] = documents_.emplace(relativePath, std::move(doc));
    return *it->second;
}

const Template& Resources::GetTemplate(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        auto it = templates_.find(name);
        if (it != templates_.end()) return *it->second;
    }
    std::string file = "templates/" + name + ".json";
    if (!Exists(file)) throw ContentError("assets/" + file, "", "", "template '" + name + "' does not exist");
    auto t = std::make_unique<Template>(Template{name, "assets/" + file, Json(file)});
    if (!t->root.is_object()) throw ContentError(t->file, "", "", "a template must be one JSON object");
    std::lock_guard lock(mutex_);
    auto [it, inserted] = templates_.emplace(name, std::move(t));
    return *it->second;
}

std::vector<std::string> Resources::List(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> out;
    std::error_code ec;
    // The entries' own types and names: no file status or link resolution per file.
    for (std::filesystem::recursive_directory_iterator it(root_ / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == extension) {
            out.push_back(folder + "/" + it->path().lexically_relative(root_ / folder).generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

int Resources::LayerNumber(const std::string& name) {
    if (!Exists("settings/layers.json")) return name == "Default" ? 0 : -1;
    const auto& layers = Json("settings/layers.json");
    auto it = layers.find(name);
    return (it != layers.end() && it->is_number_integer()) ? it->get<int>() : -1;
}

}  // namespace sky
