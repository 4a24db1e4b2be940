#pragma once

#include "support/FakeWebService.h"

#include <gtest/gtest.h>

// Fixture: a fake web service with the game's routes, running for each test.
class FakeWebServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_web.addGameRoutes();
        m_web.start();
    }
    void TearDown() override { m_web.stop(); }

    FakeWebService m_web;
};
