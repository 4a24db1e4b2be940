/*
 * Builds a touchable battle widget from a picture name and swaps its frame between plain and lit.
 * create runs the constructor and then init, which shows the plain picture from its texture, while
 * the two select calls later look up a frame by name. The lock, view and touch operations are
 * empty hooks for a derived widget, and an empty picture name turns the picture changes off.
 */
#include "ActiveSelection.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/WholePicture.h"

namespace
{
const char* const kPictureSuffix = ".png";
const char* const kLitSuffix = "_l.png";
} // namespace

ActiveSelection::ActiveSelection()
    : m_type(0)
    , m_valid(true)
    , m_team(0)
    , m_id(0)
{
}

ActiveSelection::ActiveSelection(SecetionType type, int team, const std::string& picName, int id)
    : m_type(type)
    , m_valid(true)
    , m_team(team)
    , m_picName(picName)
    , m_id(id)
{
}

ActiveSelection* ActiveSelection::create(SecetionType type, int team, const std::string& picName,
                                         int id)
{
    ActiveSelection* selection = new ActiveSelection(type, team, picName, id);
    if (!selection->init())
    {
        // A failed init is deleted by hand, because autorelease has not taken the object over yet.
        delete selection;
        return nullptr;
    }
    selection->autorelease();
    return selection;
}

bool ActiveSelection::init()
{
    if (!engine::Sprite::init())
    {
        return false;
    }
    if (!m_picName.empty())
    {
        showWholePicture(this, findTexture2D(m_picName + kPictureSuffix));
    }
    return true;
}

void ActiveSelection::activeSelect()
{
    if (!m_picName.empty())
    {
        setDisplayFrame(findFrame(m_picName + kLitSuffix));
    }
}

void ActiveSelection::disactiveSelect()
{
    if (!m_picName.empty())
    {
        setDisplayFrame(findFrame(m_picName + kPictureSuffix));
    }
}

void ActiveSelection::activeLock()
{
}

void ActiveSelection::cancleLock()
{
}

void ActiveSelection::disactiveLock()
{
}

void ActiveSelection::onView()
{
}

bool ActiveSelection::onToucheBegin()
{
    return false;
}
