/*
 * Loads scene 1 in a coroutine that polls once per frame, copying progress to the bar and holding
 * the new scene back until told otherwise.
 */
#include "flow/ManagerLoading.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/ui/Image.h"

namespace sky {

ManagerLoading::ManagerLoading() {
    Expose("LoadLevel", [this] { LoadLevel(); });
}

void ManagerLoading::Load(ContentReader& reader) {
    reader.ReadRef("loadingImg", loadingImg);
}

void ManagerLoading::Start() {
    LoadLevel();
}

void ManagerLoading::LoadLevel() {
    StartCoroutine(LoadAsyncGame());
}

Routine ManagerLoading::LoadAsyncGame() {
    std::shared_ptr<AsyncOperation> op = engine().scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    while (true) {
        if (op->isDone()) co_return;
        float p = op->progress();
        if (loadingImg) loadingImg->fillAmount = p;
        // Progress of 0.9f is the cue to let the scene in; the bar jumps to full, and polling goes
        // on until isDone.
        if (p == 0.9f) {
            if (loadingImg) loadingImg->fillAmount = 1.0f;
            op->allowSceneActivation = true;
        }
        co_await NextFrame();
    }
}

}  // namespace sky
