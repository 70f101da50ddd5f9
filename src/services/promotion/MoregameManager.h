#pragma once
// The cross-promotion feed: the makers' other games, read once per run from two published sheets
// (icons, full-screen pictures) as CSV, without the games already installed. Icon widgets share one
// shuffled rotation; the full-screen widget gets a random game in the picture of the screen's
// orientation. Pictures are downloaded once and kept by package id within a budget (settings), and
// fetched ahead as far as the budget has room: the icons (decoded too) before the feed counts as loaded,
// so the rotation in play only hands out kept pictures, the full-screen ones as soon as their sheet is in.
// One instance survives every scene load (`Ins`). Every download is polled from routines: nothing waits on
// the network.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/RgbImage.h"
#include "platform/WebRequest.h"
#include "services/promotion/MoregameInfors.h"
#include "services/promotion/MoregameWidget.h"
#include "services/promotion/PictureCache.h"

namespace sky {

using SheetTable = std::vector<std::vector<std::string>>;

/// Where the sheets come from and how much may be downloaded.
struct SheetSource {
    /// The export address with {0} for the sheet id and {1} for the grid id.
    std::string addressFormat;
    WebLimits sheetLimits;
    WebLimits imageLimits;
    /// Headless sessions: an asset: read is waited for in the frame that asked for it, so scripted
    /// sessions replay frame for frame. Network downloads are always polled between frames.
    bool settleLocalReads = false;
    /// The folder asset: addresses are read from (the engine's content folder).
    std::filesystem::path assetRoot;
};

class MoregameManager : public Component {
  public:
    /// The export path and query after the spreadsheet service's host.
    static constexpr const char* kSheetExportPath =
        "/spreadsheet/ccc?key={0}&usp=sharing&output=csv&id=KEY&gid={1}";

    static MoregameManager* Ins;
    static bool IsMoregameLoaded;
    static bool IsFullMoregameLoaded;

    std::string APP_LINK;  ///< the store's app-details prefix: host + "/store/apps/details?id="
    std::vector<MoregameInfor> _moregameCanUse;
    std::vector<MoregameInfor> _moregameUsed;
    PictureCache MoregameLoaded;
    PictureCache FullMoregameLoaded;
    sky::MoregameInfors MoregameInfors;
    ::sky::MoregameInfors FullMoregameInfors;
    std::string AndroidSheetId;
    std::string AndroidSheetIdIOS;
    std::string GridIdSmall = "0";
    std::string GridIdFull = "0";
    bool IsLoadingGoogleSheet = false;
    bool IsLoadingFullGoogleSheet = false;
    SheetSource source;

    MoregameManager();
    void Load(ContentReader& reader) override;
    void Awake() override;
    void OnDestroy() override;

    /// Hands the widget a game of its feed and its picture, at once when kept, else once downloaded.
    void GetGame(MoregameWidget& item);
    void OnClick(MoregameWidget& item);
    bool IsFullAvailable() const { return !FullMoregameInfors.Moregames.empty(); }
    std::string GetPackage(const std::string& link) const;
    bool LoadMoregame(::sky::MoregameInfors& list, bool isFull);

    using TableCallback = std::function<void(const SheetTable&)>;
    using TextCallback = std::function<void(const std::string&)>;
    /// Downloads one sheet and splits it (CR removed, LF lines, comma cells, up to the first line
    /// whose first cell is empty; the header line included).
    static Routine GetTable(std::string id, std::string gridId, TableCallback callBack, SheetSource source);
    static Routine LoadWebClient(std::string id, std::string gridId, TextCallback callBack,
                                 SheetSource source);
    /// Downloads `url` as text; a failed download gives "".
    static Routine LoadWebClient3(std::string url, TextCallback callBack, SheetSource source);
    /// Waits (briefly, on this thread) for an asset: read when `source` asks for it.
    static void SettleLocalRead(const std::shared_ptr<WebRequest>& request, const SheetSource& source);
    static SheetTable SplitTable(const std::string& text);

  private:
    Routine LoadGoogleSheet();
    Routine WaitLoadMoreGame();
    Routine LoadMoreFullGoogleSheet();
    Routine WaitFullLoadMoreGame();
    Routine WaitLoadAllTextureFullMore();
    Routine LoadMoregameFromGoogleSheet(::sky::MoregameInfors& list);
    Routine LoadFullMoregameFromGoogleSheet(::sky::MoregameInfors& list);
    void MapIconRows(::sky::MoregameInfors& list, const SheetTable& table);
    void MapFullRows(::sky::MoregameInfors& list, const SheetTable& table);
    /// Downloads a picture into `cache` under the game's package id; then `done` with it (or null).
    Routine TryStartTexture(std::string iconLink, std::string GameLink, PictureCache* cache,
                            std::function<void(const Picture&)> done);
    /// Downloads the pictures `link` names of the games of `feed` the cache has room for, and waits for them.
    Routine FetchAhead(const ::sky::MoregameInfors& feed, PictureCache& cache,
                       std::string MoregameInfor::*link, bool decode);
    void TakeNextIcon(MoregameInfor& game);
    void TakeRandomFull(MoregameInfor& game);
    /// Downloads a picture into `cache` and hands it to the widget behind `item`, if it still exists.
    Routine DownloadFor(ObjectHandle item, std::string link, std::string gameLink, PictureCache* cache);
    const std::string& SheetId() const;
    /// GetPackage into a text kept for the purpose: valid until the next call, allocates nothing once warm.
    const std::string& PackageOf(const std::string& link) const;
    void AddSnapshot();

    mutable std::string package_;  // PackageOf's answer
};

}  // namespace sky
