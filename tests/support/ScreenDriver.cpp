/*
 * Turns member names into nodes on the running scene and passes taps and frames to the engine's
 * test driver. Each lookup starts from the scene running at that moment, so a screen change needs
 * no new driver. A tap may send requests, and deliverAnswers has to run before their results can
 * be expected on screen.
 */
#include "support/ScreenDriver.h"

#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "engine/app/Director.h"
#include "engine/http/HttpClient.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"

engine::Node* ScreenDriver::root()
{
    return engine::Director::getInstance().getRunningScene();
}

engine::Node* ScreenDriver::find(const std::string& member, engine::Node* under) const
{
    return engine::LayoutReader::findMember(under != nullptr ? under : root(), member);
}

bool ScreenDriver::tap(const std::string& member, engine::Node* under)
{
    engine::Node* node = find(member, under);
    if (node == nullptr)
    {
        return false;
    }
    // True means only that the tap was sent to a node found, not that the node reacted.
    m_driver.tapNode(node);
    return true;
}

bool ScreenDriver::deliverAnswers(std::chrono::milliseconds timeout)
{
    engine::HttpClient& http = engine::HttpClient::getInstance();
    // The deadline is set once and the time left is worked out anew each round, so a chain of
    // requests shares one timeout instead of restarting it.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (http.pending() > 0)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            return false;
        }
        // Answers are delivered by the frame, and a frame may send more.
        http.waitUntilIdle(left);
        m_driver.frame();
    }
    return true;
}

std::vector<std::string> ScreenDriver::messageBoxes() const
{
    std::vector<std::string> out;
    // Parents are visited before their children. A box without a message label is skipped, while
    // one with an empty text still adds an empty string.
    collect(root(),
            [&out](engine::Node* n)
            {
                engine::Label* text = nullptr;
                if (MessageBox2* box = dynamic_cast<MessageBox2*>(n))
                {
                    text = box->getMessage();
                }
                else if (MessageBox3* box3 = dynamic_cast<MessageBox3*>(n))
                {
                    text = box3->getMessage();
                }
                if (text != nullptr)
                {
                    out.push_back(text->getString());
                }
            });
    return out;
}
