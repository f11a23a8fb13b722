#pragma once

#include "ClassifierRows.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;

// "Изменения классификации": the entries added, renamed or withdrawn since a day the user picks,
// newest first, withdrawn ones marked; choosing one (double click, Enter) shows it in the tree. A
// database without change dates says so instead of the list.
class ChangesDialog : public QDialog
{
    Q_OBJECT
public:
    // reveal: shows the entry with this record id in the tree.
    ChangesDialog(std::shared_ptr<const ClassifierRows> rows, const QDate& since, std::function<void(qint64)> reveal,
                  QWidget* parent = nullptr);

    QDate since() const;
    void setSince(const QDate& day);

private:
    void fill();
    void choose(QListWidgetItem* item);

    std::shared_ptr<const ClassifierRows> m_rows;
    std::function<void(qint64)> m_reveal;
    QDateEdit* m_since = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_undated = nullptr;
};
