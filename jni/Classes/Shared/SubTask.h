#ifndef GAME_SHARED_SUBTASK_H
#define GAME_SHARED_SUBTASK_H

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

// One condition of a quest. A plain condition is met when the web service
// says so.
class SubTask
{
public:
    enum
    {
        TYPE_PLAIN = 1,
        TYPE_GET_ITEM = 2,
    };

    SubTask();

    virtual void dosomething();
    virtual bool isDone();
    // Reads the web service's done flag: "m_isDone" exactly "True".
    virtual bool fillData(TiXmlElement* element);
    // The progress text shown beside the condition.
    virtual std::string getOutString();
    virtual ~SubTask();

    bool m_isDone;
    short m_nType;
};

typedef boost::shared_ptr<SubTask> SubTaskPtr;
typedef std::vector<SubTaskPtr> SubTaskPtrVr;

#endif
