/*
 * Drives role creation from loading the layout to leaving for play. The layout callbacks bind
 * nodes and selectors, then onNodeLoaded resets the state, adds the name box and shows class 1. A
 * class button changes m_selectedClass, and onCreate sends that number with the typed name through
 * the session. Two session events each set a flag, in either order, and checkDataDone acts once
 * both are set. The map id in the session's scene record then decides between the level scene, the
 * hub and the tutorial, which chains two web requests, each started by the step before it.
 */
#include "LoginScene/CreateRoleScene.h"

#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "EV_ReceiveRoleData.h"
#include "EV_ReceiveSceneData.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "LevelSelect/LevelScene.h"
#include "LoginScene/InputBox.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "StepEvent.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpForm.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/MenuItemImage.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <cstring>
#include <string>
#include <tinyxml.h>

namespace
{
// What each class shows, classes 1 to 5.
struct ClassInfo
{
    // A file path, loaded as a whole texture, while namePicture below is looked up as a sprite
    // frame.
    const char* picture;
    const char* namePicture;
    // From here on the fields are message keys, not display text; setText looks them up through
    // GameRes.
    const char* desc1;
    const char* desc2;
    const char* skillDesc;
    const char* skillName;
};
// Indexed by class number minus 1, so class 3 reads entry 2. The order has to agree with the tags
// of the class buttons, because a pressed button's tag becomes the class number.
const ClassInfo kClasses[CreateRoleScene::CLASS_COUNT] = {
    {"monster/datianshi_b.png", "n_tianyouzhe_zi.png", "Class1Desc1", "Class1Desc2",
     "ClassSkillDesc1", "ClassSkillName1"},
    {"monster/meimo_b.png", "n_shushi_zi.png", "Class2Desc1", "Class2Desc2", "ClassSkillDesc2",
     "ClassSkillName2"},
    {"monster/renyu_b.png", "n_fashi_zi.png", "Class3Desc1", "Class3Desc2", "ClassSkillDesc3",
     "ClassSkillName3"},
    {"monster/yaojing_b.png", "n_deluyi_zi.png", "Class4Desc1", "Class4Desc2", "ClassSkillDesc4",
     "ClassSkillName4"},
    {"monster/youling_b.png", "n_wushi_zi.png", "Class5Desc1", "Class5Desc2", "ClassSkillDesc5",
     "ClassSkillName5"},
};
const int kFirstClass = 1;
// The number is the class itself, counted from 1: class 2 plays
// "soundeff/roleeff/role2_kaichang.mp3".
const char* const kClassVoice = "soundeff/roleeff/role%d_kaichang.mp3";
const char* const kSelectSound = "soundeff/soundeff_0002.wav";
const char* const kCreateSound = "soundeff/soundeff_0001.wav";

const engine::Point kNameBoxAt(365, 75);
const engine::Size kDescriptionSize(260, 200);
// The glow behind the class mark.
const int kSelectorGlow = 12068;
const float kGlowScale = 1.0f;
const int kGlowZ = -1;

// A map position and a stage are coded difficulty * 10000 + scene * 100 + level.
const int kDifficultyCode = 10000;
// Serves as divisor and as modulus, which works because scene and level each take two decimal
// digits and so stay below 100.
const int kSceneCode = 100;
// The same level as in TUTORIAL_MAP: 10101 % 100 is 1.
const int kTutorialLevel = 1;

std::string resourcePath(const char* name)
{
    return FileUtils::getInstance().fullPathForFilename(name);
}

// A label the layout did not supply is passed over, so callers need no check of their own.
void setText(engine::Label* label, const char* key)
{
    if (label != nullptr)
    {
        label->setString(GameRes::resGetUIMessage(key));
    }
}

} // namespace

const char* const CreateRoleScene::LAYOUT = "ccb/CreateRole.ccbi";
const float CreateRoleScene::LEAVE_SECONDS = 1.2f;

// The node pointers have to start null, arrays included, since the layout fills in only those it
// names and the rest of the class tests for null before use.
CreateRoleScene::CreateRoleScene()
    : m_selectedClass(kFirstClass)
    , m_bRoleData(false)
    , m_bSceneData(false)
    , m_pNameBox(nullptr)
    , m_role(nullptr)
    , m_name(nullptr)
    , m_sprPartName(nullptr)
    , m_classSkillIco(nullptr)
    , m_classSkillName(nullptr)
    , m_classDesc()
    , m_selector(nullptr)
    , m_btnCreateRole(nullptr)
    , m_classButtons()
{
}

