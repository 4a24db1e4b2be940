/*
 * Draws one battle card, which stands for a creature, a role or an empty slot, and plays its
 * attack, damage, spell and death effects. Loading the layout binds the parts and puts stroke
 * labels in place of the plain ones; initCreature then fills the card, and clearCreature turns it
 * back into a slot. An attack queues a hit on the target card and starts timed actions, whose
 * callbacks make the target take that hit before the battle scene hears that the attack is over.
 * The queue belongs to the card being hit, not to the attacker.
 */
#include "CreatureCard.h"

#include "BattleScene.h"
#include "BattleScene/BuffView.h"
#include "BattleScene/CardBodyUI.h"
#include "BoardRandom.h"
#include "CardMenu/CardInfo.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/HpBar.h"
#include "CommonUI/StrokeLabel.h"
#include "CommonUI/WholePicture.h"
#include "Creature.h"
#include "GameRes.h"
#include "Skill.h"
#include "SkillEffect.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/TimelineManager.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"

#include <cstdio>

const char* const CreatureCard::LAYOUT = "ccb/Card.ccbi";

namespace
{
// "微软雅黑" in the GBK code page, as the shipped fonts are named.
const char* const kLabelFont = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";
const float kLabelFontSize = 18;
const float kNameFontSize = 24;
const float kOutline = 1;
const engine::Color3B kOutlineColour(0, 0, 0);
const engine::Color3B kFillColour(255, 255, 255);
const engine::Color3B kDamageColour(185, 62, 62);
const engine::Color3B kHealColour(50, 255, 50);

const char* const kLockPicture = "ui/commonui/locked.png";
const char* const kSlotPicName = "battle/sommon";
const char* const kSlotPicture = "battle/sommon.png";
const char* const kDamageFont = "font/BMfontA.fnt";
const char* const kSommonTimeline = "sommon";
const char* const kDieTimeline = "die";
const char* const kDefaultHitSounds[] = {
    "soundeff/soundeff_0014_1.wav", "soundeff/soundeff_0014_2.wav", "soundeff/soundeff_0014_3.wav"};
// Must equal the number of entries above, because the random draw is reduced by it to an index.
const int kDefaultHitSoundCount = 3;

const int kAttackSkill = 1;
const int kAttackEffect = 2;
const int kPlainHitAnimation = 12061;
// How far before the target a projectile stops.
const float kAimGap = 40;
const float kFlyTime = 0.6f;
const float kSwingTime = 0.4f;
const float kDeathTime = 1.2f;

const int kLockZ = 1;
const int kEffectZ = 1;
const int kDamageZ = 3;
const float kDamageY = 20;
const float kNameRise = 30;

const int kFirstClass = 1;
const int kLastClass = 5;
const int kFirstStar = 1;
const int kLastStar = 5;

struct ClassPictures
{
    const char* race;
    const char* raceUp;
    const char* lvBar;
    const char* nameBar;
    const char* kapaiDI;
    const char* magicCast;
};

// Indexed by class minus kFirstClass, so the rows must stay in class order: class 3 takes row 2,
// the one that starts with pai_lan.png.
const ClassPictures kClassPictures[] = {
    {"pai_huang.png", "taiyang.png", "LV_huang.png", "gongji_huang.png", "huangdi.png",
     "effect/eff_w0.png"},
    {"pai_hong.png", "huo.png", "LV_hong.png", "gongji_hong.png", "hongdi.png",
     "effect/eff_r0.png"},
    {"pai_lan.png", "shuidi.png", "LV_lan.png", "gongji_lan.png", "landi.png", "effect/eff_b0.png"},
    {"pai_lv.png", "shuye.png", "LV_lv.png", "gongji_lv.png", "lvdi.png", "effect/eff_g00.png"},
    {"pai_zi.png", "kulou.png", "LV_zi.png", "gongji_zi.png", "zidi.png", "effect/eff_bk0.png"}};

// Indexed by star minus kFirstStar: star 5 takes index 4, chengka.png.
const char* const kStarFrames[] = {"baika.png", "lvka.png", "lanka.png", "zika.png", "chengka.png"};

std::string fullPath(const std::string& name)
{
    return FileUtils::getInstance().fullPathForFilename(name);
}

// A sprite the layout did not bind is null and is passed over, so callers need no checks of their
// own.
void showFrame(engine::Sprite* sprite, const std::string& name)
{
    if (sprite != nullptr)
    {
        sprite->setDisplayFrame(findFrame(name));
    }
}

void playSound(const std::string& file)
{
    engine::AudioEngine::getInstance().playEffect(fullPath(file));
}

std::string number(long long value)
{
    // The longest value, the 64-bit minimum, takes 20 characters and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// May return null when the label cannot be created; callers have to check before placing it.
StrokeLabel* makeStroke(const std::string& text, float size)
{
    StrokeLabel* label =
        StrokeLabel::create(text.c_str(), kLabelFont, size, kOutline, kOutlineColour,
                            engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    if (label != nullptr)
    {
        label->setColor(kFillColour);
    }
    return label;
}
} // namespace

CreatureCard::CreatureCard()
    : m_kapaiDI(nullptr)
    , m_kuang(nullptr)
    , m_pai(nullptr)
    , m_role(nullptr)
    , m_labHp(nullptr)
    , m_labAttack(nullptr)
    , m_hpBar(nullptr)
    , m_labLv(nullptr)
    , m_labName(nullptr)
    , m_race(nullptr)
    , m_raceUp(nullptr)
    , m_lvBar(nullptr)
    , m_nameBar(nullptr)
    , m_magicCast(nullptr)
    , m_colorBoard(nullptr)
    , m_buffViews()
    , m_battleScene(nullptr)
    , m_slot(-1)
    , m_flip(false)
    , m_animationManager(nullptr)
    , m_hpStroke(nullptr)
    , m_attackStroke(nullptr)
    , m_levelStroke(nullptr)
    , m_nameStroke(nullptr)
    , m_lockSprite(nullptr)
{
    // The card's layout holds buff icons.
    engine::NodeLoader* loader = BuffViewLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("BuffView", loader);
    // Gives up this constructor's own reference once the library has been handed the loader.
    loader->release();
}

// Lets go of the parts bound from the layout and of the animation manager. The stroke labels and
// the lock sprite are left out on purpose of ownership: the card took no reference to them beyond
// adding them as children.
CreatureCard::~CreatureCard()
{
    layoutbound::unbind(m_kapaiDI);
    layoutbound::unbind(m_kuang);
    layoutbound::unbind(m_pai);
    layoutbound::unbind(m_role);
    layoutbound::unbind(m_labHp);
    layoutbound::unbind(m_labAttack);
    layoutbound::unbind(m_hpBar);
    layoutbound::unbind(m_labLv);
    layoutbound::unbind(m_labName);
    layoutbound::unbind(m_race);
    layoutbound::unbind(m_raceUp);
    layoutbound::unbind(m_lvBar);
    layoutbound::unbind(m_nameBar);
    layoutbound::unbind(m_magicCast);
    layoutbound::unbind(m_colorBoard);
    for (BuffView*& view : m_buffViews)
    {
        layoutbound::unbind(view);
    }
    layoutbound::unbind(m_animationManager);
}

// Gives a bare card whose parts are all null until a layout binds them, which is why the methods
// below test each part before use.
CreatureCard* CreatureCard::create()
{
    return layoutbound::create<CreatureCard>();
}

CreatureCard* CreatureCard::Load()
{
    return layoutbound::load<CreatureCard>(LAYOUT);
}

// Answers null for every name: the card itself handles none of its layout's menu items, and the
// same goes for controls below.
engine::SEL_MenuHandler CreatureCard::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CreatureCard::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool CreatureCard::onAssignMember(engine::Object* target, const char* memberName,
                                  engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "kapaiDI", engine::Sprite, m_kapaiDI);
    LAYOUT_BIND_MEMBER(target, memberName, node, "kuang", engine::Sprite, m_kuang);
    LAYOUT_BIND_MEMBER(target, memberName, node, "pai", engine::Sprite, m_pai);
    LAYOUT_BIND_MEMBER(target, memberName, node, "role", CardBodyUI, m_role);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labHp", engine::Label, m_labHp);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labAttack", engine::Label, m_labAttack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "hpBar", HpBar, m_hpBar);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labLv", engine::Label, m_labLv);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labName", engine::Label, m_labName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "race", engine::Sprite, m_race);
    LAYOUT_BIND_MEMBER(target, memberName, node, "race_up", engine::Sprite, m_raceUp);
    LAYOUT_BIND_MEMBER(target, memberName, node, "LvBar", engine::Sprite, m_lvBar);
    LAYOUT_BIND_MEMBER(target, memberName, node, "nameBar", engine::Sprite, m_nameBar);
    LAYOUT_BIND_MEMBER(target, memberName, node, "magicCast", engine::Sprite, m_magicCast);
    LAYOUT_BIND_MEMBER(target, memberName, node, "colorBoard", engine::LayerColor, m_colorBoard);
    // The layout counts its buff icons from 1 and the array from 0, so "eff1" is bound to
    // m_buffViews[0].
    for (int i = 0; i < BUFF_VIEWS; ++i)
    {
        char name[8];
        std::snprintf(name, sizeof name, "eff%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, name, BuffView, m_buffViews[i]);
    }
    return false;
}

