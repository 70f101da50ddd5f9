#pragma once
// A UI text drawn with the system font (DejaVu Sans), inside its RectTransform's rectangle. Texts take
// no presses.
//
// Content fields: "text", "fontSize" (canvas units, > 0), "color", "alignment" ("Left" | "Center" |
// "Right"), "bold", "outline" (colour).

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace sky {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
  public:
    std::string text;
    float fontSize = 32;  ///< canvas units
    Color color{};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    Color outline{0, 0, 0, 0};  ///< drawn behind the text when its alpha is above 0

    void Load(ContentReader& reader) override;
};

}  // namespace sky
