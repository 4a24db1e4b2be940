/*
 * Plays battle events into a shown battle screen and checks what the player would see and hear,
 * along with the battle state behind it. A test fills in a notice or event, hands it to deliver,
 * and then looks at the cards, the layer's children, the sounds, the log and the event queue.
 * Animations move on when driver.advance is called, so a check made before that call tells what
 * happens at once, and one made after it tells what takes time. Most tests end a step by asking
 * for an empty queue, because an entry that stays there holds up the play behind it.
 */
#include "BattleScene/MpBar.h"
#include "Client/BattleScene/BattleScreenFixture.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/Tutorial.h"
#include "CreatureCard.h"
#include "CommonUI/StrokeLabel.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_Eliminate.h"
#include "EV_PropertyChange.h"
#include "NTF_AddEffect.h"
#include "NTF_ChangeTurn.h"
#include "NTF_RemoveEffect.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "SkillButton.h"
#include "SkillEffect.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{

// The size check has to come first: for a text shorter than the ending the unsigned subtraction
// would wrap round and compare would throw. An empty ending fits every text.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Collects the strings of the bitmap-font labels that are direct children of the node; labels
// nested deeper are not found. The tests look here for damage numbers such as "-7" on a card.
std::vector<std::string> labels(const engine::Node* node)
{
    std::vector<std::string> out;
    for (engine::Node* child : node->getChildren())
    {
        if (const engine::LabelBMFont* label = dynamic_cast<engine::LabelBMFont*>(child))
        {
            out.push_back(label->getString());
        }
    }
    return out;
}

// The texts rising over a card.
std::vector<std::string> risingTexts(const engine::Node* card)
{
    std::vector<std::string> out;
    for (engine::Node* child : card->getChildren())
    {
        // A StrokeLabel is a wrapper, so the text is read from the label inside it. Bitmap-font
        // children are passed over here; labels() collects those.
        if (const StrokeLabel* stroke = dynamic_cast<StrokeLabel*>(child))
        {
            out.push_back(stroke->getLabel()->getString());
        }
    }
    return out;
}

bool rises(const engine::Node* card, const std::string& text)
{
    // The texts are held in a local so that both iterators given to find come from the same
    // vector.
    const std::vector<std::string> shown = risingTexts(card);
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

// A missing light and a hidden one both count as not glowing, so the checks hold whether the light
// is removed or just switched off.
bool glows(engine::Node* card)
{
    engine::Node* light = card->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG);
    return light != nullptr && light->isVisible();
}

// Gives both heroes a skill on top of the base fixture and offers helpers that go through the same
// notices as real play. To find nodes an action puts on the layer, take children() before the
// action and pass that set to added() afterwards.
class CombatAnimationsTest : public BattleScreenFixture
{
protected:
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        // The skills go in before showBattle, so the screen is shown for heroes who already own
        // them. The tests rely on this when they use the first skill button of either side.
        hero->m_skills[1] = dataSkill(201);
        enemy->m_skills[1] = dataSkill(101);
        showBattle();
    }

    // Sends a summon notice and returns the creature whether or not the battle took it. A summon
    // into a taken slot or one without a card is dropped, so callers check the card or
    // findCreature when the outcome matters.
    CreaturePtr summon(const RolePtr& owner, int slot, int oid)
    {
        CreaturePtr creature = boost::make_shared<Creature>();
        creature->m_oid = oid;
        creature->m_maxHp = 40;
        NTF_Sommon notice;
        notice.ownerOid = owner->m_oid;
        notice.slot = slot;
        notice.creature = creature;
        deliver(notice);
        return creature;
    }

    void changeTurnTo(const RolePtr& role)
    {
        NTF_ChangeTurn turn;
        turn.roleOid = role->m_oid;
        deliver(turn);
    }

    // The layer's children that are not in before.
    template <typename T> std::vector<T*> added(const std::set<engine::Node*>& before) const
    {
        std::vector<T*> out;
        for (engine::Node* child : layer->getChildren())
        {
            T* node = dynamic_cast<T*>(child);
            // The cast also accepts types derived from T, so added<engine::Node> gives every new
            // child of whatever kind. Nodes are told apart by address.
            if (node != nullptr && before.count(child) == 0)
            {
                out.push_back(node);
            }
        }
        return out;
    }
    // Copies the pointers into a set of its own, so the snapshot stays as it was when the layer
    // gains or loses children later.
    std::set<engine::Node*> children() const
    {
        return std::set<engine::Node*>(layer->getChildren().begin(), layer->getChildren().end());
    }
};

