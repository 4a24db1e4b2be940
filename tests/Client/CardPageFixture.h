#pragma once

#include "CardData.h"
#include "CardMenu/CardInfo.h"
#include "CardMenu/CardManager.h"
#include "CardMenu/CardMenuScene.h"
#include "CreatureCard.h"
#include "ItemManager.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// A logged-in hero past the tutorial and the card menu driven by taps: the
// cards a test adds, a page shown, strip cards tapped and the details
// popup's button read and pressed.
class CardPageFixture : public SessionFixture
{
protected:
    // Above the last step of the tutorial: no step applies.
    static constexpr int kPastTutorial = 55;
    // Ranks: Footman 1, Stone Wall 2, Knight 3, Warden 4, Dragon 5.
    static constexpr int kFootman = 1001;
    static constexpr int kWolf = 1002;
    static constexpr int kKnight = 1006;

    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero(), kPastTutorial);
        session().m_showWelcome = false;
        if (!role().m_itemManager)
        {
            role().m_itemManager = boost::make_shared<ItemManager>();
        }
    }

    CardManager& cards() { return *session().GetCardManager(); }
    Role& role() { return *session().getLocalRole(); }

    CardDataPtr addCard(int slot, int index, int star = 1, int level = 1, int exp = 0)
    {
        CardDataPtr card = boost::make_shared<CardData>();
        card->slot = slot;
        card->cardIndex = index;
        card->start = star;
        card->level = level;
        card->exp = exp;
        cards().AddLocalCard(card);
        return card;
    }

    // The card menu as the running scene showing that page.
    CardMenuScene* openMenu(int page)
    {
        engine::Scene* s = CardMenuScene::scene();
        EXPECT_NE(nullptr, s);
        if (s == nullptr)
        {
            return nullptr;
        }
        engine::Director::getInstance().replaceScene(s);
        driver.frame();
        return shownOnPage(page);
    }

    // The one card menu shown, switched to that page by its button.
    CardMenuScene* shownOnPage(int page)
    {
        const std::vector<CardMenuScene*> menus = screens.shown<CardMenuScene>();
        EXPECT_EQ(1u, menus.size());
        if (menus.size() != 1)
        {
            return nullptr;
        }
        if (menus[0]->getNowPage() != page)
        {
            driver.tapNode(menus[0]->getPageButton(page));
            driver.frame();
        }
        EXPECT_EQ(page, menus[0]->getNowPage());
        return menus[0];
    }

    template <typename Page> Page* pageOf(CardMenuScene* menu)
    {
        return menu != nullptr ? dynamic_cast<Page*>(menu->getPage()) : nullptr;
    }

    // The strip widget of that card id.
    static CreatureCard* stripCard(const CardMenuScene& menu, int slot)
    {
        for (const MenuCard& entry : menu.getStrip())
        {
            if (entry.card->getCardData()->slot == slot)
            {
                return entry.card;
            }
        }
        return nullptr;
    }

    static std::vector<int> stripSlots(const CardMenuScene& menu)
    {
        std::vector<int> out;
        for (const MenuCard& entry : menu.getStrip())
        {
            out.push_back(entry.card->getCardData()->slot);
        }
        return out;
    }

    // The strip's cards that carry the selection effect.
    static std::vector<int> selected(const CardMenuScene& menu)
    {
        std::vector<int> out;
        for (const MenuCard& entry : menu.getStrip())
        {
            if (entry.selectEffect != nullptr)
            {
                out.push_back(entry.card->getCardData()->slot);
            }
        }
        return out;
    }

    // Taps the strip card of that id; the details popup opens.
    void tapCard(CardMenuScene& menu, int slot)
    {
        CreatureCard* card = stripCard(menu, slot);
        ASSERT_NE(nullptr, card) << slot;
        driver.tapNode(card);
        driver.frame();
    }

    // The caption of the popup's OK; "" when it has none or is hidden.
    static std::string offered(const CardMenuScene& menu)
    {
        const CardInfo* popup = menu.getCardInfo();
        if (popup == nullptr || !popup->isVisible() || popup->getBtnOk() == nullptr ||
            !popup->getBtnOk()->isVisible())
        {
            return "";
        }
        return popup->getBtnOk()->getTitleForState(engine::ControlButton::STATE_NORMAL);
    }

    // OK on the details popup; its action runs at the next frame.
    void confirm(CardMenuScene& menu)
    {
        ASSERT_NE(nullptr, menu.getCardInfo());
        ASSERT_TRUE(menu.getCardInfo()->isVisible());
        ASSERT_FALSE(offered(menu).empty());
        driver.tapNode(menu.getCardInfo()->getBtnOk());
        driver.frames(2);
    }

    // Closes a popup that offers nothing by a touch elsewhere.
    void dismiss(CardMenuScene& menu)
    {
        if (menu.getCardInfo() != nullptr && menu.getCardInfo()->isVisible())
        {
            driver.tap(engine::Point(5, 630));
            driver.frame();
        }
    }

    // Taps the card and presses OK.
    void choose(CardMenuScene& menu, int slot)
    {
        tapCard(menu, slot);
        confirm(menu);
    }

    // Taps the shown button of that title; false when there is none.
    bool tapButton(const std::string& title)
    {
        for (engine::ControlButton* button : screens.shown<engine::ControlButton>())
        {
            if (button->isVisible() &&
                button->getTitleForState(engine::ControlButton::STATE_NORMAL) == title)
            {
                driver.tapNode(button);
                driver.frame();
                return true;
            }
        }
        return false;
    }

    std::vector<FakeWebService::Request> sent(const std::string& method)
    {
        screens.deliverAnswers();
        std::vector<FakeWebService::Request> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == method)
            {
                out.push_back(r);
            }
        }
        return out;
    }

    static std::string text(const std::string& key) { return GameRes::resGetUIMessage(key); }
};
