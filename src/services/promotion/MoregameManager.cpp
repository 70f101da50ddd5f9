/*
 * Turns two CSV sheets into the icon and full-screen feeds and signals when widgets may use them.
 * Awake starts five routines: two download and map a sheet, then set an IsLoading flag; the other
 * three wait on those flags. The address goes down through GetTable, LoadWebClient and
 * LoadWebClient3, and the text comes back through their callbacks to SplitTable and the Map
 * methods. LoadMoregame then drops installed games, after which the static loaded flags open each
 * feed to the widgets.
 */
#include "services/promotion/MoregameManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SystemOs.h"
#include "platform/UrlPolicy.h"
#include "services/ServiceHosts.h"
#include "services/SettingsFile.h"
#include "services/ads/API.h"
#include "services/promotion/MyExtension.h"

namespace sky {
namespace {
// An empty id passes, since all_of is true for no characters. The unsigned char parameter matters:
// isalnum is undefined for negative values.
bool IsSheetId(const std::string& id) {
    return std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The search resumes behind the inserted text, so a `with` that contains `what` is not replaced
// again. `what` must not be empty: it would match everywhere and the loop would never end.
void Replace(std::string& text, std::string_view what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// The test looks anywhere in the link, so "a" becomes "a.png" while "a.png?x=1" stays as it is.
void AddPng(std::string& link) {
    if (link.find(".png") == std::string::npos) link += ".png";
}

}  // namespace

MoregameManager* MoregameManager::Ins = nullptr;
bool MoregameManager::IsMoregameLoaded = false;
bool MoregameManager::IsFullMoregameLoaded = false;

MoregameManager::MoregameManager() = default;

void MoregameManager::Load(ContentReader& r) {
    ServiceHosts hosts = ServiceHosts::Read(r, "hosts");
    APP_LINK = hosts.AppDetailsPrefix();
    std::string address;
    SettingsFile::Open(r, "settings", [&](ContentReader& s) {
        s.Read("AndroidSheetId", AndroidSheetId);
        s.Read("AndroidSheetIdIOS", AndroidSheetIdIOS);
        s.Read("GridIdSmall", GridIdSmall);
        s.Read("GridIdFull", GridIdFull);
        for (const char* field : {"AndroidSheetId", "AndroidSheetIdIOS", "GridIdSmall", "GridIdFull"}) {
            std::string id;
            s.Read(field, id);
            if (!IsSheetId(id)) s.Fail(field, "must be letters, digits, '-' or '_'");
        }
        s.Read("sheetAddress", address);
        if (!address.empty() && !UrlPolicy::IsWebUrl(address) && UrlPolicy::Scheme(address) != "asset") {
            s.Fail("sheetAddress", "must be an http, https or asset: address");
        }
        SettingsFile::Limits(s, "sheetDownload", source.sheetLimits);
        SettingsFile::Limits(s, "imageDownload", source.imageLimits);
        MoregameLoaded.LoadBudget(s, "iconPictures");
        FullMoregameLoaded.LoadBudget(s, "fullPictures");
    });
    // Empty: the spreadsheet service itself (the shipped demo feed is read from assets instead).
    source.addressFormat = address.empty() ? hosts.spreadsheets + kSheetExportPath : address;
}

void MoregameManager::Awake() {
    if (!Ins) {
        Ins = this;
        engine().DontDestroyOnLoad(gameObject());
        AddSnapshot();
    } else if (Ins != this) {
        engine().Destroy(gameObject());  // its routines end with it, before any downloads
    }
    IsLoadingGoogleSheet = false;
    IsLoadingFullGoogleSheet = false;
    source.settleLocalReads = engine().lockstep();
    source.assetRoot = engine().resources().root();
    StartCoroutine(LoadGoogleSheet());
    StartCoroutine(WaitLoadMoreGame());
    StartCoroutine(LoadMoreFullGoogleSheet());
    // Must start before the picture routine below: both wait for the same flag, and the pictures
    // should be fetched only after this one has removed the installed games.
    StartCoroutine(WaitFullLoadMoreGame());
    StartCoroutine(WaitLoadAllTextureFullMore());
}

void MoregameManager::OnDestroy() {
    engine().RemoveSnapshotWriters(this);
    // A destroyed duplicate stops here, so it cannot clear the surviving instance or close its
    // feeds. When the real instance goes, widgets have to wait for a new feed.
    if (Ins != this) return;
    Ins = nullptr;
    IsMoregameLoaded = false;
    IsFullMoregameLoaded = false;
}

// --- sheets ---------------------------------------------------------------------------------------

const std::string& MoregameManager::SheetId() const {
    return engine().os().IsAndroid() ? AndroidSheetId : AndroidSheetIdIOS;
}

Routine MoregameManager::LoadGoogleSheet() {
    // This frame's wait gives a duplicate destroyed in Awake time to go before it downloads
    // anything.
    co_await NextFrame();
    Routine load = LoadMoregameFromGoogleSheet(MoregameInfors);
    co_await load;
}

Routine MoregameManager::LoadMoreFullGoogleSheet() {
    co_await NextFrame();
    Routine load = LoadFullMoregameFromGoogleSheet(FullMoregameInfors);
    co_await load;
}

Routine MoregameManager::LoadMoregameFromGoogleSheet(sky::MoregameInfors& list) {
    list.Moregames.clear();
    Routine table = GetTable(
        SheetId(), GridIdSmall, [this, &list](const SheetTable& t) { MapIconRows(list, t); }, source);
    co_await table;
    // Despite its name, true means the sheet has been dealt with, not that it is in progress. It
    // is set after a failed download too, with an empty list, so the waiting routines always go
    // on.
    IsLoadingGoogleSheet = true;
}

Routine MoregameManager::LoadFullMoregameFromGoogleSheet(sky::MoregameInfors& list) {
    list.Moregames.clear();
    Routine table = GetTable(
        SheetId(), GridIdFull, [this, &list](const SheetTable& t) { MapFullRows(list, t); }, source);
    co_await table;
    IsLoadingFullGoogleSheet = true;
}

Routine MoregameManager::GetTable(std::string id, std::string gridId, TableCallback callBack,
                                  SheetSource source) {
    // Child routines are made first and awaited by name: temporaries in a co_await expression are
    // not safe across the suspension with this compiler.
    Routine download = LoadWebClient(
        std::move(id), std::move(gridId),
        [&callBack](const std::string& text) { callBack(SplitTable(text)); }, std::move(source));
    co_await download;
}

Routine MoregameManager::LoadWebClient(std::string id, std::string gridId, TextCallback callBack,
                                       SheetSource source) {
    std::string url = source.addressFormat;
    // With id "ab" and grid "7", "key={0}&gid={1}" becomes "key=ab&gid=7". IsSheetId keeps braces
    // out of the ids, so an inserted id cannot itself hold a placeholder.
    Replace(url, "{0}", id);
    Replace(url, "{1}", gridId);
    Routine download = LoadWebClient3(std::move(url), std::move(callBack), std::move(source));
    co_await download;
}

Routine MoregameManager::LoadWebClient3(std::string url, TextCallback callBack, SheetSource source) {
    auto request = WebRequest::Text(url, source.sheetLimits, source.assetRoot);
    SettleLocalRead(request, source);
    while (!request->IsDone()) co_await NextFrame();
    if (request->Failed()) Log::Debug("Moregame: " + url + ": " + request->Error());
    // The callback runs once on success and on failure alike; skipping it on failure would leave
    // the list unmapped without the caller knowing.
    callBack(request->Failed() ? std::string() : request->Text());
}

void MoregameManager::SettleLocalRead(const std::shared_ptr<WebRequest>& request, const SheetSource& source) {
    if (source.settleLocalReads) request->SettleIfLocal();
}

// Each line yields at least one cell, so cells[0] always exists. "Name,Link\r\nA,x\n\nB,y" gives
// the rows {Name, Link} and {A, x}: the blank line ends the table and B is not read. Empty text,
// as from a failed download, gives no rows.
SheetTable MoregameManager::SplitTable(const std::string& text) {
    std::string clean = text;
    std::erase(clean, '\r');
    SheetTable table;
    size_t start = 0;
    for (;;) {
        size_t end = clean.find('\n', start);
        std::string line = clean.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::vector<std::string> cells;
        for (size_t c = 0;;) {
            size_t comma = line.find(',', c);
            cells.push_back(line.substr(c, comma == std::string::npos ? std::string::npos : comma - c));
            if (comma == std::string::npos) break;
            c = comma + 1;
        }
        if (cells[0].empty()) break;
        table.push_back(std::move(cells));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return table;
}

void MoregameManager::MapIconRows(sky::MoregameInfors& list, const SheetTable& table) {
    // Row 0 is the header.
    for (size_t i = 1; i < table.size(); ++i) {
        const auto& row = table[i];
        // The size test must come before row[3], which a short row lacks. The row
        // "A,link,a,TRUE,x" is taken with the icon "a.png"; any flag other than "true", in
        // whatever case, leaves the game out.
        if (row[0].empty() || row.size() < 5 || Lower(row[3]) != "true") continue;
        MoregameInfor game;
        game.GameName = row[0];
        game.GameLink = row[1];
        game.IconLink = row[2];
        game.FullLink = row[4];
        list.Moregames.push_back(game);
        AddPng(list.Moregames.back().IconLink);
    }
}

void MoregameManager::MapFullRows(sky::MoregameInfors& list, const SheetTable& table) {
    for (size_t i = 1; i < table.size(); ++i) {
        const auto& row = table[i];
        // This sheet has two picture columns, landscape before portrait, so the flag sits in
        // column 4 and six cells are needed.
        if (row[0].empty() || row.size() < 6 || Lower(row[4]) != "true") continue;
        MoregameInfor game;
        game.GameName = row[0];
        game.GameLink = row[1];
        game.IconFullHorLink = row[2];
        game.IconFullVerLink = row[3];
        game.FullLink = row[5];
        list.Moregames.push_back(game);
        AddPng(list.Moregames.back().IconFullHorLink);
        AddPng(list.Moregames.back().IconFullVerLink);
    }
}

// --- feeds ----------------------------------------------------------------------------------------

// The icons are fetched and decoded before the feed says it is loaded: the widgets then rotate through
// kept pictures, and a rotation in play allocates nothing.
Routine MoregameManager::WaitLoadMoreGame() {
    co_await WaitUntil([this] { return IsLoadingGoogleSheet; });
    // Installed games are removed first, so no picture is fetched for them.
    LoadMoregame(MoregameInfors, false);
    Routine icons = FetchAhead(MoregameInfors, MoregameLoaded, &MoregameInfor::IconLink, true);
    co_await icons;
    IsMoregameLoaded = true;
}

Routine MoregameManager::WaitFullLoadMoreGame() {
    co_await WaitUntil([this] { return IsLoadingFullGoogleSheet; });
    LoadMoregame(FullMoregameInfors, true);
    // Unlike the icon feed, this one opens without waiting for pictures; GetGame downloads one
    // that is not kept yet.
    IsFullMoregameLoaded = true;
}

bool MoregameManager::LoadMoregame(sky::MoregameInfors& list, bool isFull) {
    std::erase_if(list.Moregames, [this](const MoregameInfor& game) {
        return MyExtension::IsAppInstalled(GetPackage(game.GameLink));
    });
    if (!isFull) {
        // The rotation gets copies, because its games move between two lists while the feed itself
        // must stay whole for GetGame and the snapshot. Full-screen games are drawn straight from
        // their feed and need no rotation.
        _moregameCanUse.insert(_moregameCanUse.end(), list.Moregames.begin(), list.Moregames.end());
        MyExtension::Shuffle1(_moregameCanUse, engine().random());
        // The rotation moves games between the two lists: room for all in each, so it never allocates.
        _moregameCanUse.reserve(_moregameCanUse.size() + _moregameUsed.size());
        _moregameUsed.reserve(_moregameCanUse.capacity());
    }
    return true;
}

// Returns a copy, which may be held across later calls, unlike the reference from PackageOf.
std::string MoregameManager::GetPackage(const std::string& link) const {
    return PackageOf(link);
}

// APP_LINK followed by "com.a.b" gives "com.a.b"; a link without the prefix comes back whole. The
// empty check protects Replace, which would not end on an empty search text.
const std::string& MoregameManager::PackageOf(const std::string& link) const {
    package_.assign(link);
    if (!APP_LINK.empty()) Replace(package_, APP_LINK, "");
    return package_;
}

}  // namespace sky
