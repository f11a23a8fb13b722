// The main window's dual coding: the partner codes of an entry's name followed to their entries,
// and the entries changed since a day.
#include "MainWindow.h"

#include "ChangesDialog.h"
#include "ClassificationChanges.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "EntryText.h"
#include "PartnerEntry.h"
#include "SearchResultsModel.h"

// Only an entry of the tree or the list has partner codes. Any other copy source gets a prompt in
// the status line. The first partner, index 0, is the one followed.
void MainWindow::revealPartner()
{
    const CopySource source = copySource();
    if (source.kind != CopySource::Entry) {
        showStatus(QStringLiteral("Выберите запись в дереве или в списке"));
        return;
    }
    revealPartnerOf(source.id, 0);
}

// The id's first row in the classifier index stands for the entry. An id absent from the index, or
// no index yet, ends the call without a message. The row's full text gives the partner codes, and
// partner is a zero-based position among them: an entry with one partner asked for partner 1 gets
// the status naming its code.
void MainWindow::revealPartnerOf(qint64 id, int partner)
{
    const ClassifierIndex* index = m_treeModel->classifierIndex();
    const std::span<const int> rows = index ? index->rowsWithId(id) : std::span<const int>();
    if (rows.empty())
        return;
    const int row = rows.front();
    const std::vector<DualCoding::Partner> partners = DualCoding::partners(index->rows().texts[std::size_t(row)]);
    if (partner >= int(partners.size())) {
        showStatus(QStringLiteral("У записи %1 нет парного кода").arg(EntryText::code(index->text(row))));
        return;
    }
    // Where a range leaves the choice open, the results list for the user's query decides.
    std::vector<qint64> listed;
    for (int r = 0; r < m_resultsModel->rowCount(); ++r)
        listed.push_back(m_resultsModel->recordId(r));
    const DualCoding::Partner& chosen = partners[std::size_t(partner)];
    const int target = PartnerEntry::choose(*index, chosen, listed);
    if (target < 0) {
        showStatus(QStringLiteral("Парного кода %1 нет в классификаторе").arg(chosen.written));
        return;
    }
    // A reveal that yields no valid tree index leaves the focus and the status line as they were.
    if (!m_tree->revealRecord(index->id(target)).isValid())
        return;
    m_tree->setFocus(Qt::OtherFocusReason);
    showStatus(QStringLiteral("Парный код: ") + EntryText::withMark(index->text(target), index->rows().mark(target)));
}

void MainWindow::showChanges()
{
    const std::shared_ptr<const ClassifierRows> rows = m_treeModel->rows();
    if (!rows) {
        showStatus(QStringLiteral("Классификатор не загружен"));
        return;
    }
    // Only the edition's date is known here, so the edition passed on holds just that. Without a
    // valid date, the dialog's start is chosen with no edition at all.
    std::optional<Edition> edition;
    if (m_editionDate.isValid())
        edition = Edition{{}, {}, m_editionDate};
    ChangesDialog dialog(
        rows, ClassificationChanges::defaultStart(edition, *rows), [this](qint64 id) { m_tree->revealRecord(id); },
        this);
    dialog.exec();
}
