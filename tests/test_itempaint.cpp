#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "EntryText.h"
#include "SearchResultDelegate.h"
#include "SearchResultsModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The entries both views show, in the tree's order; the first two have subdivisions.
const QString shortMarked = QStringLiteral("A00 Холера");
const QString longMarked =
    QStringLiteral("A01 Брюшной тиф и паратиф, вызванные сальмонеллами, с названием длиннее любой ячейки");
const QString longLeaf = QStringLiteral("A02.0 Сальмонеллезный энтерит с названием, которое тоже не помещается");
const QString shortLeaf = QStringLiteral("A03 Шигеллез");
// What the grid highlights in the long entry: from its second word to well past the cell's edge.
constexpr HighlightRange crossingHighlight{4, 60};
const QColor highlightBackground(255, 236, 139);

bool isMark(QRgb pixel)
{
    // The mark is painted pure red here (see init); its edges blend it with the white background.
    return qRed(pixel) - qGreen(pixel) > 80 && qRed(pixel) - qBlue(pixel) > 80;
}

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 110 && !isMark(pixel);
}

bool isHighlight(QRgb pixel)
{
    return QColor(pixel) == highlightBackground;
}

bool near(QRgb pixel, const QColor& colour, int tolerance = 90)
{
    return qAbs(qRed(pixel) - colour.red()) + qAbs(qGreen(pixel) - colour.green()) +
               qAbs(qBlue(pixel) - colour.blue()) <
           tolerance;
}

// The first and last columns of the area that hold a pixel of the kind; {-1, -1} when none does.
std::pair<int, int> span(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& kind)
{
    std::pair<int, int> found{-1, -1};
    const QRect inside = area.intersected(image.rect());
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (kind(image.pixel(x, y))) {
                if (found.first < 0)
                    found.first = x;
                found.second = x;
                break;
            }
    return found;
}

bool contains(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& kind)
{
    return span(image, area, kind).first >= 0;
}

} // namespace

// How the tree and the results grid paint their entries: the selection strong in the view that has
// the focus and weak in the other, and the subdivisions mark inside the cell however long the name.
class TestItemPaint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selectionFollowsFocus_data();
    void selectionFollowsFocus();
    void markKeptInsideCell_data();
    void markKeptInsideCell();

private:
    QAbstractItemView* view(const QString& name) const;
    // Where the view shows the entry of this row (a top-level one in the tree), in its viewport.
    QRect cell(const QString& name, int row) const;

    std::unique_ptr<QWidget> m_window;
    ClassifierTreeModel* m_treeModel = nullptr;
    ClassifierTreeView* m_tree = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_edit = nullptr;
};

void TestItemPaint::init()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    m_window = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(m_window.get());

    auto rows = std::make_shared<ClassifierRows>();
    const auto add = [&rows](qint64 id, qint64 parent, const QString& text) {
        rows->ids.push_back(id);
        rows->parentIds.push_back(parent);
        rows->texts.push_back(text);
    };
    add(1, 0, shortMarked);
    add(2, 0, longMarked);
    add(3, 0, longLeaf);
    add(4, 0, shortLeaf);
    add(11, 1, QStringLiteral("A00.0 Классическая холера"));
    add(12, 2, QStringLiteral("A01.0 Брюшной тиф"));
    m_treeModel = new ClassifierTreeModel(m_window.get());
    m_treeModel->setIndex(std::make_shared<const ClassifierIndex>(rows));
    m_tree = new ClassifierTreeView(m_window.get());
    m_tree->setClassifierModel(m_treeModel);

    auto* gridModel = new QStandardItemModel(0, 1, m_window.get());
    for (const QString& text : {shortMarked, longMarked, longLeaf, shortLeaf}) {
        auto* item = new QStandardItem(text);
        item->setData(text == shortMarked || text == longMarked, EntryText::HasSubdivisionsRole);
        item->setData(int(SearchStage::Literal), SearchResultsModel::StageRole);
        item->setData(QVariant::fromValue(QList<HighlightRange>{crossingHighlight}),
                      SearchResultsModel::HighlightsRole);
        gridModel->appendRow(item);
    }
    m_grid = new QTableView(m_window.get());
    m_grid->setModel(gridModel);
    m_grid->setItemDelegate(new SearchResultDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_edit = new QLineEdit(m_window.get());
    layout->addWidget(m_tree);
    layout->addWidget(m_grid);
    layout->addWidget(m_edit);
    // The mark in a colour of its own, that no text or selection has.
    for (QWidget* each : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_grid)}) {
        QPalette colours = each->palette();
        colours.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
        each->setPalette(colours);
        // Grey edges on black text whatever the machine's font settings: coloured subpixel fringes
        // would read as the red mark.
        QFont font = each->font();
        font.setStyleStrategy(QFont::NoSubpixelAntialias);
        each->setFont(font);
    }
    m_window->resize(640, 240);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestItemPaint::cleanup()
{
    m_window.reset();
}

