/*
 * Converts the wave table's JSON into a list of EnemyInfo, refusing the whole table at the first
 * bad record. Data::Parse checks the outer shape and the record count, then passes the records in
 * order to ReadRecord, which uses a RecordReader for the single fields and adds the rules that
 * span two fields. Failures leave as a ContentError that carries the file, the record's readable
 * name and the field.
 */
#include "enemies/Data.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/Resources.h"

namespace sky {
namespace {
// "note" is accepted here but not read, so a remark never reaches the game.
const std::set<std::string> kFields = {"idEnemy",   "count",    "isQueue", "timeDelay",
                                       "speedMove", "typePath", "path",    "note"};

class RecordReader {
  public:
    // Record and file name are held by reference and must outlive the reader, which lives only for
    // one ReadRecord call.
    RecordReader(const nlohmann::json& record, const std::string& file, int index)
        : r_(record), file_(file), where_(Data::RecordName(index)) {}

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw ContentError(file_, where_, field, what);
    }
    const nlohmann::json& Field(const std::string& field) const {
        // Has to come before the lookup: operator[] on a const JSON object must not be given a
        // missing key.
        if (!r_.contains(field)) Fail(field, "is missing");
        return r_[field];
    }
    int Int(const std::string& field, int min, int max) const {
        const auto& v = Field(field);
        if (!v.is_number_integer()) Fail(field, "must be a whole number");
        // The range is checked in 64 bits before narrowing, so 4294967297 is refused instead of
        // wrapping to 1.
        long long n = v.get<long long>();
        if (n < min || n > max) {
            Fail(field, std::to_string(n) + " is outside " + std::to_string(min) + "…" + std::to_string(max));
        }
        return static_cast<int>(n);
    }
    // Accepts up to 600 seconds. Zero is allowed for timeDelay but not for speedMove, which is a
    // duration too.
    float Seconds(const std::string& field, bool zeroAllowed) const {
        const auto& v = Field(field);
        if (!v.is_number()) Fail(field, "must be a number of seconds");
        double s = v.get<double>();
        if (s < 0 || (!zeroAllowed && s == 0) || s > 600) {
            Fail(field, std::string("must be ") + (zeroAllowed ? "0" : "more than 0") + "…600 seconds");
        }
        return static_cast<float>(s);
    }
    bool Bool(const std::string& field) const {
        const auto& v = Field(field);
        if (!v.is_boolean()) Fail(field, "must be true or false");
        return v.get<bool>();
    }
    void CheckKeys() const {
        // The shape is tested first, so a record that is a plain number or list gets this message
        // rather than one about a missing field.
        if (!r_.is_object()) Fail("", "a record must be a JSON object");
        for (const auto& [key, value] : r_.items()) {
            if (!kFields.count(key)) Fail(key, "is not a field of a wave record");
        }
    }

  private:
    const nlohmann::json& r_;
    const std::string& file_;
    std::string where_;
};

EnemyInfo ReadRecord(const nlohmann::json& record, const std::string& file, int index) {
    RecordReader r(record, file, index);
    r.CheckKeys();
    // C++ fixes no order for evaluating these arguments, so with several bad fields any one of
    // them may be the one reported.
    EnemyInfo e(r.Int("idEnemy", 0, 1000), r.Int("count", 0, 1000), r.Bool("isQueue"),
                r.Seconds("timeDelay", true), r.Seconds("speedMove", false),
                r.Int("typePath", 0, Data::kPlacementModes - 1), r.Int("path", -1, Data::kPaths - 1));
    // Modes 1…5 mirror or shift the points of a path: without one they have nothing to place.
    if (e.path < 0 && e.typePath != 0)
        r.Fail("path", "-1 (no path) only works with placement mode 0, not " + std::to_string(e.typePath));
    // The slot formula needs at least two rows of four.
    if (e.isQueue && e.count < Data::kMinFormation) {
        r.Fail("count", "a formation wave needs at least " + std::to_string(Data::kMinFormation) +
                            " enemies per spawner, not " + std::to_string(e.count));
    }
    return e;
}
}  // namespace

// The index counts from 0 and the level from 1: 49 is the right spawner's level 50, and 50 is the
// left spawner's level 1.
std::string Data::RecordName(int index) {
    if (index >= kMinRecords) return "list[" + std::to_string(index) + "] (beyond the 50 levels, unused)";
    bool right = index < kLevels;
    return "list[" + std::to_string(index) + "] (" + (right ? "right" : "left") + " spawner, level " +
           std::to_string((right ? index : index - kLevels) + 1) + ")";
}

Data Data::Load(Engine& engine) {
    return Parse(engine.resources().Json(kFile), "assets/" + std::string(kFile));
}

Data Data::Parse(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_object() || !doc.contains("list") || !doc["list"].is_array()) {
        throw ContentError(file, "", "list", "the wave table needs a list of records");
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "list") throw ContentError(file, "", key, "is not a field of the wave table");
    }
    const auto& records = doc["list"];
    // Only too few records are refused. Extra ones are kept, and are checked like the others.
    if (records.size() < static_cast<size_t>(kMinRecords)) {
        throw ContentError(file, "", "list",
                           "holds " + std::to_string(records.size()) + " records; " +
                               std::to_string(kLevels) + " levels need " + std::to_string(kMinRecords) +
                               " (right 0…49, left 50…99)");
    }
    Data data;
    // Order matters, since a record's position decides its spawner and level.
    for (size_t i = 0; i < records.size(); ++i)
        data.list.push_back(ReadRecord(records[i], file, static_cast<int>(i)));
    return data;
}

}  // namespace sky
