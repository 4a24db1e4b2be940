#include "skillScene/SkillDesc.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/WholePicture.h"
#include "GameRes.h"
#include "Skill.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/DescNotify.h"

#include <cstring>

const char* const SkillDesc::LAYOUT = "ccb/DescLayer.ccbi";

SkillDesc::SkillDesc()
    : m_icon(nullptr)
    , m_name(nullptr)
    , m_desc(nullptr)
    , m_btnOk(nullptr)
    , m_btnClose(nullptr)
    , m_skillId(0)
    , m_notify(nullptr)
    , m_operation(SKILL_DESC_VIEW)
{
}

SkillDesc::~SkillDesc()
{
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_name);
    layoutbound::unbind(m_desc);
    layoutbound::unbind(m_btnOk);
    layoutbound::unbind(m_btnClose);
}

SkillDesc* SkillDesc::create()
{
    return layoutbound::create<SkillDesc>();
}

SkillDesc* SkillDesc::Load()
{
    engine::NodeLoader* loader = SkillDescLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("SkillDesc", loader);
    loader->release();
    return layoutbound::load<SkillDesc>(LAYOUT);
}

engine::SEL_MenuHandler SkillDesc::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler SkillDesc::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "descOK") == 0)
    {
        return CONTROL_SEL(SkillDesc::onDescOK);
    }
    if (std::strcmp(name, "closeDesc") == 0)
    {
        return CONTROL_SEL(SkillDesc::onDescClose);
    }
    return nullptr;
}

bool SkillDesc::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "icon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "name", engine::Label, m_name);
    LAYOUT_BIND_MEMBER(target, memberName, node, "desc", engine::Label, m_desc);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnOk", engine::ControlButton, m_btnOk);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnClose", engine::ControlButton, m_btnClose);
    return false;
}

void SkillDesc::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

void SkillDesc::setSkill(int skillId, const RolePtr&, DescNotify* notify, SkillDescOp operation)
{
    m_skillId = skillId;
    m_notify = notify;
    m_operation = operation;
    TiXmlElement* row = GameRes::resFindSkillData(skillId);
    if (row == nullptr)
    {
        return;
    }
    Skill skill;
    if (!skill.import(row))
    {
        return;
    }
    if (m_icon != nullptr)
    {
        showWholePicture(m_icon, findTexture2D(FileUtils::getInstance().fullPathForFilename(
                                     skill.m_pic + ".png")));
    }
    if (m_name != nullptr)
    {
        m_name->setString(skill.m_name);
    }
    if (m_desc != nullptr)
    {
        m_desc->setString(skill.desc);
    }
}

void SkillDesc::onDescOK(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_notify != nullptr)
    {
        m_notify->onDescOk(m_skillId, m_operation);
    }
}

void SkillDesc::onDescClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_notify != nullptr)
    {
        m_notify->onDescClosed();
    }
}
