/*
 * Fills one calendar cell and switches its look. The layout binds the parts, after which the page
 * calls setDay for caption, amount and picture, and setSigned when the day's state is applied. A
 * part may be absent from the layout, so each is checked for null before use, and a reward without
 * a usable picture keeps the one from the layout.
 */
#include "Dayly/DaylySignIcon.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/UIText.h"
#include "CommonUI/WholePicture.h"
#include "Dayly/DaylyManager.h"
#include "GameRes.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"

#include <string>
#include <tinyxml.h>

namespace
{
// Pictures by reward type; items show their own, cards the layout's.
const char* const kExpPicture = "ui/commonui/reward5.png";
const char* const kGoldPicture = "jinbi.png";
const char* const kDiamondPicture = "shuijing_B.png";
// Values of RewardType that setDay tells apart; another type falls to its default case and keeps
// the layout's picture.
const int kExpReward = 1;
const int kGoldReward = 2;
const int kItemReward = 3;
const int kDiamondReward = 5;
} // namespace

const char* const DaylySignIcon::LAYOUT = "ccb/DaylySignIcon.ccbi";

DaylySignIcon::DaylySignIcon()
    : m_iconSpr(nullptr)
    , m_dayLB(nullptr)
    , m_numberLB(nullptr)
    , m_isEnabledSpr(nullptr)
    , m_isFinishSpr(nullptr)
{
}

DaylySignIcon::~DaylySignIcon()
{
    layoutbound::unbind(m_iconSpr);
    layoutbound::unbind(m_dayLB);
    layoutbound::unbind(m_numberLB);
    layoutbound::unbind(m_isEnabledSpr);
    layoutbound::unbind(m_isFinishSpr);
}

DaylySignIcon* DaylySignIcon::create()
{
    return layoutbound::create<DaylySignIcon>();
}

DaylySignIcon* DaylySignIcon::Load()
{
    return layoutbound::load<DaylySignIcon>(LAYOUT);
}

void DaylySignIcon::setDay(int day, const Reward& reward)
{
    if (m_dayLB != nullptr)
    {
        m_dayLB->setString(uitext::fillNumbers(GameRes::resGetUIMessage("Dayth"), {day}));
    }
    if (m_numberLB != nullptr)
    {
        m_numberLB->setString(std::to_string(reward.RewardValue));
    }
    if (m_iconSpr == nullptr)
    {
        return;
    }
    // Stays null for items, which set their whole picture inside the switch, and for unlisted
    // types; both then skip the frame lookup at the end.
    const char* frameName = nullptr;
    switch (reward.RewardType)
    {
    case kExpReward:
        frameName = kExpPicture;
        break;
    case kGoldReward:
        frameName = kGoldPicture;
        break;
    case kDiamondReward:
        frameName = kDiamondPicture;
        break;
    case kItemReward:
    {
        // Item ids come from downloadable data.
        const TiXmlElement* row = GameRes::resFindItemData(reward.RewardId);
        // An id without a row, or a row with a missing or empty cardicon, leaves the layout's
        // picture in place.
        const char* picture = row != nullptr ? row->Attribute("cardicon") : nullptr;
        if (picture != nullptr && *picture != '\0')
        {
            showWholePicture(m_iconSpr,
                             findTexture2D(FileUtils::getInstance().fullPathForFilename(picture)));
        }
        break;
    }
    default:
        break;
    }
    if (frameName != nullptr)
    {
        // A name that yields no frame changes nothing.
        if (engine::SpriteFrame* frame = findFrame(frameName))
        {
            m_iconSpr->setDisplayFrame(frame);
        }
    }
}

// Stamp and cover are set to opposite states in one call, so they cannot drift apart: done = true
// shows the stamp and hides the cover.
void DaylySignIcon::setSigned(bool done)
{
    if (m_isFinishSpr != nullptr)
    {
        m_isFinishSpr->setVisible(done);
    }
    if (m_isEnabledSpr != nullptr)
    {
        m_isEnabledSpr->setVisible(!done);
    }
}

engine::SEL_MenuHandler DaylySignIcon::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler DaylySignIcon::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool DaylySignIcon::onAssignMember(engine::Object* target, const char* memberName,
                                   engine::Node* node)
{
    // These strings must match the member names written in the layout, capitals included; a name
    // that none of them claims ends in false.
    LAYOUT_BIND_MEMBER(target, memberName, node, "IconSpr", engine::Sprite, m_iconSpr);
    LAYOUT_BIND_MEMBER(target, memberName, node, "dayLB", engine::Label, m_dayLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "numberLB", engine::Label, m_numberLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "isEnabledSpr", engine::LayerColor,
                       m_isEnabledSpr);
    LAYOUT_BIND_MEMBER(target, memberName, node, "IsFinishSpr", engine::Sprite, m_isFinishSpr);
    return false;
}

void DaylySignIcon::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
