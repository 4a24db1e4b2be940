/*
 * Declares a step request without fields; its arrival is the whole message.
 */
#ifndef GAME_EVENT_REQ_SCENEMOVE_H
#define GAME_EVENT_REQ_SCENEMOVE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// One step along the scene map.
class REQ_SceneMove : public GameEvent
{
public:
    enum
    {
        ID = 175
    };

    REQ_SceneMove();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;
};

typedef boost::shared_ptr<REQ_SceneMove> REQ_SceneMovePtr;

// Both operators add no bytes, yet they must stay declared so that writeTo and readFrom don't fall
// back to the GameEvent ones.
OutputStream& operator<<(OutputStream& os, const REQ_SceneMove& e);
InputStream& operator>>(InputStream& is, REQ_SceneMove& e);

#endif