// The hero moves first to set up everything the enemy's turn must undo: the light on the left
// card, a locked skill with its popup, and a countdown that has run down.
TEST_F(CombatAnimationsTest, AChangeOfTurnMovesTheLightRestartsTheCountdownAndPlaysTheTitle)
{
    changeTurnTo(hero);
    EXPECT_TRUE(glows(layer->m_roleLeft));
    EXPECT_FALSE(glows(layer->m_roleRight));
    // The player's skill button locks itself and opens its skill.
    driver.tapNode(layer->m_lSkill[0]);
    ASSERT_EQ(layer->m_lSkill[0], layer->m_selectControl.getLockedSelection());
    ASSERT_NE(nullptr, layer->m_pSkillDesc);
    EXPECT_FALSE(layer->m_pSkillDesc->getBtnOk()->isEnabled());
    // Any value other than 30 will do here; it makes the restart to 30 seconds visible below.
    layer->m_fCountdown = 3;

    changeTurnTo(enemy);
    EXPECT_EQ(enemy->m_oid, layer->m_nTurnRoleId);
    // Side 2 is the enemy's; the hero's is side 1.
    EXPECT_EQ(2, battle->m_curSide);
    EXPECT_FALSE(glows(layer->m_roleLeft));
    EXPECT_TRUE(glows(layer->m_roleRight));
    EXPECT_FLOAT_EQ(30.0f, layer->m_fCountdown);
    EXPECT_EQ(nullptr, layer->m_selectControl.getLockedSelection());
    engine::Sprite* title = layer->m_pTurnTitle;
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(layer, title->getParent());
    EXPECT_FLOAT_EQ(layer->getContentSize().width / 2, title->getPositionX());
    EXPECT_FLOAT_EQ(layer->getContentSize().height / 2 + 50, title->getPositionY());
    // The title is sampled at three moments: after 0.2 seconds it is opaque and swollen to 1.2,
    // after 0.4 it is back to normal size and still opaque, and after 0.85 it has faded out. The
    // tolerances leave room for the length of a frame.
    driver.advance(0.2f);
    EXPECT_NEAR(255, title->getOpacity(), 2);
    EXPECT_NEAR(1.2f, title->getScale(), 0.02f);
    driver.advance(0.2f);
    EXPECT_NEAR(1.0f, title->getScale(), 0.02f);
    EXPECT_NEAR(255, title->getOpacity(), 2);
    driver.advance(0.45f);
    EXPECT_EQ(0, title->getOpacity());
    // Two changes of turn have passed by now, yet exactly one cancel is expected, and it names the
    // hero whose skill was locked, not the enemy who is now to move.
    ASSERT_EQ(1u, cancels.seen.size());
    EXPECT_EQ(hero->m_oid, cancels.seen[0].roleOid);

    // Back on the player's move the open popup offers its skill again,
    // now that the hero can pay for it; the title is the same sprite.
    hero->m_mana[Role::MANA_RED] = 4;
    changeTurnTo(hero);
    EXPECT_EQ(title, layer->m_pTurnTitle);
    ASSERT_NE(nullptr, layer->m_pSkillDesc);
    EXPECT_EQ(SKILL_DESC_USE, layer->m_pSkillDesc->getOperation());
    EXPECT_TRUE(layer->m_pSkillDesc->getBtnOk()->isEnabled());
}

