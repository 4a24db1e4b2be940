/*
 * Runs the tutorial overlay: each step is a series of pages read from the tutorial data, turned by
 * touch. onSetTutorial replaces the overlay shown, saves the step on the server and shows page 1;
 * onTouchBegan calls setTutorialStepNextPage until no row is found, and setTutorialStepPageEnd
 * then hides the parts and closes the overlay. Step, page and current overlay are static, so they
 * outlive a single overlay. Closing at step LEVEL2_STEP starts a chain of two requests, enter map
 * and move, that ends in a battle.
 */
#include "Tutorial.h"

#include "CTexture2DCache.h"
#include "ClientLogic.h"
#include "CombatMath.h"
#include "GameAnimationManager.h"
#include "GameApp.h"
#include "GameRes.h"
#include "PopupPlacement.h"
#include "Role.h"
#include "SceneRecord.h"
#include "Skill.h"
#include "TouchPriority.h"
#include "Transferring.h"
#include "WebCall.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpForm.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrame.h"

#include <boost/make_shared.hpp>
#include <set>
#include <tinyxml.h>

namespace
{
const char* const kPageSound = "soundeff/soundeff_0003.wav";
const int kGlowAnimation = 12001;
const float kGlowScale = 1.0f;
const int kGlowZ = -1;
const float kBobSeconds = 0.3f;
const float kBobDistance = 10.0f;
const float kTurned = 180.0f;
// The hit area: a square this wide, centred this far below the arrow.
const float kHitSize = 200.0f;
const float kHitBelowArrow = 32.0f;

// The walk to level 2: the first map's second level on difficulty 1.
const int kLevel2Difficulty = 1;
const int kLevel2MapId = 10102;
const int kLevel2 = 2;

// Steps whose arrow stands at the control of the hero's class, of a skill's
// cost colour or of a skill button.
const int kClassArrowSteps[] = {4, 12};
const int kFirstSkillManaStep = 9;
const int kSecondSkillManaStep = 17;
const int kFirstSkillButtonStep = 10;
const int kSecondSkillButtonStep = 18;
const int kSkillIdPerClass = 100;
const int kFirstSkill = 1;
const int kSecondSkill = 2;

// Indexed by the hero's m_party minus 1: party 3 stands at (203, 436).
const engine::Point kClassArrow[] = {{203, 564}, {203, 500}, {203, 436}, {203, 375}, {203, 311}};
const int kClassArrowCount = sizeof kClassArrow / sizeof kClassArrow[0];

struct ManaArrow
{
    int key;
    engine::Point at;
};
// In increasing order of the colour key.
const ManaArrow kManaArrows[] = {{0x1, {481, 595}},
                                 {0x100, {258, 226}},
                                 {0x1000, {703, 150}},
                                 {0x1000000, {406, 153}},
                                 {0x10000000, {555, 595}}};

const engine::Point kFirstSkillButton(45, 427);
const float kSkillButtonStep = 81.0f;
const int kSkillButtons = 5;

bool isClassArrowStep(int step)
{
    for (int s : kClassArrowSteps)
    {
        if (s == step)
        {
            return true;
        }
    }
    return false;
}

// The text of the root's first child: the first child element's text, or
// the root's own text when its first child is text.
bool firstChildText(const TiXmlDocument& doc, std::string& text)
{
    // The document must have a root element; the caller makes sure of it by parsing successfully
    // first.
    const TiXmlNode* first = doc.RootElement()->FirstChild();
    if (first == nullptr)
    {
        return false;
    }
    if (const TiXmlElement* element = first->ToElement())
    {
        // A child element without text gives an empty string and still counts as found; only a
        // root without children returns false.
        text = element->GetText() != nullptr ? element->GetText() : "";
        return true;
    }
    text = first->Value();
    return true;
}

// The hero's skill of that id, in whichever slot.
SkillPtr skillById(const Role& role, int id)
{
    for (const auto& entry : role.m_skills)
    {
        // Slots can hold a null skill, so the pointer is tested first.
        if (entry.second && entry.second->id == id)
        {
            return entry.second;
        }
    }
    return SkillPtr();
}

std::string attributeText(const TiXmlElement* row, const char* name)
{
    // A missing attribute must not reach std::string as a null pointer.
    const char* text = row->Attribute(name);
    return text != nullptr ? text : std::string();
}
} // namespace

