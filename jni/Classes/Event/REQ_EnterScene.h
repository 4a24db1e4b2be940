/*
 * Declares a scene request with two int parameters and the operators that carry them after the
 * GameEvent part.
 */
#ifndef GAME_EVENT_REQ_ENTERSCENE_H
#define GAME_EVENT_REQ_ENTERSCENE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// Enters a new scene map.
class REQ_EnterScene : public GameEvent
{
public:
    enum
    {
        // Given to GameEvent by the constructor, so create also returns events with this number.
        ID = 173
    };

    REQ_EnterScene();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int param1;
    int param2;
};

typedef boost::shared_ptr<REQ_EnterScene> REQ_EnterScenePtr;

OutputStream& operator<<(OutputStream& os, const REQ_EnterScene& e);
InputStream& operator>>(InputStream& is, REQ_EnterScene& e);

#endif
