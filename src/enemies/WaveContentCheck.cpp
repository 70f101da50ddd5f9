/*
 * Builds each template once as a detached object, boils it down to a few facts and tests the
 * spawner's lists and wave records against them. Check runs Templates before any Record, because
 * Record looks only at the path facts and counts on unsound templates having been turned away
 * already. Both draw on the Checker's cache of facts. The first problem found ends the check, as
 * returned text for a template and as an exception for a record.
 */
#include "enemies/WaveContentCheck.h"

#include <map>
#include <memory>

#include "enemies/BossController.h"
#include "enemies/Data.h"
#include "enemies/EnemyController.h"
#include "enemies/GenEnemy.h"
#include "platform/ContentError.h"
#include "platform/Engine.h"
#include "platform/ObjectBuilder.h"
#include "platform/Resources.h"

namespace sky {
namespace {

// What the wave table needs to know about one template.
struct Facts {
    bool lapsBoss = false;   // a moving boss that travels its path
    bool needsPath = false;  // it or its parts fly the record's path
    std::string problem;     // "" or what is wrong with the template itself
};

std::string PartProblem(const EnemyController& part) {
    if (!part.isChildOfBoss) return "its part '" + part.gameObject().name + "' is not marked isChildOfBoss";
    if (part.canMove)
        return "its part '" + part.gameObject().name + "' has canMove on (the boss moves its parts)";
    if (part.typePath == TypePath::line)
        return "its part '" + part.gameObject().name + "' flies a line and would leave";
    return "";
}

// Looks at direct children only: an EnemyController deeper down is neither counted nor checked.
// The first faulty part supplies the message.
Facts BossFacts(const GameObject& root, const BossController& boss) {
    Facts f;
    f.lapsBoss = boss.isMove && boss.speedMove > 0;
    f.needsPath = f.lapsBoss;
    int parts = 0;
    for (const auto& child : root.children()) {
        const auto* part = child->GetComponent<EnemyController>();
        if (!part) continue;
        ++parts;
        if (f.problem.empty()) f.problem = PartProblem(*part);
        // A boss that laps needs the path whatever its parts do, so a part's own path type matters
        // only under a boss that stays put.
        if (!f.lapsBoss && part->typePath == TypePath::path) f.needsPath = true;
    }
    // This can't hide a part's problem, since one is recorded only after a part has been counted.
    if (parts == 0) f.problem = "a boss needs parts: children with an EnemyController marked isChildOfBoss";
    return f;
}

// The instance lives only until this function returns, so Facts holds copies and no pointers into
// it. A BossController on the root decides the case even if an EnemyController sits beside it.
Facts Inspect(Engine& engine, const Template& t) {
    std::unique_ptr<GameObject> root = ObjectBuilder::Detached(engine, t);
    GameObject* r = root.get();
    if (const auto* boss = r->GetComponent<BossController>()) return BossFacts(*r, *boss);
    Facts f;
    const auto* e = r->GetComponent<EnemyController>();
    if (!e) {
        f.problem = "the root needs an EnemyController or a BossController";
    } else if (e->isChildOfBoss) {
        f.problem = "isChildOfBoss is for the parts of a boss template";
    } else {
        // With canMove off, a path type alone asks for no path.
        f.needsPath = e->canMove && e->typePath == TypePath::path;
    }
    return f;
}

class Checker {
  public:
    Checker(Engine& engine, const GenEnemy& spawner) : engine_(engine), spawner_(spawner) {}

    // The returned reference stays good while later templates are added, because a std::map
    // doesn't move its elements. Keyed by pointer, a template that stands in both lists is built
    // once.
    const Facts& Of(const Template* t) {
        auto it = facts_.find(t);
        if (it == facts_.end()) it = facts_.emplace(t, Inspect(engine_, *t)).first;
        return it->second;
    }

    std::string Templates() {
        for (size_t i = 0; i < spawner_.enemy.size(); ++i) {
            const Facts& f = Of(spawner_.enemy[i]);
            if (!f.problem.empty())
                return "enemy[" + std::to_string(i) + "] (" + spawner_.enemy[i]->name + "): " + f.problem;
        }
        // Must come before the loop, which indexes the first four entries; further ones are not
        // checked.
        if (spawner_.enemyFreestyle.size() < 4) return "enemyFreestyle needs at least four templates";
        for (size_t i = 0; i < 4; ++i) {
            const Facts& f = Of(spawner_.enemyFreestyle[i]);
            if (!f.problem.empty()) return "enemyFreestyle[" + std::to_string(i) + "]: " + f.problem;
            // The endless routine prepares no path points.
            if (f.needsPath)
                return "enemyFreestyle[" + std::to_string(i) + "] flies a path, but Freestyle gives none";
        }
        return "";
    }

    void Record(const EnemyInfo& e, int index) {
        // Always throws, so the code after each test can rely on it, as the indexing of enemy
        // below does.
        auto fail = [&](const char* field, const std::string& what) {
            throw ContentError("assets/" + std::string(Data::kFile), Data::RecordName(index), field, what);
        };
        const int templates = static_cast<int>(spawner_.enemy.size());
        // A record that releases nothing passes with any template or path value.
        if (e.count == 0) return;
        // With 5 templates, id 4 passes and id 5 fails. An empty list fails here even for id 0,
        // which leaves exactly one template as the case for the next test.
        if (e.idEnemy >= templates) {
            fail("idEnemy", std::to_string(e.idEnemy) + " names no template: the spawner '" +
                                spawner_.gameObject().name + "' has " + std::to_string(templates));
        }
        if (e.idEnemy == 0 && templates < 2)
            fail("idEnemy", "0 draws template 0 or 1, but the spawner has one");
        std::vector<const Template*> drawn;
        if (e.idEnemy == 0)
            drawn = {spawner_.enemy[0], spawner_.enemy[1]};
        else
            drawn = {spawner_.enemy[static_cast<size_t>(e.idEnemy)]};
        // Either drawn template may turn up, so both must suit the record: with path -1, id 0
        // fails as soon as one of the two needs a path.
        for (const Template* t : drawn) {
            const Facts& f = Of(t);
            if (e.path >= 0 || !f.needsPath) continue;
            fail("path", f.lapsBoss ? "-1, but the moving boss '" + t->name + "' needs a path to travel"
                                    : "-1, but '" + t->name + "' flies a path");
        }
    }

  private:
    Engine& engine_;
    const GenEnemy& spawner_;
    std::map<const Template*, Facts> facts_;
};

}  // namespace

std::string WaveContentCheck::Check(Engine& engine, const GenEnemy& spawner, int firstRecord) {
    Checker check(engine, spawner);
    if (std::string problem = check.Templates(); !problem.empty()) return problem;
    Data data = Data::Load(engine);
    // The index passed on is the position in the whole table, so an error names the record there
    // and not its place within this spawner's half.
    for (int i = firstRecord; i < firstRecord + Data::kLevels; ++i)
        check.Record(data.list[static_cast<size_t>(i)], i);
    return "";
}

}  // namespace sky
