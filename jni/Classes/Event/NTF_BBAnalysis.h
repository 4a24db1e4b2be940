#ifndef GAME_EVENT_NTF_BBANALYSIS_H
#define GAME_EVENT_NTF_BBANALYSIS_H

#include "BoardRecords.h"
#include "GameEvent.h"

class InputStream;
class OutputStream;

// The resolved steps of a move, in groups that the client plays together.
class NTF_BBAnalysis : public GameEvent
{
public:
    enum
    {
        ID = 152
    };

    NTF_BBAnalysis();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    CCAnalysisPtrVrVr analysis;
};

typedef boost::shared_ptr<NTF_BBAnalysis> NTF_BBAnalysisPtr;

// The group count, then per group its step count and steps; each step is its
// kind followed by the data of that kind. Kinds 0, 2, 3, 9 and above 11
// cannot be written. A frame holding such a kind, an empty cell list where
// the kind needs cells, or a count the bytes left cannot hold throws
// IOException when read.
OutputStream& operator<<(OutputStream& os, const NTF_BBAnalysis& e);
InputStream& operator>>(InputStream& is, NTF_BBAnalysis& e);

#endif
