#include "MainScene/MainScene.h"

#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/DiffcultyChose.h"
#include "CommonUI/FirstRecharge.h"
#include "CommonUI/NewRegisterLogin.h"
#include "CommonUI/OperationNotice.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/Tutorial.h"
#include "GameApp.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <cstring>
#include <string>

namespace
{
const int kMapCode = 10000;
const int kLevelsPerScene = 100;
const int kLastLevel = 9;
// The tutorial step that opening the picker moves on by one.
const int kPickerStep = 50;
const engine::ControlButton::State kButtonStates[] = {
    engine::ControlButton::STATE_NORMAL, engine::ControlButton::STATE_HIGHLIGHTED,
    engine::ControlButton::STATE_DISABLED, engine::ControlButton::STATE_SELECTED};

// Gives the library the loader's one reference.
void registerLoader(const char* name, engine::NodeLoader* loader)
{
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader(name, loader);
    loader->release();
}

// Binds "<prefix><n>" for n = 1..count into members[n - 1].
template <typename T>
bool bindNumbered(engine::Object* target, engine::Object* self, const char* memberName,
                  engine::Node* node, const char* prefix, T** members, int count)
{
    const std::string name(memberName);
    const std::string head(prefix);
    if (target != self || name.compare(0, head.size(), head) != 0)
    {
        return false;
    }
    const std::string number = name.substr(head.size());
    for (int n = 1; n <= count; ++n)
    {
        if (number != std::to_string(n))
        {
            continue;
        }
        T* typed = dynamic_cast<T*>(node);
        if (typed == nullptr)
        {
            engine::reportBindingFailure(__FILE__, __FUNCTION__, __LINE__);
        }
        if (typed != members[n - 1])
        {
            layoutbound::unbind(members[n - 1]);
            if (typed != nullptr)
            {
                typed->retain();
            }
            members[n - 1] = typed;
        }
        return true;
    }
    return false;
}
} // namespace

const char* const MainScene::LAYOUT = "ccb/main.ccbi";

MainScene::MainScene()
    : m_diffcultyChose(nullptr)
    , m_scene()
    , m_lujing()
    , m_sprScene()
    , m_btnDiffView(nullptr)
    , m_sprNotice(nullptr)
    , m_btnFirstRecharge(nullptr)
{
}

MainScene::~MainScene()
{
    for (int i = 0; i < SCENES; ++i)
    {
        layoutbound::unbind(m_scene[i]);
        layoutbound::unbind(m_lujing[i]);
        layoutbound::unbind(m_sprScene[i]);
    }
    layoutbound::unbind(m_btnDiffView);
    layoutbound::unbind(m_sprNotice);
    layoutbound::unbind(m_btnFirstRecharge);
    if (m_diffcultyChose != nullptr)
    {
        m_diffcultyChose->setMainScene(nullptr);
    }
}

MainScene* MainScene::create()
{
    return layoutbound::create<MainScene>();
}

MainScene* MainScene::Load()
{
    // The picker's own layout names its class "diffcultChose".
    registerLoader("OperationNotice", OperationNoticeLoader::loader());
    registerLoader("diffcultChose", DiffcultyChoseLoader::loader());
    registerLoader("FirstRecharge", FirstRechargeLoader::loader());
    return layoutbound::load<MainScene>(LAYOUT);
}

engine::Scene* MainScene::scene()
{
    MainScene* hub = Load();
    if (hub == nullptr)
    {
        return nullptr;
    }
    engine::Scene* s = engine::Scene::create();
    s->addChild(hub);
    return s;
}

const char* MainScene::difficultyIcon(int difficulty)
{
    switch (difficulty)
    {
    case 1:
        return "Icon/putong.png";
    case 2:
        return "Icon/emeng.png";
    case 3:
        return "Icon/diyu.png";
    default:
        return "";
    }
}

int MainScene::clearedScenes(int progress)
{
    if (progress % kLevelsPerScene > kLastLevel)
    {
        return progress / kLevelsPerScene;
    }
    if (progress > 0)
    {
        return progress / kLevelsPerScene - 1;
    }
    return 0;
}

engine::ControlButton* MainScene::getSceneButton(int scene) const
{
    return scene >= 1 && scene <= SCENES ? m_scene[scene - 1] : nullptr;
}