TEST_F(CombatAnimationsTest, InHotSeatPlayEachChangeOfTurnSetsThePlayerId)
{
    // Player ids count on over the servers of a run: not the heroes' ids.
    const int other = session().m_playerId + hero->m_oid + enemy->m_oid;
    enemy->m_playerId = other;
    session().m_playerIdFilter = true;
    // The sides alternate, so each step after the first has to replace the id that the step before
    // it set. runChangeTurn is called directly, without a notice.
    for (const RolePtr& role : {enemy, hero, enemy})
    {
        layer->runChangeTurn(role->m_oid);
        EXPECT_EQ(role->m_playerId, session().m_playerId);
        EXPECT_NE(role->m_oid, session().m_playerId);
    }
    // The flag is put back so that it does not stay set in the session. The loop uses EXPECT,
    // which does not leave the test, so this line is reached after a failed check too.
    session().m_playerIdFilter = false;
}

TEST_F(CombatAnimationsTest, AChangeOfTurnToAHeroTheBattleLacksIsDropped)
{
    changeTurnTo(hero);
    // An accepted change of turn would set this to 30, so a countdown still at 3 shows that the
    // unknown hero's notice was dropped before it touched anything.
    layer->m_fCountdown = 3;
    NTF_ChangeTurn turn;
    turn.roleOid = 999;
    deliver(turn);
    EXPECT_TRUE(engine::Logger::getInstance().hasLine(
        "change of turn to hero 999 not in the battle dropped"));
    EXPECT_EQ(hero->m_oid, layer->m_nTurnRoleId);
    EXPECT_FLOAT_EQ(3.0f, layer->m_fCountdown);
    EXPECT_TRUE(queueEmpty());
}

TEST_F(CombatAnimationsTest, AttacksWithoutAnAttackerCardShowTheHitAndEndAtOnce)
{
    const CreaturePtr ours = summon(hero, 0, 51);
    ASSERT_EQ(ours, layer->m_lCreature[0]->getCreature());
    // A creature of the battle that no card shows.
    CreaturePtr stray = boost::make_shared<Creature>();
    stray->m_oid = 61;
    stray->m_maxHp = 40;
    // The creature is put straight into the battle, without a notice to the screen. The battle can
    // therefore find the attacker, but there is no card to play its attack.
    ASSERT_TRUE(battle->sommon(stray, enemy.get(), 1));
    const struct
    {
        int target;
        CreatureCard* card;
        CreaturePtr hit;
    } cases[] = {{hero->m_oid, layer->m_roleLeft, hero},
                 {ours->m_oid, layer->m_lCreature[0], ours}};
    for (const auto& c : cases)
    {
        EV_Attack attack;
        attack.attackerOid = stray->m_oid;
        attack.amount = 7;
        attack.targetOid = c.target;
        attack.targetHp = 33;
        attack.targetShield = 2;
        deliver(attack);
        // No time is advanced before this check: with no attacker card to animate, the entry must
        // be gone as soon as it is delivered.
        EXPECT_TRUE(queueEmpty()) << c.target;
        // The target's health and shield must equal targetHp and targetShield as sent. The amount
        // appears as the "-7" text.
        EXPECT_EQ(33, c.hit->m_hp) << c.target;
        EXPECT_EQ(2, c.hit->m_addHp) << c.target;
        const std::vector<std::string> shown = labels(c.card);
        EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "-7")) << c.target;
    }

    // No such attacker: only the log line, and play goes on.
    EV_Attack nobody;
    // The attacker's id is left at its default, which belongs to nobody in this battle.
    nobody.targetOid = hero->m_oid;
    deliver(nobody);
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("runAttack creatureDie"));
    EXPECT_TRUE(queueEmpty());
    // A target the battle lacks ends at once.
    EV_Attack astray;
    astray.attackerOid = stray->m_oid;
    astray.targetOid = 998;
    deliver(astray);
    EXPECT_TRUE(queueEmpty());
}