CreateRoleScene::~CreateRoleScene()
{
    // The session's callbacks point at this object, so they must be gone before it is. This runs
    // even if onExit or checkDataDone has already removed them.
    removeHandlers();
    layoutbound::unbind(m_role);
    layoutbound::unbind(m_name);
    layoutbound::unbind(m_sprPartName);
    layoutbound::unbind(m_classSkillIco);
    layoutbound::unbind(m_classSkillName);
    // The loop variable refers to the array slot, so unbind is handed the member itself and not a
    // copy of the pointer. m_pNameBox is left out of the whole sequence because it was added as a
    // plain child, not bound from the layout.
    for (engine::Label*& desc : m_classDesc)
    {
        layoutbound::unbind(desc);
    }
    layoutbound::unbind(m_selector);
    layoutbound::unbind(m_btnCreateRole);
    for (engine::MenuItemImage*& button : m_classButtons)
    {
        layoutbound::unbind(button);
    }
}

CreateRoleScene* CreateRoleScene::create()
{
    return layoutbound::create<CreateRoleScene>();
}

CreateRoleScene* CreateRoleScene::Load()
{
    // The library keeps the loader; a name already taken keeps its first one.
    engine::NodeLoader* loader = CreateRoleSceneLoader::loader();
    // Registration comes before the load, since the library is where a class name in a layout is
    // turned into its loader.
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("CreateRoleScene", loader);
    loader->release();
    return layoutbound::load<CreateRoleScene>(LAYOUT);
}

engine::Scene* CreateRoleScene::scene()
{
    return layoutbound::sceneOf(Load());
}

void CreateRoleScene::onEnter()
{
    engine::Layer::onEnter();
    ClientLogicPtr session = GameApp::DC();
    // Without a session no handler goes on, and the screen then has nothing that sets its two data
    // flags.
    if (session)
    {
        session->m_localOperator.install(EventCallback(this, &CreateRoleScene::onGetUserData));
        session->m_localOperator.install(EventCallback(this, &CreateRoleScene::onGetSceneData));
    }
}

void CreateRoleScene::onExit()
{
    removeHandlers();
    engine::Layer::onExit();
}

// Builds new EventCallback values to name the handlers, so the match with the installed ones rests
// on the same object and method pair; keep both in step with onEnter. It is called from onExit,
// from the destructor and from checkDataDone.
void CreateRoleScene::removeHandlers()
{
    ClientLogicPtr session = GameApp::DC();
    if (!session)
    {
        return;
    }
    session->m_localOperator.uninstall(EventCallback(this, &CreateRoleScene::onGetUserData));
    session->m_localOperator.uninstall(EventCallback(this, &CreateRoleScene::onGetSceneData));
}

void CreateRoleScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

// Counts from 1 like the layout names: 1 to 3 give entries 0 to 2. Any other number gives null, as
// does a label the layout left unbound.
engine::Label* CreateRoleScene::getClassDesc(int i) const
{
    return i >= 1 && i <= DESCRIPTIONS ? m_classDesc[i - 1] : nullptr;
}

void CreateRoleScene::updateClassInfo()
{
    // The class can come from a button's tag, which may be any int, so it is checked before it
    // indexes the table. Outside 1 to 5 the previous pictures and texts stay.
    if (m_selectedClass >= 1 && m_selectedClass <= CLASS_COUNT)
    {
        const ClassInfo& info = kClasses[m_selectedClass - 1];
        if (m_role != nullptr)
        {
            m_role->setTexture(findTexture2D(resourcePath(info.picture)));
        }
        if (m_sprPartName != nullptr)
        {
            m_sprPartName->setDisplayFrame(findFrame(resourcePath(info.namePicture)));
        }
        // The first two description labels tell of the class, while the third, "classDesc3" in the
        // layout, holds the text of its skill.
        setText(m_classDesc[0], info.desc1);
        setText(m_classDesc[1], info.desc2);
        setText(m_classDesc[2], info.skillDesc);
        setText(m_classSkillName, info.skillName);
    }
    // The path has 34 characters besides the number, so even an 11-character int fits in 64 with
    // its terminator.
    char voice[64];
    std::snprintf(voice, sizeof voice, kClassVoice, m_selectedClass);
    engine::AudioEngine::getInstance().playEffect(voice);
}

