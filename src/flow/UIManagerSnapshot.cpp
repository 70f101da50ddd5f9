// What the player sees of the screens, for the state snapshots of scripted sessions.
#include <nlohmann/json.hpp>

#include "enemies/GenEnemy.h"
#include "flow/AnalyticsLog.h"
#include "flow/UIManager.h"
#include "platform/Engine.h"
#include "platform/SystemOs.h"
#include "platform/audio/Audio.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ship/PlaneController.h"

namespace sky {
namespace {
// Activity is judged through the whole hierarchy, so a panel whose parent is inactive reads as
// false. A null pointer also gives false, so an unassigned object is reported as not shown.
bool Shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}
// Only the owning object's activity counts here. A component switched off with SetEnabled(false)
// on an active object still reads as shown.
bool Shown(const Component* c) {
    return c && c->gameObject().activeInHierarchy();
}

// Merged into the spawner's own entry (the spawner adds its wave state).
void Spawner(nlohmann::json& entry, const GenEnemy& g) {
    // The keys are set one at a time because assigning a whole object to entry would drop the wave
    // state stored beside them.
    entry["active"] = g.gameObject().activeInHierarchy();
    entry["level"] = g.level;
    entry["count"] = g.count;
    entry["children"] = g.gameObject().childCount();
}
}  // namespace

// Nothing is written here. Each call registers a named writer, and the values are read when that
// writer runs, so a snapshot shows the members as they are at that moment. The lambdas hold this,
// so they must not run once the UIManager is gone.
void UIManager::WriteSnapshot() {
    engine().AddSnapshotWriter(
        "panels",
        [this](nlohmann::json& s) {
            // nlohmann turns a list of pairs that each start with a string into an object, so this
            // becomes {"mainPanel": true, ...}. The assignment replaces whatever stood under
            // "panels".
            s["panels"] = {{"mainPanel", Shown(mainPanel)},
                           {"optionPanel", Shown(optionPanel)},
                           {"highScorePanel", Shown(highScorePanel)},
                           {"playPanel", Shown(playPanel)},
                           {"winPanel", Shown(winPanel)},
                           {"gameOverPanel", Shown(gameOverPanel)},
                           {"pausePanel", Shown(pausePanel)},
                           {"revivePanel", Shown(revivePanel)}};
        },
        this);
    engine().AddSnapshotWriter(
        "texts",
        [this](nlohmann::json& s) {
            // The key is created as null on first access and becomes an object with the first
            // t[name] below.
            auto& t = s["texts"];
            const std::pair<const char*, Text*> texts[] = {{"scoreText", scoreText},
                                                           {"levelText", levelText},
                                                           {"levelTextPlayPanel", levelTextPlayPanel},
                                                           {"scoreTextGameOverPanel", scoreTextGameOverPanel},
                                                           {"levelTextGameOverPanel", levelTextGameOverPanel},
                                                           {"scoreTextWinPanel", scoreTextWinPanel},
                                                           {"MoneyTxt", MoneyTxt},
                                                           {"scoreClassic", scoreClassic},
                                                           {"scoreFreeStyle", scoreFreeStyle}};
            // The pointers are followed directly, unlike in the Shown checks, so all nine texts
            // must be assigned before a snapshot is taken. The strings are recorded even when
            // their panel is hidden.
            for (const auto& [name, text] : texts) t[name] = text->text;
        },
        this);
    engine().AddSnapshotWriter(
        "shown",
        [this](nlohmann::json& s) {
            auto& o = s["shown"];
            // levelText is a Text, so it goes through the Component overload and cannot join the
            // GameObject table below.
            o["levelText"] = Shown(levelText);
            o["LevelObj"] = Shown(LevelObj);
            // The table is rebuilt on each run, so it follows members that were reassigned since
            // registration. boomItem belongs to the player, so player must be set even though the
            // entries themselves may be null.
            const std::pair<const char*, GameObject*> objects[] = {
                {"bgLevel", bgLevel},
                {"healthObj", healthObj},
                {"countDownItemObj", countDownItemObj},
                {"touchMove", touchMove},
                {"directMove", directMove},
                {"touchMoveOptionPanel", touchMoveOptionPanel},
                {"directMoveOptionPanel", directMoveOptionPanel},
                {"boomItem", player->boomItem}};
            for (const auto& [name, object] : objects) o[name] = Shown(object);
            const std::pair<const char*, Image*> bars[] = {{"countDownAim", countDownAim},
                                                           {"countDownDantoa", countDownDantoa},
                                                           {"countDownLaser", countDownLaser},
                                                           {"countDownShield", countDownShield},
                                                           {"countDownMagnet", countDownMagnet}};
            // For the timed bars this tells only whether they are visible; how full they are comes
            // from the "fills" writer.
            for (const auto& [name, bar] : bars) o[name] = Shown(bar);
        },
        this);
    engine().AddSnapshotWriter(
        "fills",
        [this](nlohmann::json& s) {
            const std::pair<const char*, Image*> bars[] = {{"healthBar", healthBar},
                                                           {"coundDownItem", coundDownItem},
                                                           {"countDownAim", countDownAim},
                                                           {"countDownDantoa", countDownDantoa},
                                                           {"countDownLaser", countDownLaser},
                                                           {"countDownShield", countDownShield},
                                                           {"countDownMagnet", countDownMagnet}};
            // fillAmount is read whether or not the bar is shown, so a hidden bar still reports
            // its last amount. The Image pointers must be set.
            for (const auto& [name, bar] : bars) s["fills"][name] = bar->fillAmount;
        },
        this);
    engine().AddSnapshotWriter(
        "sound",
        [this](nlohmann::json& s) {
            // On and off come from the picture each button shows: a sprite other than activeSound
            // counts as "off". The real volume is recorded next to them, so a session can compare
            // what is displayed with what the audio uses.
            s["sound"] = {{"sound", sound->sprite == activeSound ? "on" : "off"},
                          {"sound1", sound1->sprite == activeSound ? "on" : "off"},
                          {"slider", audioSlider->value()},
                          {"masterVolume", engine().audio().masterVolume()}};
        },
        this);
    engine().AddSnapshotWriter(
        "btnRevive",
        [this](nlohmann::json& s) {
            Color c = BtnRevive->tint();
            // The four tint numbers do not form string-led pairs, so they become an array in r, g,
            // b, a order, while the outer list becomes an object.
            s["btnRevive"] = {{"interactable", BtnRevive->interactable}, {"tint", {c.r, c.g, c.b, c.a}}};
        },
        this);
    engine().AddSnapshotWriter(
        "levelAnim",
        [this](nlohmann::json& s) {
            Animator* anim = bannerAnimator();
            // Without a banner animator the result is false, the same as when the flag is not set.
            s["levelAnim"] = anim && anim->GetBool("levelAnim");
        },
        this);
    engine().AddSnapshotWriter(
        "spawners",
        [this](nlohmann::json& s) {
            // Indexing reuses an existing "right" or "left" entry or creates it, so the result
            // does not depend on whether the spawner's own writer ran first.
            Spawner(s["spawners"]["right"], *genEnemy_Right);
            Spawner(s["spawners"]["left"], *genEnemy_Left);
        },
        this);
    // The events come from a static call, so this lambda needs no captured UIManager.
    engine().AddSnapshotWriter(
        "events", [](nlohmann::json& s) { s["events"] = AnalyticsLog::Events(); }, this);
    engine().AddSnapshotWriter(
        "urls", [this](nlohmann::json& s) { s["urls"] = engine().os().OpenedUrls(); }, this);
}

}  // namespace sky