// Uses each plain label of the layout only as a position mark: a stroke label is put at its place
// and the plain one is hidden. The strokes start empty and get their text from updateCreatureInfo.
void CreatureCard::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    struct Placeholder
    {
        engine::Label* label;
        StrokeLabel** stroke;
    };
    for (const Placeholder& p :
         {Placeholder{m_labHp, &m_hpStroke}, Placeholder{m_labAttack, &m_attackStroke},
          Placeholder{m_labLv, &m_levelStroke}, Placeholder{m_labName, &m_nameStroke}})
    {
        // Without the label or m_pai the stroke pointer stays null, and updateCreatureInfo skips
        // that text.
        if (p.label == nullptr || m_pai == nullptr)
        {
            continue;
        }
        StrokeLabel* stroke = makeStroke("", kLabelFontSize);
        if (stroke == nullptr)
        {
            continue;
        }
        // The position is copied without conversion, so it is right only while the plain label's
        // parent shares m_pai's coordinates.
        stroke->setPosition(p.label->getPosition());
        // As children of m_pai the strokes disappear with it when clearCreature hides it.
        m_pai->addChild(stroke);
        p.label->setVisible(false);
        *p.stroke = stroke;
    }
}

// Keeps a reference to the manager for as long as the card uses it. Null is accepted and leaves
// the card without timelines; setting the same manager again changes no reference count.
void CreatureCard::setAnimationManager(engine::TimelineManager* manager)
{
    if (manager == m_animationManager)
    {
        return;
    }
    if (manager != nullptr)
    {
        manager->retain();
    }
    layoutbound::unbind(m_animationManager);
    m_animationManager = manager;
}