void CreateRoleScene::onSelectClass(engine::Object* sender)
{
    engine::AudioEngine::getInstance().playEffect(kSelectSound);
    // A sender that is null or no node ends the call here, after the click sound but with the
    // selection unchanged.
    engine::Node* item = dynamic_cast<engine::Node*>(sender);
    if (item == nullptr)
    {
        return;
    }
    // Stored before updateClassInfo runs, because that method reads the member and takes no
    // argument.
    m_selectedClass = item->getTag();
    if (m_selector != nullptr && item->getParent() != nullptr)
    {
        // The item's position counts from its own parent, so it is converted to world coordinates
        // first. Using the result directly as the selector's position relies on the selector's
        // parent lying at the world origin, unscaled.
        m_selector->setPosition(item->getParent()->convertToWorldSpace(item->getPosition()));
    }
    updateClassInfo();
}

// Sends the request and changes nothing on the screen. Moving on is left to onGetUserData and
// onGetSceneData, so a press that yields no hero leaves the player here to try again.
void CreateRoleScene::onCreate(engine::Object*, unsigned int)
{
    engine::AudioEngine::getInstance().playEffect(kCreateSound);
    ClientLogicPtr session = GameApp::DC();
    if (session && m_pNameBox != nullptr)
    {
        // The service judges the name.
        session->createRole(m_pNameBox->getText(), m_selectedClass);
    }
}

// Only the arrival of the event counts; its contents are not read here. checkDataDone takes what
// it needs from the session instead.
void CreateRoleScene::onGetUserData(EV_ReceiveRoleData*)
{
    m_bRoleData = true;
    checkDataDone();
}

void CreateRoleScene::onGetSceneData(EV_ReceiveSceneData*)
{
    m_bSceneData = true;
    checkDataDone();
}

void CreateRoleScene::checkDataDone()
{
    // Whichever event comes first ends here, and the second one carries on.
    if (!m_bRoleData || !m_bSceneData)
    {
        return;
    }
    // The flags stay true from now on, so another event would pass the test above again and start
    // a second transition or a second tutorial request. Taking the handlers off prevents that,
    // also on the tutorial path, where this screen stays up.
    removeHandlers();
    ClientLogicPtr session = GameApp::DC();
    if (!session)
    {
        return;
    }
    // Zero stands for no saved position; any other value is split into its three parts.
    const int mapid = session->m_sceneRecord.mapid;
    engine::Scene* next = nullptr;
    if (mapid != 0)
    {
        // For example 20315 gives difficulty 2, scene 203 % 100 = 3 and level 15. The session is
        // filled before LevelScene is built, so the new scene can find its place there.
        session->m_difficulty = mapid / kDifficultyCode;
        session->m_sceneId = (mapid / kSceneCode) % kSceneCode;
        session->m_levelId = mapid % kSceneCode;
        next = LevelScene::scene();
    }
    else if (Tutorial::getTutorialStep() == 0)
    {
        // The screen stays until the battle server opens the battle.
        onTutorialCreateRoleToLevel();
        return;
    }
    else
    {
        next = MainScene::scene();
    }
    // A null scene keeps this screen running instead of fading to nothing.
    if (next != nullptr)
    {
        engine::Director::getInstance().replaceScene(next, engine::TransitionType::CROSS_FADE,
                                                     LEAVE_SECONDS);
    }
}

// First half of the tutorial's walk: asks to enter map 10101, which by the coding above is
// difficulty 1, scene 1, level 1. The answer goes to onTutorialCreateRoleToLevelResult, which
// sends the second request.
void CreateRoleScene::onTutorialCreateRoleToLevel()
{
    ClientLogicPtr session = GameApp::DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string())
        .add("diff", TUTORIAL_DIFFICULTY)
        .add("mapid", TUTORIAL_MAP);
    WebCall::post(WebCall::gameUrl("userEnterMap"), form, this,
                  HTTPRESPONSE_SEL(CreateRoleScene::onTutorialCreateRoleToLevelResult));
    Transferring::onTransferring(this, true);
}

void CreateRoleScene::onTutorialCreateRoleToLevelResult(engine::Node*,
                                                        engine::HttpResponse* response)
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
    // The root's text is the number of steps on the map. A count of 0 or less stops the walk
    // before the session is touched.
    const int totalStep = WebCall::readNumber(text);
    ClientLogicPtr session = GameApp::DC();
    if (totalStep <= 0 || !session)
    {
        return;
    }
    // Stored before the stage test, so the session keeps the entered map's step count even if this
    // screen has gone meanwhile; only the next request depends on the screen.
    session->m_sceneRecord.totalStep = totalStep;
    session->m_levelId = kTutorialLevel;
    if (!WebCall::onStage(this))
    {
        return;
    }
    onTutorialLevelToGo();
}

