#ifndef GAME_TESTS_SUPPORT_FAKESERVICE_H
#define GAME_TESTS_SUPPORT_FAKESERVICE_H

#include "ISubSystem.h"

#include <string>
#include <vector>

namespace testsupport
{

// A server service that logs "<name> install" and "<name> tick <ms>".
class FakeService : public ISubSystem
{
public:
    FakeService(const std::string& name, std::vector<std::string>* log)
        : m_name(name)
        , m_log(log)
    {
    }

    std::string getName() override { return m_name; }
    void onInstall() override
    {
        installedIn = App();
        m_log->push_back(m_name + " install");
    }
    void tick(unsigned long elapsed) override
    {
        m_log->push_back(m_name + " tick " + std::to_string(elapsed));
    }

    ServerLogic* installedIn = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

} // namespace testsupport

#endif