// Here the attacker does have a card, so the entry stays in the queue until that card's animation
// ends it.
TEST_F(CombatAnimationsTest, AHerosAttackWaitsForItsCardAndIgnoresAnotherEnd)
{
    EV_Attack attack;
    attack.attackerOid = enemy->m_oid;
    attack.amount = 9;
    attack.targetOid = hero->m_oid;
    attack.targetHp = 20;
    deliver(attack);
    // This must be an ASSERT, because the next line reads the front of the queue.
    ASSERT_FALSE(queueEmpty());
    // Shares ownership of the queued attack, so its use count can be read after the entry has
    // gone.
    const EV_AttackPtr shown = layer->m_pBoard->m_qeNventCache.front()->m_pAttack;
    // The end of some other attack is late: the entry plays on.
    EV_Attack other;
    // An end belongs to the entry whose attack it names. This one names a different object, so it
    // must not take the running attack off the queue.
    layer->endAttack(nullptr, &other);
    EXPECT_FALSE(queueEmpty());
    EXPECT_TRUE(
        engine::Logger::getInstance().hasLine("late end of a queue entry of type 8 ignored"));
    driver.advance(1.0f);
    EXPECT_TRUE(queueEmpty());
    EXPECT_EQ(20, hero->m_hp);
    const std::vector<std::string> hits = labels(layer->m_roleLeft);
    EXPECT_NE(hits.end(), std::find(hits.begin(), hits.end(), "-9"));
    // A count of one means that the test holds the last reference: neither the queue nor the
    // animation has kept the attack.
    EXPECT_EQ(1, shown.use_count());
}

TEST_F(CombatAnimationsTest, ARunOfFourRedStonesFliesItsManaAndShowsTheExtraMove)
{
    // Makes it the hero's move, so the mana flies to the left mana bar.
    battle->m_curSide = 1;
    EV_Eliminate match;
    match.roleOid = hero->m_oid;
    match.colour = Role::MANA_RED;
    match.mana = 5;
    match.count = 4;
    // Delivering the match just stores it in m_lsEliminate. It is shown when runEliminate is
    // called with the place of the run, which also takes it off the list.
    deliver(match);
    const std::set<engine::Node*> before = children();
    const engine::Point run = CBejeweledBoardC::getPoint(2, 3);
    // The board gives the point in its own space, while the new nodes are children of the layer,
    // so the expected place is converted first.
    const engine::Point at = layer->m_pBoard->convertToWorldSpace(run);
    layer->runEliminate(run);
    EXPECT_TRUE(layer->m_lsEliminate.empty());

    const std::vector<engine::Sprite*> pictures = added<engine::Sprite>(before);
    const std::vector<engine::ParticleSystem*> particles = added<engine::ParticleSystem>(before);
    const std::vector<engine::LabelBMFont*> numbers = added<engine::LabelBMFont>(before);
    // One of each is expected: the picture for the extra move, the particles that carry the mana,
    // and the number. The number is the mana, 5, and not the count of stones, 4.
    ASSERT_EQ(1u, pictures.size());
    ASSERT_EQ(1u, particles.size());
    ASSERT_EQ(1u, numbers.size());
    EXPECT_EQ(at.x, pictures[0]->getPositionX());
    EXPECT_EQ(at.y + 50, pictures[0]->getPositionY());
    EXPECT_EQ(at, particles[0]->getPosition());
    EXPECT_EQ("5", numbers[0]->getString());
    EXPECT_EQ(255, numbers[0]->getColor().r);
    EXPECT_EQ(69, numbers[0]->getColor().g);
    EXPECT_EQ(0, numbers[0]->getColor().b);

    // Halfway checks: the particles have reached the red mana icon, the number stands 50 above the
    // run, and the picture has risen from 50 to 100 above it.
    driver.advance(0.5f);
    const engine::Point icon = layer->m_mpLeft->getManaIconPosition(Role::MANA_RED);
    EXPECT_NEAR(icon.x, particles[0]->getPositionX(), 0.5f);
    EXPECT_NEAR(icon.y, particles[0]->getPositionY(), 0.5f);
    EXPECT_NEAR(at.y + 50, numbers[0]->getPositionY(), 0.5f);
    EXPECT_NEAR(at.y + 100, pictures[0]->getPositionY(), 0.5f);
    // At 0.75 seconds the number is 75 above the run and below a quarter of full opacity, 63 in
    // whole numbers. By 0.85 seconds all the new nodes must have removed themselves.
    driver.advance(0.25f);
    EXPECT_NEAR(at.y + 75, numbers[0]->getPositionY(), 1.0f);
    EXPECT_LT(numbers[0]->getOpacity(), 255 / 4);
    driver.advance(0.1f);
    EXPECT_TRUE(added<engine::Node>(before).empty());
}