const char* const Tutorial::LAYOUT = "ccb/Tutorial.ccbi";

int Tutorial::s_step = 0;
int Tutorial::s_page = 0;
Tutorial* Tutorial::s_current = nullptr;

Tutorial::Tutorial()
    : m_arrowx(0)
    , m_arrowy(0)
    , m_upsidedown(0)
    , m_turned(false)
    , m_tutorialPortrait(nullptr)
    , m_tutorialIllustration(nullptr)
    , m_tutorialIllustrationBack(nullptr)
    , m_tutorialDialog(nullptr)
    , m_tutorialDialogMessage(nullptr)
    , m_tutorialArrow(nullptr)
{
}

Tutorial::~Tutorial()
{
    forget();
    layoutbound::unbind(m_tutorialPortrait);
    layoutbound::unbind(m_tutorialIllustration);
    layoutbound::unbind(m_tutorialIllustrationBack);
    layoutbound::unbind(m_tutorialDialog);
    layoutbound::unbind(m_tutorialDialogMessage);
    layoutbound::unbind(m_tutorialArrow);
}

Tutorial* Tutorial::create()
{
    return layoutbound::create<Tutorial>();
}

Tutorial* Tutorial::Load()
{
    return layoutbound::load<Tutorial>(LAYOUT);
}

void Tutorial::forget()
{
    // An overlay that leaves late must not clear the pointer to its successor.
    if (s_current == this)
    {
        s_current = nullptr;
    }
}

int Tutorial::getTutorialStep()
{
    return s_step;
}

int Tutorial::setTutorialStep(int step)
{
    // The step only rises here: with s_step at 5, a call with 3 changes nothing and returns 5.
    // setTutorial, in contrast, sets any value.
    if (step > s_step)
    {
        s_step = step;
    }
    return s_step;
}

void Tutorial::retTutorialStep()
{
    s_step = 0;
}

Tutorial* Tutorial::current()
{
    return s_current;
}

int Tutorial::getPage()
{
    return s_page;
}

void Tutorial::onSetTutorial(engine::Node* node, int step)
{
    ClientLogicPtr session = GameApp::DC();
    // The tutorial runs in local mode only; otherwise the step is neither changed nor saved.
    if (!session || !session->m_localMode)
    {
        return;
    }
    if (s_current != nullptr)
    {
        // Must come before setTutorial below: s_step still holds the old step, and
        // onTutorialClosed uses it to decide whether the walk to level 2 starts.
        s_current->setTutorialStepPageEnd();
    }
    Tutorial* overlay = Load();
    // A failed load leaves s_step as it was, since the step is stored further down.
    if (overlay == nullptr)
    {
        return;
    }
    s_current = overlay;
    // An overlay taken off with its screen never ended its step's pages.
    s_page = 0;
    overlay->setTutorial(step);
    // A step without pages ends here with nothing shown; the empty overlay
    // still goes up and closes at the first touch.
    overlay->setTutorialStepNextPage();
    popupplacement::centre(overlay);
    popupplacement::attach(overlay, node, true);
}

void Tutorial::advance(engine::Node* node, int from, int to)
{
    // The step acts as a guard against repeats: after advance(node, 3, 4) has moved to 4, a second
    // identical call finds 4 instead of 3 and does nothing.
    if (node != nullptr && getTutorialStep() == from)
    {
        onSetTutorial(node, to);
    }
}

void Tutorial::setTutorial(int step)
{
    // Stored before saving, because onTutorialSaveStep sends s_step.
    s_step = step;
    onTutorialSaveStep();
}

void Tutorial::import(TiXmlElement* row)
{
    if (row == nullptr)
    {
        return;
    }
    m_portrait = attributeText(row, "portrait");
    m_illustration = attributeText(row, "illustration");
    m_dialog = attributeText(row, "dialog");
    // TinyXML leaves the target untouched when a number attribute is missing, so the previous
    // page's value stays. The missing texts above become empty instead.
    row->QueryIntAttribute("arrowx", &m_arrowx);
    row->QueryIntAttribute("arrowy", &m_arrowy);
    row->QueryIntAttribute("upsidedown", &m_upsidedown);
}

