/*
 * Builds the edit boxes shared by several screens, so their size, font and colour are set in one
 * place. The background is settled first because the box is created from it; the text style and
 * the optional password mode follow.
 */
#include "LoginScene/InputBox.h"

#include "CommonUI/CTexture2DCache.h"
#include "GameRes.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Scale9Sprite.h"

namespace
{
const char* const kBackground = "shurukuang.png";
const float kWidth = 232;
const float kHeight = 55;
// "黑体" in the GBK code page, as the platform's font list names it.
const char* const kFontName = "\xBA\xDA\xCC\xE5";
const float kFontSize = 24;
const uint8_t kHidden = 0;
} // namespace

namespace inputbox
{

engine::EditBox* make(const std::string& placeholderKey, bool password, bool hiddenBackground)
{
    const engine::Size size(kWidth, kHeight);
    engine::Scale9Sprite* background =
        engine::Scale9Sprite::createWithSpriteFrame(findFrame(kBackground));
    // If the frame is not found, an empty nine-slice takes its place, so the sizing below and the
    // box still have an object to work on.
    if (background == nullptr)
    {
        background = engine::Scale9Sprite::create();
    }
    background->setPreferredSize(size);
    if (hiddenBackground)
    {
        // Only the drawing is hidden; the background keeps its full size.
        background->setOpacity(kHidden);
    }
    engine::EditBox* box = engine::EditBox::create(size, background);
    box->setPlaceHolder(GameRes::resGetUIMessage(placeholderKey));
    box->setFontName(kFontName);
    box->setFontSize(kFontSize);
    box->setFontColor(engine::Color3B::white());
    box->setAnchorPoint(engine::Point(0, 0));
    if (password)
    {
        box->setInputFlag(engine::EditBox::InputFlag::PASSWORD);
    }
    return box;
}

} // namespace inputbox
