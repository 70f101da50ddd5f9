/*
 * Polls the panel each frame and passes a change in its visibility on to the target, through
 * handles resolved anew at each use.
 */
#include "services/promotion/ShowWithPanel.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"

namespace sky {

void ShowWithPanel::Load(ContentReader& r) {
    r.Require("panel");
    r.Require("target");
    r.ReadRef("panel", panel);
    r.ReadRef("target", target);
}

void ShowWithPanel::Awake() {
    if (panel) panel_ = panel->handle();
    if (target) target_ = target->handle();
}

void ShowWithPanel::Update() {
    GameObject* p = panel_.Get(engine());
    bool shown = p && p->activeInHierarchy();
    // A panel that no longer resolves counts as hidden, which switches the target off once.
    if (shown == panelShown_) return;
    panelShown_ = shown;
    if (GameObject* t = target_.Get(engine())) t->SetActive(shown);
}

}  // namespace sky