TEST_F(CombatAnimationsTest, RunsThatShowNoMana)
{
    // In each row, side is who is to move, with 0 for nobody, and kept tells whether the match
    // stays in the list. A null log means that the log is not checked for that row.
    const struct
    {
        int colour;
        int side;
        bool kept;
        const char* log;
    } cases[] = {
        // Grey stones attack: the match goes, nothing shows.
        {Role::MANA_GREY, 1, false, nullptr},
        // Nobody is to move: the match waits for the next run.
        {Role::MANA_BLUE, 0, true, nullptr},
        {0x4, 1, false, "stone match of colour 0x4 dropped"},
    };
    for (const auto& c : cases)
    {
        // The row with nobody to move leaves its match behind, which would spoil the count for the
        // next row.
        layer->m_lsEliminate.clear();
        battle->m_curSide = c.side;
        EV_Eliminate match;
        match.colour = c.colour;
        match.mana = 3;
        match.count = 3;
        deliver(match);
        const std::set<engine::Node*> before = children();
        layer->runEliminate(CBejeweledBoardC::getPoint(0, 0));
        EXPECT_TRUE(added<engine::Node>(before).empty()) << c.colour;
        EXPECT_EQ(c.kept ? 1u : 0u, layer->m_lsEliminate.size()) << c.colour;
        if (c.log != nullptr)
        {
            EXPECT_TRUE(engine::Logger::getInstance().hasLine(c.log));
        }
    }
    battle->m_curSide = 0;
    // With nobody to move there is no bar to fly to, and the icon's place is reported far off the
    // screen.
    EXPECT_EQ(-10000, layer->getManaIconPosition(Role::MANA_BLUE).x);
    // Without a match nothing shows, not even the extra move.
    layer->m_lsEliminate.clear();
    const std::set<engine::Node*> before = children();
    layer->runEliminate(CBejeweledBoardC::getPoint(0, 0));
    EXPECT_TRUE(added<engine::Node>(before).empty());
}

