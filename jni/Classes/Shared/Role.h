#pragma once

#include "CombatTypes.h"
#include "Creature.h"
#include "IEquipmentHolder.h"
#include <list>
#include <map>
#include <string>

// The hero: a fighter with mana, magic attributes, progression, equipment,
// cards and the controllers that receive the battle's events for it.
class Role : public Creature, public IEquipmentHolder
{
public:
    // Mana keys (the stone colour bits).
    enum
    {
        MANA_NONE = 0,
        MANA_RED = 0x1,
        MANA_BLUE = 0x100,
        MANA_GREEN = 0x1000,
        MANA_GREY = 0x10000,
        MANA_WHITE = 0x1000000,
        MANA_BLACK = 0x10000000
    };

    Role();
    ~Role();
    Role(const Role&) = delete;
    Role& operator=(const Role&) = delete;

    std::string getName() const override { return "Role"; }
    SerializableObjPtr create() const override { return boost::make_shared<Role>(); }
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    bool isRole() const override { return true; }
    void import(TiXmlElement* row) override;
    void postEvent(const GameEventPtr& event) override;
    void die() override;
    int getDamage(int extra, float scale) override;
    int getMaxHp() override;
    int getHpReg() override;
    int getHealRate() override;
    int getAp() override;
    void setProperty(const std::string& name, const std::string& value) override;
    std::string getProperty(const std::string& name) override;
    void addProperty(const std::string& name, const std::string& value) override;

    // What the equipment reads and changes.
    int getBaseAd() const override { return m_ad; }
    int getBaseMaxHp() const override { return m_maxHp; }
    void recover(int mode) override { Creature::recover(mode); }

    // Controllers and events.
    void setControl(IRoleController* controller);
    // The hero owns its back-up controller and deletes it with itself.
    void setBackControl(IRoleController* controller);
    void notify(const GameEventPtr& event);

    // Mana and board results.
    int getMaxMana(int key);
    int getCurrentMana(int key) const;
    void useMana(int key, int amount);
    int getEliminateOneValue(int colour);
    void eliminateBall(int colour, int count, int combo);
    void eliminateBall(CCXYZTOPtrVrVr& runs);
    void combinBall(CCXYZTOPtrVrVr& combinations);
    void explorBall(CCXYZTOPtrVrVr& explosions);

    // The hero's attack from grey stones and skills.
    void attack(int extra, bool toHero, int percent);
    void classAttackEffect();

    // Progression.
    int getLvUpExp();
    void lvUp();
    // Levels up as far as the experience reaches and reports the levels
    // gained to the running client core, when there is one.
    void addExp(int exp);
    void leaveBattle();

    // Attributes: 1 white, 2 red, 3 blue, 4 green, 5 dark.
    int getAttributeLevel(int n);
    std::string getAttributeTitle(int n);
    std::string getAttributeDesc(int n, int extra);

    // Equipment, cards and quests.
    void changeEquipment(const EquipmentPtr& piece);
    void SetEquipCard(int slot, const CardDataPtr& card);
    void addTask(const TaskPtr& task);
    int findSceneQuest(int questId);
    int getBattlePoint();

    static bool registerCreator();
    static bool m_initCreator_;

    int m_exp;
    int m_enegy;
    int m_diamond;
    int m_money;
    int m_skillPoint;
    int m_party;
    int m_mag_w;
    int m_mag_b;
    int m_mag_g;
    int m_mag_r;
    int m_mag_bk;
    std::map<int, int> m_mana;
    std::map<int, int> m_maxMana;
    SceneDataPtr m_scene;
    bool m_moved;
    bool m_agiActionUsed;
    IRoleController* m_controller;
    IRoleController* m_backController;
    int m_playerId;
    std::map<int, EquipmentPtr> m_equipments;
    std::map<int, CardDataPtr> m_equipCards;
    std::list<TaskPtr> m_tasks;
    std::list<int> m_sceneQuests;
    ItemManagerPtr m_itemManager;
    int m_leader;
    int m_glory;
    bool m_hosting;
};

// Colour mask of the first stone whose use bits hold every bit of use; 0 when
// none. A stone of unknown type is an invariant failure.
int getUseColour(CCXYZTOPtrVr& stones, int use);
