#pragma once

#include "ResultSet.h"

#include <ibase.h>

#include <QVariant>

#include <memory>
#include <vector>

// An XSQLDA with a buffer and a null indicator for each of its variables.
class SqlArea
{
public:
    explicit SqlArea(int count);
    SqlArea(const SqlArea&) = delete;
    SqlArea& operator=(const SqlArea&) = delete;

    XSQLDA* get() { return m_area.get(); }
    int count() const { return m_area->sqld; }
    XSQLVAR& var(int i) { return m_area->sqlvar[i]; }

    // Grows the area to the number of variables the server described; returns false when
    // it had to grow (the caller describes again).
    bool fits() const { return m_area->sqld <= m_area->sqln; }
    void resize(int count);

    // Gives every described variable a buffer and an indicator.
    void allocateBuffers();

    // Sets variable i to an input value, replacing its described type by one that holds it.
    // Throws ValueTooLong for a text longer than a described text variable holds.
    void setInput(int i, const QVariant& value);

private:
    struct Free
    {
        void operator()(XSQLDA* p) const { ::operator delete(p); }
    };
    std::unique_ptr<XSQLDA, Free> m_area;
    std::vector<std::vector<char>> m_buffers;
    std::vector<short> m_indicators;
    std::vector<int> m_textCapacity; // bytes a described text variable holds; -1 for other types
};

// What the program makes of a described variable.
ColumnKind columnKind(const XSQLVAR& v);
