#include "services/promotion/MoregameFull.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/RawImage.h"

namespace sky {

MoregameFull::MoregameFull() {
    Expose("IAutoChangeGetMore", [this] { IAutoChangeGetMore(); });
    Expose("OnClick", [this] { OnClick(); });
    Expose("OnClickClose", [this] { OnClickClose(); });
}

void MoregameFull::Load(ContentReader& r) {
    r.Read("UseNativeSize", UseNativeSize);
    r.ReadRef("IconView", IconView);
    Infor.Load(r, "Infor");
    r.Read("isAutoRandom", isAutoRandom);
    r.Read("timeRepeat", timeRepeat, {.min = 0.1});
    r.ReadRef("imgBlack", imgBlack);
}

void MoregameFull::ShowDecor(bool shown) {
    if (imgBlack) imgBlack->SetActive(shown);
    if (IconView && IconView->gameObject().childCount() > 0)
        IconView->gameObject().GetChild(0)->SetActive(shown);
}

void MoregameFull::OnEnable() {
    if (IconView) IconView->SetEnabled(false);
    ShowDecor(false);
    if (_isInited) LoadMoregame();
}

void MoregameFull::Start() {
    _isInited = true;
    LoadMoregame();
}

void MoregameFull::LoadMoregame() {
    if (!MoregameManager::Ins || IsLoading) return;
    if (MoregameManager::IsFullMoregameLoaded) {
        AutoChangeGetMore();
    } else {
        StartCoroutine(DelayGetMore());
    }
}

Routine MoregameFull::DelayGetMore() {
    co_await WaitUntil([] { return MoregameManager::IsFullMoregameLoaded; });
    AutoChangeGetMore();
}

void MoregameFull::AutoChangeGetMore() {
    if (isAutoRandom) {
        CancelInvoke("IAutoChangeGetMore");
        InvokeRepeating("IAutoChangeGetMore", 0, timeRepeat);
    } else {
        IAutoChangeGetMore();
    }
}

void MoregameFull::IAutoChangeGetMore() {
    if (MoregameManager::Ins) MoregameManager::Ins->GetGame(*this);
}

void MoregameFull::ApplyMoregameInfor(const Texture& texture) {
    IsLoading = false;
    if (!IconView) return;
    IconView->texture = texture;
    IconView->SetEnabled(true);
    ShowDecor(true);
    if (UseNativeSize) IconView->SetNativeSize();
}

void MoregameFull::OnClick() {
    if (MoregameManager::Ins) MoregameManager::Ins->OnClick(*this);
}

void MoregameFull::OnClickClose() {
    engine().Destroy(gameObject());
}

}  // namespace sky