void Tutorial::setTutorialStepNextPage()
{
    // Pages count from 1: s_page is 0 before the first page and after the last.
    ++s_page;
    TiXmlElement* row = GameRes::resFindTutorialData(s_step, s_page);
    if (row == nullptr)
    {
        // No row for this page means that the step is over. This also covers a step without pages,
        // which ends at its first call.
        setTutorialStepPageEnd();
        return;
    }
    engine::AudioEngine::getInstance().playEffect(kPageSound);
    import(row);
    FileUtils& files = FileUtils::getInstance();
    if (m_tutorialPortrait != nullptr)
    {
        if (m_portrait.empty())
        {
            m_tutorialPortrait->setVisible(false);
        }
        else
        {
            m_tutorialPortrait->setTexture(findTexture2D(files.fullPathForFilename(m_portrait)));
            m_tutorialPortrait->setVisible(true);
        }
    }
    // Picture and backing are shown and hidden as a pair, so both must be bound.
    if (m_tutorialIllustration != nullptr && m_tutorialIllustrationBack != nullptr)
    {
        const bool shown = !m_illustration.empty();
        m_tutorialIllustration->setVisible(shown);
        m_tutorialIllustrationBack->setVisible(shown);
        if (shown)
        {
            // An unknown frame name keeps the picture shown before.
            if (engine::SpriteFrame* frame = findFrame(m_illustration))
            {
                m_tutorialIllustration->setDisplayFrame(frame);
            }
            GameAnimationManager::getInstance().LightEffectOnBack(
                kGlowAnimation, m_tutorialIllustration, kGlowScale, kGlowZ);
        }
    }
    if (m_tutorialDialog != nullptr && m_tutorialDialogMessage != nullptr)
    {
        const bool shown = !m_dialog.empty();
        m_tutorialDialog->setVisible(shown);
        m_tutorialDialogMessage->setVisible(shown);
        if (shown)
        {
            m_tutorialDialogMessage->setString(m_dialog);
        }
    }
    if (m_tutorialArrow == nullptr)
    {
        return;
    }
    // Both coordinates at 0 mean a page without an arrow. This is tested before placeArrow, so
    // rows of steps whose spot is calculated need a non-zero coordinate too, although its value is
    // not used there.
    if (m_arrowx == 0 && m_arrowy == 0)
    {
        m_tutorialArrow->setVisible(false);
        return;
    }
    // The bob repeats forever; left running, it would add to the new one started below.
    m_tutorialArrow->stopAllActions();
    // A bob cut short must not shift the arrow: start from the placed point.
    m_tutorialArrow->setPosition(m_arrowAt);
    placeArrow();
    // The resting point, taken before the bob starts. hitArea and the next page rely on it, since
    // the arrow's own position keeps moving.
    m_arrowAt = m_tutorialArrow->getPosition();
    float distance = kBobDistance;
    if (m_upsidedown != 0)
    {
        m_turned = true;
        // An upside-down arrow bobs down first, by 10, and then returns.
        distance = -kBobDistance;
    }
    // m_turned is not reset here, so once a page has turned the arrow it stays turned on the
    // overlay's later pages.
    if (m_turned)
    {
        m_tutorialArrow->setRotation(kTurned);
    }
    engine::MoveBy* move = engine::MoveBy::create(kBobSeconds, engine::Point(0, distance));
    // The move and its reverse cancel out, so each cycle of 0.6 seconds ends at the resting point.
    m_tutorialArrow->runAction(
        engine::RepeatForever::create(engine::Sequence::create(move, move->reverse(), nullptr)));
    m_tutorialArrow->setVisible(true);
}

