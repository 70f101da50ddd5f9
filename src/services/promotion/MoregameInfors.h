#pragma once
// One promotion feed: the games of one sheet, in sheet order.

#include <vector>

#include "services/promotion/MoregameInfor.h"

namespace sky {

struct MoregameInfors {
    std::vector<MoregameInfor> Moregames;
};

}  // namespace sky