// Null means either an index out of range or an icon the layout did not bind.
BuffView* CreatureCard::getBuffView(int index) const
{
    return index >= 0 && index < BUFF_VIEWS ? m_buffViews[index] : nullptr;
}

// The middle in the card's own coordinates, so it suits children of the card and not its siblings.
engine::Point CreatureCard::centre() const
{
    const engine::Size& size = getContentSize();
    return engine::Point(size.width / 2, size.height / 2);
}

// Puts a creature or role on the card. m_creature has to be set before the update calls at the
// end, since updateCreatureInfo and refreshBuff read it and return at once without it. A null
// creature leaves the card as it was.
void CreatureCard::initCreature(const CreaturePtr& creature, BattleScene* scene, bool flip)
{
    if (!creature)
    {
        engine::logWarning("CreatureCard: initCreature without a creature");
        return;
    }
    m_battleScene = scene;
    m_type = creature->isRole() ? SELECTION_ROLE : SELECTION_CREATURE;
    m_creature = creature;
    m_team = creature->m_side;
    // Replaces the slot number as the card's id. m_slot keeps the number, so clearCreature can put
    // it back.
    m_id = creature->m_oid;
    m_flip = flip;

    if (m_pai != nullptr)
    {
        m_pai->setVisible(true);
    }
    // Hides the card node's own picture while m_pai carries the creature's look; clearCreature
    // gives that node the slot picture and full opacity again.
    setOpacity(0);

    // A card shown again keeps one overlay.
    if (m_lockSprite != nullptr)
    {
        removeChild(m_lockSprite, true);
    }
    m_lockSprite = engine::Sprite::createWithSpriteFrame(findFrame(fullPath(kLockPicture)));
    // An empty sprite stands in when there is no picture, so addChild gets a node and the
    // selection code has one to work with.
    if (m_lockSprite == nullptr)
    {
        m_lockSprite = engine::Sprite::create();
    }
    addChild(m_lockSprite);
    m_lockSprite->setVisible(false);

    if (m_role != nullptr)
    {
        m_role->updatyBody(creature->m_pic, flip);
    }
    updateCreatureInfo();
    updateClass(creature->m_type);
    refreshBuff();
    SetKuang(creature->m_star);
}

// Makes the card an empty slot again: the creature is dropped, its face hidden and the slot
// picture shown. The id goes back to m_slot, which is -1 until bindSelection has been called. The
// team and the battle scene stay as they were.
void CreatureCard::clearCreature()
{
    m_type = SELECTION_SLOT;
    m_creature.reset();
    if (m_pai != nullptr)
    {
        m_pai->setVisible(false);
    }
    m_id = m_slot;
    m_picName = kSlotPicName;
    if (m_lockSprite != nullptr)
    {
        removeChild(m_lockSprite, true);
        m_lockSprite = nullptr;
    }
    setDisplayFrame(findFrame(fullPath(kSlotPicture)));
    setOpacity(255);
}

