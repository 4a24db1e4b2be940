/*
 * Small helpers through which the equipment widgets change their nodes and read table rows. The
 * setters and the attribute readers take a null node or row as nothing to do, so callers pass the
 * result of a lookup straight in. A missing attribute comes back empty, and showPicture ignores an
 * empty name, so an incomplete row leaves the old picture standing. touchInside is the exception
 * and needs a real node and touch.
 */
#include "EquipmentScene/EquipmentLook.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/StarGrade.h"
#include "CommonUI/WholePicture.h"
#include "WebCall.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include <tinyxml.h>

namespace equipmentlook
{
const char* const kFramePrefix = "n_daojukuang";
// The same picture as the frame of star 1.
const char* const kEmptyFrame = "n_daojukuang1.png";

void showPicture(engine::Sprite* sprite, const std::string& name)
{
    if (sprite == nullptr || name.empty())
    {
        return;
    }
    showWholePicture(sprite, findTexture2D(FileUtils::getInstance().fullPathForFilename(name)));
}

void showFrame(engine::Sprite* sprite, const std::string& frame)
{
    if (sprite == nullptr)
    {
        return;
    }
    // A name without a frame leaves the sprite as it was.
    engine::SpriteFrame* found = findFrame(frame);
    if (found != nullptr)
    {
        sprite->setDisplayFrame(found);
    }
}

void showStarFrame(engine::Sprite* sprite, int star)
{
    if (stargrade::isGrade(star))
    {
        showFrame(sprite, stargrade::framePicture(kFramePrefix, star));
    }
}

void setText(engine::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}

void showAmount(engine::Label* count, engine::Sprite* shade, const std::string& text,
                bool enough)
{
    static const engine::Color3B kEnough(255, 255, 255);
    static const engine::Color3B kTooFew(255, 0, 0);
    if (count != nullptr)
    {
        if (!text.empty())
        {
            count->setString(text);
        }
        count->setColor(enough ? kEnough : kTooFew);
    }
    if (shade != nullptr)
    {
        // The shade works by opacity, 0 or 120, and leaves the visible flag to setVisible.
        shade->setOpacity(enough ? 0 : kShortShade);
    }
}

void setVisible(engine::Node* node, bool shown)
{
    if (node != nullptr)
    {
        node->setVisible(shown);
    }
}

std::string attribute(const TiXmlElement* row, const char* name)
{
    const char* value = row != nullptr ? row->Attribute(name) : nullptr;
    return value != nullptr ? value : "";
}

int intAttribute(const TiXmlElement* row, const char* name)
{
    int value = 0;
    if (row != nullptr)
    {
        // TinyXML leaves value alone when the attribute is absent or no number, so the result is
        // then 0.
        row->QueryIntAttribute(name, &value);
    }
    return value;
}

bool touchInside(const engine::Node* node, const engine::Touch* touch)
{
    const engine::Point at = node->convertTouchToNodeSpace(touch);
    const engine::Size& size = node->getContentSize();
    // The touch is already in the node's own space, hence the rectangle starts at 0, 0 wherever
    // the node stands.
    return engine::Rect(0, 0, size.width, size.height).containsPoint(at);
}

bool shownOnScreen(const engine::Node* node)
{
    // Starts at the node itself; one hidden ancestor is enough for false.
    for (const engine::Node* n = node; n != nullptr; n = n->getParent())
    {
        if (!n->isVisible())
        {
            return false;
        }
    }
    return true;
}

const TiXmlElement* answerRoot(const TiXmlDocument& doc, const char* name)
{
    const TiXmlElement* root = doc.RootElement();
    if (root == nullptr || root->ValueStr() == name)
    {
        return root;
    }
    return root->FirstChildElement(name);
}
} // namespace equipmentlook
