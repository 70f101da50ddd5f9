/*
 * Asks the manager for a game and shows its picture. Start, and each OnEnable after it, goes
 * through LoadMoregame, which waits for the feed if needed and then asks once or on a timer. The
 * manager fills Infor and hands the picture to ApplyMoregameInfor, at once or after a download.
 */
#include "services/promotion/MoregameWidget.h"

#include "platform/ContentReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/RawImage.h"
#include "services/promotion/MoregameManager.h"

namespace sky {

MoregameWidget::MoregameWidget(MoregameFeed feed) : feed_(feed) {
    // InvokeRepeating and CancelInvoke find the method by this text, so the names must match.
    Expose("IAutoChangeGetMore", [this] { IAutoChangeGetMore(); });
    Expose("OnClick", [this] { OnClick(); });
    Expose("OnClickClose", [this] { OnClickClose(); });
}

void MoregameWidget::Load(ContentReader& r) {
    r.Read("UseNativeSize", UseNativeSize);
    r.ReadRef("IconView", IconView);
    Infor.Load(r, "Infor");
    r.Read("isAutoRandom", isAutoRandom);
    r.Read("timeRepeat", timeRepeat, {.min = 0.1});
}

void MoregameWidget::ShowDecor(bool) {}

void MoregameWidget::OnEnable() {
    if (IconView) IconView->SetEnabled(false);
    ShowDecor(false);
    // Before Start has run, the request is left to Start, so the first showing does not ask twice.
    if (_isInited) LoadMoregame();
}

void MoregameWidget::Start() {
    _isInited = true;
    LoadMoregame();
}

bool MoregameWidget::FeedLoaded() const {
    return feed_ == MoregameFeed::Icons ? MoregameManager::IsMoregameLoaded
                                        : MoregameManager::IsFullMoregameLoaded;
}

void MoregameWidget::LoadMoregame() {
    // IsLoading is set by GetGame; while a picture is on its way, no further request starts here.
    if (!MoregameManager::Ins || IsLoading) return;
    if (FeedLoaded()) {
        AutoChangeGetMore();
    } else {
        StartCoroutine(DelayGetMore());
    }
}

Routine MoregameWidget::DelayGetMore() {
    co_await WaitUntil([this] { return FeedLoaded(); });
    AutoChangeGetMore();
}

void MoregameWidget::AutoChangeGetMore() {
    if (isAutoRandom) {
        CancelInvoke("IAutoChangeGetMore");  // never two timers
        InvokeRepeating("IAutoChangeGetMore", 0, timeRepeat);
    } else {
        IAutoChangeGetMore();
    }
}

void MoregameWidget::IAutoChangeGetMore() {
    if (MoregameManager::Ins) MoregameManager::Ins->GetGame(*this);
}

bool MoregameWidget::ApplyMoregameInfor(const Picture& picture) {
    // Cleared before any return, so the widget can ask again even when decoding fails.
    IsLoading = false;
    if (!IconView) return true;
    const Texture& texture = picture->Pixels();
    if (!texture) {
        Log::Debug("Moregame: " + Infor.GameName + ": " + picture->error());
        // False tells the manager to forget the kept picture; the view is left untouched.
        return false;
    }
    IconView->texture = texture;
    IconView->SetEnabled(true);
    ShowDecor(true);
    if (UseNativeSize) IconView->SetNativeSize();
    return true;
}

void MoregameWidget::OnClick() {
    if (MoregameManager::Ins) MoregameManager::Ins->OnClick(*this);
}

}  // namespace sky
