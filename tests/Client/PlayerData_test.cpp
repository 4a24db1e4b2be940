/*
 * Checks how the user data answer becomes the local hero, the cards, the time stamps and the
 * welcome state, and how the energy answer updates the hero. A test shapes a UserDataAnswer, sends
 * it through login() or updateRole(), and reads the result from the session. The hero starts from
 * base row 1 of the game data, over which the elements of the answer are laid. Two tests call
 * ClientLogic::readRole directly, where the role or the game data has to be in a state that a
 * login doesn't give.
 */
#include "CardData.h"
#include "ClientLogic.h"
#include "EV_ReceiveRoleData.h"
#include "GameRes.h"
#include "Role.h"
#include "Skill.h"
#include "engine/files/UserDefault.h"
#include "support/EventRecorder.h"
#include "support/ScopedTempDir.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using testsupport::EventRecorder;

namespace
{

// Gives an empty string for a key that was never written, which the time stamp test uses to see
// that nothing was stored.
std::string stored(const char* key)
{
    return engine::UserDefault::getInstance().getStringForKey(key);
}

class PlayerDataTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Installed before any login of a test, so the event of each login is recorded. TearDown
        // takes it out again while the recorder still exists.
        session().m_localOperator.install(roleData.callback());
    }
    void TearDown() override
    {
        session().m_localOperator.uninstall(roleData.callback());
        SessionFixture::TearDown();
    }
    // Asks the session anew on each call, so after another login it gives the hero of that moment;
    // keep a copy, as one test does, to compare with an earlier one.
    RolePtr hero() { return session().getLocalRole(); }

    EventRecorder<EV_ReceiveRoleData> roleData;
};

TEST_F(PlayerDataTest, TheAnswerRebuildsHeroAndCards)
{
    UserDataAnswer answer = UserDataAnswer::hero();
    // Positions count from 1 in the answer and from 0 in m_equipCards: equipCard1 and equipCard3
    // fill indexes 0 and 2, and index 1 stays empty. The value is a card's slot, not its index in
    // the game data.
    answer.set("equipCard1", "11").set("equipCard3", "13").set("tutorialStep", "6");
    answer.withCards({{11, 1}, {12, 2}, {13, 3}});
    answer.quests = "<Quest m_id=\"1\" />";
    m_web.setGameAnswer("getUserData", answer.xml());
    // Set by hand because this test calls updateRole() itself instead of login(), so that exactly
    // one request is sent and can be checked.
    session().m_uid = "10001";
    session().updateRole();
    ASSERT_TRUE(screens.deliverAnswers());

    const auto requests = m_web.requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("getUserData", requests[0].method);
    EXPECT_EQ("10001", requests[0].field("uid"));

    ASSERT_TRUE(hero());
    EXPECT_EQ(3, hero()->m_party);
    EXPECT_EQ(3, hero()->m_type);
    EXPECT_EQ("monster/renyu", hero()->m_pic);
    EXPECT_EQ("Hero", hero()->m_name);
    EXPECT_EQ(5, hero()->m_level);
    EXPECT_EQ(1000, hero()->m_money);
    EXPECT_EQ(20, hero()->m_diamond);
    EXPECT_EQ(30, hero()->m_enegy);
    EXPECT_EQ(5, hero()->m_mag_bk);
    EXPECT_EQ(7, hero()->m_leader);
    EXPECT_EQ(9, hero()->m_glory);
    ASSERT_TRUE(hero()->m_skills[1]);
    EXPECT_EQ(301, hero()->m_skills[1]->id);
    ASSERT_TRUE(hero()->m_skills[2]);
    EXPECT_EQ(302, hero()->m_skills[2]->id);
    // The answer's hero starts with full health, so the maximum has to be worked out before it is
    // copied.
    EXPECT_EQ(hero()->getMaxHp(), hero()->m_hp);
    EXPECT_EQ(3u, session().GetCardManager()->getCards().size());
    ASSERT_TRUE(hero()->m_equipCards[0]);
    EXPECT_EQ(11, hero()->m_equipCards[0]->slot);
    EXPECT_FALSE(hero()->m_equipCards[1]);
    ASSERT_TRUE(hero()->m_equipCards[2]);
    EXPECT_EQ(13, hero()->m_equipCards[2]->slot);
    EXPECT_EQ(3, session().m_freeCashapon);
    EXPECT_EQ(1, session().m_fstRecharge);
    EXPECT_EQ(6, Tutorial::getTutorialStep());
    EXPECT_EQ(1u, roleData.seen.size());
}

TEST_F(PlayerDataTest, AnUnmatchedCardSlotLeavesItsSlotEmptyAndCardsOfOneSlotAreBothKept)
{
    UserDataAnswer answer = UserDataAnswer::hero();
    // Slot 99 matches no card, and two cards share slot 11. The lookup takes the first of them,
    // with index 1, and gives the same card object to both positions that name it.
    answer.set("equipCard1", "11").set("equipCard2", "99").set("equipCard3", "11");
    answer.withCards({{11, 1}, {11, 2}});
    login(answer);
    EXPECT_EQ(2u, session().GetCardManager()->getCards().size());
    ASSERT_TRUE(hero()->m_equipCards[0]);
    EXPECT_EQ(1, hero()->m_equipCards[0]->cardIndex);
    EXPECT_FALSE(hero()->m_equipCards[1]);
    EXPECT_EQ(hero()->m_equipCards[0], hero()->m_equipCards[2]);
}

