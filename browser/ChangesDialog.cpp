/*
 * Lists the classification entries changed since a chosen day, each with its date, marked code and
 * name, greyed when withdrawn. The constructor builds the date field, a count, the list and a
 * notice for databases without change dates, then fills the list; every date change rebuilds it,
 * and activating a line passes that entry's id to the reveal callback. The rows are shared and
 * only read here.
 */
#include "ChangesDialog.h"

#include "ClassificationChanges.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The entry id on each line, read back by choose.
constexpr int IdRole = Qt::UserRole + 1;
} // namespace

ChangesDialog::ChangesDialog(std::shared_ptr<const ClassifierRows> rows, const QDate& since,
                             std::function<void(qint64)> reveal, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)), m_reveal(std::move(reveal))
{
    setObjectName(QStringLiteral("ChangesDialog"));
    setWindowTitle(QStringLiteral("Изменения классификации"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Изменённые с:"), this);
    m_since = new QDateEdit(since, this);
    m_since->setObjectName(QStringLiteral("ChangesSince"));
    m_since->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_since->setCalendarPopup(true);
    label->setBuddy(m_since);
    top->addWidget(label);
    top->addWidget(m_since);
    top->addStretch(1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("ChangesCount"));
    top->addWidget(m_count);
    layout->addLayout(top);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ChangesList"));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    // A database imported before the change dates were kept: said so in place of the list, which
    // would claim nothing changed.
    m_undated = new QLabel(ClassificationChanges::undatedText(), this);
    m_undated->setObjectName(QStringLiteral("ChangesUndated"));
    m_undated->setWordWrap(true);
    m_undated->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_undated, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // Not auto-default, so the focused Close button is not made the dialog's default for Enter.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    layout->addWidget(buttons);
    resize(640, 420);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each change of the day clears and rebuilds the whole list.
    connect(m_since, &QDateEdit::dateChanged, this, &ChangesDialog::fill);
    connect(m_list, &QListWidget::itemActivated, this, &ChangesDialog::choose);
    fill();
}

QDate ChangesDialog::since() const
{
    return m_since->date();
}

void ChangesDialog::setSince(const QDate& day)
{
    m_since->setDate(day);
}

void ChangesDialog::fill()
{
    m_list->clear();
    // Without rows the dialog counts as dated and shows an empty list with the count "изменений
    // нет".
    const bool undated = m_rows && !ClassificationChanges::dated(*m_rows);
    m_undated->setVisible(undated);
    m_list->setVisible(!undated);
    // An undated database has nothing to filter by day, so the field is disabled and the count
    // cleared.
    m_since->setEnabled(!undated);
    if (undated) {
        m_count->clear();
        return;
    }
    const QColor withdrawnColour = palette().color(QPalette::Disabled, QPalette::Text);
    const std::vector<ClassificationChanges::Change> changes =
        m_rows ? ClassificationChanges::since(*m_rows, since()) : std::vector<ClassificationChanges::Change>();
    for (const ClassificationChanges::Change& change : changes) {
        // For example: date, two spaces, code with its mark, a space, then the name, with the
        // withdrawn mark appended.
        QString text = change.date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  ") +
                       DualCoding::markedCode(change.code, change.mark) + u' ' + change.name;
        if (change.withdrawn)
            text += ClassifierRows::withdrawnMark();
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(IdRole, change.id);
        if (change.withdrawn)
            item->setForeground(withdrawnColour);
    }
    m_count->setText(changes.empty() ? QStringLiteral("изменений нет")
                                     : QStringLiteral("записей: %1").arg(changes.size()));
    // The first line is made current so the keyboard can reveal it at once.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void ChangesDialog::choose(QListWidgetItem* item)
{
    // A missing item or callback does nothing; the id comes back as a 64-bit integer.
    if (item && m_reveal)
        m_reveal(item->data(IdRole).toLongLong());
}
