/*
 * Loads a text's content and style; nothing is measured or drawn here.
 */
#include "platform/ui/Text.h"

#include "platform/ContentReader.h"

namespace sky {

void Text::Load(ContentReader& reader) {
    reader.Read("text", text);
    // The lower bound keeps the font size above zero.
    reader.Read("fontSize", fontSize, {.min = 0.001});
    reader.Read("color", color);
    reader.ReadEnum("alignment", alignment,
                    {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    reader.Read("bold", bold);
    reader.Read("outline", outline);
}

}  // namespace sky
