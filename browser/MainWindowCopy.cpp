// The main window's copy commands: what they take, the code alone, and the recent copies.
#include "MainWindow.h"

#include "ClassifierSession.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "EntryText.h"
#include "SearchResultsModel.h"
#include "SearchResultsView.h"
#include "TextHelpers.h"
#include "WorkSettings.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

bool MainWindow::searchBoxFocused() const
{
    // The window's focus widget, not hasFocus(): keys reach it also while the window system has
    // not made the window active (no window manager, for one).
    return focusWidget() == m_searchEdit;
}

bool MainWindow::resultsFocused() const
{
    return focusWidget() == m_resultsView;
}

MainWindow::CopySource MainWindow::copySource() const
{
    CopySource source;
    if (searchBoxFocused()) {
        if (m_searchEdit->hasSelectedText())
            source = {CopySource::SearchText, 0, m_searchEdit->selectedText(), false, {}};
        return source;
    }
    // The highlighted result when the list has the focus and one; else the tree's entry, which
    // stays highlighted beside it.
    const QModelIndex current = m_resultsView->currentIndex();
    if (resultsFocused() && current.isValid()) {
        // A list made for another text than the box's (reached with the mouse) is said to be so.
        const QString query = m_resultsModel->query();
        return {CopySource::Entry, m_resultsModel->recordId(current.row()),
                trimBlanks(m_resultsModel->text(current.row())), current.data(EntryText::HasSubdivisionsRole).toBool(),
                query != trimBlanks(m_searchEdit->text()) ? query : QString()};
    }
    const QModelIndex selected = m_tree->selectedNode();
    if (selected.isValid())
        source = {CopySource::Entry,
                  m_treeModel->recordId(selected),
                  m_treeModel->text(selected),
                  selected.data(EntryText::HasSubdivisionsRole).toBool(),
                  {}};
    return source;
}

void MainWindow::updateCopyAvailability()
{
    const CopySource source = copySource();
    // Unavailable only where copying would surprise: the search box without selected text.
    m_copyAction->setEnabled(!searchBoxFocused() || source.kind != CopySource::Nothing);
    m_copyCodeAction->setEnabled(!searchBoxFocused() || source.kind == CopySource::Entry);
}

void MainWindow::copySelected()
{
    copyFrom(copySource(), m_copyCodeOnlyAction->isChecked());
}

void MainWindow::copySelectedCode()
{
    copyFrom(copySource(), true);
}

void MainWindow::copyFrom(const CopySource& source, bool codeOnly)
{
    updateCopyAvailability();
    switch (source.kind) {
    case CopySource::Nothing:
        break;
    case CopySource::SearchText:
        m_searchEdit->copy();
        break;
    case CopySource::Entry:
        putOnClipboard(source.id, codeOnly ? EntryText::code(source.text) : source.text);
        break;
    }
    confirmCopy(source, source.kind == CopySource::Entry && codeOnly ? EntryText::code(source.text) : source.text);
}

void MainWindow::confirmCopy(const CopySource& source, const QString& copied)
{
    QString message;
    if (source.kind == CopySource::Nothing) {
        message =
            QStringLiteral("Нечего копировать: выберите запись в дереве или в списке (стрелка вниз из поля поиска)");
    } else {
        message = source.earlierQuery.isEmpty() ? QStringLiteral("Скопировано: %1").arg(copied)
                                                : QStringLiteral("Скопировано из списка для прежнего запроса «%1»: %2")
                                                      .arg(source.earlierQuery, copied);
        if (source.kind == CopySource::Entry && source.hasSubdivisions)
            message += QStringLiteral(" — ") + EntryText::subdivisionsHint.toString();
    }
    showStatus(message);
}

void MainWindow::putOnClipboard(qint64 id, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    m_workSettings->addRecentCopy({id, text});
    rebuildRecentMenu();
}

QString MainWindow::entryName(qint64 id, const QString& copied) const
{
    const SearchEngine* engine = m_session->engine();
    const int row = engine ? engine->rowOfId(id) : -1;
    return row >= 0 ? engine->shownText(row) : copied;
}

void MainWindow::rebuildRecentMenu()
{
    m_recentMenu->clear();
    const QList<WorkSettings::CopiedEntry> recent = m_workSettings->recentCopies();
    for (const WorkSettings::CopiedEntry& entry : recent) {
        // Shown with its code and name, whatever was copied; choosing one shows the entry in the
        // tree and copies the same text again.
        const QString shown = entryName(entry.id, entry.text);
        QAction* action = m_recentMenu->addAction(shown);
        connect(action, &QAction::triggered, this, [this, entry] {
            const QModelIndex node = m_tree->revealRecord(entry.id);
            putOnClipboard(entry.id, entry.text);
            confirmCopy({CopySource::Entry,
                         entry.id,
                         entry.text,
                         node.isValid() && node.data(EntryText::HasSubdivisionsRole).toBool(),
                         {}},
                        entry.text);
        });
    }
    m_recentMenu->setEnabled(!recent.isEmpty());
}
