/*
 * Builds the widget tree of the house ads once, hidden, and afterwards only switches the banner
 * and the panel on and off and changes their contents. Build keeps pointers to the parts that
 * change, and the Show methods and SetCountdown write through them, so Build has to come first.
 * Presses travel the other way: a button names an operation on the root object, the constructor
 * has exposed that operation, and it calls the handler set at that moment.
 */
#include "platform/services/HouseAdsScreen.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sky {
namespace {
// The look of the house ads: the game's night-blue with one bright accent.
constexpr Color kStrip{0.06f, 0.13f, 0.24f, 1};
constexpr Color kBackdrop{0, 0, 0, 0.94f};
constexpr Color kAccent{0.25f, 0.78f, 0.35f, 1};
constexpr Color kCloseBack{0.2f, 0.2f, 0.24f, 1};
constexpr Color kMuted{0.7f, 0.74f, 0.8f, 1};

// The defaults give a 100 by 100 box centred in its parent. Anchors are fractions of the parent;
// where min and max differ on an axis, size is added to the span between them.
struct Place {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{}, size{100, 100};
};

GameObject& Element(Engine& engine, GameObject& parent, const char* name, const Place& p) {
    GameObject& o = engine.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.anchoredPosition = p.position;
    rt.sizeDelta = p.size;
    return o;
}

Text& Label(GameObject& o, std::string text, float size, Color color, bool bold,
            TextAlign align = TextAlign::Center) {
    auto& t = o.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.alignment = align;
    return t;
}

// The press goes to `screen`, not to `o`, so the operation must match a name that the
// HouseAdsScreen constructor exposes.
void Press(GameObject& o, GameObject& screen, const char* operation, Color color) {
    auto& image = o.AddComponent<Image>();
    image.color = color;
    auto& button = o.AddComponent<Button>();
    button.target = &screen;
    button.operation = operation;
    button.targetGraphic = &image;
}
}  // namespace

// The handlers are read at press time, so they can be set after Build; a press with no handler set
// does nothing.
HouseAdsScreen::HouseAdsScreen() {
    Expose("HouseAdClick", [this] {
        if (onClick) onClick();
    });
    Expose("HouseAdClose", [this] {
        if (onClose) onClose();
    });
    Expose("HouseAdBannerClick", [this] {
        if (onBannerClick) onBannerClick();
    });
}

// The returned screen is a component of the new root, and its raw pointers refer to objects below
// that root, so they hold only as long as the tree exists.
HouseAdsScreen& HouseAdsScreen::Build(Engine& engine, GameObject& parent, int sortingOrder) {
    GameObject& root = engine.CreateObject("HouseAds", &parent);
    root.AddComponent<Canvas>().sortingOrder = sortingOrder;
    auto& s = root.AddComponent<HouseAdsScreen>();

    s.banner_ = &Element(engine, root, "Banner", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {}, {320, 50}});
    s.bannerRect_ = s.banner_->GetComponent<RectTransform>();
    Press(*s.banner_, root, "HouseAdBannerClick", kStrip);
    GameObject& icon =
        Element(engine, *s.banner_, "Icon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0}, {42, 42}});
    s.bannerIcon_ = &icon.AddComponent<RawImage>();
    // Leaves presses on the icon to the banner's own button.
    s.bannerIcon_->raycastTarget = false;
    // Stretched over the strip, 70 narrower and moved right by 18: on a 320 wide strip it runs
    // from 53 to 303, clear of the icon, which ends at 46.
    GameObject& title =
        Element(engine, *s.banner_, "Title", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {18, 0}, {-70, 0}});
    s.bannerTitle_ = &Label(title, "", 20, Color::White(), true);
    GameObject& badge = Element(engine, *s.banner_, "Badge", {{1, 1}, {1, 1}, {1, 1}, {-3, -2}, {26, 16}});
    Label(badge, "AD", 12, kMuted, true);

    s.panel_ = &Element(engine, root, "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
    s.panel_->AddComponent<Image>().color = kBackdrop;  // takes every press under the ad
    Label(Element(engine, *s.panel_, "Label", {{0, 1}, {0, 1}, {0, 1}, {20, -24}, {300, 30}}),
          "ADVERTISEMENT", 18, kMuted, false, TextAlign::Left);
    // Measured from the panel's middle, the picture spans -110 to 270 in height, the title below
    // it -175 to -125 and the install button -278 to -202, so the three do not overlap.
    GameObject& creative = Element(engine, *s.panel_, "Creative",
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {380, 380}});
    s.panelImage_ = &creative.AddComponent<RawImage>();
    // The picture shares its operation with the install button, so pressing either is the same
    // click-through.
    auto& creativeButton = creative.AddComponent<Button>();
    creativeButton.target = &root;
    creativeButton.operation = "HouseAdClick";
    s.panelTitle_ = &Label(
        Element(engine, *s.panel_, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {500, 50}}),
        "", 36, Color::White(), true);
    GameObject& install = Element(engine, *s.panel_, "Install",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -240}, {280, 76}});
    Press(install, root, "HouseAdClick", kAccent);
    Label(Element(engine, install, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}), "PLAY NOW", 32,
          Color::White(), true);
    s.countdown_ =
        &Label(Element(engine, *s.panel_, "Countdown", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {500, 40}}),
               "", 26, kMuted, false);
    // The close button is part of the panel from its first frame: an ad can always be left.
    GameObject& close = Element(engine, *s.panel_, "Close", {{1, 1}, {1, 1}, {1, 1}, {-16, -16}, {72, 72}});
    Press(close, root, "HouseAdClose", kCloseBack);
    Label(Element(engine, close, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}), "X", 38, Color::White(),
          true);

    s.banner_->SetActive(false);
    s.panel_->SetActive(false);
    return s;
}

// When hiding, the other arguments are ignored and the old contents stay in place.
void HouseAdsScreen::ShowBanner(bool shown, AdSize size, const std::shared_ptr<const RgbImage>& image,
                                const std::string& title) {
    if (shown) {
        bool smart = size == AdSize::SmartBanner;
        // A smart banner has anchors 0 to 1 and a width delta of 0, which gives the parent's full
        // width at height 60; other sizes get the centred 320 by 50 strip.
        bannerRect_->anchorMin = {smart ? 0.0f : 0.5f, 0};
        bannerRect_->anchorMax = {smart ? 1.0f : 0.5f, 0};
        bannerRect_->sizeDelta = {smart ? 0.0f : 320.0f, smart ? 60.0f : 50.0f};
        bannerIcon_->texture = image;
        bannerIcon_->SetEnabled(image != nullptr);
        bannerTitle_->text = title;
    }
    banner_->SetActive(shown);
}

void HouseAdsScreen::ShowPanel(bool shown, bool video, const std::shared_ptr<const RgbImage>& image,
                               const std::string& title) {
    if (shown) {
        panelImage_->texture = image;
        panelTitle_->text = title;
        // Removes the text of an earlier video, so SetCountdown has to be called after ShowPanel.
        // The line itself is active for videos only.
        countdown_->text.clear();
        countdown_->gameObject().SetActive(video);
    }
    panel_->SetActive(shown);
}

void HouseAdsScreen::SetCountdown(const std::string& text) {
    countdown_->text = text;
}
bool HouseAdsScreen::bannerShown() const {
    return banner_->activeSelf();
}
bool HouseAdsScreen::panelShown() const {
    return panel_->activeSelf();
}
const std::string& HouseAdsScreen::countdown() const {
    return countdown_->text;
}

}  // namespace sky
