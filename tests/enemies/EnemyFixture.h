#pragma once
// Enemy, spawner and boss tests on the game's own templates: the combat fixture (camera, end-of-game
// holder, object-pool holder, optional HUD and ship) plus the flight path table and a pair of wave
// spawners whose levels the test writes itself.

#include <string>
#include <vector>

#include "enemies/BossController.h"
#include "enemies/DataEnemy.h"
#include "enemies/EnemyInfo.h"
#include "enemies/Path.h"
#include "playfield/CombatFixture.h"

namespace sky::testing {

class EnemyFixture : public CombatFixture {
  protected:
    static constexpr float kW = 5.625f, kH = 10;  // the headless screen's world extents

    EnemyFixture() { path = &engine().CreateObject("Path").AddComponent<Path>(); }

    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    /// Both spawners under "Spawners", off; `right[k]` and `left[k]` are their records of level k.
    void MakeSpawners(const std::vector<EnemyInfo>& right, const std::vector<EnemyInfo>& left,
                      const std::vector<std::string>& templates = {"enemies/dart", "enemies/dart"}) {
        spawners = &engine().CreateObject("Spawners");
        gen_right = &MakeGen("GenEnemyRight", {3.8f, 5.6f, 0}, right, templates, true);
        gen_left = &MakeGen("GenEnemyLeft", {-3.8f, 5.6f, 0}, left, templates, false);
    }
    void SwitchOn() {
        gen_right->gameObject().SetActive(true);
        gen_left->gameObject().SetActive(true);
    }
    /// Active enemy components under the spawners (boss parts included).
    int LiveEnemies() const {
        std::vector<EnemyController*> found;
        spawners->GetComponentsInChildren(found);
        return static_cast<int>(found.size());
    }
    static EnemyInfo Line(int count, float delay = 0.2f, float speed = 1.0f) {
        return {1, count, false, delay, speed, 0, -1};
    }

    Path* path = nullptr;
    GameObject* spawners = nullptr;
    GenEnemy* gen_right = nullptr;
    GenEnemy* gen_left = nullptr;

  private:
    GenEnemy& MakeGen(const char* name, Vector3 at, const std::vector<EnemyInfo>& levels,
                      const std::vector<std::string>& templates, bool right) {
        GameObject& o = engine().CreateObject(name, spawners);
        o.SetActive(false);
        o.SetTag(Tag("GenEnemy"));
        o.transform().localPosition = at;
        DataEnemy& data = right ? static_cast<DataEnemy&>(o.AddComponent<DataEnemy_Right>())
                                : static_cast<DataEnemy&>(o.AddComponent<DataEnemy_Left>());
        GenEnemy& gen = o.AddComponent<GenEnemy>();
        gen.data = &data;
        gen.path = path;
        for (const auto& t : templates) gen.enemy.push_back(&T(t));
        // The holder fills itself from the stored table when first activated; the test's levels replace it.
        o.SetActive(true);
        o.SetActive(false);
        Replace(data, levels);
        return gen;
    }
    static void Replace(DataEnemy& d, const std::vector<EnemyInfo>& levels) {
        d.idEnemy.clear(), d.count.clear(), d.isQueue.clear(), d.timeDelay.clear();
        d.speedMove.clear(), d.typePath.clear(), d.path.clear();
        for (const EnemyInfo& e : levels) {
            d.idEnemy.push_back(e.idEnemy), d.count.push_back(e.count), d.isQueue.push_back(e.isQueue);
            d.timeDelay.push_back(e.timeDelay), d.speedMove.push_back(e.speedMove);
            d.typePath.push_back(e.typePath), d.path.push_back(e.path);
        }
    }
};

}  // namespace sky::testing
