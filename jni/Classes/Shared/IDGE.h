#pragma once

// Object-id counter: the first id handed out is 1.
class IDGE
{
public:
    IDGE()
        : m_value(0)
    {
    }
    int nextInt() { return ++m_value; }

    int m_value;
};
