#ifndef GAME_CLIENT_BEJEWELEDC_H
#define GAME_CLIENT_BEJEWELEDC_H

#include "engine/nodes/Node.h"

class CBejeweledTable;

namespace engine
{
class Sprite;
}

// One gem of the client's board view: the picture of a stone type, plain or
// lit, with the stone's object id and its cell.
class CBejeweledC : public engine::Node
{
public:
    static constexpr int STATE_NORMAL = 0;
    static constexpr int STATE_LIT = 1;

    // Null, logged, for a type id the stone table lacks.
    static CBejeweledC* bejeweledWithTOID(int typeId, int objectId);
    static CBejeweledC* bejeweledWithTOID(int typeId, int objectId, int x, int y);

    ~CBejeweledC() override;

    // Builds the picture.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Forgets the stone type and drops the picture.
    virtual void clear();

    // STATE_NORMAL or STATE_LIT; other values are only stored.
    void setState(int state);
    // The gem becomes another stone; its own type keeps picture and state.
    void setChange(int typeId, int objectId);

    int m_nOID;
    // The stone type; the process-wide table owns it. Null after clear().
    const CBejeweledTable* m_pTable;
    engine::Sprite* m_pSprite;
    // -1 until init.
    int m_nState;
    int m_nX;
    int m_nY;

protected:
    CBejeweledC();
};

#endif
