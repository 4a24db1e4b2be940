/*
 * Declares event 174, whose single field is a scene record streamed after the GameEvent part.
 */
#ifndef GAME_EVENT_RSP_ENTERSCENE_H
#define GAME_EVENT_RSP_ENTERSCENE_H

#include "CombatTypes.h"
#include "GameEvent.h"

class InputStream;
class OutputStream;

// The scene map entered.
class RSP_EnterScene : public GameEvent
{
public:
    enum
    {
        ID = 174
    };

    // Sets no scene: one has to be assigned, or read by readFrom, before the field is of use to a
    // handler.
    RSP_EnterScene();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    SceneDataPtr scene; // the scene map just entered
};

typedef boost::shared_ptr<RSP_EnterScene> RSP_EnterScenePtr;

OutputStream& operator<<(OutputStream& os, const RSP_EnterScene& e);
InputStream& operator>>(InputStream& is, RSP_EnterScene& e);

#endif
