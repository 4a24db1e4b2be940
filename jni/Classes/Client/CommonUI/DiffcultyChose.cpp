/*
 * Shows a modal box in which the player picks the difficulty for the world map. Loading the layout
 * binds the buttons and then enables the harder choices according to the session's map progress. A
 * press on a difficulty stores it in the session, refreshes the main scene and closes the box. The
 * box and the main scene point at each other, and closing cuts both links.
 */
#include "DiffcultyChose.h"

#include "ClientLogic.h"
#include "GameApp.h"
#include "MainScene/MainScene.h"
#include "PopupPlacement.h"
#include "PopupSound.h"
#include "TouchPriority.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/widgets/ControlButton.h"

#include <cstring>

namespace
{
// Progress values are difficulty * 10000 + scene * 100 + level.
const int kMapCode = 10000;
} // namespace

const char* const DiffcultyChose::LAYOUT = "ccb/DiffcultChose.ccbi";
const char* const DiffcultyChose::SOUND = "soundeff/soundeff_0002.wav";

// The buttons start as null because the layout fills them in later, and one it doesn't name stays
// null; the code that uses them checks for that.
DiffcultyChose::DiffcultyChose()
    : m_btnClose(nullptr)
    , m_btnNormal(nullptr)
    , m_btnHard(nullptr)
    , m_btnElit(nullptr)
    , m_mainScene(nullptr)
{
}

DiffcultyChose::~DiffcultyChose()
{
    layoutbound::unbind(m_btnClose);
    layoutbound::unbind(m_btnNormal);
    layoutbound::unbind(m_btnHard);
    layoutbound::unbind(m_btnElit);
}

DiffcultyChose* DiffcultyChose::create()
{
    return layoutbound::create<DiffcultyChose>();
}

DiffcultyChose* DiffcultyChose::Load()
{
    return layoutbound::load<DiffcultyChose>(LAYOUT);
}

void DiffcultyChose::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kModalBox,
                                                               true);
}

void DiffcultyChose::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

// Claims each touch offered to the box, which together with the swallowing registration in onEnter
// keeps it from targets of lower precedence.
bool DiffcultyChose::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return true;
}

void DiffcultyChose::updateButton()
{
    ClientLogicPtr session = DC();
    // The remainder drops the difficulty part and leaves scene * 100 + level: 10305 becomes 305,
    // scene 3 level 5. Without a session the progress counts as 0.
    const int progress = session != nullptr ? session->m_sceneRecord.normalFinished % kMapCode : 0;
    if (m_btnHard != nullptr)
    {
        m_btnHard->setEnabled(progress > HARD_AFTER);
    }
    if (m_btnElit != nullptr)
    {
        m_btnElit->setEnabled(progress > ELITE_AFTER);
    }
}

void DiffcultyChose::onChangeDifficulty(int difficulty)
{
    popupsound::play(SOUND);
    ClientLogicPtr session = DC();
    if (session != nullptr)
    {
        // Stored before the main scene refreshes, so that the refresh runs with the new choice in
        // place.
        session->m_difficulty = difficulty;
    }
    if (m_mainScene != nullptr)
    {
        m_mainScene->updateSceneInfo();
    }
    // Comes last because close() clears m_mainScene, which the refresh above needs.
    close();
}

void DiffcultyChose::close()
{
    // The scene's pointer is cleared only if it still refers to this box, so a different box
    // registered there keeps its entry.
    if (m_mainScene != nullptr && m_mainScene->m_diffcultyChose == this)
    {
        m_mainScene->m_diffcultyChose = nullptr;
    }
    m_mainScene = nullptr;
    popupplacement::close(this);
}

void DiffcultyChose::onClose(engine::Object*, unsigned int)
{
    close();
}

void DiffcultyChose::onNormal(engine::Object*, unsigned int)
{
    onChangeDifficulty(NORMAL);
}

void DiffcultyChose::onHard(engine::Object*, unsigned int)
{
    onChangeDifficulty(HARD);
}

void DiffcultyChose::onElit(engine::Object*, unsigned int)
{
    onChangeDifficulty(ELITE);
}

engine::SEL_MenuHandler DiffcultyChose::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// Maps the callback names written in the layout to handlers. The strings must match the layout
// exactly, and an unknown name or another target yields null.
engine::SEL_ControlHandler DiffcultyChose::onResolveControlSelector(engine::Object* target,
                                                                    const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onClose") == 0)
    {
        return CONTROL_SEL(DiffcultyChose::onClose);
    }
    if (std::strcmp(name, "onNormal") == 0)
    {
        return CONTROL_SEL(DiffcultyChose::onNormal);
    }
    if (std::strcmp(name, "onHard") == 0)
    {
        return CONTROL_SEL(DiffcultyChose::onHard);
    }
    if (std::strcmp(name, "onElit") == 0)
    {
        return CONTROL_SEL(DiffcultyChose::onElit);
    }
    return nullptr;
}

bool DiffcultyChose::onAssignMember(engine::Object* target, const char* memberName,
                                    engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnClose", engine::ControlButton, m_btnClose);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnNormal", engine::ControlButton, m_btnNormal);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnHard", engine::ControlButton, m_btnHard);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnElit", engine::ControlButton, m_btnElit);
    return false;
}

void DiffcultyChose::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    for (engine::ControlButton* button : {m_btnClose, m_btnNormal, m_btnHard, m_btnElit})
    {
        if (button != nullptr)
        {
            // The buttons need a priority of their own, since the box itself claims whatever touch
            // reaches it.
            button->setDefaultTouchPriority(touchpriority::kPopupButton);
        }
    }
    // Runs here because the button members are bound by now; in the constructor they would still
    // be null and nothing would be set.
    updateButton();
}
