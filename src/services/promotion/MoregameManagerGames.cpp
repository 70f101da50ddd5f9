// The promotion feed's hand-out to the widgets, its picture caches, taps and snapshot.
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SystemOs.h"
#include "platform/ui/RawImage.h"
#include "services/ads/API.h"
#include "services/promotion/MoregameFull.h"
#include "services/promotion/MoregameItemUi.h"
#include "services/promotion/MoregameManager.h"

namespace sky {
namespace {
// A package id from a sheet goes into the store address as a query value, never as more of the URL.
std::string QueryValue(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += "0123456789ABCDEF"[c >> 4];
            out += "0123456789ABCDEF"[c & 15];
        }
    }
    return out;
}

template <class Widget>
Widget* Resolve(const Engine& engine, ObjectHandle handle) {
    GameObject* o = handle.Get(engine);
    return o ? o->GetComponent<Widget>() : nullptr;
}
}  // namespace

Routine MoregameManager::WaitLoadAllTextureFullMore() {
    co_await WaitUntil([this] { return IsLoadingFullGoogleSheet; });
    // The full-screen finisher resumes first in this frame: installed games are gone already.
    // Only as many as the cache keeps: the rest are fetched when a widget asks for them.
    bool portrait = API::IsPortrail(engine());
    std::size_t ahead = 0;
    for (const MoregameInfor& game : FullMoregameInfors.Moregames) {
        if (ahead == FullMoregameLoaded.budget.maxCount) break;
        const std::string& link = portrait ? game.IconFullVerLink : game.IconFullHorLink;
        if (!link.empty() && !FullMoregameLoaded.Contains(GetPackage(game.GameLink))) {
            StartCoroutine(TryStartTexture(link, game.GameLink, &FullMoregameLoaded, {}));
            ++ahead;
        }
    }
}

Routine MoregameManager::TryStartTexture(std::string iconLink, std::string GameLink, PictureCache* cache,
                                         std::function<void(const Texture&)> done) {
    auto request = WebRequest::Image(iconLink, source.imageLimits);
    SettleLocalRead(request, source);
    while (!request->IsDone()) co_await NextFrame();
    if (request->Failed()) {
        Log::Debug("Moregame: " + iconLink + ": " + request->Error());
        if (done) done(nullptr);
        co_return;
    }
    Texture texture = request->SharedImage();
    cache->Keep(GetPackage(GameLink), texture);
    if (done) done(texture);
}

void MoregameManager::GetGame(MoregameItemUi& item) {
    if (_moregameCanUse.empty() && !_moregameUsed.empty()) {
        _moregameCanUse.push_back(_moregameUsed.front());
        _moregameUsed.erase(_moregameUsed.begin());
    }
    if (!_moregameCanUse.empty()) {
        int index = engine().random().Range(0, static_cast<int>(_moregameCanUse.size()));
        item.Infor = _moregameCanUse[static_cast<size_t>(index)];
        _moregameCanUse.erase(_moregameCanUse.begin() + index);
        _moregameUsed.push_back(item.Infor);
    }
    item.IsLoading = true;
    if (Texture kept = MoregameLoaded.Find(GetPackage(item.Infor.GameLink))) {
        item.ApplyMoregameInfor(kept);
    } else {
        StartCoroutine(TryLoadGame(item.gameObject().handle(), item.Infor));
    }
}

void MoregameManager::GetGame(MoregameFull& item) {
    const auto& games = FullMoregameInfors.Moregames;
    if (!games.empty())
        item.Infor = games[static_cast<size_t>(engine().random().Range(0, static_cast<int>(games.size())))];
    std::string link = API::IsPortrail(engine()) ? item.Infor.IconFullVerLink : item.Infor.IconFullHorLink;
    if (link.empty()) return;
    item.IsLoading = true;
    if (Texture kept = FullMoregameLoaded.Find(GetPackage(item.Infor.GameLink))) {
        item.ApplyMoregameInfor(kept);
    } else {
        StartCoroutine(TryLoadGame(item.gameObject().handle(), item.Infor, link));
    }
}

// The game is taken when the download starts, so its picture is cached under its own package id even
// when the widget has moved on to another game meanwhile; the widget is found again by its handle.
template <class Widget>
Routine MoregameManager::DownloadFor(ObjectHandle item, std::string link, std::string gameLink,
                                     PictureCache* cache) {
    // Awaited as a named routine: the arguments' temporaries must not live across the suspension.
    Routine download =
        TryStartTexture(std::move(link), std::move(gameLink), cache, [this, item](const Texture& texture) {
            Widget* widget = Resolve<Widget>(engine(), item);
            if (!widget) return;
            if (texture) {
                widget->ApplyMoregameInfor(texture);
            } else {
                widget->IsLoading = false;
            }
        });
    co_await download;
}

Routine MoregameManager::TryLoadGame(ObjectHandle item, MoregameInfor game) {
    return DownloadFor<MoregameItemUi>(item, game.IconLink, game.GameLink, &MoregameLoaded);
}

Routine MoregameManager::TryLoadGame(ObjectHandle item, MoregameInfor game, std::string link) {
    return DownloadFor<MoregameFull>(item, std::move(link), game.GameLink, &FullMoregameLoaded);
}

void MoregameManager::OnClick(MoregameItemUi& item) {
    if (API::Ins) API::Ins->LogEvent("Click Moregame");
    SystemOs::OpenUrl(APP_LINK + QueryValue(GetPackage(item.Infor.GameLink)));
}

void MoregameManager::OnClick(MoregameFull& item) {
    if (API::Ins) API::Ins->LogEvent("Click Moregame Full");
    SystemOs::OpenUrl(APP_LINK + QueryValue(GetPackage(item.Infor.GameLink)));
}

void MoregameManager::AddSnapshot() {
    engine().AddSnapshotWriter(
        "promotion",
        [this](nlohmann::json& s) {
            auto names = [](const sky::MoregameInfors& feed) {
                nlohmann::json list = nlohmann::json::array();
                for (const auto& game : feed.Moregames) list.push_back(game.GameName);
                return list;
            };
            // What each widget on screen shows: its game once its picture is in.
            nlohmann::json widgets = nlohmann::json::array();
            engine().ForEachObject([&widgets](GameObject& o) {
                if (!o.activeInHierarchy()) return;
                auto add = [&](const auto* w) {
                    bool shown = w->IconView && w->IconView->enabled() && w->IconView->texture;
                    widgets.push_back(
                        {{"name", o.name},
                         {"game", shown ? nlohmann::json(w->Infor.GameName) : nlohmann::json()}});
                };
                if (auto* icon = o.GetComponent<MoregameItemUi>()) add(icon);
                if (auto* full = o.GetComponent<MoregameFull>()) add(full);
            });
            s["promotion"] = {{"IsMoregameLoaded", IsMoregameLoaded},
                              {"IsFullMoregameLoaded", IsFullMoregameLoaded},
                              {"icons", names(MoregameInfors)},
                              {"full", names(FullMoregameInfors)},
                              {"widgets", widgets}};
        },
        this);
}

}  // namespace sky