TEST_F(PlayerDataTest, OnlyTheAnswersSkillsAreEquipped)
{
    // The base row equips skills 101 and 102 of its own.
    const struct
    {
        const char* skill1;
        const char* skill3;
        std::map<int, int> equipped;
    } cases[] = {
        {"0", "0", {}},
        {"0", "302", {{3, 302}}},
        {"301", "0", {{1, 301}}},
    };
    for (const auto& c : cases)
    {
        UserDataAnswer answer = UserDataAnswer::hero();
        answer.set("equipSkill1", c.skill1).set("equipSkill2", "0").set("equipSkill3", c.skill3);
        login(answer);
        std::map<int, int> shown;
        for (const auto& slot : hero()->m_skills)
        {
            // Positions may be present with no skill in them; they are skipped so that only
            // equipped skills are compared.
            if (slot.second)
            {
                shown[slot.first] = slot.second->id;
            }
        }
        EXPECT_EQ(c.equipped, shown) << c.skill1 << " " << c.skill3;
        EXPECT_FALSE(hero()->findSkill(101, false)) << c.skill1 << " " << c.skill3;
    }
}

TEST(PlayerDataRead, EveryCardPositionIsStoredEmptyWhenItNamesNoCard)
{
    ScopedGameData data;
    UserDataAnswer answer = UserDataAnswer::hero();
    answer.set("equipCard1", "11").set("equipCard2", "99").set("equipCard4", "");
    answer.withCards({{11, 1}});
    std::vector<std::pair<std::string, std::string>> rows;
    // set() can give an element another value but here the element itself must be absent, so the
    // table is copied without equipCard3.
    for (const auto& row : answer.table)
    {
        if (row.first != "equipCard3")
        {
            rows.push_back(row);
        }
    }
    answer.table = rows;
    TiXmlDocument doc;
    doc.Parse(answer.xml().c_str());
    ASSERT_NE(nullptr, doc.RootElement());
    const TiXmlElement* table = doc.RootElement()->FirstChildElement("Table");
    ASSERT_NE(nullptr, table);
    // A hero read before, with a card in every position.
    RolePtr role = boost::make_shared<Role>();
    // The old cards make the check meaningful: a position the answer leaves empty, names wrongly
    // or omits must be overwritten, or the hero would keep a card from the earlier read.
    for (int slot = 0; slot < 4; ++slot)
    {
        role->SetEquipCard(slot, boost::make_shared<CardData>());
    }
    CardManagerPtr cards = boost::make_shared<CardManager>();
    ClientLogic::readRole(table, role, cards);
    // Emptied positions stay in the container as null cards, so there are still 4 entries.
    ASSERT_EQ(4u, role->m_equipCards.size());
    ASSERT_TRUE(role->m_equipCards.at(0));
    EXPECT_EQ(cards->FindLocalCard(11), role->m_equipCards.at(0));
    // No such card, no element, and an empty one.
    EXPECT_FALSE(role->m_equipCards.at(1));
    EXPECT_FALSE(role->m_equipCards.at(2));
    EXPECT_FALSE(role->m_equipCards.at(3));
}

// 0 and 6 lie just outside the range on either side. The type takes the value as it comes, while
// the picture stays that of the base row.
TEST_F(PlayerDataTest, AClassOutsideOneToFiveKeepsTheBasePictureAndStillSetsTheType)
{
    RolePtr base = boost::make_shared<Role>();
    base->import(GameRes::resFindRoleData(1));
    for (const char* party : {"0", "6"})
    {
        SCOPED_TRACE(party);
        login(UserDataAnswer::hero().set("party", party));
        EXPECT_EQ(base->m_pic, hero()->m_pic);
        EXPECT_EQ(std::stoi(party), hero()->m_type);
    }
}

TEST_F(PlayerDataTest, MissingOrEmptyElementsKeepTheBaseValues)
{
    // Starts from an answer without the usual hero values, so level is a missing element while
    // name and money are present but empty. All three must end as in the base row.
    UserDataAnswer answer;
    answer.set("party", "2").set("name", "").set("money", "");
    login(answer);
    ASSERT_TRUE(hero());
    RolePtr base = boost::make_shared<Role>();
    base->import(GameRes::resFindRoleData(1));
    EXPECT_EQ(2, hero()->m_party);
    EXPECT_EQ(base->m_name, hero()->m_name);
    EXPECT_EQ(base->m_money, hero()->m_money);
    EXPECT_EQ(base->m_level, hero()->m_level);
}

