#pragma once

#include "ResultSet.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// An XSQLDA with a buffer and a null indicator for each of its variables. The client library's
// types stay in SqlArea.cpp, so that this header does without the client's own header.
class SqlArea
{
public:
    explicit SqlArea(int count);
    SqlArea(const SqlArea&) = delete;
    SqlArea& operator=(const SqlArea&) = delete;

    // The area as the client library's calls take it: an XSQLDA*.
    void* get() { return m_area.get(); }
    int count() const;

    // Grows the area to the number of variables the server described; returns false when
    // it had to grow (the caller describes again).
    bool fits() const;
    void resize(int count);

    // Gives every described variable a buffer and an indicator.
    void allocateBuffers();

    // Sets variable i to an input value, replacing its described type by one that holds it.
    // Throws ValueTooLong for a text longer than a described text variable holds.
    void setInput(int i, const QVariant& value);

    // Described variable i: its name (the column's alias) and what the program makes of its type.
    QString name(int i) const;
    ColumnKind kind(int i) const;

    // The fetched value of variable i (see FetchedRow for integer and text).
    bool isNull(int i) const;
    qint64 integer(int i) const;
    QString text(int i) const;
    // As ResultSet holds it: NULL and binary values as an invalid QVariant.
    QVariant value(int i) const;

private:
    struct Free
    {
        void operator()(void* p) const { ::operator delete(p); }
    };
    std::unique_ptr<void, Free> m_area;
    std::vector<std::vector<char>> m_buffers;
    std::vector<short> m_indicators;
    std::vector<int> m_textCapacity; // bytes a described text variable holds; -1 for other types
};
