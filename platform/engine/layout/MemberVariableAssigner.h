#pragma once

#include "engine/base/Object.h"

#include <cstring>

namespace engine
{

class Node;

// Implemented by the classes whose named members a layout binds. The
// reader calls it once per node with a member name; the answer says whether
// the name was one of the class's.
class MemberVariableAssigner
{
public:
    virtual bool onAssignMember(Object* target, const char* memberName, Node* node) = 0;

protected:
    virtual ~MemberVariableAssigner() = default;
};

// Shows the "Assert error" box for a member whose node is missing or of the
// wrong kind; loading goes on.
void reportBindingFailure(const char* file, const char* function, int line);

} // namespace engine

// Inside onAssignMember: binds MEMBER (a TYPE*) when the target is this
// object and the name matches. The member holds one reference on its node;
// a missing node or one of another kind leaves it empty and shows the box.
#define LAYOUT_BIND_MEMBER(TARGET, NAME, NODE, MEMBER_NAME, TYPE, MEMBER)                          \
    if ((TARGET) == this && std::strcmp((NAME), (MEMBER_NAME)) == 0)                               \
    {                                                                                              \
        TYPE* previous_ = (MEMBER);                                                                \
        (MEMBER) = dynamic_cast<TYPE*>(NODE);                                                      \
        if (!(MEMBER))                                                                             \
            engine::reportBindingFailure(__FILE__, __FUNCTION__, __LINE__);                        \
        if ((MEMBER) != previous_)                                                                 \
        {                                                                                          \
            if (previous_)                                                                         \
                previous_->release();                                                              \
            if (MEMBER)                                                                            \
                (MEMBER)->retain();                                                                \
        }                                                                                          \
        return true;                                                                               \
    }