// Belongs before initCreature: it sets m_id to the slot, which on a card already showing a
// creature would overwrite the creature's id.
void CreatureCard::bindSelection(int team, int slot)
{
    m_team = team;
    m_slot = slot;
    m_id = slot;
}

// Reads the creature afresh on each call, so the card shows the values of that moment and nothing
// is cached here. With 45 of 60 hit points the bar is set to 75 percent.
void CreatureCard::updateCreatureInfo()
{
    if (!m_creature)
    {
        return;
    }
    const int hp = m_creature->getHp();
    const int maxHp = m_creature->getMaxHp();
    if (m_hpStroke != nullptr)
    {
        m_hpStroke->setString(number(hp));
    }
    if (m_hpBar != nullptr)
    {
        // No maximum: an empty bar rather than a division by zero.
        m_hpBar->setPercent(maxHp > 0 ? hp * 100.0f / maxHp : 0.0f);
    }
    if (m_attackStroke != nullptr)
    {
        m_attackStroke->setString(number(m_creature->getDamage(0, 1.0f)));
    }
    if (m_levelStroke != nullptr)
    {
        m_levelStroke->setString(number(m_creature->m_level));
    }
    if (m_nameStroke != nullptr)
    {
        m_nameStroke->setString(m_creature->m_name);
    }
}

// Changes the class-dependent pictures together. A class outside 1 to 5 leaves the previous ones
// in place, and the check also keeps the table index in range.
void CreatureCard::updateClass(int creatureClass)
{
    if (creatureClass < kFirstClass || creatureClass > kLastClass)
    {
        return;
    }
    const ClassPictures& pictures = kClassPictures[creatureClass - kFirstClass];
    showFrame(m_race, pictures.race);
    showFrame(m_raceUp, pictures.raceUp);
    showFrame(m_lvBar, pictures.lvBar);
    showFrame(m_nameBar, pictures.nameBar);
    showFrame(m_kapaiDI, pictures.kapaiDI);
    // This one is a texture of its own rather than a sprite frame, so the shown rectangle must be
    // reset to the new picture's size as well.
    showWholePicture(m_magicCast, findTexture2D(fullPath(pictures.magicCast)));
}

// A star outside 1 to 5 keeps the frame shown before.
void CreatureCard::SetKuang(int star)
{
    if (star < kFirstStar || star > kLastStar)
    {
        return;
    }
    showFrame(m_kuang, kStarFrames[star - kFirstStar]);
}

// Packs the creature's buffs into the icons from the front. If the second of three effects has
// isBuff 0, the first and third take icons 0 and 1 and the icons after them are hidden.
void CreatureCard::refreshBuff()
{
    if (!m_creature)
    {
        return;
    }
    int used = 0;
    for (const auto& entry : m_creature->m_effects)
    {
        // Buffs beyond the number of icons are not shown; which ones those are depends on the
        // order of m_effects.
        if (used >= BUFF_VIEWS)
        {
            break;
        }
        const SkillEffectPtr& effect = entry.second;
        if (!effect || effect->isBuff == 0)
        {
            continue;
        }
        if (m_buffViews[used] != nullptr)
        {
            m_buffViews[used]->setVisible(true);
            m_buffViews[used]->UpdateEffect(effect);
        }
        // Counts the place even when its icon is missing, so a buff that falls on an unbound icon
        // is not moved to the next one.
        ++used;
    }
    for (int i = used; i < BUFF_VIEWS; ++i)
    {
        if (m_buffViews[i] != nullptr)
        {
            m_buffViews[i]->setVisible(false);
        }
    }
}

// Without an animation manager the card simply appears, with no timeline.
void CreatureCard::onSommon()
{
    if (m_animationManager != nullptr)
    {
        m_animationManager->runTimeline(kSommonTimeline);
    }
}

