#pragma once
// The wave table: the stored asset "data" (assets/data.json), a list of wave records. Records 0…49 are
// the levels of the right spawner, records 50…99 those of the left spawner.
//
//   { "list": [ { "idEnemy": 0, "count": 5, "isQueue": false, "timeDelay": 0.8, "speedMove": 6,
//                 "typePath": 2, "path": 4, "note": "optional designer remark" }, … ] }
//
// Reading checks every record; a bad one throws ContentError naming the record and the field.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "enemies/EnemyInfo.h"

namespace sky {

class Engine;

class Data {
  public:
    static constexpr const char* kFile = "data.json";
    static constexpr int kLevels = 50;  ///< Classic levels, one record per spawner each
    static constexpr int kMinRecords = 2 * kLevels;
    static constexpr int kPlacementModes = 6;  ///< typePath 0…5
    static constexpr int kPaths = 16;          ///< path 0…15
    static constexpr int kMinFormation = 4;    ///< enemies per spawner in a formation wave

    std::vector<EnemyInfo> list;

    /// Reads and checks assets/data.json.
    static Data Load(Engine& engine);
    /// Checks and converts a parsed table; `file` names it in messages.
    static Data Parse(const nlohmann::json& doc, const std::string& file);
    /// "list[57] (left spawner, level 8)": how messages name a record.
    static std::string RecordName(int index);
};

}  // namespace sky
