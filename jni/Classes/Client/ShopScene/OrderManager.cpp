/*
 * Remembers each order's state by id and regularly asks the session about those still pending.
 * tick drives the polling, and setOrderState takes an order out of it by giving it another state.
 */
#include "ShopScene/OrderManager.h"

#include "ClientLogic.h"
#include "GameApp.h"

#include <vector>

OrderManager::OrderManager()
    : m_countdown(POLL_INTERVAL_MS)
{
}

OrderManager& OrderManager::getInstance()
{
    // Created on first use and not deleted, so it outlasts static destruction.
    static OrderManager* const instance = new OrderManager;
    return *instance;
}

void OrderManager::addNewOrder(const std::string& orderId)
{
    // Adding a known id makes it pending again.
    m_orders[orderId] = ORDER_PENDING;
}

void OrderManager::setOrderState(const std::string& orderId, OrderState state)
{
    // find is used because operator[] would create an entry for an unknown id.
    const auto found = m_orders.find(orderId);
    if (found != m_orders.end())
    {
        found->second = state;
    }
}

void OrderManager::tick(unsigned long elapsed)
{
    m_countdown -= static_cast<long>(elapsed);
    if (m_countdown >= 0)
    {
        return;
    }
    // The full interval starts again, even without a session.
    m_countdown = POLL_INTERVAL_MS;
    ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    // Ids first: an answer handled at once may settle an order.
    std::vector<std::string> pending;
    for (const auto& order : m_orders)
    {
        if (order.second == ORDER_PENDING)
        {
            pending.push_back(order.first);
        }
    }
    for (const std::string& id : pending)
    {
        session->getOrderState(id);
    }
}

void OrderManager::clear()
{
    m_orders.clear();
    m_countdown = POLL_INTERVAL_MS;
}