// Marks the card as selectable. A slot leaves this to the base class, while a creature or role
// shows the lock sprite pulsing and turning over its middle.
void CreatureCard::activeSelect()
{
    if (m_type == SELECTION_SLOT)
    {
        ActiveSelection::activeSelect();
        return;
    }
    if (m_lockSprite == nullptr)
    {
        return;
    }
    m_lockSprite->setVisible(true);
    m_lockSprite->setZOrder(kLockZ);
    m_lockSprite->setPosition(centre());
    // Asked again while pulsing: one pulse, not two.
    m_lockSprite->stopAllActions();
    // The pulse lasts 0.15 + 0.15 + 0.7 = 1.0 s, the same as the 90 degree turn beside it, so both
    // start together in each round. ScaleTo aims at fixed scales, so a pulse that was cut off
    // halfway still comes back to 1.0.
    engine::FiniteTimeAction* pulse = engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.2f),
                                                               engine::ScaleTo::create(0.15f, 1.0f),
                                                               engine::DelayTime::create(0.7f));
    m_lockSprite->runAction(engine::RepeatForever::create(
        engine::Spawn::create(pulse, engine::RotateBy::create(1.0f, 90))));
}

// Undoes activeSelect by the same split: the base class for a slot, the lock sprite otherwise. The
// sprite is kept for the next selection, and only hidden and stopped.
void CreatureCard::disactiveSelect()
{
    if (m_type == SELECTION_SLOT)
    {
        ActiveSelection::disactiveSelect();
        return;
    }
    if (m_lockSprite != nullptr)
    {
        m_lockSprite->setVisible(false);
        m_lockSprite->stopAllActions();
    }
}

void CreatureCard::activeLock()
{
}

void CreatureCard::disactiveLock()
{
}

// Opens the card information for creatures only; a role, an empty slot or a card without a scene
// ignores the request.
void CreatureCard::onView()
{
    if (m_battleScene == nullptr || !m_creature || m_creature->isRole())
    {
        return;
    }
    CardInfo::_onShow(m_battleScene, m_battleScene->m_pCardInfo, this, nullptr, "");
}

bool CreatureCard::onToucheBegin()
{
    return false;
}

