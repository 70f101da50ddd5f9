#include "services/promotion/MoregameItemUi.h"

#include "platform/ContentReader.h"
#include "platform/GameObject.h"
#include "platform/ui/RawImage.h"

namespace sky {

MoregameItemUi::MoregameItemUi() {
    Expose("IAutoChangeGetMore", [this] { IAutoChangeGetMore(); });
    Expose("OnClick", [this] { OnClick(); });
    Expose("OnClickClose", [this] { OnClickClose(); });
}

void MoregameItemUi::Load(ContentReader& r) {
    r.Read("UseNativeSize", UseNativeSize);
    r.ReadRef("IconView", IconView);
    Infor.Load(r, "Infor");
    r.Read("isAutoRandom", isAutoRandom);
    r.Read("timeRepeat", timeRepeat, {.min = 0.1});
}

void MoregameItemUi::OnEnable() {
    if (IconView) IconView->SetEnabled(false);
    if (_isInited) LoadMoregame();
}

void MoregameItemUi::Start() {
    _isInited = true;
    LoadMoregame();
}

void MoregameItemUi::LoadMoregame() {
    if (!MoregameManager::Ins || IsLoading) return;
    if (MoregameManager::IsMoregameLoaded) {
        AutoChangeGetMore();
    } else {
        StartCoroutine(DelayGetMore());
    }
}

Routine MoregameItemUi::DelayGetMore() {
    co_await WaitUntil([] { return MoregameManager::IsMoregameLoaded; });
    AutoChangeGetMore();
}

void MoregameItemUi::AutoChangeGetMore() {
    if (isAutoRandom) {
        CancelInvoke("IAutoChangeGetMore");  // never two timers
        InvokeRepeating("IAutoChangeGetMore", 0, timeRepeat);
    } else {
        IAutoChangeGetMore();
    }
}

void MoregameItemUi::IAutoChangeGetMore() {
    if (MoregameManager::Ins) MoregameManager::Ins->GetGame(*this);
}

void MoregameItemUi::ApplyMoregameInfor(const Texture& texture) {
    IsLoading = false;
    if (!IconView) return;
    IconView->texture = texture;
    IconView->SetEnabled(true);
    if (UseNativeSize) IconView->SetNativeSize();
}

void MoregameItemUi::OnClick() {
    if (MoregameManager::Ins) MoregameManager::Ins->OnClick(*this);
}

void MoregameItemUi::OnClickClose() {
    gameObject().SetActive(false);
}

}  // namespace sky
