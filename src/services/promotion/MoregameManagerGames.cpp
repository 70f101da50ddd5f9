// The promotion feed's hand-out to the widgets, its picture caches, taps and snapshot.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SystemOs.h"
#include "platform/ui/RawImage.h"
#include "services/ads/API.h"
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

MoregameWidget* Resolve(const Engine& engine, ObjectHandle handle) {
    GameObject* o = handle.Get(engine);
    return o ? o->GetComponent<MoregameWidget>(ComponentMatch::Derived) : nullptr;
}
}  // namespace

Routine MoregameManager::WaitLoadAllTextureFullMore() {
    co_await WaitUntil([this] { return IsLoadingFullGoogleSheet; });
    // The full-screen finisher resumes first in this frame: installed games are gone already.
    const bool portrait = API::IsPortrail(engine());
    Routine pictures =
        FetchAhead(FullMoregameInfors, FullMoregameLoaded,
                   portrait ? &MoregameInfor::IconFullVerLink : &MoregameInfor::IconFullHorLink, false);
    co_await pictures;
}

// Only as many as the cache keeps: the rest are fetched when a widget asks for them. Waits for all of
// them; with `decode`, then decodes them one a frame (about a millisecond each, and local reads all arrive
// in one frame: together they would hold up the menu), and forgets one that will not decode.
Routine MoregameManager::FetchAhead(const sky::MoregameInfors& feed, PictureCache& cache,
                                    std::string MoregameInfor::*link, bool decode) {
    std::size_t started = 0, pending = 0;
    std::vector<std::pair<Picture, std::string>> fetched;  // with the game's link
    for (const MoregameInfor& game : feed.Moregames) {
        if (started == cache.budget.maxCount) break;
        const std::string& address = game.*link;
        if (address.empty() || cache.Contains(GetPackage(game.GameLink))) continue;
        ++started;
        ++pending;
        auto arrived = [&pending, &fetched, gameLink = game.GameLink](const Picture& picture) {
            --pending;
            if (picture) fetched.emplace_back(picture, gameLink);
        };
        StartCoroutine(TryStartTexture(address, game.GameLink, &cache, arrived));
    }
    co_await WaitUntil([&pending] { return pending == 0; });
    if (!decode) co_return;
    for (const auto& [picture, gameLink] : fetched) {
        co_await NextFrame();
        if (!picture->Pixels()) cache.Forget(GetPackage(gameLink));
    }
}

Routine MoregameManager::TryStartTexture(std::string iconLink, std::string GameLink, PictureCache* cache,
                                         std::function<void(const Picture&)> done) {
    auto request = WebRequest::Picture(iconLink, source.imageLimits, source.assetRoot);
    SettleLocalRead(request, source);
    while (!request->IsDone()) co_await NextFrame();
    if (request->Failed()) {
        Log::Debug("Moregame: " + iconLink + ": " + request->Error());
        if (done) done(nullptr);
        co_return;
    }
    Picture picture = request->Encoded();
    cache->Keep(GetPackage(GameLink), picture);
    if (done) done(picture);
}

// Icon widgets share one shuffled rotation: a random game not yet shown, or else the longest shown.
// Games move between the lists, never copied, except into the widget's record.
void MoregameManager::TakeNextIcon(MoregameInfor& game) {
    if (_moregameCanUse.empty() && !_moregameUsed.empty()) {
        _moregameCanUse.push_back(std::move(_moregameUsed.front()));
        _moregameUsed.erase(_moregameUsed.begin());
    }
    if (_moregameCanUse.empty()) return;
    const auto index =
        static_cast<size_t>(engine().random().Range(0, static_cast<int>(_moregameCanUse.size())));
    game = _moregameCanUse[index];
    _moregameUsed.push_back(std::move(_moregameCanUse[index]));
    _moregameCanUse.erase(_moregameCanUse.begin() + static_cast<std::ptrdiff_t>(index));
}

void MoregameManager::TakeRandomFull(MoregameInfor& game) {
    const auto& games = FullMoregameInfors.Moregames;
    if (!games.empty())
        game = games[static_cast<size_t>(engine().random().Range(0, static_cast<int>(games.size())))];
}

// A full-screen game without a picture for the screen's orientation is not shown at all. A game whose
// picture is kept is handed out without allocating (the widget's record has room for every game).
void MoregameManager::GetGame(MoregameWidget& item) {
    const bool icon = item.feed() == MoregameFeed::Icons;
    for (const MoregameInfor& g : (icon ? MoregameInfors : FullMoregameInfors).Moregames)
        item.Infor.MakeRoomFor(g);
    icon ? TakeNextIcon(item.Infor) : TakeRandomFull(item.Infor);
    const MoregameInfor& game = item.Infor;
    const std::string& link =
        icon ? game.IconLink : (API::IsPortrail(engine()) ? game.IconFullVerLink : game.IconFullHorLink);
    if (!icon && link.empty()) return;
    item.IsLoading = true;
    PictureCache& cache = icon ? MoregameLoaded : FullMoregameLoaded;
    if (Picture kept = cache.Find(PackageOf(game.GameLink))) {
        if (!item.ApplyMoregameInfor(kept)) cache.Forget(PackageOf(game.GameLink));
    } else {
        StartCoroutine(DownloadFor(item.gameObject().handle(), link, game.GameLink, &cache));
    }
}

// The game is taken when the download starts, so its picture is cached under its own package id even
// when the widget has moved on to another game meanwhile; the widget is found again by its handle.
Routine MoregameManager::DownloadFor(ObjectHandle item, std::string link, std::string gameLink,
                                     PictureCache* cache) {
    // Awaited as a named routine: the arguments' temporaries must not live across the suspension.
    Routine download = TryStartTexture(std::move(link), gameLink, cache,
                                       [this, item, cache, gameLink](const Picture& picture) {
                                           MoregameWidget* widget = Resolve(engine(), item);
                                           if (!widget) return;
                                           if (!picture) {
                                               widget->IsLoading = false;
                                           } else if (!widget->ApplyMoregameInfor(picture)) {
                                               cache->Forget(GetPackage(gameLink));
                                           }
                                       });
    co_await download;
}

void MoregameManager::OnClick(MoregameWidget& item) {
    if (API::Ins)
        API::Ins->LogEvent(item.feed() == MoregameFeed::Icons ? "Click Moregame" : "Click Moregame Full");
    engine().os().OpenUrl(APP_LINK + QueryValue(GetPackage(item.Infor.GameLink)));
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
                const auto* w = o.GetComponent<MoregameWidget>(ComponentMatch::Derived);
                if (!w) return;
                bool shown = w->IconView && w->IconView->enabled() && w->IconView->texture;
                widgets.push_back({{"name", o.name},
                                   {"game", shown ? nlohmann::json(w->Infor.GameName) : nlohmann::json()}});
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
