/*
 * Turns the records of a classification CSV into the ordered rows of a tree table. parseEntries
 * reads the header and each record into a SourceEntry, refusing bad fields and duplicate IDs.
 * checkTree confirms that every parent exists and that no chain of parents loops.
 * buildClassification sorts siblings and walks the tree depth first, giving each row its output
 * position as sort order and its text folded to Windows-1251. It reaches only entries whose chain
 * of parents ends at a root, which checkTree establishes.
 */
#include "Classification.h"

#include "Win1251.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// These are matched against header names after trimming and upper-casing. DATE and ADDL_CODE are
// optional and are read only when present.
const QStringList requiredColumns = {QStringLiteral("ID"), QStringLiteral("MKB_CODE"), QStringLiteral("MKB_NAME"),
                                     QStringLiteral("ID_PARENT"), QStringLiteral("ACTUAL")};

[[noreturn]] void fail(int line, const QString& what)
{
    throw ImportError(QStringLiteral("line %1: %2").arg(line).arg(what).toStdString());
}

// Blanks around the number are allowed. Zero, a negative value, empty text or trailing characters
// all fail.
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
    // Compiled once on first use. The whole code must consist of the letters I, V, X and L.
    static const QRegularExpression roman(QStringLiteral("^[IVXL]+$"));
    return roman.match(code).hasMatch();
}

// 1 for "I" ... 22 for "XXII"; 0 for a code that is not a Roman numeral.
int romanValue(const QString& code)
{
    if (!isRomanNumeral(code))
        return 0;
    const auto digit = [](QChar c) {
        switch (c.unicode()) {
        case u'I':
            return 1;
        case u'V':
            return 5;
        case u'X':
            return 10;
        default:
            // Only 'L' can reach here, because the code has already passed isRomanNumeral.
            return 50;
        }
    };
    int value = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const int d = digit(code[i]);
        // A digit smaller than the next one is subtracted: "XIV" is 10 - 1 + 5 = 14, and "XXII" is
        // 22.
        value += i + 1 < code.size() && d < digit(code[i + 1]) ? -d : d;
    }
    return value;
}

// Siblings in classification order: Roman numerals by their value, before other codes, which
// compare as text (the codes of one level share a shape: "A00-A09", "A00", "A00.0", "A00.00").
bool comesBefore(const SourceEntry* a, const SourceEntry* b)
{
    const int left = romanValue(a->code);
    const int right = romanValue(b->code);
    // When exactly one of the two is Roman, that one comes first, so "II" sorts before "A00-A09".
    if ((left == 0) != (right == 0))
        return left != 0;
    if (left != right)
        return left < right;
    // A plain UTF-16 comparison, which puts codes of a shared shape in order, such as "A00" before
    // "A01".
    return a->code < b->code;
}

// "A00-B99" for a class from the codes of its blocks ("A00-A09", ..., "B99-B99" or "B99").
QString classRange(const std::vector<const SourceEntry*>& blocks)
{
    // The pattern is a letter and two digits, optionally followed by '-' and a second such code;
    // block codes of any other shape are passed over.
    static const QRegularExpression range(QStringLiteral("^([A-Z]\\d\\d)(?:-([A-Z]\\d\\d))?$"));
    QString first, last;
    for (const SourceEntry* block : blocks) {
        const auto match = range.match(block->code);
        if (!match.hasMatch())
            continue;
        // Text comparison works because all captures share one shape. Example: blocks "A00-A09",
        // "A15-A19" and "B99" give first "A00" and last "B99".
        if (first.isEmpty() || match.captured(1) < first)
            first = match.captured(1);
        const QString end = match.hasCaptured(2) ? match.captured(2) : match.captured(1);
        if (last.isEmpty() || end > last)
            last = end;
    }
    // The result is empty when no block matched, and entryText then leaves the range out.
    return first.isEmpty() ? QString() : first + u'-' + last;
}

QString entryText(const SourceEntry& entry, const std::vector<const SourceEntry*>& children)
{
    const QString name = entry.name.trimmed();
    // Only a top-level entry with a Roman code is a class. Its text is the range of its kept
    // blocks, then the name, then the class numeral in parentheses.
    if (!entry.parent && isRomanNumeral(entry.code)) {
        const QString range = classRange(children);
        const QString tail = QStringLiteral(" (класс %1)").arg(entry.code);
        return range.isEmpty() ? name + tail : range + u' ' + name + tail;
    }
    // Other entries read as code, blank, name; an entry without a code is its name alone.
    return entry.code.isEmpty() ? name : entry.code + u' ' + name;
}

