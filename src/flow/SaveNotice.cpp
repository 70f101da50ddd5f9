/*
 * Polls the preference store each frame and shows the message at its first problem; without a Text
 * on the same object, Update does nothing.
 */
#include "flow/SaveNotice.h"

#include <nlohmann/json.hpp>

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/ui/Text.h"

namespace sky {

void SaveNotice::Load(ContentReader& reader) {
    reader.Require("message");
    reader.Read("message", message);
    reader.Read("seconds", seconds, {.min = 0});
}

void SaveNotice::Awake() {
    text_ = GetComponent<Text>();
    if (text_) text_->text.clear();
    engine().AddSnapshotWriter(
        "saveNotice", [this](nlohmann::json& s) { s["saveNotice"] = text_ ? text_->text : ""; }, this);
}

void SaveNotice::OnDestroy() {
    engine().RemoveSnapshotWriters(this);
}

void SaveNotice::Update() {
    if (!text_) return;
    const double now = engine().time().unscaledTime;
    // The shown_ latch is never reset, so later problems stay silent. With seconds at 6, a problem
    // seen at time 10 hides the text from 16 on.
    if (!shown_ && !engine().prefs().Problem().empty()) {
        shown_ = true;
        text_->text = message;
        hideAt_ = now + seconds;
    } else if (shown_ && now >= hideAt_) {
        text_->text.clear();
    }
}

}  // namespace sky