void Tutorial::placeArrow()
{
    ClientLogicPtr session = GameApp::DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    // Without a hero the party is 0, which matches no class arrow.
    const int party = role ? role->m_party : 0;
    if (isClassArrowStep(s_step))
    {
        // A party outside 1 to 5 leaves the arrow where it was.
        if (party >= 1 && party <= kClassArrowCount)
        {
            m_tutorialArrow->setPosition(kClassArrow[party - 1]);
        }
        return;
    }
    if (s_step == kFirstSkillManaStep || s_step == kSecondSkillManaStep)
    {
        // The id is party times 100 plus 1 or 2: party 3 looks for skill 301 at step 9 and 302 at
        // step 17. The sum is made in long long so that a large party cannot overflow int before
        // saturate gets it.
        const int skillId =
            CombatMath::saturate(static_cast<long long>(party) * kSkillIdPerClass +
                                 (s_step == kFirstSkillManaStep ? kFirstSkill : kSecondSkill));
        const SkillPtr skill = role ? skillById(*role, skillId) : SkillPtr();
        if (!skill)
        {
            return;
        }
        for (const ManaArrow& colour : kManaArrows)
        {
            // There is no break, so with several colours the one with the highest key wins: costs
            // in 0x1 and 0x1000 put the arrow at (703, 150). The presence of the key counts, not
            // the amount.
            if (skill->m_costs.count(colour.key) > 0)
            {
                m_tutorialArrow->setPosition(colour.at);
            }
        }
        return;
    }
    if (s_step == kFirstSkillButtonStep || s_step == kSecondSkillButtonStep)
    {
        const int skillId =
            CombatMath::saturate(static_cast<long long>(party) * kSkillIdPerClass +
                                 (s_step == kFirstSkillButtonStep ? kFirstSkill : kSecondSkill));
        if (!role)
        {
            return;
        }
        // The set sorts the ids and drops duplicates, which gives each skill its button number
        // from the top.
        std::set<int> ids;
        for (const auto& entry : role->m_skills)
        {
            if (entry.second)
            {
                ids.insert(entry.second->id);
            }
        }
        int count = 0;
        for (int id : ids)
        {
            ++count;
            // With skills 301 and 302, skill 302 is number 2 and the arrow stands at (45, 346).
            // The fifth button is at y 103; a skill beyond it leaves the arrow unmoved.
            if (id == skillId && count <= kSkillButtons)
            {
                m_tutorialArrow->setPosition(engine::Point(
                    kFirstSkillButton.x, kFirstSkillButton.y - kSkillButtonStep * (count - 1)));
            }
        }
        return;
    }
    // Other steps take the position straight from the row.
    m_tutorialArrow->setPosition(engine::Point(m_arrowx, m_arrowy));
}

engine::Rect Tutorial::hitArea() const
{
    const engine::Size size = getContentSize();
    // Without an arrow the whole overlay turns the page. The rectangle is centred on 0 because
    // touches are compared in coordinates relative to the anchor point.
    if (m_arrowx == 0 && m_arrowy == 0)
    {
        return engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
    }
    // Where the arrow was placed: its bobbing does not move the area.
    const engine::Point at = m_arrowAt;
    // An arrow resting at the origin gives an empty area, which onTouchBegan rejects by its width.
    if (at.x == 0 && at.y == 0)
    {
        return engine::Rect();
    }
    // Half the overlay's size is subtracted to move from corner to centre coordinates. On an
    // overlay of 960 by 640, an arrow at (203, 564) gives x from -377 to -177 and y from 112 to
    // 312.
    return engine::Rect(at.x - size.width / 2 - kHitSize / 2,
                        at.y - size.height / 2 - kHitBelowArrow - kHitSize / 2, kHitSize, kHitSize);
}

void Tutorial::setTutorialStepPageEnd()
{
    engine::Node* nodes[] = {m_tutorialPortrait,         m_tutorialIllustration,
                             m_tutorialIllustrationBack, m_tutorialDialog,
                             m_tutorialDialogMessage,    m_tutorialArrow};
    for (engine::Node* node : nodes)
    {
        if (node != nullptr)
        {
            node->setVisible(false);
        }
    }
    s_page = 0;
    onTutorialClosed();
}

void Tutorial::onTutorialClosed()
{
    // The step-8 walk's requests hold this overlay after it has left.
    retain();
    // While onSetTutorial prepares the first page, the overlay has no parent yet. It then stays
    // the current one and is not closed.
    if (getParent() != nullptr)
    {
        forget();
        popupplacement::close(this);
    }
    if (s_step == LEVEL2_STEP)
    {
        onTutorialToLevel2();
    }
    // Balances the retain above, but only when the pool drains, so that callers such as
    // onTouchBegan can still finish on this object.
    autorelease();
}

void Tutorial::onTutorialSaveStep()
{
    ClientLogicPtr session = GameApp::DC();
    engine::HttpForm form;
    // Without a session the uid is sent empty.
    form.add("uid", session ? session->m_uid : std::string()).add("iStep", std::to_string(s_step));
    WebCall::post(WebCall::gameUrl("saveTutorial"), form, this,
                  HTTPRESPONSE_SEL(Tutorial::onTutorialSaveStepResult));
}

void Tutorial::onTutorialSaveStepResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    // The parsed answer is not used further; the local step stands whatever the server replied.
    WebCall::parseAnswer(response, doc);
}