// children holds only the kept children, so a withdrawn block that was left out does not widen the
// class range.
TableRow makeRow(const SourceEntry& entry, const std::vector<const SourceEntry*>& children, Classification& out)
{
    const QString text = entryText(entry, children);
    // Root entries get parent 0. Text and code are stored folded to Windows-1251, and the length
    // limits below apply to the folded forms.
    TableRow row{entry.id, entry.parent.value_or(0), Win1251::fold(text), Win1251::fold(entry.code)};
    // The database would refuse a longer text, or cut one beyond its length field's reach.
    if (row.values.size() > textColumnLength)
        fail(entry.line, QStringLiteral("the text of ID %1 (code and name) is %2 characters long; at most %3 fit")
                             .arg(entry.id)
                             .arg(row.values.size())
                             .arg(textColumnLength));
    if (row.code.size() > codeColumnLength)
        fail(entry.line, QStringLiteral("MKB_CODE of ID %1 is %2 characters long; at most %3 fit")
                             .arg(entry.id)
                             .arg(row.code.size())
                             .arg(codeColumnLength));
    // Any change made by folding is recorded with both texts, including a '?' for a character with
    // no close letter.
    if (row.values != text)
        out.folded.push_back({entry.id, entry.code, text, row.values});
    return row;
}

} // namespace

std::vector<SourceEntry> parseEntries(const std::vector<CsvRecord>& records)
{
    // The first record is the header and must exist.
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
        // Every record must have exactly as many fields as the header.
        if (record.fields.size() != fieldCount)
            fail(record.line, QStringLiteral("expected %1 fields, found %2").arg(fieldCount).arg(record.fields.size()));
        const auto field = [&](const QString& name) { return record.fields[column.value(name)]; };
        SourceEntry entry;
        entry.line = record.line;
        entry.id = parseId(field(QStringLiteral("ID")), record.line, "ID");
        const QString parent = field(QStringLiteral("ID_PARENT")).trimmed();
        // An empty ID_PARENT or "0" marks a top-level entry; any other value must be a valid ID.
        if (!parent.isEmpty() && parent != u"0")
            entry.parent = parseId(parent, record.line, "ID_PARENT");
        entry.code = field(QStringLiteral("MKB_CODE")).trimmed();
        // The name is kept untrimmed here; entryText trims it.
        entry.name = field(QStringLiteral("MKB_NAME"));
        const QString actual = field(QStringLiteral("ACTUAL")).trimmed();
        if (actual != u"0" && actual != u"1")
            fail(record.line, QStringLiteral("ACTUAL \"%1\" is neither 0 nor 1").arg(actual));
        entry.actual = actual == u"1";
        // The record's date, when the file has the column and the date reads.
        if (column.contains(QStringLiteral("DATE")))
            entry.date = QDate::fromString(field(QStringLiteral("DATE")).trimmed(), QStringLiteral("dd.MM.yyyy"));
        // Files before dual coding was published lack the column: no entry is marked.
        if (column.contains(QStringLiteral("ADDL_CODE"))) {
            const QString addl = field(QStringLiteral("ADDL_CODE")).trimmed();
            if (!addl.isEmpty() && addl != u"1" && addl != u"2")
                fail(record.line, QStringLiteral("ADDL_CODE \"%1\" is neither empty, 1 nor 2").arg(addl));
            // An empty value gives 0, meaning no mark; otherwise the mark is 1 or 2.
            entry.addlCode = addl.toInt();
        }
        // IDs must be unique; the message points back to the first line that used the ID.
        if (lineOfId.contains(entry.id))
            fail(record.line,
                 QStringLiteral("duplicate ID %1 (first on line %2)").arg(entry.id).arg(lineOfId[entry.id]));
        lineOfId.insert(entry.id, record.line);
        entries.push_back(std::move(entry));
    }
    // A header with no record after it is refused too.
    if (entries.empty())
        fail(header.line, QStringLiteral("the file has a header but no entries"));
    return entries;
}

