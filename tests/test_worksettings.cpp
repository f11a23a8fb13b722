/*
 * Checks how WorkSettings reads splitter sizes and the recent-search and recent-copy lists back
 * from an INI file written outside it, and how it rejects values it cannot trust. Each data row
 * gets a fresh temporary directory from init. The row's file is written either through QSettings
 * or as raw text, then opened with SettingsStore::openFile. The recent-list test also adds one
 * item, flushes, and reads the file again with plain QSettings to check the exact keys left under
 * the list.
 */
#include "SettingsStore.h"
#include "WindowPlacementScreen.h"
#include "WorkSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// What a user's work leaves in the store, read back from files damaged, hand-edited or left by
// older versions.
class TestWorkSettings : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this before every data row, so each row starts with a new empty directory, and
    // the previous one goes when m_dir is replaced.
    void init();
    void splitter_data();
    void splitter();
    void recentLists_data();
    void recentLists();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestWorkSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("MKB10.ini"));
}

void TestWorkSettings::splitter_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("sizes"); // empty: the window keeps its own
    // The rows bound the total, not each size: desktop-1 plus 1 equals the width and is kept,
    // while desktop plus 1 is one past it and is dropped.
    const int desktop = desktopSize().width();
    QVERIFY(desktop > 0);
    QTest::newRow("as saved") << "485,277" << QList<int>{485, 277};
    QTest::newRow("blanks") << " 485 , 277 " << QList<int>{485, 277};
    QTest::newRow("the whole desktop") << QStringLiteral("%1,%2").arg(desktop - 1).arg(1) << QList<int>{desktop - 1, 1};
    QTest::newRow("wider than the desktop") << QStringLiteral("%1,%2").arg(desktop).arg(1) << QList<int>{};
    QTest::newRow("the largest integer") << "2147483647,277" << QList<int>{};
    // Each value fits in an int, but their sum would wrap past INT_MAX, so the row expects
    // rejection, not a wrapped small total.
    QTest::newRow("a sum that overflows") << "2147483647,2147483647" << QList<int>{};
    QTest::newRow("beyond an integer") << "4294967296,277" << QList<int>{};
    QTest::newRow("negative") << "-485,277" << QList<int>{};
    QTest::newRow("zero") << "0,762" << QList<int>{};
    QTest::newRow("one size") << "762" << QList<int>{};
    QTest::newRow("three sizes") << "400,200,162" << QList<int>{};
    QTest::newRow("a word") << "wide,277" << QList<int>{};
}

void TestWorkSettings::splitter()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, sizes);
    // The temporary QSettings is destroyed at the end of this statement, which syncs the file
    // before WorkSettings opens it.
    QSettings(m_path, QSettings::IniFormat).setValue(QStringLiteral("Work/Splitter"), stored);
    QCOMPARE(WorkSettings(SettingsStore::openFile(m_path)).splitterSizes(), sizes);
}

