#pragma once

#include "engine/app/TestDriver.h"
#include "engine/nodes/Node.h"

#include <chrono>
#include <string>
#include <vector>

namespace engine
{
class Node;
}

// Drives the game's screens as a player would, on the headless engine: finds
// a control by the member name its layout bound it under, taps it at its
// centre, steps frames until the HTTP client has delivered every answer,
// and reads the message boxes on screen.
class ScreenDriver
{
public:
    explicit ScreenDriver(engine::TestDriver& driver)
        : m_driver(driver)
    {
    }

    engine::TestDriver& driver() const { return m_driver; }

    // The node bound under that member name under root (the running scene
    // when null); null when there is none.
    engine::Node* find(const std::string& member, engine::Node* root = nullptr) const;
    // Taps the bound node at its centre; false (and no tap) when it is not
    // there.
    bool tap(const std::string& member, engine::Node* root = nullptr);

    // Frames until every request sent so far, and every request its answer
    // sent, has had its answer delivered; false when the time is up.
    bool deliverAnswers(std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

    // Nodes of class T on the running scene, in tree order.
    template <typename T> std::vector<T*> shown() const
    {
        std::vector<T*> out;
        collect(root(),
                [&out](engine::Node* n)
                {
                    if (T* t = dynamic_cast<T*>(n))
                    {
                        out.push_back(t);
                    }
                });
        return out;
    }
    // The texts of the message and confirmation boxes on the running scene,
    // in tree order.
    std::vector<std::string> messageBoxes() const;

private:
    static engine::Node* root();
    template <typename F> static void collect(engine::Node* node, const F& visit)
    {
        if (node == nullptr)
        {
            return;
        }
        visit(node);
        for (engine::Node* child : node->getChildren())
        {
            collect(child, visit);
        }
    }

    engine::TestDriver& m_driver;
};
