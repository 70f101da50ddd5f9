/*
 * Reads an SVG text once from front to back, throws at the first rule it finds broken, and
 * otherwise returns the picture's size. Run jumps from one '<' to the next and leaves each to
 * Markup, which skips comments and the like or passes the tag to StartTag or EndTag. They share
 * one cursor, pos_, and the stack of open elements, open_. The size is worked out as soon as the
 * root's start tag ends, so a bad size is reported before any mistake further down.
 */
#include "platform/SvgCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

#include "platform/ContentError.h"
#include "platform/FloatText.h"
#include "platform/Resources.h"

namespace sky {
namespace {

bool NameStart(char c) {
    // The cast comes first because std::isalpha is undefined for negative values, which a plain
    // char may hold. Bytes from 0x80 up count as letters, so UTF-8 names pass without being
    // decoded.
    auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || c == ':' || u >= 0x80;
}

bool NameChar(char c) {
    return NameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Numbers of an attribute ("0 0 96 96", "96", "96px"); false when anything else is in it.
bool Numbers(std::string_view text, std::vector<float>& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        while (p < end && (Space(*p) || *p == ',')) ++p;
        // Empty or blank text also ends here, giving true with no numbers added, so callers must
        // check the count themselves.
        if (p == end) return true;
        float v = 0;
        const char* next = ReadFloat(p, end, v);
        if (!next || !std::isfinite(v)) return false;
        p = next;
        // The px is dropped only when it directly follows the number. The length test keeps the
        // read inside the view, which need not end in a null character.
        if (end - p >= 2 && p[0] == 'p' && p[1] == 'x') p += 2;
        out.push_back(v);
    }
}

// One pass over the text, keeping only the stack of open element names and the root's attributes.
class Scanner {
  public:
    // Neither the text nor the file name is copied; both must outlive the scanner.
    Scanner(std::string_view text, const std::string& file) : t_(text), file_(file) {}

    SvgSize Run() {
        // A UTF-8 byte order mark would otherwise be refused as text outside the root.
        if (Starts("\xEF\xBB\xBF")) pos_ = 3;
        while (pos_ < t_.size()) {
            // With no further '<' the minimum turns npos into the text's length, so the tail gets
            // the same check: in "<svg/>x" the x is refused.
            size_t lt = std::min(t_.find('<', pos_), t_.size());
            if (open_.empty() && !std::all_of(t_.begin() + pos_, t_.begin() + lt, Space))
                Fail("", "text outside the <svg> element");
            pos_ = lt;
            if (pos_ < t_.size()) Markup();
        }
        if (!rootSeen_) Fail("", "has no <svg> element (empty or truncated file?)");
        if (!open_.empty()) Fail("", "<" + open_.back() + "> is not closed (truncated file?)");
        return size_;
    }

  private:
    // The line is the cursor's, found by counting line breaks only once something has failed. An
    // unclosed comment is reported where it starts, because SkipPast fails before moving; an
    // unclosed element is reported at the end of the text.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        size_t at = std::min(pos_, t_.size());
        int line = 1 + static_cast<int>(std::count(t_.begin(), t_.begin() + at, '\n'));
        throw ContentError(file_, "line " + std::to_string(line), field, what);
    }
    // pos_ must not pass the end of the text, or substr throws std::out_of_range.
    bool Starts(std::string_view s) const { return t_.substr(pos_).substr(0, s.size()) == s; }
    // The '\0' given at the end is neither a space nor a name character, so the loops that step
    // over those stop there.
    char At() const { return pos_ < t_.size() ? t_[pos_] : '\0'; }
    bool SkipSpace() {
        size_t from = pos_;
        while (Space(At())) ++pos_;
        return pos_ > from;
    }
    void SkipPast(std::string_view end, const std::string& what) {
        size_t e = t_.find(end, pos_);
        if (e == std::string_view::npos) Fail("", what + " is not closed");
        pos_ = e + end.size();
    }
    std::string Name() {
        size_t from = pos_;
        if (!NameStart(At())) return "";
        while (NameChar(At())) ++pos_;
        return std::string(t_.substr(from, pos_ - from));
    }

    void Markup() {
        // The longer openings are tested before "<!", which would match them too and refuse a
        // comment inside the root as a late declaration.
        if (Starts("<!--")) return SkipPast("-->", "a comment");
        if (Starts("<?")) return SkipPast("?>", "a processing instruction");
        if (Starts("<![CDATA[")) {
            if (open_.empty()) Fail("", "character data outside the <svg> element");
            return SkipPast("]]>", "a CDATA section");
        }
        if (Starts("<!")) {
            if (rootSeen_) Fail("", "a declaration after the <svg> element started");
            return SkipPast(">", "a declaration");
        }
        if (Starts("</")) return EndTag();
        StartTag();
    }

