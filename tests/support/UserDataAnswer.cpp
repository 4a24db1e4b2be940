/*
 * Builds the XML text of a user-data answer for the fake web service. A caller starts from an
 * empty answer or from hero(), then changes elements with set() and the embedded documents with
 * withCards() or the plain fields. Both calls return the same object, so they chain. xml() only
 * reads that state, so it can be called again after more changes.
 */
#include "support/UserDataAnswer.h"

#include "support/FakeWebService.h"

namespace
{
std::string element(const std::string& name, const std::string& text)
{
    return "<" + name + ">" + FakeWebService::xmlEscape(text) + "</" + name + ">";
}

// An embedded document travels escaped in its element's text.
std::string embedded(const std::string& name, const std::string& root, const std::string& inner)
{
    // The root's tags are escaped together with what they hold, so a parser sees one text value
    // and must parse it a second time. The inner XML goes in as it is and has to be well formed
    // already.
    return element(name, "<" + root + ">" + inner + "</" + root + ">");
}
} // namespace

UserDataAnswer UserDataAnswer::hero()
{
    UserDataAnswer a;
    a.set("party", "3")
        .set("name", "Hero")
        .set("lv", "5")
        .set("skillPoint", "2")
        .set("exp", "120")
        .set("enegy", "30")
        .set("money", "1000")
        .set("diamond", "20")
        .set("mag_w", "1")
        .set("mag_r", "2")
        .set("mag_b", "3")
        .set("mag_g", "4")
        .set("mag_bk", "5")
        .set("equipSkill1", "301")
        .set("equipSkill2", "302")
        .set("equipSkill3", "303")
        .set("equipSkill4", "0")
        .set("equipSkill5", "0")
        .set("equipSkill6", "0")
        .set("leader", "7")
        .set("glory", "9")
        .set("equipCard1", "0")
        .set("equipCard2", "0")
        .set("equipCard3", "0")
        .set("equipCard4", "0")
        .set("freeCashapon", "3")
        .set("fstRecharge", "1")
        .set("tutorialStep", "0")
        .set("itemAvailableSlot", "20");
    return a;
}

UserDataAnswer& UserDataAnswer::set(const std::string& name, const std::string& value)
{
    // A known name keeps its place and only its value changes: hero().set("tutorialStep", "5")
    // leaves the element order alone. An unknown name goes to the end.
    for (auto& entry : table)
    {
        if (entry.first == name)
        {
            entry.second = value;
            return *this;
        }
    }
    table.emplace_back(name, value);
    return *this;
}

UserDataAnswer& UserDataAnswer::withCards(const std::vector<std::pair<int, int>>& list)
{
    // Drops the cards of an earlier call. The pair (3, 12) becomes slot 3 with cardIndex 12.
    cards.clear();
    for (const auto& card : list)
    {
        cards += "<Card slot=\"" + std::to_string(card.first) + "\" cardIndex=\"" +
                 std::to_string(card.second) + "\" />";
    }
    return *this;
}

std::string UserDataAnswer::xml() const
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet>";
    if (withTable)
    {
        body += "<Table>";
        for (const auto& entry : table)
        {
            body += element(entry.first, entry.second);
        }
        // These four are written even when empty, then as a bare root.
        body += embedded("item", "Items", items);
        body += embedded("equipment", "Equipments", equipment);
        body += embedded("card", "Cards", cards);
        body += embedded("quest", "Quests", quests);
        body += "</Table>";
    }
    if (withLastUpdateTime)
    {
        body += element("LastUpdateTime", lastUpdateTime);
    }
    if (withNewRegister)
    {
        body += element("NewRegister", newRegister);
    }
    return body + "</NewDataSet>";
}