void checkTree(const std::vector<SourceEntry>& entries)
{
    QHash<int, const SourceEntry*> byId;
    // These are pointers into entries, so the vector must stay unchanged while they are used.
    for (const SourceEntry& e : entries)
        byId.insert(e.id, &e);
    for (const SourceEntry& e : entries)
        if (e.parent && !byId.contains(*e.parent))
            fail(e.line, QStringLiteral("parent %1 of ID %2 does not exist").arg(*e.parent).arg(e.id));

    // 0 unvisited, 1 on the current chain, 2 known to reach the top.
    QHash<int, int> state;
    for (const SourceEntry& start : entries) {
        std::vector<const SourceEntry*> chain;
        // Walks up from each entry until it reaches a root or an entry already known to reach one.
        for (const SourceEntry* e = &start; e && state.value(e->id) != 2;) {
            // Meeting an entry of the current chain again means a loop. Example: ID 5 has parent 7
            // and ID 7 has parent 5. Starting at 5 marks 5 and 7, then meets 5 again.
            if (state.value(e->id) == 1)
                fail(e->line, QStringLiteral("the chain of parents of ID %1 loops").arg(e->id));
            state.insert(e->id, 1);
            chain.push_back(e);
            e = e->parent ? byId.value(*e->parent) : nullptr;
        }
        // The whole chain has reached the top, so later walks stop at any of its entries. Each
        // entry is therefore walked up from at most once.
        for (const SourceEntry* e : chain)
            state.insert(e->id, 2);
    }
}

Classification buildClassification(const std::vector<SourceEntry>& entries, bool keepWithdrawn)
{
    std::vector<const SourceEntry*> roots;
    QHash<int, std::vector<const SourceEntry*>> children;
    // Entries without a parent are roots; all others are grouped under their parent's ID.
    for (const SourceEntry& e : entries)
        (e.parent ? children[*e.parent] : roots).push_back(&e);
    // The sort is stable, so siblings with equal codes keep their order from the file.
    std::stable_sort(roots.begin(), roots.end(), comesBefore);
    for (auto& siblings : children)
        std::stable_sort(siblings.begin(), siblings.end(), comesBefore);

    // Depth first, so that each entry's subtree follows it. A withdrawn entry's branch is
    // withdrawn whole: left out, or kept and marked when keepWithdrawn.
    struct Pending
    {
        const SourceEntry* entry;
        bool withdrawnAbove;
    };
    std::vector<Pending> pending;
    // Roots are pushed in reverse so the first root is popped first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        pending.push_back({*it, false});
    Classification out;
    const std::vector<const SourceEntry*> none;
    while (!pending.empty()) {
        const auto [entry, withdrawnAbove] = pending.back();
        pending.pop_back();
        // Withdrawal is inherited: a withdrawn ancestor makes every descendant withdrawn.
        const bool withdrawn = withdrawnAbove || !entry->actual;
        // Skipping here also drops the whole branch, because its children are never pushed.
        if (withdrawn && !keepWithdrawn)
            continue;
        const auto found = children.constFind(entry->id);
        std::vector<const SourceEntry*> kept;
        // Without keepWithdrawn only children in force are kept. The same list gives the class
        // range and the entries pushed next.
        for (const SourceEntry* child : found == children.cend() ? none : *found)
            if (keepWithdrawn || child->actual)
                kept.push_back(child);
        TableRow row = makeRow(*entry, kept, out);
        // sortOrder is the 1-based output position: the first root gets 1, its first kept child 2,
        // and so on in depth-first order.
        row.sortOrder = int(out.rows.size()) + 1;
        row.withdrawn = withdrawn;
        row.mark = entry->addlCode;
        row.changed = entry->date;
        out.rows.push_back(std::move(row));
        // Reverse order makes the first kept child the next entry popped, so a subtree is emitted
        // whole before its next sibling.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            pending.push_back({*it, withdrawn});
    }
    // Counts every entry not emitted. With keepWithdrawn it is 0 when every entry reaches a root.
    out.withdrawnSkipped = int(entries.size() - out.rows.size());
    // When no row was emitted, the import ends with an ImportError that gives the entry count.
    if (out.rows.empty())
        throw ImportError(
            QStringLiteral("no entry is in force: all %1 are withdrawn").arg(entries.size()).toStdString());
    return out;
}
