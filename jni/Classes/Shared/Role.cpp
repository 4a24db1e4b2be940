/*
 * Keeps a hero's combat, board and growth state and derives its numbers from base values, level
 * and the five magic levels. Cleared stones enter through combinBall, explorBall or the run
 * version of eliminateBall, which all end in the single-colour eliminateBall; there they become
 * mana, or an attack when the colour is grey. A positive m_power switches getDamage, getMaxHp,
 * getAp, getMaxMana and getBattlePoint to formulas that ignore the magic levels. Changes are
 * announced through postEvent.
 */
#include "Role.h"

#include "Battle.h"
#include "BoardRandom.h"
#include "CBejeweledTableMap.h"
#include "CardData.h"
#include "CombatMath.h"
#include "EV_Eliminate.h"
#include "EV_ManaChange.h"
#include "EV_RoleDie.h"
#include "EV_UserLevelUp.h"
#include "Equipment.h"
#include "GameApp.h"
#include "GameRes.h"
#include "IRoleController.h"
#include "ItemManager.h"
#include "SceneData.h"
#include "SerializableObjFactory.h"
#include "StreamOperators.h"
#include "Team.h"
#include <cassert>
#include <cstdio>
#include <tinyxml.h>
#include <vector>

bool Role::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Role);
}

bool Role::m_initCreator_ = Role::registerCreator();

Role::Role()
    : m_exp(0)
    , m_enegy(0)
    , m_diamond(0)
    , m_money(0)
    , m_skillPoint(0)
    , m_party(0)
    , m_mag_w(0)
    , m_mag_b(0)
    , m_mag_g(0)
    , m_mag_r(0)
    , m_mag_bk(0)
    , m_moved(false)
    , m_agiActionUsed(false)
    , m_controller(0)
    , m_backController(0)
    , m_playerId(-1)
    , m_itemManager(new ItemManager)
    , m_leader(0)
    , m_glory(-1)
    , m_hosting(false)
{
    m_name = "青藤姬";
    m_hp = 300;
    m_maxHp = 300;
    // MANA_GREY gets no entry, since eliminateBall turns grey stones into an attack and returns
    // before it stores mana.
    const int keys[] = {MANA_NONE, MANA_RED, MANA_BLUE, MANA_GREEN, MANA_WHITE, MANA_BLACK};
    for (int key : keys)
    {
        m_mana[key] = 0;
        m_maxMana[key] = key == MANA_NONE ? 100 : 6;
    }
}

Role::~Role()
{
    // Only the back controller is owned; m_controller belongs to someone else and is left alone.
    delete m_backController;
}

void Role::writeTo(OutputStream& os) const
{
    Creature::writeTo(os);
    // readFrom must use the same order. Energy, diamonds and money are not part of the stream.
    os << m_playerId << m_exp << m_skillPoint << m_party << m_mag_w << m_mag_b << m_mag_g << m_mag_r
       << m_mag_bk << m_maxMana << m_mana << m_equipments << m_equipCards;
}

