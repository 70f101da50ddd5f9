/*
 * Copies one spawner's run of wave records into parallel lists when the component awakes, with the
 * subclass choosing where the run starts.
 */
#include "enemies/DataEnemy.h"

#include "enemies/Data.h"

namespace sky {

int DataEnemy_Left::firstRecord() const {
    return Data::kLevels;
}

void DataEnemy::Awake() {
    Fill(firstRecord());
}

void DataEnemy::Fill(int first) {
    Data data = Data::Load(engine());
    // Data::Parse guarantees at least 100 records, so the left holder's last index, 99, is in
    // range.
    for (int i = first; i < first + Data::kLevels; ++i) {
        const EnemyInfo& e = data.list[static_cast<size_t>(i)];
        idEnemy.push_back(e.idEnemy);
        count.push_back(e.count);
        isQueue.push_back(e.isQueue);
        timeDelay.push_back(e.timeDelay);
        speedMove.push_back(e.speedMove);
        typePath.push_back(e.typePath);
        path.push_back(e.path);
    }
}

}  // namespace sky
