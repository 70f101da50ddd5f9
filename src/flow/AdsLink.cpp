/*
 * Holds one non-owning pointer; the last Set call wins.
 */
#include "flow/AdsLink.h"

namespace sky {
namespace {
AdsLink* registered = nullptr;
}

AdsLink* AdsLink::Ins() {
    return registered;
}

void AdsLink::Set(AdsLink* service) {
    registered = service;
}

}  // namespace sky