QAbstractItemView* TestItemPaint::view(const QString& name) const
{
    return name == QLatin1String("tree") ? static_cast<QAbstractItemView*>(m_tree) : m_grid;
}

QRect TestItemPaint::cell(const QString& name, int row) const
{
    QAbstractItemView* shown = view(name);
    return shown->visualRect(shown->model()->index(row, 0)).intersected(shown->viewport()->rect());
}

void TestItemPaint::selectionFollowsFocus_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("windowActive");
    QTest::newRow("Fusion") << QStringLiteral("Fusion") << true;
    QTest::newRow("Windows") << QStringLiteral("Windows") << true;
    // As on a display without a window manager: keys reach the focus widget of a window that was
    // never made active.
    QTest::newRow("window never activated") << QStringLiteral("Fusion") << false;
}

// Ctrl+C takes the entry of the view with the focus: only that view's selection is in the strong
// colour, the other's in a light grey with the text in its usual colour, and the two change places
// as soon as the focus moves.
void TestItemPaint::selectionFollowsFocus()
{
    QFETCH(QString, style);
    QFETCH(bool, windowActive);
    QApplication::setStyle(style);
    QWidget elsewhere;
    if (windowActive) {
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    } else {
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        elsewhere.activateWindow();
        QTRY_VERIFY(elsewhere.isActiveWindow());
        QVERIFY(!m_window->isActiveWindow());
    }
    m_tree->selectNode(m_treeModel->index(0, 0));
    m_grid->selectRow(0);

    // Which viewports have been painted over their selected row since the last look.
    QMap<QWidget*, QRegion> painted;
    struct PaintWatch : QObject
    {
        QMap<QWidget*, QRegion>* painted;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                (*painted)[static_cast<QWidget*>(watched)] += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } watch;
    watch.painted = &painted;
    m_tree->viewport()->installEventFilter(&watch);
    m_grid->viewport()->installEventFilter(&watch);

    const QStringList names{QStringLiteral("tree"), QStringLiteral("grid")};
    for (const QString& focused : {QStringLiteral("tree"), QStringLiteral("grid"), QStringLiteral("tree")}) {
        painted.clear();
        view(focused)->setFocus();
        QCOMPARE(m_window->focusWidget(), view(focused));
        for (const QString& name : names) {
            QWidget* viewport = view(name)->viewport();
            QTRY_VERIFY2(painted.value(viewport).contains(cell(name, 0)), qPrintable(name));
        }
        for (const QString& name : names) {
            const QString what = name + QStringLiteral(", focus on the ") + focused;
            QAbstractItemView* shown = view(name);
            const QPalette& colours = shown->palette();
            const QImage image = shown->viewport()->grab().toImage();
            const QRect row = cell(name, 0);
            // Right of the short text, where only the selection's background is (Fusion shades it
            // a little).
            const QRgb background = image.pixel(row.right() - 3, row.center().y());
            const QColor strongColour = colours.color(QPalette::Active, QPalette::Highlight);
            if (name == focused) {
                QVERIFY2(near(background, strongColour, 12), qPrintable(what + " " + QColor(background).name()));
                QVERIFY2(contains(image, row,
                                  [&](QRgb p) {
                                      return near(p, colours.color(QPalette::Active, QPalette::HighlightedText));
                                  }),
                         qPrintable(what));
            } else {
                // Light grey: still a selection, far lighter than the strong one.
                QVERIFY2(!near(background, colours.color(QPalette::Active, QPalette::Base), 12) &&
                             qGray(background) - qGray(strongColour.rgb()) > 60 &&
                             qAbs(qRed(background) - qBlue(background)) < 12,
                         qPrintable(what + " " + QColor(background).name()));
                QVERIFY2(contains(image, row,
                                  [&](QRgb p) { return near(p, colours.color(QPalette::Active, QPalette::Text)); }),
                         qPrintable(what));
            }
            // The tree's branch area, where the style fills it, in the same colour as the entry.
            if (name == QLatin1String("tree")) {
                const QRgb branch = image.pixel(2, row.center().y());
                QVERIFY2(near(branch, background, 12) ||
                             near(branch, colours.color(QPalette::Active, QPalette::Base), 12),
                         qPrintable(what + " " + QColor(branch).name()));
            }
        }
    }
    // In neither view once the search box has the focus.
    m_edit->setFocus();
    for (const QString& name : names) {
        const QImage image = view(name)->viewport()->grab().toImage();
        const QRect row = cell(name, 0);
        QVERIFY(!near(image.pixel(row.right() - 3, row.center().y()),
                      view(name)->palette().color(QPalette::Active, QPalette::Highlight), 12));
    }
}