void Tutorial::showWait()
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    // The wait covers the scene's first child. Without a running scene, or with an empty one, no
    // wait is shown.
    if (scene != nullptr && !scene->getChildren().empty())
    {
        Transferring::onTransferring(scene->getChildren().front(), true);
    }
}

void Tutorial::onTutorialToLevel2()
{
    ClientLogicPtr session = GameApp::DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string())
        .add("diff", std::to_string(kLevel2Difficulty))
        .add("mapid", std::to_string(kLevel2MapId));
    WebCall::post(WebCall::gameUrl("userEnterMap"), form, this,
                  HTTPRESPONSE_SEL(Tutorial::onTutorialToLevel2Result));
    showWait();
}

void Tutorial::onTutorialToLevel2Result(engine::Node*, engine::HttpResponse* response)
{
    // Only an answer that arrived gets as far as closing the wait below.
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed();
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    std::string text;
    if (!firstChildText(doc, text))
    {
        // This return and the ones around it break off the walk before the session has been
        // changed.
        return;
    }
    const int totalStep = WebCall::readNumber(text);
    ClientLogicPtr session = GameApp::DC();
    // The answer's number is the map's total of steps; 0 or less cannot be walked.
    if (totalStep <= 0 || !session)
    {
        return;
    }
    // Total and level are stored before the move request goes out, so they are in place when its
    // answer starts the battle.
    session->m_sceneRecord.totalStep = totalStep;
    session->m_levelId = kLevel2;
    onTutorialLevel2ToGo();
}

void Tutorial::onTutorialLevel2ToGo()
{
    ClientLogicPtr session = GameApp::DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::gameUrl("userMove"), form, this,
                  HTTPRESPONSE_SEL(Tutorial::onTutorialLevel2ToGoResult));
    showWait();
}

void Tutorial::onTutorialLevel2ToGoResult(engine::Node*, engine::HttpResponse* response)
{
    // Its wait is on the screen now up, whichever it is.
    if (ClientLogic::readStepMove(response, engine::Director::getInstance().getRunningScene()))
    {
        onBattleBegin();
    }
}

void Tutorial::onBattleBegin()
{
    if (ClientLogicPtr session = GameApp::DC())
    {
        session->beginStepBattle();
    }
}

void Tutorial::onEnter()
{
    engine::Layer::onEnter();
    // The overlay is registered as swallowing, but a touch is kept from others only when
    // onTouchBegan claims it.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kOverlay, true,
                                                               engine::TouchCover::COVERS);
}

void Tutorial::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    forget();
    engine::Layer::onExit();
}

bool Tutorial::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    // Read before the page turns, because the next page may hide the arrow or close the overlay.
    const bool arrowShown = m_tutorialArrow != nullptr && m_tutorialArrow->isVisible();
    const engine::Rect area = hitArea();
    if (area.size.width > 0 && area.containsPoint(convertTouchToNodeSpaceAR(touch)))
    {
        setTutorialStepNextPage();
    }
    // With an arrow the touch is passed on, so that the control it points at can react to the same
    // touch. Without one the overlay keeps the touch from the screen below.
    return !arrowShown;
}

engine::SEL_MenuHandler Tutorial::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler Tutorial::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool Tutorial::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "tutorialPortrait", engine::Sprite,
                       m_tutorialPortrait);
    LAYOUT_BIND_MEMBER(target, memberName, node, "tutorialIllustration", engine::Sprite,
                       m_tutorialIllustration);
    LAYOUT_BIND_MEMBER(target, memberName, node, "tutorialIllustrationBack", engine::Sprite,
                       m_tutorialIllustrationBack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "tutorialDialog", engine::Sprite,
                       m_tutorialDialog);
    LAYOUT_BIND_MEMBER(target, memberName, node, "tutorialDialogMessage", engine::Label,
                       m_tutorialDialogMessage);
    LAYOUT_BIND_MEMBER(target, memberName, node, "tutorialArrow", engine::Sprite, m_tutorialArrow);
    return false;
}

void Tutorial::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    setZOrder(Z_ORDER);
    if (m_tutorialArrow != nullptr)
    {
        // Gives setTutorialStepNextPage a valid resting point for the first page, and placeArrow a
        // spot to fall back on when it finds no target.
        m_arrowAt = m_tutorialArrow->getPosition();
    }
}