    void StartTag() {
        ++pos_;
        std::string name = Name();
        if (name.empty()) Fail("", "'<' must start a tag name");
        // An empty stack means this tag is a root. rootSeen_ stays true after the root closes,
        // which is how a second one is noticed.
        bool root = open_.empty();
        if (root && rootSeen_) Fail(name, "a second root element");
        if (root && name != "svg") Fail(name, "the root element must be <svg>");
        rootSeen_ = rootSeen_ || root;
        std::map<std::string, std::string> attributes;
        for (;;) {
            // The gap is remembered but demanded only if another attribute follows: a="1"/>
            // passes, a="1"b="2" does not.
            bool spaced = SkipSpace();
            if (Starts("/>")) {
                // A self-closing element never goes on the stack, so no closing tag is expected
                // for it.
                pos_ += 2;
                break;
            }
            if (At() == '>') {
                ++pos_;
                open_.push_back(name);
                break;
            }
            if (pos_ >= t_.size()) Fail(name, "the tag is not closed (truncated file?)");
            if (!spaced) Fail(name, "attributes must be separated by spaces");
            auto [attribute, value] = Attribute(name);
            if (!attributes.emplace(attribute, value).second) Fail(attribute, "is given twice");
        }
        // Attributes may come in any order, so the size waits until the whole tag is read.
        if (root) size_ = SizeOf(attributes);
    }

    std::pair<std::string, std::string> Attribute(const std::string& element) {
        std::string name = Name();
        if (name.empty()) Fail(element, "'" + std::string(1, At()) + "' cannot start an attribute name");
        SkipSpace();
        if (At() != '=') Fail(name, "needs a value");
        ++pos_;
        SkipSpace();
        char quote = At();
        if (quote != '"' && quote != '\'') Fail(name, "the value must be quoted");
        // Only the same kind of quote ends the value; the other kind may appear inside it.
        size_t end = t_.find(quote, pos_ + 1);
        if (end == std::string_view::npos) Fail(name, "the value is not closed (truncated file?)");
        std::string value(t_.substr(pos_ + 1, end - pos_ - 1));
        if (value.find('<') != std::string::npos) Fail(name, "'<' inside a value");
        pos_ = end + 1;
        return {name, value};
    }

    void EndTag() {
        pos_ += 2;
        std::string name = Name();
        SkipSpace();
        if (At() != '>') Fail(name, "the closing tag is not closed");
        // Elements must close innermost first: in <g><path></g> the stack ends in path, so </g> is
        // refused. The empty test precedes back(), which is undefined on an empty vector.
        if (open_.empty() || open_.back() != name)
            Fail(name, "</" + name + "> closes " + (open_.empty() ? "nothing" : "<" + open_.back() + ">"));
        ++pos_;
        open_.pop_back();
    }

    SvgSize SizeOf(const std::map<std::string, std::string>& root) const {
        auto number = [&](const char* field) {
            std::vector<float> v;
            if (!Numbers(root.at(field), v) || v.size() != 1 || !(v[0] > 0))
                Fail(field, "must be a positive number of pixels");
            return v[0];
        };
        bool sized = root.count("width") && root.count("height");
        std::vector<float> box;
        if (!sized && !root.count("viewBox")) Fail("svg", "needs width and height or a viewBox");
        // The viewBox is parsed only when width or height is missing; beside both it is not looked
        // at.
        if (!sized && (!Numbers(root.at("viewBox"), box) || box.size() != 4 || !(box[2] > 0 && box[3] > 0)))
            Fail("viewBox", "must be four numbers with a positive width and height");
        // Each side falls back on its own: width="96" with viewBox="0 0 24 48" gives 96 x 48.
        return {root.count("width") ? number("width") : box[2],
                root.count("height") ? number("height") : box[3]};
    }

    std::string_view t_;
    const std::string& file_;
    size_t pos_ = 0;
    std::vector<std::string> open_;
    bool rootSeen_ = false;
    SvgSize size_;
};

}  // namespace

SvgSize SvgCheck::Check(std::string_view text, const std::string& file) {
    return Scanner(text, file).Run();
}

int SvgCheck::CheckSprites(const Resources& resources) {
    auto files = resources.List("sprites", ".svg");
    // The first bad file throws and ends the loop, so a count is returned only if every file
    // passed. The "assets/" prefix is just for the message.
    for (const auto& file : files) Check(resources.Text(file), "assets/" + file);
    return static_cast<int>(files.size());
}

}  // namespace sky