// Plays this card's attack on target in one of three ways, chosen by the event's kind. The usual
// path starts a sequence that calls the target's beAttackCallBack first and the scene's endAttack
// after it, so the hit is shown before the battle moves on. With a scene but no usable target,
// event or parent, endAttack is called at once so that the scene still gets its answer.
void CreatureCard::attack(CreatureCard* target, const EV_AttackPtr& event)
{
    if (m_battleScene == nullptr)
    {
        engine::logInfo("CardAttack no m_battleScene");
        return;
    }
    if (target == nullptr || !target->m_creature || !event)
    {
        engine::logInfo("CardAttack no m_creature");
        m_battleScene->endAttack(nullptr, event.get());
        return;
    }
    engine::Node* parent = getParent();
    if (parent == nullptr)
    {
        engine::logInfo("CardAttack no parent");
        m_battleScene->endAttack(nullptr, event.get());
        return;
    }
    // Gives the side of the target on which a projectile stops: to its right for side 1, to its
    // left for any other.
    const float dir = target->m_creature->m_side == 1 ? -1.0f : 1.0f;

    // The container moves and runs the sequence while the effect sprite inside it plays the
    // animation, so taking off the container ends both.
    engine::Sprite* container = engine::Sprite::create();
    parent->addChild(container, kEffectZ);
    container->setPosition(getPosition());
    engine::Sprite* effect = engine::Sprite::create();
    container->addChild(effect);
    int hitAnimation = 0;
    std::string hitSound;

    if (event->kind == kAttackSkill)
    {
        engine::Point aim = target->getPosition();
        // For a target at x 300 with width 100 and scale 1 the distance is 50 + 40 = 90: the aim
        // is 390 for side 1 and 210 otherwise.
        aim.x -= dir * (target->getScale() * target->getContentSize().width / 2 + kAimGap);
        // The container moves in the attacker's parent, and the target may sit under another node,
        // so the aim goes through world coordinates.
        if (target->getParent() != nullptr)
        {
            aim = parent->convertToNodeSpace(target->getParent()->convertToWorldSpace(aim));
        }
        // The attacker may have lost its creature by now; that is treated like a skill that was
        // not found.
        SkillPtr skill = m_creature ? m_creature->findSkill(event->sourceId, true) : SkillPtr();
        if (!skill)
        {
            // Nothing flies; the empty container goes at once.
            parent->removeChild(container, true);
            m_battleScene->endAttack(nullptr, event.get());
        }
        else
        {
            // Stands in for the flight when the skill has no fire animation, so the sequence is
            // complete and the hit lands without a delay.
            engine::FiniteTimeAction* move = engine::DelayTime::create(0);
            if (skill->fireAnimation > 0)
            {
                effect->runAction(
                    engine::RepeatForever::create(GameAnimationManager::getInstance().getAnimation(
                        skill->fireAnimation, m_animationManager, effect, nullptr)));
                if (m_flip)
                {
                    effect->setFlipX(true);
                }
                if (!skill->firesoundeff.empty())
                {
                    playSound(skill->firesoundeff);
                }
                move = engine::MoveTo::create(kFlyTime, aim);
            }
            // Animation and sound of the hit are not played here. They travel in the target's
            // queue and start when the hit lands.
            hitAnimation = skill->hitAnimation;
            if (!skill->hitsoundeff.empty())
            {
                hitSound = skill->hitsoundeff;
            }
            // Taking the container off stops what it runs, so that comes last.
            container->runAction(engine::Sequence::create(
                move,
                engine::CallFunc::create(target, CALLFUNC_SEL(CreatureCard::beAttackCallBack)),
                engine::CallFunc::create(m_battleScene, CALLFUNCND_SEL(BattleScene::endAttack),
                                         event.get()),
                engine::CallFunc::create(
                    m_battleScene, CALLFUNCND_SEL(BattleScene::removeChildCallBack), container)));
        }
    }
    else if (event->kind == kAttackEffect)
    {
        // The effect is looked up on the attacker, not on the target, and its trigger animation
        // plays on this card. If it is gone, only the picture and sound are left out; the hit
        // still takes place.
        SkillEffectPtr carried =
            m_creature ? m_creature->findEffect(event->sourceId) : SkillEffectPtr();
        if (carried)
        {
            effAction(carried->m_triggerAnimation);
            if (!carried->triggersoundeff.empty())
            {
                playSound(carried->triggersoundeff);
            }
        }
        // Nothing is drawn in the container here; it is just a node to run the calls on. The
        // card's removeChildCallBack can remove it although it is a child of the card's parent,
        // because it asks the node for its parent. endAttack gets a plain pointer, so the event
        // must live until then.
        container->runAction(engine::Sequence::create(
            engine::CallFunc::create(target, CALLFUNC_SEL(CreatureCard::beAttackCallBack)),
            engine::CallFunc::create(m_battleScene, CALLFUNCND_SEL(BattleScene::endAttack),
                                     event.get()),
            engine::CallFunc::create(this, CALLFUNCND_SEL(CreatureCard::removeChildCallBack),
                                     container)));
    }
    else
    {
        // A plain attack runs on the card itself and needs no container.
        parent->removeChild(container, true);
        engine::FiniteTimeAction* swing = engine::DelayTime::create(0);
        // A hit of zero or a heal shows no swing and no hit picture, just the number from
        // beAttack.
        if (event->amount > 0)
        {
            if (m_role != nullptr)
            {
                swing = engine::CallFunc::create(m_role, CALLFUNC_SEL(CardBodyUI::attackCallBack));
            }
            engine::Sprite* hit = engine::Sprite::create();
            target->addChild(hit);
            hit->setPosition(target->centre());
            if (m_flip)
            {
                hit->setFlipX(true);
            }
            // Waits 0.4 s, as long as the card's own sequence does before beAttackCallBack, so the
            // hit picture starts as the damage shows. hitAnimation stays 0 on this path, which
            // keeps beAttack from adding a second picture.
            hit->runAction(engine::Sequence::create(
                engine::DelayTime::create(kSwingTime),
                GameAnimationManager::getInstance().getAnimation(kPlainHitAnimation,
                                                                 m_animationManager, hit, nullptr),
                engine::CallFunc::create(target, CALLFUNCND_SEL(CreatureCard::removeChildCallBack),
                                         hit)));
        }
        runAction(engine::Sequence::create(
            swing, engine::DelayTime::create(kSwingTime),
            engine::CallFunc::create(target, CALLFUNC_SEL(CreatureCard::beAttackCallBack)),
            engine::DelayTime::create(0),
            engine::CallFunc::create(m_battleScene, CALLFUNCND_SEL(BattleScene::endAttack),
                                     event.get())));
    }
    // The callbacks started above take this entry when their sequence reaches them, so it has to
    // be queued within this same call. A positive amount is damage and a negative one a heal.
    target->m_damageQueue.push_back(DamageData(event->amount, hitAnimation, hitSound));
}

// Takes one queued hit per call, oldest first, since this kind of callback carries no arguments.
// With two attacks under way, the first callback to arrive gets the hit queued first. An empty
// queue is ignored.
void CreatureCard::beAttackCallBack()
{
    if (m_damageQueue.empty())
    {
        return;
    }
    // A copy, because pop_front destroys the entry.
    const DamageData hit = m_damageQueue.front();
    m_damageQueue.pop_front();
    beAttack(hit.m_damage, hit.m_hitAnimation, hit.m_hitSound);
}

