/*
 * Derives what the program shows for an entry from its raw text. It finds the code, which is the
 * first word, and places the dual-coding sign right after it. It also builds the extra hint lines:
 * what the mark means, which partner codes the name points to, and when the entry changed.
 */
#include "EntryText.h"

#include "TextHelpers.h"

namespace EntryText {

QString code(QStringView text)
{
    const QStringView shown = blanksTrimmed(text);
    qsizetype end = 0;
    // Stops at the first blank or control character, so a text with no blank yields the whole
    // trimmed text.
    while (end < shown.size() && shown[end].unicode() > 0x20)
        ++end;
    return shown.left(end).toString();
}

// Counts leading blanks, so the result indexes the untrimmed text. "  A17.0 Туб" gives 7.
qsizetype codeEnd(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end].unicode() <= 0x20)
        ++end;
    while (end < text.size() && text[end].unicode() > 0x20)
        ++end;
    return end;
}

QString withMark(const QString& text, DualCoding::Mark mark)
{
    if (mark == DualCoding::Mark::None)
        return text;
    QString marked = text;
    return marked.insert(codeEnd(text), DualCoding::sign(mark));
}

QString markMeaning(DualCoding::Mark mark)
{
    switch (mark) {
    case DualCoding::Mark::Etiology:
        return QStringLiteral("основной код — причина");
    case DualCoding::Mark::Manifestation:
        return QStringLiteral("дополнительный код — проявление; как основной не используется");
    default:
        return {};
    }
}

QStringList details(QStringView text, DualCoding::Mark mark, const QDate& changed)
{
    QStringList lines;
    if (mark != DualCoding::Mark::None)
        lines << DualCoding::sign(mark) + u' ' + markMeaning(mark);
    QStringList paired;
    // One partner may list several codes, and several partners may repeat a code. Each marked code
    // is listed once, in first-seen order.
    for (const DualCoding::Partner& partner : DualCoding::partners(text))
        for (const QString& code : DualCoding::codes(partner))
            if (!paired.contains(DualCoding::markedCode(code, partner.mark)))
                paired << DualCoding::markedCode(code, partner.mark);
    if (!paired.isEmpty())
        lines << (paired.size() == 1 ? QStringLiteral("парный код: ") : QStringLiteral("парные коды: ")) +
                     paired.join(QStringLiteral(", "));
    if (changed.isValid())
        lines << QStringLiteral("изменено ") + changed.toString(QStringLiteral("dd.MM.yyyy"));
    return lines;
}

} // namespace EntryText