void Role::readFrom(InputStream& is)
{
    Creature::readFrom(is);
    is >> m_playerId >> m_exp >> m_skillPoint >> m_party >> m_mag_w >> m_mag_b >> m_mag_g >>
        m_mag_r >> m_mag_bk >> m_maxMana >> m_mana >> m_equipments >> m_equipCards;
    // Wear the pieces again; their bonuses travelled in the creature body.
    std::vector<EquipmentPtr> pieces;
    // changeEquipment writes to m_equipments, so the pieces are gathered first rather than
    // changing the map while walking it.
    for (std::map<int, EquipmentPtr>::iterator it = m_equipments.begin(); it != m_equipments.end();
         ++it)
    {
        if (it->second)
            pieces.push_back(it->second);
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        changeEquipment(pieces[i]);
}

void Role::import(TiXmlElement* row)
{
    Creature::import(row);
    // Set after the base import, so a role has rank 0 whatever the base class read.
    m_rank = 0;
    if (!row)
        return;
    TiXmlElement* cards = row->FirstChildElement("EquipCards");
    if (!cards)
        return;
    // Position counts the child elements whatever their names, and stops at 4 because SetEquipCard
    // accepts only slots 0 to 3.
    int position = 0;
    for (TiXmlElement* e = cards->FirstChildElement(); e && position < 4;
         e = e->NextSiblingElement(), ++position)
    {
        int cardId = 0;
        e->QueryIntAttribute("id", &cardId);
        CardDataPtr card(new CardData);
        card->slot = -1;
        card->cardIndex = cardId;
        SetEquipCard(position, card);
    }
}

void Role::postEvent(const GameEventPtr& event)
{
    if (m_battle)
        m_battle->broadcast(event);
    if (m_scene)
        m_scene->postEvent(event);
}

void Role::die()
{
    // Once m_deathSent is set, a further call does nothing, so the death is not announced twice.
    if (m_deathSent)
        return;
    Creature::die();
    EV_RoleDiePtr notice(new EV_RoleDie);
    notice->oid = m_oid;
    postEvent(notice);
    // The battle gets the notice by two routes: broadcast, inside Role::postEvent, and here its
    // own postEvent.
    if (m_battle)
        m_battle->postEvent(notice);
}

namespace
{

// a x b x 2 / 100 in single precision, the product taken without overflow.
float twoPercent(long long a, long long b)
{
    // The product is taken in double because two large ints could overflow. For example, 300 and
    // 10 give 6000 / 100 = 60.
    return static_cast<float>(static_cast<double>(a) * static_cast<double>(b) * 2) / 100.0f;
}

} // namespace

int Role::getDamage(int extra, float scale)
{
    int damage = Creature::getDamage(extra, scale);
    if (m_power > 0)
        return damage;
    // Two percent of m_ad for each level and each point of m_mag_w. With m_ad 50, level 10 and
    // m_mag_w 5 the bonus is 10 + 5 = 15, before the scale is applied.
    float bonus = twoPercent(m_ad, m_level) + twoPercent(m_ad, m_mag_w);
    return CombatMath::saturate(static_cast<long long>(damage) + CombatMath::trunc(bonus * scale));
}

int Role::getMaxHp()
{
    // Each m_power step above the first adds a tenth: 300 hp at m_power 6 gives 300 x 1.5 = 450,
    // plus m_maxHpAdd.
    if (m_power > 0)
        return CombatMath::saturate(
            static_cast<long long>(CombatMath::trunc(m_maxHp * ((m_power - 1) * 0.1f + 1.0f))) +
            m_maxHpAdd);
    // Level 1 adds nothing, as the level counts from zero here. With 300 hp, level 6 and m_mag_w
    // 10 the sum is 300 + 30 + 60 = 390, plus m_maxHpAdd.
    return CombatMath::saturate(static_cast<long long>(m_maxHp) +
                                CombatMath::trunc(twoPercent(m_maxHp, m_level - 1LL)) +
                                CombatMath::trunc(twoPercent(m_maxHp, m_mag_w)) + m_maxHpAdd);
}

int Role::getHpReg()
{
    return CombatMath::saturate(static_cast<long long>(m_hpReg) + m_mag_bk / 2);
}

int Role::getHealRate()
{
    return CombatMath::saturate(static_cast<long long>(m_healRate) + m_mag_bk);
}

int Role::getAp()
{
    // With m_power set, level and m_apAdd are ignored too.
    if (m_power > 0)
        return CombatMath::saturate(5LL * m_power);
    return CombatMath::saturate(2LL * m_mag_r + m_level + m_apAdd);
}

void Role::setProperty(const std::string& name, const std::string& value)
{
    Creature::setProperty(name, value);
}

std::string Role::getProperty(const std::string& name)
{
    return Creature::getProperty(name);
}

void Role::addProperty(const std::string& name, const std::string& value)
{
    Creature::addProperty(name, value);
}

void Role::setControl(IRoleController* controller)
{
    m_controller = controller;
    // Clearing the controller with null keeps the last player id.
    if (controller)
        m_playerId = controller->getPID();
}

void Role::setBackControl(IRoleController* controller)
{
    // Without this test, setting the same controller again would delete it and then store the dead
    // pointer.
    if (controller == m_backController)
        return;
    delete m_backController;
    m_backController = controller;
}

void Role::notify(const GameEventPtr& event)
{
    if (m_controller)
        m_controller->notify(event);
    // The back controller hears events only while hosting, and in addition to the main one, not in
    // its place.
    if (m_hosting && m_backController)
        m_backController->notify(event);
}

int Role::getMaxMana(int key)
{
    int bonus = 0;
    if (key == MANA_WHITE)
        bonus += m_mag_w / 5;
    else if (key == MANA_RED)
        bonus += m_mag_r / 5;
    else if (key == MANA_GREEN)
        bonus += m_mag_g / 5;
    else if (key == MANA_BLACK)
        bonus += m_mag_bk / 5;
    // m_mag_b raises the maximum of every key, which is why blue has no branch of its own. With 6
    // stored for red, m_mag_r 12 and m_mag_b 11, the maximum is 6 + 2 + 2 = 10.
    bonus += m_mag_b / 5;
    // This replaces the magic bonus instead of adding to it.
    if (m_power > 0)
        bonus = m_power / 5;
    std::map<int, int>::const_iterator it = m_maxMana.find(key);
    return CombatMath::saturate(static_cast<long long>(it == m_maxMana.end() ? 0 : it->second) +
                                bonus);
}

int Role::getCurrentMana(int key) const
{
    std::map<int, int>::const_iterator it = m_mana.find(key);
    return it == m_mana.end() ? 0 : it->second;
}

void Role::useMana(int key, int amount)
{
    int& mana = m_mana[key];
    // No more than the held mana is spent, and only the spent part counts for the damage below.
    // With 3 held, 5 asked and m_manaMass 4, the role loses 3 mana and attacks itself for 12.
    int spent = amount < mana ? amount : mana;
    mana = CombatMath::saturate(static_cast<long long>(mana) - spent);
    if (m_manaMass > 0)
        beAttack(m_oid, CombatMath::saturate(static_cast<long long>(m_manaMass) * spent), 2, 306, 3,
                 false);
}

int Role::getEliminateOneValue(int)
{
    return BoardRandom::getInstance().draw() % 100 <= m_mag_b ? 2 : 1;
}

void Role::eliminateBall(int colour, int count, int combo)
{
    if (count < 1)
    {
        assert(false);
        return;
    }
    // The callers loop over several runs, so a role that dies during one collects nothing from the
    // next.
    if (isDie())
        return;

    // More than three stones clear m_moved.
    if (count > 3)
        m_moved = false;
    // A second way to clear m_moved, open until m_agiActionUsed is set. With m_mag_g 30 the chance
    // is 15 in 100. Once the flag is set no number is drawn, which shifts the later draws.
    if (!m_agiActionUsed && BoardRandom::getInstance().draw() % 100 < m_mag_g / 2)
    {
        m_moved = false;
        m_agiActionUsed = true;
    }

    // Each stone is rolled separately and gives 1 or 2; a combo of 2 then triples the total. Grey
    // stones are rolled too, though their total goes unused.
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += getEliminateOneValue(colour);
    if (combo > 0)
        total *= combo + 1;

    EV_EliminatePtr eliminated(new EV_Eliminate);
    eliminated->roleOid = m_oid;
    eliminated->colour = colour;
    eliminated->count = count;

    if (colour == MANA_GREY)
    {
        // The blow's percentage follows the run's length: 2 stones give 66, 3 give 100, 4 give 150
        // and 5 give 200.
        int power = 100;
        if (count < 3)
            power = 100 * count / 3;
        else if (count > 3)
            power = 50 * (count - 1);
        attack(0, true, power);
        eliminated->mana = 0;
        postEvent(eliminated);
        return;
    }

    // A colour without a stored maximum (an exploded wildcard's whole mask)
    // holds no more than the bonus.
    int& mana = m_mana[colour];
    mana = CombatMath::saturate(static_cast<long long>(mana) + total);
    int most = getMaxMana(colour);
    if (mana > most)
        mana = most;
    // This event reports the mana gained before the limit, while the EV_ManaChange below reports
    // what the role now holds.
    eliminated->mana = total;
    postEvent(eliminated);

    EV_ManaChangePtr change(new EV_ManaChange);
    change->roleOid = m_oid;
    change->mana[colour] = mana;
    change->mana[MANA_NONE] = m_mana[MANA_NONE];
    postEvent(change);
}

void Role::eliminateBall(CCXYZTOPtrVrVr& runs)
{
    for (size_t i = 0; i < runs.size(); ++i)
        eliminateBall(getUseColour(runs[i], BU_NORMAL), static_cast<int>(runs[i].size()), 0);
}

void Role::combinBall(CCXYZTOPtrVrVr& combinations)
{
    for (size_t i = 0; i < combinations.size(); ++i)
    {
        // One stone sets the colour for the whole combination, whose size is the count.
        CCXYZTOPtr head = getCXYZTO_Z_(combinations[i], 1, 2, 3, 4, 5, 6, 7, 0);
        if (!head)
        {
            assert(false);
            continue;
        }
        const CBejeweledTable* type = CBejeweledTableMap::find(head->t);
        if (!type)
        {
            assert(false);
            continue;
        }
        eliminateBall(type->m_eColour, static_cast<int>(combinations[i].size()), 0);
    }
}

void Role::explorBall(CCXYZTOPtrVrVr& explosions)
{
    // Stones are added up over all explosions, so each colour is collected in one call. Two
    // explosions with 2 red stones each count as 4 red, enough to pass the test for more than
    // three.
    std::map<int, int> byColour;
    for (size_t i = 0; i < explosions.size(); ++i)
    {
        for (size_t j = 0; j < explosions[i].size(); ++j)
        {
            const CCXYZTOPtr& stone = explosions[i][j];
            if (!stone)
            {
                assert(false);
                continue;
            }
            const CBejeweledTable* type = CBejeweledTableMap::find(stone->t);
            if (!type)
            {
                assert(false);
                continue;
            }
            ++byColour[type->m_eColour];
        }
    }
    for (std::map<int, int>::iterator it = byColour.begin(); it != byColour.end(); ++it)
        eliminateBall(it->first, it->second, 0);
}

void Role::attack(int extra, bool toHero, int percent)
{
    if (!m_battle)
        return;
    // Stays null for a side other than 1 or 2; the loop is then skipped, but onAttack still runs.
    TeamPtr enemy;
    if (m_side == 1)
        enemy = m_battle->getTeam(2);
    else if (m_side == 2)
        enemy = m_battle->getTeam(1);
    int damage = getDamage(extra, static_cast<float>(percent / 100.0));
    if (canTramp())
        trigerEffect(5);
    // With trample the blow cuts through the creatures in slot order, each
    // taking what the one before could not, and the rest reaches the hero.
    while (enemy)
    {
        CreaturePtr creature = toHero ? CreaturePtr() : enemy->getFirstCreature();
        if (creature)
        {
            // beAttack returns what the creature could not take, which becomes the damage for the
            // next pass.
            damage = creature->beAttack(m_oid, damage, 0, 0, 0, false);
        }
        else
        {
            if (RolePtr hero = enemy->getRoleByIndex(0))
                hero->beAttack(m_oid, damage, 0, 0, 0, false);
            // Ends the loop once the hero's turn has come, with or without trample.
            damage = 0;
        }
        if (!canTramp() || damage <= 0)
            break;
    }
    onAttack();
    // Only a full blow at the hero sets off the party effect: a grey run of 3 does, a run of 2
    // with its 66 percent does not.
    if (toHero && percent >= 100)
        classAttackEffect();
}

void Role::classAttackEffect()
{
    TeamPtr side = m_battle ? m_battle->getTeam(m_side) : TeamPtr();
    // m_party decides who is touched: the own team, the enemy's first role, this role, the own
    // creatures in slots 0 to 3, or both teams. Other values have no effect.
    switch (m_party)
    {
    case 1:
        if (!side)
        {
            assert(false);
            return;
        }
        side->addTeamEffect(100, this, false, 1, 0);
        break;
    case 2:
    {
        RolePtr enemy = m_battle ? m_battle->getEnemyRole(m_oid, 0) : RolePtr();
        if (!enemy)
        {
            assert(false);
            return;
        }
        enemy->addEffect(200, this, SkillEffectPtr());
        break;
    }
    case 3:
        addEffect(300, this, SkillEffectPtr());
        break;
    case 4:
        if (!side)
        {
            assert(false);
            return;
        }
        for (int slot = 0; slot < 4; ++slot)
        {
            if (CreaturePtr creature = side->getCreatureByIndex(slot))
                creature->onRage();
        }
        break;
    case 5:
    {
        TeamPtr enemySide = m_battle ? m_battle->getEnemyTeam(m_oid) : TeamPtr();
        if (!side || !enemySide)
        {
            assert(false);
            return;
        }
        side->addTeamEffect(500, this, true, 0, 0);
        enemySide->addTeamEffect(5001, this, true, 0, 0);
        break;
    }
    default:
        break;
    }
}

int Role::getLvUpExp()
{
    return GameRes::resFindLevelUpExp(m_level);
}

void Role::lvUp()
{
    // The cost depends on the current level, so it must be paid before the level rises.
    m_exp -= getLvUpExp();
    m_level += 1;
    m_skillPoint = CombatMath::saturate(m_skillPoint + 5LL);
    m_enegy = CombatMath::saturate(m_enegy + 40LL);
    // Energy stops at 200: 180 + 40 ends at 200, not 220.
    if (m_enegy > 200)
        m_enegy = 200;
}

void Role::addExp(int exp)
{
    m_exp = CombatMath::saturate(static_cast<long long>(m_exp) + exp);
    int levels = 0;
    // A cost of -1 means there is no further level. The cost is looked up again on each pass: with
    // costs of 100 and then 150, 270 exp gives two levels and leaves 20.
    while (getLvUpExp() != -1 && m_exp >= getLvUpExp())
    {
        lvUp();
        ++levels;
    }
    ClientLogicPtr client = DC();
    if (!client)
        return;
    if (levels > 0)
    {
        EV_UserLevelUpPtr levelUp(new EV_UserLevelUp);
        levelUp->levels = levels;
        client->notify(levelUp);
    }
    // Written even when it is 0, which clears an earlier count. It comes after the notify call, so
    // a listener that needs the number during that call should read it from the event.
    client->m_levelsGained = levels;
}

void Role::leaveBattle()
{
    removeAllEffect();
    for (std::map<int, int>::iterator it = m_mana.begin(); it != m_mana.end(); ++it)
        it->second = 0;
    // Raised to 0 before the recovery is added, so a fallen role still gets all of it: from -20
    // with m_mag_bk 5, it leaves with 0 + 10 + 10 = 20.
    if (m_hp < 0)
        m_hp = 0;
    m_hp = CombatMath::saturate(static_cast<long long>(m_hp) + 2LL * m_mag_bk + 10);
}

int Role::getAttributeLevel(int n)
{
    // This numbering is shared with getAttributeTitle and getAttributeDesc; a change here must be
    // made in both.
    switch (n)
    {
    case 1:
        return m_mag_w;
    case 2:
        return m_mag_r;
    case 3:
        return m_mag_b;
    case 4:
        return m_mag_g;
    case 5:
        return m_mag_bk;
    default:
        return 0;
    }
}

std::string Role::getAttributeTitle(int n)
{
    // These strings are lookup keys for the UI messages, so their spelling must match the message
    // data.
    static const char* const keys[] = {"Write Magic", "Red Magic", "Blue Magic", "Green Magic",
                                       "Dark Magic"};
    if (n < 1 || n > 5)
        return std::string();
    return GameRes::resGetUIMessage(keys[n - 1]);
}

namespace
{

std::string bonusLine(const char* key, int value, bool percent)
{
    // Sixteen bytes hold the longest int, eleven characters with its sign, and the end mark.
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    return GameRes::resGetUIMessage(key) + "+" + number + (percent ? "%\r\n" : "\r\n");
}

} // namespace

std::string Role::getAttributeDesc(int n, int extra)
{
    // extra shows the figures for a different level without changing the role. HP, attack and AP
    // follow getMaxHp, getDamage and getAp, so a change to those formulas belongs here too.
    int v = CombatMath::saturate(static_cast<long long>(getAttributeLevel(n)) + extra);
    switch (n)
    {
    case 1:
        return GameRes::resGetUIMessage("Write Magic Desc") + "\r\n" +
               bonusLine("HP", CombatMath::trunc(twoPercent(m_maxHp, v)), false) +
               bonusLine("Attack", CombatMath::trunc(twoPercent(m_ad, v)), false);
    case 2:
        return GameRes::resGetUIMessage("Red Magic Desc") + "\r\n" +
               bonusLine("AP", CombatMath::saturate(2LL * v), false);
    case 3:
        return GameRes::resGetUIMessage("Blue Magic Desc") + "\r\n" +
               bonusLine("MaxMP", v / 5, false) + bonusLine("MPGain", v, true);
    case 4:
        return GameRes::resGetUIMessage("Green Magic Desc") + "\r\n" +
               bonusLine("BattlePoint", CombatMath::saturate(40LL * v), false) +
               bonusLine("AgiAction", v / 2, true);
    case 5:
        return GameRes::resGetUIMessage("Dark Magic Desc") + "\r\n" +
               bonusLine("HPReg", v / 2, false) + bonusLine("HealTakeRate", v, true);
    default:
        return std::string();
    }
}

void Role::changeEquipment(const EquipmentPtr& piece)
{
    if (!piece)
    {
        assert(false);
        return;
    }
    std::map<int, EquipmentPtr>::iterator it = m_equipments.find(piece->part);
    // The old piece must come off before the new one goes on, while the map still holds it.
    if (it != m_equipments.end() && it->second)
        it->second->onUnEquip(this);
    m_equipments[piece->part] = piece;
    piece->onEquip(this);
}

void Role::SetEquipCard(int slot, const CardDataPtr& card)
{
    if (slot < 0 || slot > 3)
        return;
    m_equipCards[slot] = card;
}

void Role::addTask(const TaskPtr& task)
{
    m_tasks.push_back(task);
}

// Returns the quest's place in the list, counted from 0, or -1 when it is absent.
int Role::findSceneQuest(int questId)
{
    int position = 0;
    for (std::list<int>::iterator it = m_sceneQuests.begin(); it != m_sceneQuests.end();
         ++it, ++position)
    {
        if (*it == questId)
            return position;
    }
    return -1;
}

int Role::getBattlePoint()
{
    // m_power 1 gives 1000 and each further step 100; equipment and cards are not counted.
    if (m_power > 0)
        return CombatMath::saturate((m_power - 1LL) * 100 + 1000);
    long long equipment = 0;
    for (std::map<int, EquipmentPtr>::iterator it = m_equipments.begin(); it != m_equipments.end();
         ++it)
    {
        if (it->second)
            equipment += (it->second->level - 1LL) * 40 + (it->second->power - 1LL) * 200;
    }
    long long cards = 0;
    for (std::map<int, CardDataPtr>::iterator it = m_equipCards.begin(); it != m_equipCards.end();
         ++it)
    {
        if (it->second)
            cards += it->second->level * 20LL + it->second->start * 100LL;
    }
    // Green weighs five times as much as the others. With all five at 1 and level 1 the sum is 10,
    // which gives 10 x 20 + 1000 = 1200 before equipment and cards.
    long long magic =
        static_cast<long long>(m_mag_w) + m_mag_r + m_mag_b + 5LL * m_mag_g + m_mag_bk + m_level;
    return CombatMath::saturate(magic * 20 + 1000 + equipment + cards);
}

int getUseColour(CCXYZTOPtrVr& stones, int use)
{
    for (size_t i = 0; i < stones.size(); ++i)
    {
        // A null stone or an unknown type ends the search with 0, even if a later stone would fit.
        const CBejeweledTable* type = stones[i] ? CBejeweledTableMap::find(stones[i]->t) : 0;
        if (!type)
        {
            assert(false);
            return 0;
        }
        // All bits of use must be present, and the first stone that has them decides the colour
        // for the whole run.
        if ((type->m_eUse & use) == use)
            return type->m_eColour;
    }
    return 0;
}