// Shows a hit without changing hit points: the creature already holds the new value, and the card
// only reads it again. A damage of 25 shows "-25", a damage of -25 is a heal and shows "+25", and
// 0 shows "-0" with no reaction of the body.
void CreatureCard::beAttack(int damage, int hitAnimation, const std::string& hitSound)
{
    updateCreatureInfo();
    std::string text;
    engine::Color3B colour;
    if (damage >= 0)
    {
        text = "-" + number(damage);
        colour = kDamageColour;
        if (damage > 0 && m_role != nullptr)
        {
            m_role->beAttackCallBack();
        }
    }
    else
    {
        // Wide: the heal of the int minimum has no int negation.
        text = "+" + number(-static_cast<long long>(damage));
        colour = kHealColour;
    }
    if (hitAnimation > 0)
    {
        engine::Sprite* hit = engine::Sprite::create();
        addChild(hit);
        hit->setPosition(centre());
        // The condition is the reverse of the one in the casting and attacking code, because here
        // m_flip belongs to the card that is hit.
        if (!m_flip)
        {
            hit->setFlipX(true);
        }
        hit->runAction(engine::Sequence::create(
            GameAnimationManager::getInstance().getAnimation(hitAnimation, nullptr, hit, nullptr),
            engine::CallFunc::create(this, CALLFUNCND_SEL(CreatureCard::removeChildCallBack),
                                     hit)));
    }
    // A skill's own sound replaces the default one. Without it a default sound is played for real
    // damage only, so heals and zero hits are silent.
    if (!hitSound.empty())
    {
        playSound(hitSound);
    }
    else if (damage > 0)
    {
        // The remainder picks the file: a draw of 7 gives 7 % 3 = 1, the second sound.
        const long draw = BoardRandom::getInstance().draw() % kDefaultHitSoundCount;
        engine::AudioEngine::getInstance().playEffect(kDefaultHitSounds[draw]);
    }
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, kDamageFont);
    label->setColor(colour);
    addChild(label, kDamageZ);
    // The number is centred on the frame's width; without a frame it starts at the card's left
    // edge.
    const float kuangWidth = m_kuang != nullptr ? m_kuang->getContentSize().width : 0;
    label->setPosition(kuangWidth / 2, kDamageY);
    // Rises 50 in 0.5 s, then 30 more in 0.3 s while fading, and removes itself last, 0.8 s after
    // the hit.
    label->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.5f, engine::Point(0, 50)),
        engine::Spawn::create(engine::MoveBy::create(0.3f, engine::Point(0, 30)),
                              engine::FadeOut::create(0.3f)),
        engine::CallFunc::create(this, CALLFUNCND_SEL(CreatureCard::removeChildCallBack), label)));
}

void CreatureCard::attackCallBack()
{
    if (m_role != nullptr)
    {
        m_role->attackCallBack();
    }
}

// Sets the hit points to 0 at once but keeps the creature on the card for another 1.2 s, so the
// death timeline has something to show. Only then does clearCreature make the card a slot; code
// that runs in between still finds m_creature set.
void CreatureCard::die()
{
    if (m_creature && m_creature->m_hp > 0)
    {
        m_creature->m_hp = 0;
    }
    if (m_animationManager != nullptr)
    {
        m_animationManager->runTimeline(kDieTimeline);
    }
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kDeathTime),
        engine::CallFunc::create(this, CALLFUNC_SEL(CreatureCard::clearCreature))));
}

// Plays the skill's opening on this card, then tells the scene that the cast is over. The scene is
// told even when the skill is not found: a zero delay takes the animation's place and the sequence
// runs on.
void CreatureCard::spellBeforeAttack(const NTF_UseSkillPtr& event)
{
    engine::Sprite* cast = engine::Sprite::create();
    addChild(cast, kEffectZ);
    cast->setPosition(centre());
    engine::FiniteTimeAction* action = engine::DelayTime::create(0);
    SkillPtr skill = m_creature && event ? m_creature->findSkill(event->skillId, true) : SkillPtr();
    if (skill)
    {
        if (skill->beginAnimation > 0)
        {
            action = GameAnimationManager::getInstance().getAnimation(
                skill->beginAnimation, m_animationManager, cast, nullptr);
        }
        if (!skill->beginsoundeff.empty())
        {
            playSound(skill->beginsoundeff);
        }
        // The name rises even for a skill without an opening animation or sound.
        showRisingName(skill->m_name);
    }
    if (m_flip)
    {
        cast->setFlipX(true);
    }
    // Taking the sprite off stops what it runs, so that comes last.
    cast->runAction(engine::Sequence::create(
        action,
        engine::CallFunc::create(this, CALLFUNCND_SEL(CreatureCard::speelBeforeAttackCallBack),
                                 event.get()),
        engine::CallFunc::create(this, CALLFUNCND_SEL(CreatureCard::removeChildCallBack), cast)));
}

