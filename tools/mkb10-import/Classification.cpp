#include "Classification.h"

#include "Win1251.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

const QStringList requiredColumns = {QStringLiteral("ID"), QStringLiteral("MKB_CODE"), QStringLiteral("MKB_NAME"),
                                     QStringLiteral("ID_PARENT"), QStringLiteral("ACTUAL")};

[[noreturn]] void fail(int line, const QString& what)
{
    throw ImportError(QStringLiteral("line %1: %2").arg(line).arg(what).toStdString());
}

int parseId(const QString& text, int line, const char* column)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        fail(line, QStringLiteral("%1 \"%2\" is not a positive whole number").arg(QLatin1String(column), text));
    return value;
}

bool isRomanNumeral(const QString& code)
{
    static const QRegularExpression roman(QStringLiteral("^[IVXL]+$"));
    return roman.match(code).hasMatch();
}

// "A00-B99" for a class from the codes of its blocks ("A00-A09", ..., "B99-B99" or "B99").
QString classRange(const std::vector<const SourceEntry*>& blocks)
{
    static const QRegularExpression range(QStringLiteral("^([A-Z]\\d\\d)(?:-([A-Z]\\d\\d))?$"));
    QString first, last;
    for (const SourceEntry* block : blocks) {
        const auto match = range.match(block->code);
        if (!match.hasMatch())
            continue;
        if (first.isEmpty() || match.captured(1) < first)
            first = match.captured(1);
        const QString end = match.hasCaptured(2) ? match.captured(2) : match.captured(1);
        if (last.isEmpty() || end > last)
            last = end;
    }
    return first.isEmpty() ? QString() : first + u'-' + last;
}

QString entryText(const SourceEntry& entry, const std::vector<const SourceEntry*>& children)
{
    const QString name = entry.name.trimmed();
    if (!entry.parent && isRomanNumeral(entry.code)) {
        const QString range = classRange(children);
        const QString tail = QStringLiteral(" (класс %1)").arg(entry.code);
        return range.isEmpty() ? name + tail : range + u' ' + name + tail;
    }
    return entry.code.isEmpty() ? name : entry.code + u' ' + name;
}

} // namespace

std::vector<SourceEntry> parseEntries(const std::vector<CsvRecord>& records)
{
    if (records.empty())
        throw ImportError("the file is empty: expected a header line");
    const CsvRecord& header = records.front();
    QHash<QString, int> column;
    for (int i = 0; i < header.fields.size(); ++i)
        column.insert(header.fields[i].trimmed().toUpper(), i);
    for (const QString& name : requiredColumns)
        if (!column.contains(name))
            fail(header.line, QStringLiteral("the header has no column %1").arg(name));

    const auto fieldCount = header.fields.size();
    std::vector<SourceEntry> entries;
    entries.reserve(records.size());
    QHash<int, int> lineOfId;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() != fieldCount)
            fail(record.line, QStringLiteral("expected %1 fields, found %2").arg(fieldCount).arg(record.fields.size()));
        const auto field = [&](const QString& name) { return record.fields[column.value(name)]; };
        SourceEntry entry;
        entry.line = record.line;
        entry.id = parseId(field(QStringLiteral("ID")), record.line, "ID");
        const QString parent = field(QStringLiteral("ID_PARENT")).trimmed();
        if (!parent.isEmpty() && parent != u"0")
            entry.parent = parseId(parent, record.line, "ID_PARENT");
        entry.code = field(QStringLiteral("MKB_CODE")).trimmed();
        entry.name = field(QStringLiteral("MKB_NAME"));
        const QString actual = field(QStringLiteral("ACTUAL")).trimmed();
        if (actual != u"0" && actual != u"1")
            fail(record.line, QStringLiteral("ACTUAL \"%1\" is neither 0 nor 1").arg(actual));
        entry.actual = actual == u"1";
        if (lineOfId.contains(entry.id))
            fail(record.line, QStringLiteral("duplicate ID %1 (first on line %2)").arg(entry.id).arg(lineOfId[entry.id]));
        lineOfId.insert(entry.id, record.line);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void checkTree(const std::vector<SourceEntry>& entries)
{
    QHash<int, const SourceEntry*> byId;
    for (const SourceEntry& e : entries)
        byId.insert(e.id, &e);
    for (const SourceEntry& e : entries)
        if (e.parent && !byId.contains(*e.parent))
            fail(e.line, QStringLiteral("parent %1 of ID %2 does not exist").arg(*e.parent).arg(e.id));

    // 0 unvisited, 1 on the current chain, 2 known to reach the top.
    QHash<int, int> state;
    for (const SourceEntry& start : entries) {
        std::vector<const SourceEntry*> chain;
        for (const SourceEntry* e = &start; e && state.value(e->id) != 2;) {
            if (state.value(e->id) == 1)
                fail(e->line, QStringLiteral("the chain of parents of ID %1 loops").arg(e->id));
            state.insert(e->id, 1);
            chain.push_back(e);
            e = e->parent ? byId.value(*e->parent) : nullptr;
        }
        for (const SourceEntry* e : chain)
            state.insert(e->id, 2);
    }
}

Classification buildClassification(const std::vector<SourceEntry>& entries, bool keepWithdrawn)
{
    Classification out;
    QHash<int, const SourceEntry*> byId;
    for (const SourceEntry& e : entries)
        byId.insert(e.id, &e);

    // An entry is kept when it and all its ancestors are kept: a withdrawn branch goes whole.
    QHash<int, bool> kept;
    const auto isKept = [&](const SourceEntry& entry) {
        std::vector<int> chain;
        bool keep = true;
        for (const SourceEntry* e = &entry; e; e = e->parent ? byId.value(*e->parent) : nullptr) {
            if (auto it = kept.constFind(e->id); it != kept.cend()) {
                keep = *it;
                break;
            }
            chain.push_back(e->id);
            if (!keepWithdrawn && !e->actual) {
                keep = false;
                break;
            }
        }
        for (int id : chain)
            kept.insert(id, keep);
        return keep;
    };

    QHash<int, std::vector<const SourceEntry*>> children;
    for (const SourceEntry& e : entries)
        if (e.parent && isKept(e))
            children[*e.parent].push_back(&e);

    for (const SourceEntry& e : entries) {
        if (!isKept(e)) {
            ++out.withdrawnSkipped;
            continue;
        }
        const QString text = entryText(e, children.value(e.id));
        ClassifierRow row{e.id, e.parent.value_or(0), Win1251::fold(text), Win1251::fold(e.code)};
        if (row.values != text)
            out.folded.push_back({e.id, e.code, text, row.values});
        out.rows.push_back(std::move(row));
    }
    return out;
}
