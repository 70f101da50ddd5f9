#pragma once
// The one register of everything the game keeps between launches: each stored key with its one type
// and the value a read gets when the key is absent. Every read and write in the game goes through
// these constants, so a key can never be read with another spelling, type or default.

#include <string>
#include <string_view>

#include "platform/Preferences.h"

namespace sky {

struct IntPref {
    std::string_view key;
    int absent;
};
struct FloatPref {
    std::string_view key;
    float absent;
};
struct StringPref {
    std::string_view key;
    std::string_view absent;
};

namespace PrefKeys {
// --- the game -------------------------------------------------------------------------------------
/// Game mode of the current or last run: 0 Classic, 1 Freestyle (other values: Freestyle spawning,
/// 1 hit point, no best score).
inline constexpr IntPref Mode{"Mode", 0};
/// Steering: 0 direct, 1 touch (other values steer nothing; the menus mark them as touch).
inline constexpr IntPref Move{"Move", 0};
/// Master volume and sound switch: 0 off, above 0 on at that volume.
inline constexpr FloatPref Audio{"Audio", 0.0f};
/// 1 once the first-launch sound default has been written.
inline constexpr IntPref IsSetAudio{"IsSetAudio", 0};
/// Best run scores per mode.
inline constexpr IntPref ScoreClassic{"ScoreClassic", 0};
inline constexpr IntPref ScoreFreeStyle{"ScoreFreeStyle", 0};
/// The player's money balance; never reset.
inline constexpr IntPref Money{"Money", 0};

// --- the ads service ------------------------------------------------------------------------------
/// 1: advertisements off for good.
inline constexpr IntPref RemoveAds{"RemoveAds", 0};
/// Click-throughs since the last daily reset.
inline constexpr IntPref APIcountClickBanner{"APIcountClickBanner", 0};
inline constexpr IntPref APIcountClickInterstitial{"APIcountClickInterstitial", 0};
inline constexpr IntPref APIcountClickVideo{"APIcountClickVideo", 0};
/// Short date text of the last daily reset; the default never equals a date.
inline constexpr StringPref ResetClickAds{"ResetClickAds", "aaa"};
}  // namespace PrefKeys

// Typed access: the key's own type and absent value, never another.
inline int Read(const Preferences& p, IntPref k) {
    return p.GetInt(k.key, k.absent);
}
inline float Read(const Preferences& p, FloatPref k) {
    return p.GetFloat(k.key, k.absent);
}
inline std::string Read(const Preferences& p, StringPref k) {
    return p.GetString(k.key, k.absent);
}
inline void Write(Preferences& p, IntPref k, int v) {
    p.SetInt(k.key, v);
}
inline void Write(Preferences& p, FloatPref k, float v) {
    p.SetFloat(k.key, v);
}
inline void Write(Preferences& p, StringPref k, std::string_view v) {
    p.SetString(k.key, v);
}

}  // namespace sky
