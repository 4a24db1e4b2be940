/*
 * Lets the player pick a level of one scene and difficulty and enter its map. selectScene stores
 * the position and calls updateLevelInfo, which works out from the session's progress which tiles
 * are locked and ends in selectLevel, which places the marker. onEnterLevel checks the bag, the
 * cards and the hero's level before it asks the service. onEnterLevelResult then writes the step
 * count and the level into the session and builds LevelScene, which reads them while loading.
 */
#include "LevelSelect/LevelSelectScene.h"

#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "ItemScene/ItemScene.h"
#include "LevelSelect/LevelItem.h"
#include "LevelSelect/LevelScene.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpForm.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Level ids are difficulty * 10000 + scene * 100 + level.
const int kDifficultyCode = 10000;
const int kSceneCode = 100;
const int kLevelsPerScene = 9; // a level part above this clears the scene
const int kNormal = 1;
const int kHard = 2;
const int kElite = 3;
const int kEnterGlow = 12001;
const int kSelectionGlow = 12068;
const int kGlowZ = -1;
// Arriving here at step 25 moves the tutorial to 26, the step that LevelScene::showEnemy looks
// for.
const int kTutorialArrive = 25;
const int kTutorialNext = 26;
const float kWalkFadeSeconds = 1.0f;
const engine::Color3B kMinRankColour(255, 209, 37);
const engine::Point kSelectionOffset(6.0f, -3.0f);

std::string numbered(const char* format, int number)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, number);
    return text;
}

// Accepts null, so callers needn't test tiles and labels that the layout left unbound.
void setShown(engine::Node* node, bool shown)
{
    if (node != nullptr)
    {
        node->setVisible(shown);
    }
}

} // namespace

const char* const LevelSelectScene::LAYOUT = "ccb/selectLevel.ccbi";
const char* const LevelSelectScene::MIN_RANK_KEY = "LevelMinRank";

LevelSelectScene::LevelSelectScene()
    : m_levelSelection(nullptr)
    , m_sceneTitle(nullptr)
    , m_sceneBG(nullptr)
    , m_btnEnter(nullptr)
    , m_difficulty(1)
    , m_sceneId(1)
    , m_selectedLevel(1)
{
    for (int i = 0; i < LEVELS; ++i)
    {
        m_level[i] = nullptr;
        m_levelMinRank[i] = nullptr;
    }
}

// Counterpart of onAssignMember: each member bound there is given up here, so the two lists must
// be kept alike.
LevelSelectScene::~LevelSelectScene()
{
    for (int i = 0; i < LEVELS; ++i)
    {
        layoutbound::unbind(m_level[i]);
        layoutbound::unbind(m_levelMinRank[i]);
    }
    layoutbound::unbind(m_levelSelection);
    layoutbound::unbind(m_sceneTitle);
    layoutbound::unbind(m_sceneBG);
    layoutbound::unbind(m_btnEnter);
}

LevelSelectScene* LevelSelectScene::create()
{
    return layoutbound::create<LevelSelectScene>();
}

LevelSelectScene* LevelSelectScene::Load()
{
    layoutbound::registerLoader("SelectLevelScene", LevelSelectSceneLoader::loader());
    layoutbound::registerLoader("LevelItem", LevelItemLoader::loader());
    return layoutbound::load<LevelSelectScene>(LAYOUT);
}

// The position is stored before updateLevelInfo, which reads it. Level 1 is only a starting value:
// updateLevelInfo replaces it with the highest level open to the hero and keeps it if there is
// none. If a picture is not found, the one already shown stays.
void LevelSelectScene::selectScene(int difficulty, int scene)
{
    m_difficulty = difficulty;
    m_sceneId = scene;
    m_selectedLevel = 1;
    updateLevelInfo();
    if (m_sceneBG != nullptr)
    {
        if (engine::Texture2D* background = findTexture2D(numbered("scene/BJ%d.png", scene)))
        {
            m_sceneBG->setTexture(background);
        }
    }
    if (m_sceneTitle != nullptr)
    {
        if (engine::SpriteFrame* title = findFrame(numbered("n_changjingmingzi%d.png", scene)))
        {
            m_sceneTitle->setDisplayFrame(title);
        }
    }
}

// Difficulty 2, scene 3 and level 4 give 20304. The level counts from 1 and must stay below 100,
// or it would run into the scene part.
int LevelSelectScene::levelId(int level) const
{
    return m_difficulty * kDifficultyCode + m_sceneId * kSceneCode + level;
}

