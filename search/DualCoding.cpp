/*
 * Reads the partner codes that dual-coded entry names cite in brackets and turns them into codes
 * and classification rows. partners scans each bracket and parses its comma-separated items with
 * readItem, which normalises codes through normalCode. A bracket is kept only if every item in it
 * parses. codes and partnerRows then expand each Partner, using span to list the codes of a range
 * and the caller's RowOfCode to find rows, without repeats.
 */
#include "DualCoding.h"

#include <QRegularExpression>

#include <algorithm>

namespace DualCoding {

namespace {

// Cyrillic capitals that look like the Latin letters of codes, as they slip into typed names.
QChar latinLetter(QChar c)
{
    // Each letter maps to the Latin one at the same position, so both strings must keep the same
    // length and order.
    static const QString cyrillic = QStringLiteral("АВЕКМНОРСТХ");
    static const QString latin = QStringLiteral("ABEKMHOPCTX");
    const qsizetype at = cyrillic.indexOf(c);
    return at >= 0 ? latin[at] : c;
}

// "A17.0", "G01", "J021" (J02.1), "Е84.1" (E84.1); empty when the text is no code.
QString normalCode(QStringView text)
{
    // Only capitals match, so a lowercase code gives empty; the point is optional, so "J021"
    // splits into J, 02, 1.
    static const QRegularExpression shape(QStringLiteral("^([A-Z])(\\d\\d)(?:\\.?(\\d))?$"));
    QString latin;
    for (QChar c : text)
        latin += latinLetter(c);
    const auto match = shape.match(latin);
    if (!match.hasMatch())
        return {};
    // The point is always written back, so "J021" and "J02.1" both become "J02.1".
    QString code = match.captured(1) + match.captured(2);
    if (match.hasCaptured(3))
        code += u'.' + match.captured(3);
    return code;
}

// One item of a bracket: a code or range, its mark, and what may follow the mark.
bool readItem(QStringView item, Partner& partner)
{
    // The lazy body stops before an optional "-" or ".-" next to the mark, so "G30.-*" gives body
    // "G30" and "E03-+" gives "E03".
    static const QRegularExpression shape(
        QStringLiteral("^(\\S+?)(?:\\.?-)?([+*\\x{2020}])(?:\\s+с\\s+общим\\s+четв[её]ртым\\s+знаком\\s+\\.(\\d))?$"));
    const QString written = item.trimmed().toString();
    const auto match = shape.match(written);
    if (!match.hasMatch())
        return false;
    const QString body = match.captured(1);
    const qsizetype dash = body.indexOf(u'-');
    partner.first = normalCode(dash < 0 ? QStringView(body) : QStringView(body).left(dash));
    partner.last = dash < 0 ? partner.first : normalCode(QStringView(body).mid(dash + 1));
    // Ends of different shapes are rejected, such as "E10-E14.3", where the ends have 3 and 5
    // characters.
    if (partner.first.isEmpty() || partner.last.isEmpty() || partner.first.size() != partner.last.size())
        return false;
    // Any mark but "*" ("+" or the dagger) is read as the etiology mark.
    partner.mark = match.captured(2) == u"*" ? Mark::Manifestation : Mark::Etiology;
    partner.fourth = match.hasCaptured(3) ? match.captured(3)[0] : QChar();
    partner.written = written;
    return true;
}

// The codes from first to last of one shape: categories ("E10" ... "E14", across letters too) or the
// subcategories of one category ("M07.0" ... "M07.3"); empty for codes of another shape.
QStringList span(const QString& first, const QString& last)
{
    QStringList out;
    if (first.size() == 3) {
        // A category becomes letter index × 100 + number, so "E10" is 410 and "E14" is 414;
        // "C00-D48" runs 200..348, covering C00..C99 and then D00..D48.
        const int from = (first[0].unicode() - u'A') * 100 + first.mid(1).toInt();
        const int to = (last[0].unicode() - u'A') * 100 + last.mid(1).toInt();
        for (int n = from; n <= to && to - from < 2600; ++n)
            out << QChar(u'A' + n / 100) + QStringLiteral("%1").arg(n % 100, 2, 10, QChar(u'0'));
    } else if (first.left(4) == last.left(4)) {
        for (char16_t d = first[4].unicode(); d <= last[4].unicode(); ++d)
            out << first.left(4) + QChar(d);
    }
    return out;
}

} // namespace

QString sign(Mark mark)
{
    switch (mark) {
    case Mark::Etiology:
        return QStringLiteral("†");
    case Mark::Manifestation:
        return QStringLiteral("*");
    default:
        return {};
    }
}

QString markedCode(const QString& code, Mark mark)
{
    return code + sign(mark);
}

std::vector<Partner> partners(QStringView text)
{
    static const QRegularExpression bracket(QStringLiteral("\\(([^()]*)\\)"));
    std::vector<Partner> out;
    auto brackets = bracket.globalMatch(text.toString());
    while (brackets.hasNext()) {
        const QRegularExpressionMatch match = brackets.next();
        const QStringList items = match.captured(1).split(u',');
        std::vector<Partner> found;
        // Offsets into the copied string equal offsets into text, so at points into the caller's
        // text.
        qsizetype itemStart = match.capturedStart(1);
        for (const QString& item : items) {
            Partner partner;
            // A single item that fails drops the whole bracket, because found then falls short of
            // items.
            if (!readItem(item, partner))
                break;
            // Items keep their leading blanks, so at skips them: in "(A39.8+, G01*)" the second
            // item starts at 8 and at is 9.
            partner.at = itemStart + item.indexOf(partner.written);
            found.push_back(partner);
            // The +1 steps over the comma that split removed.
            itemStart += item.size() + 1;
        }
        if (found.size() == std::size_t(items.size()))
            out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

QStringList codes(const Partner& partner)
{
    if (!partner.isRange())
        return {partner.first};
    if (partner.fourth.isNull() || partner.first.size() != 3)
        return {partner.first + u'-' + partner.last};
    QStringList out;
    for (const QString& category : span(partner.first, partner.last))
        out << category + u'.' + partner.fourth;
    return out;
}

QStringList codes(QStringView text)
{
    QStringList out;
    for (const Partner& partner : partners(text))
        for (const QString& code : codes(partner))
            if (!out.contains(code))
                out << code;
    return out;
}

std::vector<int> partnerRows(const Partner& partner, const RowOfCode& rowOfCode)
{
    std::vector<int> rows;
    const auto add = [&](const QString& code) {
        const int row = rowOfCode(code);
        if (row >= 0 && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    };
    // Single codes, and category ranges with a common fourth character, are looked up code by
    // code; other ranges try the range's own entry first, so a block or class comes ahead of its
    // member codes.
    if (!partner.isRange() || !partner.fourth.isNull()) {
        for (const QString& code : codes(partner))
            add(code);
        return rows;
    }
    add(partner.first + u'-' + partner.last);
    for (const QString& code : span(partner.first, partner.last))
        add(code);
    return rows;
}

} // namespace DualCoding
