/*
 * Shows one skill effect as an icon with a stack number. A layout creates the node and binds the
 * label through onAssignMember; after that, each UpdateEffect call redraws both from the effect
 * passed in. The effect itself is not kept, so a changed count appears only with the next call.
 */
#include "BattleScene/BuffView.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/WholePicture.h"
#include "SkillEffect.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"

#include <cstdio>

namespace
{
// A single stack shows no number.
const int kFirstCountedStacks = 2;
} // namespace

BuffView::BuffView()
    : m_timeLeft(nullptr)
{
}

BuffView::~BuffView()
{
    layoutbound::unbind(m_timeLeft);
}

BuffView* BuffView::create()
{
    return layoutbound::create<BuffView>();
}

engine::SEL_MenuHandler BuffView::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler BuffView::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool BuffView::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "timeLeft", engine::Label, m_timeLeft);
    return false;
}

void BuffView::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

void BuffView::UpdateEffect(const SkillEffectPtr& effect)
{
    if (!effect)
    {
        return;
    }
    showWholePicture(
        this, findTexture2D(FileUtils::getInstance().fullPathForFilename(effect->pic + ".png")));
    if (m_timeLeft == nullptr)
    {
        return;
    }
    // The hidden label keeps its old text: a count of 1 hides it, and a count of 2 writes "2" and
    // shows it again.
    if (effect->m_count < kFirstCountedStacks)
    {
        m_timeLeft->setVisible(false);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", effect->m_count);
    m_timeLeft->setString(text);
    m_timeLeft->setVisible(true);
}