void LevelSelectScene::updateLevelInfo()
{
    ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    int finished = 0;
    switch (m_difficulty)
    {
    case kNormal:
        finished = session->m_sceneRecord.normalFinished;
        break;
    case kHard:
        finished = session->m_sceneRecord.hardFinished;
        break;
    case kElite:
        finished = session->m_sceneRecord.elitFinished;
        break;
    // With an unknown difficulty finished stays 0, which is treated like a player who has finished
    // nothing: only level 1 is not locked.
    default:
        break;
    }
    // Cuts off the difficulty: 10304 becomes 304, which stands for scene 3, level 4.
    const int progress = finished % kDifficultyCode;
    int cleared = 0;
    int played = 0;
    if (progress % kSceneCode > kLevelsPerScene)
    {
        // The scene itself counts as cleared: 310 has a level part of 10, which gives cleared 3
        // and played 0, so scene 4 begins with level 1 unlocked.
        cleared = progress / kSceneCode;
    }
    else if (progress > 0)
    {
        // The scene is still under way, so only those before it count as cleared: 304 gives
        // cleared 2 and played 4.
        cleared = progress / kSceneCode - 1;
        played = progress % kSceneCode;
    }
    RolePtr role = session->getLocalRole();
    const int heroLevel = role ? role->m_level : 0;
    int selected = m_selectedLevel;
    for (int i = 1; i <= LEVELS; ++i)
    {
        LevelItem* tile = m_level[i - 1];
        engine::Label* label = m_levelMinRank[i - 1];
        const int minRank = getLevelMinRank(levelId(i));
        bool locked = false;
        bool labelShown = false;
        if (m_sceneId <= cleared)
        {
            // Nothing is held back in a cleared scene, and since each pass overwrites selected,
            // the last level ends up chosen. The hero's level is not looked at here, but
            // onEnterLevel still checks it.
            selected = i;
        }
        else if (i - 1 > played)
        {
            // The level after the last one played is the furthest that is open: with played at 4,
            // level 5 is unlocked and level 6 is not.
            locked = true;
            labelShown = true;
        }
        else if (heroLevel < minRank)
        {
            // The level has been reached but the hero is too low for it. The tile is not locked,
            // the label tells the level needed, and onEnterLevel refuses to go in.
            labelShown = true;
        }
        else
        {
            selected = i;
        }
        if (tile != nullptr)
        {
            tile->setupLevel(this, i, locked);
        }
        setShown(label, labelShown);
        setupLevelMinRank(minRank, i - 1);
    }
    // If no pass has set selected, this is still the earlier choice, and the call only puts the
    // marker back on it.
    selectLevel(selected);
}

// A level outside 1 to LEVELS returns false and changes nothing. The marker takes the tile's
// position directly, so both must lie in the same parent space. If the marker or the tile is
// missing, the choice is still stored.
bool LevelSelectScene::selectLevel(int level)
{
    if (level < 1 || level > LEVELS)
    {
        return false;
    }
    m_selectedLevel = level;
    LevelItem* tile = m_level[level - 1];
    if (m_levelSelection != nullptr && tile != nullptr)
    {
        m_levelSelection->setPosition(tile->getPosition() + kSelectionOffset);
    }
    return true;
}

int LevelSelectScene::getLevelMinRank(int id)
{
    const TiXmlElement* row = GameRes::resFindLevelMinRankData(id);
    if (row == nullptr)
    {
        // The table is downloaded data: a missing row allows every hero in.
        engine::logError("levelMinRankNode: no row %d", id);
        return 0;
    }
    // TinyXML leaves the value alone when the attribute is missing or is not a number, so such a
    // row gives 0 as well.
    int minRank = 0;
    row->QueryIntAttribute("minRank", &minRank);
    return minRank;
}

// index counts from 0, while levels count from 1. A minRank of 0 means there is no limit, and the
// label keeps the text it had; whether it can be seen is decided by updateLevelInfo.
void LevelSelectScene::setupLevelMinRank(int minRank, int index)
{
    if (minRank == 0 || index < 0 || index >= LEVELS || m_levelMinRank[index] == nullptr)
    {
        return;
    }
    m_levelMinRank[index]->setString(GameRes::resGetUIMessage(MIN_RANK_KEY) +
                                     std::to_string(minRank));
    m_levelMinRank[index]->setColor(kMinRankColour);
}

LevelItem* LevelSelectScene::getLevelItem(int level) const
{
    return level >= 1 && level <= LEVELS ? m_level[level - 1] : nullptr;
}

engine::Label* LevelSelectScene::getMinRankLabel(int level) const
{
    return level >= 1 && level <= LEVELS ? m_levelMinRank[level - 1] : nullptr;
}

void LevelSelectScene::showMessage(const std::string& text)
{
    MessageBox2::onSetMessage(text.c_str(), this, true, std::string());
}