void TestItemPaint::markKeptInsideCell_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("fits");
    const std::pair<const char*, int> entries[] = {
        {"short with subdivisions", 0}, {"long with subdivisions", 1}, {"long final code", 2}, {"short final code", 3}};
    for (const char* name : {"tree", "grid"})
        for (const auto& [entry, row] : entries)
            QTest::addRow("%s, %s", name, entry)
                << QString::fromLatin1(name) << row << (row <= 1) << (row == 0 || row == 3);
}

// The mark follows a name that fits; a name too long for the cell is cut short of the mark, which
// stays whole at the cell's right end. Nothing of the name shows under the mark, and in the grid
// the highlighted words stop where their text does.
void TestItemPaint::markKeptInsideCell()
{
    QFETCH(QString, view);
    QFETCH(int, row);
    QFETCH(bool, marked);
    QFETCH(bool, fits);
    m_edit->setFocus();
    QAbstractItemView* shown = this->view(view);
    const QFontMetrics metrics(shown->font());
    QVERIFY(metrics.horizontalAdvance(longLeaf) > cell(view, 2).width());
    const QImage image = shown->viewport()->grab().toImage();
    const QRect area = cell(view, row);
    const auto [markLeft, markRight] = span(image, area, isMark);
    const auto [inkLeft, inkRight] = span(image, area, isInk);
    QVERIFY(inkLeft >= 0);
    if (!marked) {
        QCOMPARE(markLeft, -1);
        return;
    }
    QVERIFY(markLeft >= 0);
    // Whole: as wide as after the short name that leaves it room. A mark drawn from another fraction of
    // a pixel may blend one column more or less at an edge; a mark cut short loses more.
    const auto [referenceLeft, referenceRight] = span(image, cell(view, 0), isMark);
    QVERIFY2(qAbs((markRight - markLeft) - (referenceRight - referenceLeft)) <= 1,
             qPrintable(QStringLiteral("%1, not %2").arg(markRight - markLeft).arg(referenceRight - referenceLeft)));
    QVERIFY2(markRight <= area.right(), qPrintable(QStringLiteral("%1 > %2").arg(markRight).arg(area.right())));
    QVERIFY2(inkRight < markLeft, qPrintable(QStringLiteral("%1 >= %2").arg(inkRight).arg(markLeft)));
    if (fits) {
        QVERIFY2(markLeft - inkRight <= 8, qPrintable(QStringLiteral("%1 to %2").arg(inkRight).arg(markLeft)));
        QVERIFY2(area.right() - markRight > 20,
                 qPrintable(QStringLiteral("%1 of %2").arg(markRight).arg(area.right())));
    } else {
        QVERIFY2(area.right() - markRight <= 8,
                 qPrintable(QStringLiteral("%1 of %2").arg(markRight).arg(area.right())));
        // The name runs on up to the mark, cut at most a letter and the gap short of it.
        QVERIFY2(markLeft - inkRight <= 20, qPrintable(QStringLiteral("%1 to %2").arg(inkRight).arg(markLeft)));
    }
    if (view == QLatin1String("grid") && row == 1) {
        const auto [highlightLeft, highlightRight] = span(image, area, isHighlight);
        // From the second word, under the text up to where it is cut.
        const int secondWord = inkLeft + metrics.horizontalAdvance(longMarked.left(crossingHighlight.start));
        QVERIFY2(qAbs(highlightLeft - secondWord) <= 2,
                 qPrintable(QStringLiteral("%1, not %2").arg(highlightLeft).arg(secondWord)));
        QVERIFY2(highlightRight >= inkRight && highlightRight < markLeft,
                 qPrintable(QStringLiteral("%1 beside %2 and %3").arg(highlightRight).arg(inkRight).arg(markLeft)));
    }
}

QTEST_MAIN(TestItemPaint)
#include "test_itempaint.moc"