TEST_F(CombatAnimationsTest, VoiceLinesByKindAndWhetherTheRightHeroSpeaks)
{
    // now is the line heard at once and later the one that follows; null means silence. A right
    // hero with power 1 says nothing. For kind 2 with power 0 the right hero's role4 line comes
    // first and role2 follows, while with power 1 role2 speaks at once.
    const struct
    {
        int kind;
        int rightPower;
        const char* now;
        const char* later;
    } cases[] = {
        {0, 1, "role2_kaichang.mp3", nullptr},
        {0, 0, "role2_kaichang.mp3", "role4_kaichang.mp3"},
        {1, 1, "role2_shengli.mp3", nullptr},
        {1, 0, "role2_shengli.mp3", "role4_shibai.mp3"},
        {2, 1, "role2_shibai.mp3", nullptr},
        {2, 0, "role4_shengli.mp3", "role2_shibai.mp3"},
        {3, 0, "role2_shibai.mp3", "role4_shibai.mp3"},
        {4, 0, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        // played() keeps adding up, so it is cleared for each row. After that, index 0 is the
        // first line and index 1 the second.
        engine::AudioEngine::getInstance().clear();
        enemy->m_power = c.rightPower;
        layer->roleSound(hero, enemy, c.kind);
        std::vector<std::string> heard = played();
        ASSERT_EQ(c.now != nullptr ? 1u : 0u, heard.size()) << c.kind << " " << c.rightPower;
        if (c.now != nullptr)
        {
            EXPECT_TRUE(endsWith(heard[0], std::string("soundeff/roleeff/") + c.now)) << heard[0];
        }
        // The second line is due two seconds after the first: still silent at 1.9, heard by 2.1.
        // The later wait of 3 seconds shows that no further line follows.
        driver.advance(1.9f);
        EXPECT_EQ(heard.size(), played().size());
        driver.advance(0.2f);
        heard = played();
        ASSERT_EQ((c.now != nullptr ? 1u : 0u) + (c.later != nullptr ? 1u : 0u), heard.size())
            << c.kind << " " << c.rightPower;
        if (c.later != nullptr)
        {
            EXPECT_TRUE(endsWith(heard[1], std::string("soundeff/roleeff/") + c.later)) << heard[1];
        }
        driver.advance(3.0f);
        EXPECT_EQ(heard.size(), played().size());
    }
}

TEST_F(CombatAnimationsTest, TheStealMarkShowsOverTheEnemysFirstSkillWhileTheHeroSteals)
{
    // A property change carries the field's name and its new value as text, so the steal is
    // switched on with "1" and off with "0".
    EV_PropertyChange steal;
    steal.oid = hero->m_oid;
    steal.name = "m_skillSteal";
    steal.value = "1";
    deliver(steal);
    EXPECT_EQ(1, hero->m_skillSteal);
    // Left means the side of the hero who steals. The mark itself hangs over the enemy's first
    // skill button, on the right.
    engine::Sprite* mark = layer->m_pStealMarkLeft;
    ASSERT_NE(nullptr, mark);
    EXPECT_EQ(nullptr, layer->m_pStealMarkRight);
    EXPECT_EQ(layer, mark->getParent());
    SkillButton* button = layer->m_rSkill[0];
    // The mark is a child of the layer and the button sits in another parent, so the button's
    // place is converted to world space before the two are compared.
    const engine::Point over = button->getParent()->convertToWorldSpace(button->getPosition());
    EXPECT_EQ(over, mark->getPosition());
    EXPECT_FLOAT_EQ(0.8f, mark->getScale());
    EXPECT_EQ(1u, mark->numberOfRunningActions());
    // It keeps repeating.
    driver.advance(10.0f);
    EXPECT_EQ(1u, mark->numberOfRunningActions());

    // Taking the mark off the layer drops the layer's reference. The extra one keeps the node
    // alive for the getParent check and is given back by the release below.
    mark->retain();
    steal.value = "0";
    deliver(steal);
    EXPECT_EQ(nullptr, layer->m_pStealMarkLeft);
    EXPECT_EQ(nullptr, mark->getParent());
    mark->release();

    // An enemy without skills has no button to mark.
    enemy->m_skills.clear();
    steal.value = "1";
    deliver(steal);
    EXPECT_EQ(nullptr, layer->m_pStealMarkLeft);
    EXPECT_TRUE(queueEmpty());
}

TEST_F(CombatAnimationsTest, SummonsAndEffectsShowOnTheirCards)
{
    const CreaturePtr ours = summon(hero, 2, 52);
    EXPECT_EQ(ours, layer->m_lCreature[2]->getCreature());
    // The notice carries no side for the creature; it takes its owner's.
    EXPECT_EQ(hero->m_side, ours->m_side);
    EXPECT_TRUE(queueEmpty());
    // A slot without a card: dropped, and play goes on.
    summon(hero, 4, 53);
    EXPECT_TRUE(engine::Logger::getInstance().hasLine(
        "summon of hero " + std::to_string(hero->m_oid) + " into slot 4 dropped"));
    // A dropped summon must leave no trace in the battle either, or there would be a creature that
    // no card shows.
    EXPECT_EQ(nullptr, battle->findCreature(53, true));

    // Burning loops on the hero's card until it is taken off.
    NTF_AddEffect burn;
    burn.targetOid = hero->m_oid;
    burn.effectId = 200;
    deliver(burn);
    EXPECT_TRUE(queueEmpty());
    ASSERT_TRUE(hero->findEffect(200));
    // The effect's add animation number is also the tag of the looping node on the card, which is
    // how the test finds it and sees it gone after the removal.
    EXPECT_EQ(16, hero->findEffect(200)->m_addAnimation);
    EXPECT_NE(nullptr, layer->m_roleLeft->getChildByTag(16));
    NTF_RemoveEffect off;
    off.oid = hero->m_oid;
    off.effectId = 200;
    deliver(off);
    EXPECT_FALSE(hero->findEffect(200));
    EXPECT_EQ(nullptr, layer->m_roleLeft->getChildByTag(16));

    // An effect with an add sound on a creature's card.
    engine::AudioEngine::getInstance().clear();
    NTF_AddEffect banner;
    banner.targetOid = ours->m_oid;
    banner.effectId = 100;
    deliver(banner);
    ASSERT_EQ(1u, played().size());
    EXPECT_TRUE(endsWith(played()[0], "sound/banner.mp3"));

    // Effects without data, and targets the battle lacks, are dropped.
    NTF_AddEffect unknown;
    unknown.targetOid = hero->m_oid;
    unknown.effectId = 99999;
    deliver(unknown);
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("effect 99999 without data dropped"));
    // Effect 200 does have data, so this time it is the target that makes the notice fail.
    unknown.targetOid = 997;
    unknown.effectId = 200;
    deliver(unknown);
    EXPECT_TRUE(queueEmpty());
}

