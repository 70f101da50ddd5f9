/*
 * Reads lines from whichever stream Open or Use chose; in_ is null until one of them has
 * succeeded, so NextLine must come after.
 */
#include "app/ScriptFile.h"

#include <filesystem>
#include <iostream>
#include <sstream>

namespace sky {

std::string ScriptFile::Open(const std::string& path) {
    if (path == "-") {
        in_ = &std::cin;
        return "";
    }
    std::error_code ec;
    // Some systems let a folder be opened like a file and fail only on reading, so it is refused
    // first.
    if (std::filesystem::is_directory(path, ec)) return "cannot read the script " + path + ": it is a folder";
    file_.open(path, std::ios::binary);
    if (!file_) return "cannot read the script " + path;
    in_ = &file_;
    return "";
}

std::vector<std::string> ScriptFile::Words(const std::string& line) {
    std::istringstream s(line);
    std::vector<std::string> words;
    for (std::string w; s >> w;) words.push_back(w);
    return words;
}

ScriptFile::Read ScriptFile::NextLine(std::string& line) {
    line.clear();
    std::streambuf* buf = in_->rdbuf();
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) return line.empty() ? Read::End : Read::Line;
        if (c == '\n') break;
        // A line of exactly 4096 bytes still passes; one more byte makes it TooLong.
        if (line.size() == kMaxLine) return Read::TooLong;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Read::Line;
}

}  // namespace sky
