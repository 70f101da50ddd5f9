#pragma once
// One promotion: a game of the makers, as a row of a promotion sheet names it.

#include <string>
#include <string_view>

namespace sky {

class ContentReader;

struct MoregameInfor {
    std::string GameName;         ///< stored, not shown
    std::string IconLink;         ///< icon picture (icon sheet)
    std::string GameLink;         ///< the game's store page: the app-details prefix and its package id
    std::string FullLink;         ///< a further column of the sheet; stored, not used
    std::string IconFullVerLink;  ///< portrait full-screen picture (full-screen sheet)
    std::string IconFullHorLink;  ///< landscape full-screen picture (full-screen sheet)

    bool operator==(const MoregameInfor&) const = default;
    /// Grows each text's room to hold `other`'s, so copying it in later allocates nothing.
    void MakeRoomFor(const MoregameInfor& other);
    /// The editor record: the object under `field` of a component's entry, with the six keys (all
    /// optional, texts).
    void Load(ContentReader& reader, std::string_view field);
};

}  // namespace sky