// Second half of the walk. It sends nothing but the user id, and the step taken is read from the
// answer by ClientLogic::readStepMove.
void CreateRoleScene::onTutorialLevelToGo()
{
    ClientLogicPtr session = GameApp::DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::gameUrl("userMove"), form, this,
                  HTTPRESPONSE_SEL(CreateRoleScene::onTutorialLevelToGoResult));
    Transferring::onTransferring(this, true);
}

void CreateRoleScene::onTutorialLevelToGoResult(engine::Node*, engine::HttpResponse* response)
{
    // The order matters: the answer is read first in every case, and the stage test then decides
    // only whether the battle is started from here.
    if (ClientLogic::readStepMove(response, this) && WebCall::onStage(this))
    {
        onBattleBegin();
    }
}

// Hands over to the session and replaces no scene itself.
void CreateRoleScene::onBattleBegin()
{
    if (ClientLogicPtr session = GameApp::DC())
    {
        session->beginStepBattle();
    }
}

// The class buttons are menu items and the create button is a control, so each kind is resolved by
// its own method. A name or target that is not known here gives null.
engine::SEL_MenuHandler CreateRoleScene::onResolveMenuItemSelector(engine::Object* target,
                                                                   const char* name)
{
    if (target == this && std::strcmp(name, "onSelectClass") == 0)
    {
        return MENU_SEL(CreateRoleScene::onSelectClass);
    }
    return nullptr;
}

engine::SEL_ControlHandler CreateRoleScene::onResolveControlSelector(engine::Object* target,
                                                                     const char* name)
{
    if (target == this && std::strcmp(name, "onCreate") == 0)
    {
        return CONTROL_SEL(CreateRoleScene::onCreate);
    }
    return nullptr;
}

// Called with a node and the member name the layout gives it; a name that no binding takes ends in
// false. A name absent from the layout leaves its pointer null.
bool CreateRoleScene::onAssignMember(engine::Object* target, const char* memberName,
                                     engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "role", engine::Sprite, m_role);
    LAYOUT_BIND_MEMBER(target, memberName, node, "name", engine::Sprite, m_name);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sprPartName", engine::Sprite, m_sprPartName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "classSkillIco", engine::Sprite, m_classSkillIco);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ClassSkillName", engine::Label, m_classSkillName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "selector", engine::Sprite, m_selector);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnCreateRole", engine::ControlButton,
                       m_btnCreateRole);
    char key[16];
    for (int i = 0; i < DESCRIPTIONS; ++i)
    {
        // Layout names count from 1 and the array from 0, so "classDesc1" goes to m_classDesc[0].
        // The class buttons below follow the same pattern.
        std::snprintf(key, sizeof key, "classDesc%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Label, m_classDesc[i]);
    }
    for (int i = 0; i < CLASS_COUNT; ++i)
    {
        std::snprintf(key, sizeof key, "class%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::MenuItemImage, m_classButtons[i]);
    }
    return false;
}

// Relies on the members being bound already: it sizes the description labels, fills them and
// lights the selector. Called too early, the null checks would skip all of that silently.
void CreateRoleScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_bRoleData = false;
    m_bSceneData = false;
    m_selectedClass = kFirstClass;
    m_pNameBox = inputbox::make("UserName", false, true);
    m_pNameBox->setPosition(kNameBoxAt);
    // The box comes autoreleased, so the layer has to take it as a child now to keep it alive;
    // m_pNameBox stays valid only as long as it remains one.
    addChild(m_pNameBox);
    for (engine::Label* desc : m_classDesc)
    {
        if (desc != nullptr)
        {
            // Gives the three descriptions a fixed area for their text. The skill name is not in
            // this array and keeps the size from the layout.
            desc->setDimensions(kDescriptionSize);
        }
    }
    // Also plays the voice of class 1 as the screen loads. The selector is not moved, so its place
    // in the layout has to be that of the first class.
    updateClassInfo();
    setKeypadEnabled(true);
    if (m_selector != nullptr)
    {
        GameAnimationManager::getInstance().LightEffectOnBack(kSelectorGlow, m_selector, kGlowScale,
                                                              kGlowZ);
    }
}