void CreatureCard::speelBeforeAttackCallBack()
{
    if (m_battleScene != nullptr)
    {
        m_battleScene->endCastSpell();
    }
}

// The form the cast sequence uses: CALLFUNCND_SEL selects this overload by its node and data
// parameters, and the event is passed on untouched.
void CreatureCard::speelBeforeAttackCallBack(engine::Node*, void* event)
{
    if (m_battleScene != nullptr)
    {
        m_battleScene->endCastSpell(nullptr, event);
    }
}

// Shows a name above the card's middle for one second. It rises 3 while growing to 1.2 in 0.15 s,
// then 17 more in 0.85 s; the shrinking back to 1.0 takes just the first 0.15 s of that, as a
// spawn lasts as long as its longest part.
void CreatureCard::showRisingName(const std::string& name)
{
    StrokeLabel* label = makeStroke(name, kNameFontSize);
    if (label == nullptr)
    {
        return;
    }
    const engine::Point middle = centre();
    label->setPosition(middle.x, middle.y + kNameRise);
    addChild(label);
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(0.15f, engine::Point(0, 3)),
                              engine::ScaleTo::create(0.15f, 1.2f)),
        engine::Spawn::create(engine::MoveBy::create(0.85f, engine::Point(0, 17)),
                              engine::ScaleTo::create(0.15f, 1.0f)),
        engine::CallFunc::create(this, CALLFUNCND_SEL(CreatureCard::removeChildCallBack), label)));
}

// Builds a temporary effect from the data row just to get its name. An unknown id or a row that
// cannot be read shows nothing.
void CreatureCard::effTriger(int effectId)
{
    TiXmlElement* row = GameRes::resFindEffectData(effectId);
    if (row == nullptr)
    {
        return;
    }
    SkillEffect effect;
    if (effect.import(row))
    {
        showRisingName(effect.m_name);
    }
}

// Plays an animation over the card, once or endlessly. Ids below 1 stand for no animation, so
// callers can pass on a data value unchecked.
void CreatureCard::effAction(int animationId)
{
    if (animationId < 1)
    {
        return;
    }
    engine::Sprite* sprite = engine::Sprite::create();
    addChild(sprite, kEffectZ);
    sprite->setPosition(centre());
    // Filled in by getAnimation below, and decides whether the sprite removes itself.
    bool repeating = false;
    engine::IntervalAction* animation = GameAnimationManager::getInstance().getAnimation(
        animationId, m_animationManager, sprite, &repeating);
    if (m_flip)
    {
        sprite->setFlipX(true);
    }
    if (repeating)
    {
        // A repeating animation has no end at which to remove the sprite, so it stays on the card,
        // tagged with its animation id so that it can be found there.
        sprite->setTag(animationId);
        sprite->runAction(engine::RepeatForever::create(animation));
        return;
    }
    sprite->runAction(engine::Sequence::create(
        animation,
        engine::CallFunc::create(this, CALLFUNCND_SEL(CreatureCard::removeChildCallBack), sprite)));
}

// Last step of the effect sequences: takes the finished node off and stops its actions. It goes
// through the node's actual parent, because attack also passes a container that is a sibling of
// the card and not its child.
void CreatureCard::removeChildCallBack(engine::Node*, void* data)
{
    engine::Node* child = static_cast<engine::Node*>(data);
    if (child == nullptr)
    {
        return;
    }
    if (child->getParent() != nullptr)
    {
        child->getParent()->removeChild(child, true);
    }
    else
    {
        removeChild(child, true);
    }
}

// The new loader comes with one reference that belongs to the caller, who releases it after
// registering, as the card's constructor does with the BuffView loader.
CreatureCardLoader* CreatureCardLoader::loader()
{
    return new CreatureCardLoader;
}

engine::Node* CreatureCardLoader::createNode(engine::Node*, engine::LayoutReader* reader,
                                             const Properties&)
{
    CreatureCard* card = CreatureCard::create();
    if (card != nullptr)
    {
        // Without this step the card has no timelines: the "sommon" and "die" animations run
        // through the manager of the reader that is building this layout.
        card->setAnimationManager(reader->getAnimationManager());
    }
    return card;
}
