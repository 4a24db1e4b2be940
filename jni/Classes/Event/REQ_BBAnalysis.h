#ifndef GAME_EVENT_REQ_BBANALYSIS_H
#define GAME_EVENT_REQ_BBANALYSIS_H

#include "BoardRecords.h"
#include "GameEvent.h"

class InputStream;
class OutputStream;

// A client's board request: a swap of two cells or a change of stones.
class REQ_BBAnalysis : public GameEvent
{
public:
    enum
    {
        ID = 149
    };

    REQ_BBAnalysis();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    CCAnalysisRequest request;
};

typedef boost::shared_ptr<REQ_BBAnalysis> REQ_BBAnalysisPtr;

// The type, then the swap's two cells (type 1) or the change list (type 10).
// Types 0, 5, 9 and above 10 cannot be written; reading one throws IOException.
OutputStream& operator<<(OutputStream& os, const REQ_BBAnalysis& e);
InputStream& operator>>(InputStream& is, REQ_BBAnalysis& e);

#endif