// The checks run before the request, so a press refused here never reaches the service. Each
// failed check shows its own message and ends the method, so the player sees one reason at a time.
void LevelSelectScene::onEnterLevel(engine::Object*, unsigned int)
{
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (!role)
    {
        return;
    }
    // Counts the entries of m_items, or 0 for a role without an item manager. A full bag is
    // already refused: with 20 slots, 19 entries pass and 20 don't.
    const std::size_t stacks = role->m_itemManager ? role->m_itemManager->m_items.size() : 0;
    if (static_cast<int>(stacks) >= ItemScene::getItemAvailableSlot())
    {
        showMessage(GameRes::resGetUIMessage("EnterMapError2"));
        return;
    }
    if (static_cast<int>(session->GetCardManager()->getCards().size()) >= MAX_CARDS)
    {
        showMessage(GameRes::resGetUIMessage("EnterMapError3"));
        return;
    }
    const int minRank = getLevelMinRank(levelId(m_selectedLevel));
    // A hero exactly at minRank may enter; a level without a limit gives 0 here.
    if (role->m_level < minRank)
    {
        showMessage(GameRes::resGetUIMessage(MIN_RANK_KEY) + std::to_string(minRank));
        return;
    }
    popupsound::play(popupsound::kClick);
    engine::HttpForm form;
    form.add("uid", session->m_uid)
        .add("diff", m_difficulty)
        .add("mapid", levelId(m_selectedLevel));
    WebCall::post(WebCall::gameUrl("userEnterMap"), form, this,
                  HTTPRESPONSE_SEL(LevelSelectScene::onEnterLevelResult));
    Transferring::onTransferring(this, true);
}

void LevelSelectScene::onEnterLevelResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    std::string text;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text))
    {
        return;
    }
    // The answer is one number, the steps of the map; a value below 1 means that the player was
    // not let in.
    const int steps = WebCall::readNumber(text);
    if (steps < 1)
    {
        showMessage(GameRes::resGetUIMessage("EnterMapError"));
        return;
    }
    ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    // Both values must be in the session before LevelScene::scene() is called, because
    // LevelScene::onNodeLoaded takes the title's level and the percentage walked from them. They
    // are stored even if this scene has left the stage and no walk is opened.
    session->m_sceneRecord.totalStep = steps;
    session->m_levelId = m_selectedLevel;
    if (!WebCall::onStage(this))
    {
        return;
    }
    if (engine::Scene* walk = LevelScene::scene())
    {
        engine::Director::getInstance().replaceScene(walk, engine::TransitionType::CROSS_FADE,
                                                     kWalkFadeSeconds);
    }
}

// Switches to the hub without a request, as no map has been entered from here;
// LevelScene::onExitMap has to wait for the service's answer first.
void LevelSelectScene::onLeaveSelect(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (engine::Scene* hub = MainScene::scene())
    {
        engine::Director::getInstance().replaceScene(hub);
    }
}

void LevelSelectScene::onEnter()
{
    engine::Layer::onEnter();
    // Run on each entry and not just in selectScene, so that the tiles follow the session's
    // current progress and the hero's current level.
    updateLevelInfo();
    if (Tutorial::getTutorialStep() == kTutorialArrive)
    {
        Tutorial::onSetTutorial(this, kTutorialNext);
    }
    if (ClientLogicPtr session = DC())
    {
        session->clearUnuseRes();
    }
}

void LevelSelectScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

engine::SEL_MenuHandler LevelSelectScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// The layout's name "onEnter" leads to onEnterLevel, because the method called onEnter is the
// layer's own hook for coming on stage.
engine::SEL_ControlHandler LevelSelectScene::onResolveControlSelector(engine::Object* target,
                                                                      const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onEnter") == 0)
    {
        return CONTROL_SEL(LevelSelectScene::onEnterLevel);
    }
    if (std::strcmp(name, "onLeave") == 0)
    {
        return CONTROL_SEL(LevelSelectScene::onLeaveSelect);
    }
    return nullptr;
}

// Names in the layout count from 1 and the arrays from 0, so level1 and levelMinRank1 both go to
// index 0. The pairing matters, as updateLevelInfo uses one index for the tile and its label.
bool LevelSelectScene::onAssignMember(engine::Object* target, const char* memberName,
                                      engine::Node* node)
{
    if (target == this)
    {
        for (int i = 0; i < LEVELS; ++i)
        {
            if (numbered("level%d", i + 1) == memberName)
            {
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, LevelItem, m_level[i]);
            }
            if (numbered("levelMinRank%d", i + 1) == memberName)
            {
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, engine::Label,
                                   m_levelMinRank[i]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "levelSelection", engine::Sprite,
                       m_levelSelection);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sceneTitle", engine::Sprite, m_sceneTitle);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sceneBG", engine::Sprite, m_sceneBG);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnEnter", engine::ControlButton, m_btnEnter);
    return false;
}

// Sets the defaults that hold until selectScene is called with another position.
void LevelSelectScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_difficulty = 1;
    m_sceneId = 1;
    m_selectedLevel = 1;
    for (int i = 0; i < LEVELS; ++i)
    {
        // Tiles and labels start hidden, so nothing is shown before updateLevelInfo has worked out
        // their state.
        setShown(m_level[i], false);
        setShown(m_levelMinRank[i], false);
    }
    setKeypadEnabled(true);
    GameAnimationManager& animations = GameAnimationManager::getInstance();
    if (m_btnEnter != nullptr)
    {
        animations.LightEffectOnBack(kEnterGlow, m_btnEnter, 1.0f, kGlowZ);
    }
    if (m_levelSelection != nullptr)
    {
        animations.LightEffectOnBack(kSelectionGlow, m_levelSelection, 1.0f, kGlowZ);
    }
}
