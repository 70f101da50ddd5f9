#pragma once
// Bad editor content: the message names the file, the path inside it and the field.

#include <stdexcept>
#include <string>

namespace sky {

class ContentError : public std::runtime_error {
  public:
    ContentError(const std::string& file, const std::string& path, const std::string& field,
                 const std::string& what)
        : std::runtime_error(Format(file, path, field, what)) {}
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}

    static std::string Format(const std::string& file, const std::string& path, const std::string& field,
                              const std::string& what) {
        std::string m = file;
        if (!path.empty()) m += ": " + path;
        if (!field.empty()) m += ": field '" + field + "'";
        return m + ": " + what;
    }
};

}  // namespace sky