engine::Sprite* MainScene::getScenePath(int scene) const
{
    return scene >= 1 && scene <= SCENES ? m_lujing[scene - 1] : nullptr;
}

engine::Sprite* MainScene::getSceneIcon(int scene) const
{
    return scene >= 1 && scene <= SCENES ? m_sprScene[scene - 1] : nullptr;
}

void MainScene::updateSceneInfo()
{
    ClientLogicPtr session = DC();
    if (session == nullptr)
    {
        return;
    }
    const SceneRecord& record = session->m_sceneRecord;
    int finished = 0;
    switch (session->m_difficulty)
    {
    case 1:
        finished = record.normalFinished;
        break;
    case 2:
        finished = record.hardFinished;
        break;
    case 3:
        finished = record.elitFinished;
        break;
    default:
        break;
    }
    const int progress = finished % kMapCode;
    const std::string icon = difficultyIcon(session->m_difficulty);
    if (!icon.empty())
    {
        m_iconShown = icon;
        engine::SpriteFrame* frame = findFrame(icon);
        if (frame != nullptr)
        {
            if (m_btnDiffView != nullptr)
            {
                for (engine::ControlButton::State state : kButtonStates)
                {
                    m_btnDiffView->setBackgroundSpriteFrameForState(frame, state);
                }
            }
            for (engine::Sprite* sprite : m_sprScene)
            {
                if (sprite != nullptr)
                {
                    sprite->setDisplayFrame(frame);
                }
            }
        }
    }
    const int open = clearedScenes(progress) + 1;
    for (int n = 1; n <= SCENES; ++n)
    {
        if (m_scene[n - 1] != nullptr)
        {
            m_scene[n - 1]->setEnabled(n <= open);
        }
        if (m_lujing[n - 1] != nullptr)
        {
            m_lujing[n - 1]->setVisible(n <= open);
        }
    }
}

engine::SEL_MenuHandler MainScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler MainScene::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    if (target == this && std::strcmp(name, "onDiffView") == 0)
    {
        return CONTROL_SEL(MainScene::onDiffView);
    }
    if (target == this && std::strcmp(name, "onFirstRechargeView") == 0)
    {
        return CONTROL_SEL(MainScene::onFirstRechargeView);
    }
    return nullptr;
}

void MainScene::onFirstRechargeView(engine::Object*, unsigned int)
{
    FirstRecharge* popup = FirstRecharge::Load();
    if (popup == nullptr)
    {
        return;
    }
    addChild(popup);
    popup->setPosition(engine::Point(getContentSize().width / 2, getContentSize().height / 2));
}

bool MainScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    if (bindNumbered(target, this, memberName, node, "sprScene", m_sprScene, SCENES) ||
        bindNumbered(target, this, memberName, node, "scene", m_scene, SCENES) ||
        bindNumbered(target, this, memberName, node, "lujing", m_lujing, SCENES))
    {
        return true;
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnDiffView", engine::ControlButton,
                       m_btnDiffView);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sprNotice", OperationNotice, m_sprNotice);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnFirstRecharge", engine::ControlButton,
                       m_btnFirstRecharge);
    return false;
}

void MainScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_sprNotice != nullptr)
    {
        m_sprNotice->setVisible(false);
    }
    ClientLogicPtr session = DC();
    if (session == nullptr)
    {
        return;
    }
    if (session->m_showWelcome)
    {
        session->m_showWelcome = false;
        NewRegisterLogin* welcome = NewRegisterLogin::Load();
        if (welcome != nullptr)
        {
            addChild(welcome);
        }
    }
}

void MainScene::onDiffView(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_diffcultyChose != nullptr)
    {
        DiffcultyChose* open = m_diffcultyChose;
        m_diffcultyChose = nullptr;
        open->setMainScene(nullptr);
        open->removeFromParentAndCleanup(true);
        return;
    }
    DiffcultyChose* picker = DiffcultyChose::Load();
    if (picker == nullptr)
    {
        return;
    }
    picker->setMainScene(this);
    m_diffcultyChose = picker;
    addChild(picker);
    const engine::Size& size = getContentSize();
    picker->setPosition(engine::Point(size.width / 2, size.height / 2));
    if (Tutorial::getTutorialStep() == kPickerStep)
    {
        Tutorial::onSetTutorial(this, kPickerStep + 1);
    }
}