void TestWorkSettings::recentLists_data()
{
    QTest::addColumn<QString>("list");       // under Work
    QTest::addColumn<QStringList>("stored"); // as 1, 2, ...
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("written"); // as 1, 2, ..., nothing else under the list

    // The copy row below stores "2\t" plus longest-1 characters, which is longest+1 in all, so the
    // limit counts the whole stored "id\ttext" value.
    constexpr int longest = SettingsStore::maximumTextLength;
    const QString huge(10'000'000, u'ж');
    QStringList thirty;
    QStringList thirtyCopies;
    for (int i = 1; i <= 30; ++i) {
        thirty << QStringLiteral("поиск %1").arg(i);
        thirtyCopies << QStringLiteral("%1\tA%1").arg(i);
    }
    // Only the first recentLimit items are read, and adding one puts it in front and drops the
    // last. With a limit of 10 this writes грипп followed by поиск 1 to поиск 9.
    QTest::newRow("searches past the limit, left by hand")
        << "RecentSearches" << thirty << thirty.mid(0, WorkSettings::recentLimit) << "грипп"
        << QStringList{"грипп"} + thirty.mid(0, WorkSettings::recentLimit - 1);
    QTest::newRow("copies past the limit, left by hand")
        << "RecentCopies" << thirtyCopies << thirtyCopies.mid(0, WorkSettings::recentLimit) << "99\tJ10"
        << QStringList{"99\tJ10"} + thirtyCopies.mid(0, WorkSettings::recentLimit - 1);
    // Empty items are skipped, and re-adding the first item leaves one copy of it, not two.
    QTest::newRow("an older version's empty items")
        << "RecentSearches" << QStringList{"холера", "", "", "тиф"} << QStringList{"холера", "тиф"} << "холера"
        << QStringList{"холера", "тиф"};
    QTest::newRow("a search of ten megabytes")
        << "RecentSearches" << QStringList{"холера", huge, "тиф"} << QStringList{"холера", "тиф"} << "грипп"
        << QStringList{"грипп", "холера", "тиф"};
    // Adding an entry already in the list moves it to the front, so 3\tA01 comes before 1\tA00 and
    // appears once.
    QTest::newRow("a copy of ten megabytes")
        << "RecentCopies" << QStringList{"1\tA00", "2\t" + huge, "3\tA01"} << QStringList{"1\tA00", "3\tA01"}
        << "3\tA01" << QStringList{"3\tA01", "1\tA00"};
    QTest::newRow("a search as long as is read")
        << "RecentSearches" << QStringList{QString(longest, u'ж')} << QStringList{QString(longest, u'ж')} << "тиф"
        << QStringList{"тиф", QString(longest, u'ж')};
    QTest::newRow("a search too long to read back, not kept")
        << "RecentSearches" << QStringList{"тиф"} << QStringList{"тиф"} << QString(longest + 1, u'ж')
        << QStringList{"тиф"};
    QTest::newRow("a copy too long to read back, not kept")
        << "RecentCopies" << QStringList{"1\tA00"} << QStringList{"1\tA00"} << "2\t" + QString(longest - 1, u'ж')
        << QStringList{"1\tA00"};
}

// Only recentLimit items are read, none longer than the store reads; adding one writes back the
// list as read, and what else was under it goes.
void TestWorkSettings::recentLists()
{
    QFETCH(QString, list);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, read);
    QFETCH(QString, added);
    QFETCH(QStringList, written);
    const QString key = QStringLiteral("Work/") + list;
    const bool copies = list == u"RecentCopies";
    // Written as a hand edit would be: QSettings grows a long value a character at a time.
    QByteArray ini = "[Work]\n";
    // Keys are numbered from 1 under the list's subgroup, and tabs are written as the two
    // characters \t, which QSettings reads back as a tab.
    for (int i = 0; i < stored.size(); ++i)
        ini += (list + u'\\' + QString::number(i + 1) + u'=' +
                QString(stored[i]).replace(u'\t', QStringLiteral("\\t")) + u'\n')
                   .toUtf8();
    QFile out(m_path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(ini);
    out.close();
    // Copies are joined as id, tab, text, the same form the rows use, so one comparison covers
    // both lists.
    const auto asRead = [copies](const WorkSettings& work) {
        if (!copies)
            return work.recentSearches();
        QStringList out;
        for (const WorkSettings::CopiedEntry& e : work.recentCopies())
            out << QStringLiteral("%1\t%2").arg(e.id).arg(e.text);
        return out;
    };
    {
        WorkSettings work(SettingsStore::openFile(m_path));
        QCOMPARE(asRead(work), read);
        // The id is the part before the first tab, parsed as a 64-bit integer, and the text is the
        // rest. For example, 99\tJ10 gives id 99 and text J10.
        if (copies)
            work.addRecentCopy({added.section(u'\t', 0, 0).toLongLong(), added.section(u'\t', 1)});
        else
            work.addRecentSearch(added);
        QCOMPARE(asRead(work), written);
        QVERIFY(work.flush());
    }
    QSettings file(m_path, QSettings::IniFormat);
    file.beginGroup(key);
    QStringList keys;
    QStringList values;
    for (int i = 1; i <= written.size(); ++i) {
        keys << QString::number(i);
        values << file.value(QString::number(i)).toString();
    }
    QStringList inFile = file.childKeys();
    // Sorting the keys numerically is needed because string order would put "10" before "2".
    // Comparing the keys as well as the values catches leftover hand-written keys such as 11 to
    // 30.
    std::sort(inFile.begin(), inFile.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QCOMPARE(inFile, keys);
    QCOMPARE(values, written);
}

QTEST_MAIN(TestWorkSettings)
#include "test_worksettings.moc"
