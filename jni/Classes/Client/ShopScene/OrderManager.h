#ifndef GAME_CLIENT_SHOPSCENE_ORDERMANAGER_H
#define GAME_CLIENT_SHOPSCENE_ORDERMANAGER_H

#include <map>
#include <string>

// The real-money purchase orders of this run of the program, by order id,
// and the poll that asks the session for the state of every pending one
// every POLL_INTERVAL_MS. Orders are never removed; the table lives in
// memory only.
class OrderManager
{
public:
    enum OrderState
    {
        ORDER_PENDING = 0,
        ORDER_SETTLED = 1
    };

    static constexpr int POLL_INTERVAL_MS = 10000;

    // The one table, made on first use.
    static OrderManager& getInstance();

    // A new order is pending; an id already present becomes pending again.
    void addNewOrder(const std::string& orderId);
    // Sets the state of an order in the table; an unknown id is ignored.
    void setOrderState(const std::string& orderId, OrderState state);
    // Counts down; once below 0 the countdown starts again (the overshoot
    // dropped) and every pending order is asked for, in order of id.
    void tick(unsigned long elapsed);

    const std::map<std::string, OrderState>& getOrders() const { return m_orders; }
    long getCountdown() const { return m_countdown; }
    // Forgets every order and restarts the countdown.
    void clear();

private:
    OrderManager();
    OrderManager(const OrderManager&) = delete;
    OrderManager& operator=(const OrderManager&) = delete;

    long m_countdown;
    std::map<std::string, OrderState> m_orders;
};

#endif
