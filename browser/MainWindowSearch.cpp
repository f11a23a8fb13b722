// The search panel of the main window: the search, Enter in the search box, opening a result in
// the tree, and the grid's hints.
#include "MainWindow.h"

#include "ClassifierSearch.h"
#include "ClassifierTreeView.h"
#include "Database.h"
#include "PlainMessage.h"
#include "SearchResultsModel.h"
#include "SearchText.h"
#include "TextHelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

void MainWindow::SpTBXSpeedButton1Click()
{
    const QString text = SearchText::clean(SpTBXEdit1->text());
    if (!SearchText::isSpecificEnough(text)) {
        PlainMessage::show(QApplication::activeWindow(), QString(), QStringLiteral("Пожалуйста, конкретизируйте поиск"));
        return;
    }
    DataSource3->close();
    DataSource3->open(ClassifierSearch::run(*IBDatabase1, text));
    if (DataSource3->rowCount() == 0)
        PlainMessage::show(this, applicationTitle(), QStringLiteral("Ничего не найдено"));
}

void MainWindow::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    // Enter (either key) in the search box runs the search, whatever Shift, Ctrl or Alt say.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && searchBoxFocused())
        SpTBXSpeedButton1->click();
}

void MainWindow::DBGrid1DblClick()
{
    if (!DataSource3->isOpen())
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    JvDBTreeView1->revealRecord(DataSource3->recordId(current.isValid() ? current.row() : 0));
}

void MainWindow::DBGrid1CellHint(QString& hintStr)
{
    hintStr = trimBlanks(hintStr);
}

bool MainWindow::showGridHint(QWidget* area, const QPoint& pos, const QPoint& globalPos)
{
    QString hint;
    if (area == DBGrid1->viewport()) {
        const QModelIndex index = DBGrid1->indexAt(pos);
        if (!index.isValid())
            return false;
        hint = index.data().toString();
    } else {
        const int section = DBGrid1->horizontalHeader()->logicalIndexAt(pos);
        if (section < 0)
            return false;
        hint = DataSource3->headerData(section, Qt::Horizontal).toString();
    }
    DBGrid1CellHint(hint);
    QToolTip::showText(globalPos, hint, area);
    return true;
}
