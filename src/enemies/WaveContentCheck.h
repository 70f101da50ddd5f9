#pragma once
// Load-time check that a spawner's templates and its half of the wave table fit together, so that a
// bad reference stops start-up instead of surfacing when its wave starts.

#include <string>

namespace sky {

class Engine;
class GenEnemy;

class WaveContentCheck {
  public:
    /// Checks the spawner's templates and records [firstRecord, firstRecord + 50) of the table. A bad
    /// record throws ContentError naming the record and the field; a bad template or list is returned
    /// as text (reported under the spawner's field), "" when all is well.
    static std::string Check(Engine& engine, const GenEnemy& spawner, int firstRecord);
};

}  // namespace sky
