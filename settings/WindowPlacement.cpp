/*
 * Formats and parses the two placement texts, four numbers each, and maps the stored show codes
 * onto ShowState. The normal rectangle is kept as left, top and exclusive right and bottom.
 */
#include "WindowPlacement.h"

#include <QList>

#include <optional>

namespace {

QList<QStringView> fields(QStringView text)
{
    QList<QStringView> result;
    qsizetype start = -1;
    // The loop runs one past the end so that the last field is closed. Runs of delimiters give no
    // empty fields: "10, 20,,30" yields "10", "20" and "30".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool delimiter = i == text.size() || text[i] == u',' || text[i] == u' ';
        if (delimiter && start >= 0) {
            result.append(text.mid(start, i - start));
            start = -1;
        } else if (!delimiter && start < 0) {
            start = i;
        }
    }
    return result;
}

std::optional<int> field(const QList<QStringView>& list, qsizetype index)
{
    // Nothing for a field past the end or one that is not a decimal int.
    if (index >= list.size())
        return std::nullopt;
    bool ok = false;
    const int value = list[index].toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void WindowPlacement::setNormalRect(const QRect& rect)
{
    left = rect.left();
    top = rect.top();
    // Right and bottom are exclusive. A rect at left 100 with width 200 gives right 300, which
    // normalRect turns back into QRect right 299.
    right = rect.left() + rect.width();
    bottom = rect.top() + rect.height();
}

ShowState showStateFromCode(int showCmd)
{
    switch (showCmd) {
    case 2:
    case 6:
    case 7:
        return ShowState::Minimized;
    case 3:
        return ShowState::Maximized;
    default:
        return ShowState::Normal;
    }
}

QString formatPositions(int a, int b, int c, int d)
{
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

QString formatMinMaxPos(const WindowPlacement& placement)
{
    return formatPositions(placement.minPosition.x(), placement.minPosition.y(), placement.maxPosition.x(),
                           placement.maxPosition.y());
}

QString formatNormPos(const WindowPlacement& placement)
{
    return formatPositions(placement.left, placement.top, placement.right, placement.bottom);
}

void parseMinMaxPos(QStringView text, WindowPlacement& placement)
{
    const auto list = fields(text);
    // Each missing or bad field of the min/max positions becomes 0.
    placement.minPosition = QPoint(field(list, 0).value_or(0), field(list, 1).value_or(0));
    placement.maxPosition = QPoint(field(list, 2).value_or(0), field(list, 3).value_or(0));
}

void parseNormPos(QStringView text, WindowPlacement& placement)
{
    const auto list = fields(text);
    // Left and top fall back to what the placement already holds, while right and bottom fall back
    // to 0.
    placement.left = field(list, 0).value_or(placement.left);
    placement.top = field(list, 1).value_or(placement.top);
    placement.right = field(list, 2).value_or(0);
    placement.bottom = field(list, 3).value_or(0);
}

QString desktopSizeSuffix(const QSize& desktop)
{
    return QStringLiteral("(%1x%2)").arg(desktop.width()).arg(desktop.height());
}