TEST_F(CombatAnimationsTest, ASummonIntoATakenSlotIsDroppedAndTheCardKeepsItsCreature)
{
    const CreaturePtr ours = summon(hero, 1, 56);
    ASSERT_EQ(ours, layer->m_lCreature[1]->getCreature());
    Tutorial::retTutorialStep();
    // At step 19 a summon that succeeds moves the tutorial to 20. Staying at 19 shows that a
    // dropped summon does not count as the player's.
    Tutorial::setTutorialStep(19);
    summon(hero, 1, 57);
    EXPECT_TRUE(engine::Logger::getInstance().hasLine(
        "summon of hero " + std::to_string(hero->m_oid) + " into taken slot 1 dropped"));
    EXPECT_TRUE(queueEmpty());
    EXPECT_EQ(19, Tutorial::getTutorialStep());
    Tutorial::retTutorialStep();
    EXPECT_EQ(ours, layer->m_lCreature[1]->getCreature());
    EXPECT_EQ(ours, battle->findCreature(56, true));
    EXPECT_EQ(nullptr, battle->findCreature(57, true));

    // The creature there still takes its hits on its card.
    EV_Attack attack;
    attack.attackerOid = enemy->m_oid;
    attack.amount = 4;
    attack.targetOid = ours->m_oid;
    attack.targetHp = 36;
    deliver(attack);
    // The enemy hero has a card, so this attack is animated and needs time before its hit is
    // checked.
    driver.advance(1.0f);
    EXPECT_TRUE(queueEmpty());
    EXPECT_EQ(36, ours->m_hp);
    const std::vector<std::string> hits = labels(layer->m_lCreature[1]);
    EXPECT_NE(hits.end(), std::find(hits.begin(), hits.end(), "-4"));
}

