#ifndef GAME_EVENT_EV_ELIMINATE_H
#define GAME_EVENT_EV_ELIMINATE_H

#include "GameEvent.h"

class InputStream;
class OutputStream;

// A run of stones was eliminated.
class EV_Eliminate : public GameEvent
{
public:
    enum
    {
        ID = 153
    };

    EV_Eliminate();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int roleOid; // the role credited with the run
    int colour;  // an emBejeweledColour; 65536 for grey
    int mana;    // mana gained
    int count;   // stones in the run
};

typedef boost::shared_ptr<EV_Eliminate> EV_EliminatePtr;

OutputStream& operator<<(OutputStream& os, const EV_Eliminate& e);
InputStream& operator>>(InputStream& is, EV_Eliminate& e);

#endif