TEST_F(PlayerDataTest, TheTimeStampsComeOnlyWithLastUpdateTime)
{
    // An answer without the element stores neither stamp, so both keys are still empty before the
    // second login.
    login(UserDataAnswer::hero());
    EXPECT_EQ("", stored("svrLastUpdateTime"));
    EXPECT_EQ("", stored("cliLastUpdateTime"));

    UserDataAnswer answer = UserDataAnswer::hero();
    answer.withLastUpdateTime = true;
    answer.lastUpdateTime = "2013-05-31 23:00:00";
    login(answer);
    EXPECT_EQ("2013-05-31 23:00:00", stored("svrLastUpdateTime"));
    // The client stamp is nine hours later than the server's, which here also carries it over the
    // end of the month: 23:00 on May 31 becomes 08:00 on June 1.
    EXPECT_EQ("2013-06-01 08:00:00", stored("cliLastUpdateTime"));
}

TEST_F(PlayerDataTest, NewRegisterSetsOrClearsTheWelcomeAndAddsFiftyDiamondsAfterTheEvent)
{
    int diamondsSeen = -1;
    // Notes the balance at the moment of the event. Listeners see the 20 of the answer, and the 50
    // are added once they have run.
    roleData.action = [&](EV_ReceiveRoleData*) { diamondsSeen = hero()->m_diamond; };
    UserDataAnswer answer = UserDataAnswer::hero();
    answer.withNewRegister = true;
    answer.newRegister = "1";
    session().m_showWelcome = false;
    login(answer);
    EXPECT_TRUE(session().m_showWelcome);
    EXPECT_EQ(20, diamondsSeen);
    EXPECT_EQ(70, hero()->m_diamond);
    // The second login gives 70 again and not 120, because each answer first sets the balance back
    // to 20 and then adds the bonus.
    login(answer);
    EXPECT_EQ(70, hero()->m_diamond);

    answer.newRegister = "0";
    login(answer);
    EXPECT_FALSE(session().m_showWelcome);
    EXPECT_EQ(20, hero()->m_diamond);

    // Without the element the welcome state is left alone; only a present value of 1 or 0 changes
    // it.
    answer.withNewRegister = false;
    session().m_showWelcome = true;
    login(answer);
    EXPECT_TRUE(session().m_showWelcome);

    // The bonus saturates at the int limit; below it the sum is kept.
    answer.withNewRegister = true;
    answer.newRegister = "1";
    const struct
    {
        const char* diamond;
        int after;
    } limits[] = {{"2147483647", 2147483647},
                  {"2147483600", 2147483647},
                  {"2147483597", 2147483647},
                  {"-2147483648", -2147483598}};
    for (const auto& c : limits)
    {
        answer.set("diamond", c.diamond);
        login(answer);
        EXPECT_EQ(c.after, hero()->m_diamond) << c.diamond;
    }
}

TEST_F(PlayerDataTest, AnAnswerWithoutTableLeavesTheHero)
{
    login(UserDataAnswer::hero());
    RolePtr before = hero();
    const std::size_t events = roleData.seen.size();
    UserDataAnswer none;
    none.withTable = false;
    login(none);
    // Compares the pointers: the hero must be the same object and not an equal one built again.
    EXPECT_EQ(before, hero());
    EXPECT_EQ(events, roleData.seen.size());
}

TEST_F(PlayerDataTest, EnergyAnswers)
{
    login(UserDataAnswer::hero());
    struct Case
    {
        const char* answer;
        int energy;
        bool raised;
    } cases[] = {
        {"0", 0, true},
        {"-1", 0, false},
        {"45", 45, true},
        {"", 45, false},
        {"99999999999999999999", 2147483647, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        const std::size_t events = roleData.seen.size();
        m_web.setGameAnswer("getUserEnegy", FakeWebService::xmlString(c.answer));
        session().getUserEnegy();
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(c.energy, hero()->m_enegy);
        EXPECT_EQ(events + (c.raised ? 1 : 0), roleData.seen.size());
    }
}

TEST_F(PlayerDataTest, EnergyWithoutAHeroChangesNothing)
{
    // No login has taken place, so the answer arrives while the session has no hero.
    session().getUserEnegy();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_FALSE(hero());
    EXPECT_TRUE(roleData.seen.empty());
}

TEST(PlayerDataRead, AMissingBaseRowLeavesTheDefaults)
{
    // The directory is declared before the game data that reads from it, so it is removed only
    // after the data is gone.
    ScopedTempDir empty;
    ScopedGameData data(true, empty.path());
    ASSERT_EQ(nullptr, GameRes::resFindRoleData(1));
    TiXmlElement table("Table");
    RolePtr role = boost::make_shared<Role>();
    const std::string defaultName = role->m_name;
    CardManagerPtr cards = boost::make_shared<CardManager>();
    ClientLogic::readRole(&table, role, cards);
    EXPECT_EQ(defaultName, role->m_name);
    // The data id is set to 1 even when no such row can be found; the other values stay as the
    // constructor of Role left them.
    EXPECT_EQ(1, role->m_dataId);
    EXPECT_TRUE(cards->getCards().empty());
}

} // namespace