TEST_F(CombatAnimationsTest, ACastEndsWithItsCardsAnimationAndTheOtherEntriesAtOnce)
{
    const CreaturePtr ours = summon(hero, 0, 55);
    CreatureCard* card = layer->m_lCreature[0];
    ASSERT_EQ(ours, card->getCreature());

    // The fireball's cast plays on the hero's card and holds the queue
    // until its animation (half a second) has ended.
    NTF_UseSkill cast;
    cast.casterOid = hero->m_oid;
    cast.skillId = 201;
    deliver(cast);
    ASSERT_FALSE(queueEmpty());
    EXPECT_EQ(NCT_USESKILL, layer->m_pBoard->m_qeNventCache.front()->m_emType);
    EXPECT_TRUE(rises(layer->m_roleLeft, "Fireball"));
    driver.advance(0.3f);
    EXPECT_FALSE(queueEmpty());
    driver.advance(0.3f);
    EXPECT_TRUE(queueEmpty());
    // A caster the battle lacks ends at once.
    cast.casterOid = 999;
    deliver(cast);
    EXPECT_TRUE(queueEmpty());

    // A fired effect shows its name on the card of a creature or a hero.
    NTF_TrigerEffect fired;
    fired.effectId = 200;
    // The hero is converted to a creature pointer so that both targets fit in one list; the same
    // notice serves a creature and a hero.
    for (const CreaturePtr& target : {ours, CreaturePtr(hero)})
    {
        fired.oid = target->m_oid;
        deliver(fired);
        EXPECT_TRUE(queueEmpty()) << target->m_oid;
    }
    EXPECT_TRUE(rises(card, "Burning"));
    EXPECT_TRUE(rises(layer->m_roleLeft, "Burning"));

    // A property change is applied and the card's labels follow.
    EV_PropertyChange property;
    property.name = "m_hp";
    const struct
    {
        CreaturePtr target;
        CreatureCard* card;
        const char* value;
    } changes[] = {{ours, card, "17"}, {hero, layer->m_roleLeft, "123"}};
    for (const auto& c : changes)
    {
        property.oid = c.target->m_oid;
        property.value = c.value;
        deliver(property);
        EXPECT_TRUE(queueEmpty()) << c.value;
        EXPECT_EQ(std::atoi(c.value), c.target->m_hp);
        // The label is compared with getHp(), while the line above checks the raw m_hp field that
        // the event set.
        EXPECT_EQ(std::to_string(c.target->getHp()), c.card->getHpStroke()->getLabel()->getString());
    }

    // A death ends at once; the card lets its creature go after the animation.
    EV_CreatureDie death;
    death.oid = ours->m_oid;
    deliver(death);
    EXPECT_TRUE(queueEmpty());
    // The battle and the card part ways for a while: health is 0 and the queue is free at once,
    // but the card holds the creature until its death animation is over.
    EXPECT_EQ(0, ours->m_hp);
    EXPECT_EQ(ours, card->getCreature());
    driver.advance(1.5f);
    EXPECT_EQ(nullptr, card->getCreature());
    // Everything above must have left the queue without a "timed out" line in the log.
    EXPECT_FALSE(engine::Logger::getInstance().hasLineContaining("timed out"));
}

TEST_F(CombatAnimationsTest, TheBattlesEventsMoveTheTutorialOn)
{
    const CreaturePtr caster = summon(hero, 0, 54);
    // Each row pairs a tutorial step with the event that completes it, and the step must then rise
    // by exactly one. The last row summons into slot 1 because slot 0 is already taken, and a
    // dropped summon would not move the step.
    const struct
    {
        int step;
        std::function<void()> play;
    } cases[] = {
        {1, [&] { layer->endAttack(); }},
        {10, [&] { layer->endCastSpell(); }},
        {18, [&] { layer->onDescOk(201, SKILL_DESC_USE); }},
        {19, [&] { summon(hero, 1, 55); }},
    };
    for (const auto& c : cases)
    {
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(c.step);
        c.play();
        EXPECT_EQ(c.step + 1, Tutorial::getTutorialStep()) << c.step;
    }
    // Other steps stay.
    Tutorial::retTutorialStep();
    Tutorial::setTutorialStep(2);
    // The same call that completed step 1 in the table must do nothing at step 2.
    layer->endAttack();
    layer->endCastSpell();
    EXPECT_EQ(2, Tutorial::getTutorialStep());
    // A tutorial may still be on screen after the steps above, so it is removed, if there is one,
    // before the step is reset.
    if (Tutorial::current() != nullptr)
    {
        Tutorial::current()->removeFromParentAndCleanup(true);
    }
    Tutorial::retTutorialStep();
}

} // namespace
