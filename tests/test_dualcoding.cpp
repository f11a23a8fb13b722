// Dual coding: the partner codes names point to, read as the reference means them, and found in
// the published classification; the marks and change dates the display and the lists show.
#include "ClassificationChanges.h"
#include "ClassifierIndex.h"
#include "DualCoding.h"
#include "EntryText.h"
#include "Importer.h"
#include "PartnerEntry.h"
#include "TestEnvironment.h"

#include <QTest>

#include <memory>

using DualCoding::Mark;

namespace {

// The rows as the loader gives them, from a classification read by the importer.
std::shared_ptr<const ClassifierRows> rowsOf(const Classification& classification)
{
    // Copies each row into parallel column vectors in the same order, so one index reaches the
    // same row in every vector.
    auto rows = std::make_shared<ClassifierRows>();
    for (const TableRow& row : classification.rows) {
        rows->ids.push_back(row.id);
        // A row without a parent is stored with parent id 0.
        rows->parentIds.push_back(row.treeId.value_or(0));
        rows->texts.push_back(row.values);
        rows->withdrawn.push_back(row.withdrawn);
        rows->marks.push_back(quint8(row.mark));
        rows->changed.push_back(row.changed);
    }
    return rows;
}

} // namespace

class TestDualCoding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void partnersRead_data();
    void partnersRead();
    void markShownAfterCode_data();
    void markShownAfterCode();
    void hintDetails_data();
    void hintDetails();
    void officialPointingNames();
    void officialPartnersExist();
    void officialPartnerRows_data();
    void officialPartnerRows();
    void officialPartnerChosenByList_data();
    void officialPartnerChosenByList();
    void officialChanges();

private:
    // Both stay null when the published classification CSV is not available, and every official
    // slot then skips.
    std::shared_ptr<const ClassifierIndex> m_official;
    // Read with keepWithdrawn set, so it also holds withdrawn entries; only officialChanges uses
    // it.
    std::shared_ptr<const ClassifierIndex> m_officialWithWithdrawn;
};

void TestDualCoding::initTestCase()
{
    const QString csv = TestEnvironment::officialCsv();
    if (csv.isEmpty())
        return;
    m_official = std::make_shared<const ClassifierIndex>(rowsOf(readClassification(csv)));
    ImportOptions all;
    all.keepWithdrawn = true;
    m_officialWithWithdrawn = std::make_shared<const ClassifierIndex>(rowsOf(readClassification(csv, all)));
}

void TestDualCoding::partnersRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QList<int>>("marks"); // of each partner, as written
    // Marks are 1 for an etiology partner, written with + or †, and 2 for a manifestation partner,
    // written with *.
    QTest::newRow("one manifestation") << "A17.0 Туберкулезный менингит (G01*)" << QStringList{"G01"} << QList<int>{2};
    QTest::newRow("one etiology") << "M01.0 Менингококковый артрит (A39.8+)" << QStringList{"A39.8"} << QList<int>{1};
    // A range of categories with a common fourth character expands to each category with that
    // character: E10 to E14 with .3 gives five codes. Only one item was written, so there is one
    // mark.
    QTest::newRow("common fourth character")
        << "H36.0 Диабетическая ретинопатия (E10-E14+ с общим четвертым знаком .3)"
        << QStringList{"E10.3", "E11.3", "E12.3", "E13.3", "E14.3"} << QList<int>{1};
    QTest::newRow("two, blank after the comma")
        << "B57.0 Острая форма болезни Шагаса с поражением сердца (I41.2*, I98.1*)" << QStringList{"I41.2", "I98.1"}
        << QList<int>{2, 2};
    // A trailing - after a category, with or without a point, means any subdivision and is
    // dropped, leaving E03.
    QTest::newRow("any subdivision, no blank")
        << "G13.2 Системная атрофия при микседеме (E00.1+,E03-+)" << QStringList{"E00.1", "E03"} << QList<int>{1, 1};
    QTest::newRow("category with its subdivisions")
        << "F00 Деменция при болезни Альцгеймера (G30.-+)" << QStringList{"G30"} << QList<int>{1};
    // A range is kept whole as one code, not expanded, both for blocks and for subcategories.
    QTest::newRow("range of blocks") << "D63.0 Анемия при новообразованиях (C00-D48+)" << QStringList{"C00-D48"}
                                     << QList<int>{1};
    QTest::newRow("range of subcategories") << "L40.5 Псориаз артропатический (M07.0-M07.3*,M09.0*)"
                                            << QStringList{"M07.0-M07.3", "M09.0"} << QList<int>{2, 2};
    // The Cyrillic Е is read as the Latin E, and † counts as etiology just like +.
    QTest::newRow("dagger, Cyrillic letter")
        << "P75 Мекониевый илеус при кистозном фиброзе (Е84.1†)" << QStringList{"E84.1"} << QList<int>{1};
    // A code written without its point gets one after the third character, J021 becoming J02.1.
    QTest::newRow("no point") << "B38.4 Кокцидиоидомикозный менингит (J021*)" << QStringList{"J02.1"} << QList<int>{2};
    // An earlier square bracket does not stop the round bracket after it from being read.
    QTest::newRow("after another bracket")
        << "F02.4 Деменция при болезни, вызванной вирусом иммунодефицита человека [ВИЧ] (B22.0+)"
        << QStringList{"B22.0"} << QList<int>{1};
    // A round bracket gives partners only when every item in it is a marked code. A class number,
    // plain words, a code without a mark, or a single non-code item each give none.
    QTest::newRow("class number") << "C00-D48 НОВООБРАЗОВАНИЯ (класс II)" << QStringList{} << QList<int>{};
    QTest::newRow("words in brackets")
        << "E66.0 Ожирение, обусловленное избыточным поступлением энергетических ресурсов (калорий)" << QStringList{}
        << QList<int>{};
    QTest::newRow("a code without a mark")
        << "Z03 Наблюдение при подозрении на болезнь (см. A15)" << QStringList{} << QList<int>{};
    QTest::newRow("one item of the bracket not a code")
        << "R50.9 Лихорадка неуточненная (G01*, прочее)" << QStringList{} << QList<int>{};
    QTest::newRow("no bracket") << "J06.9 Острая инфекция верхних дыхательных путей неуточненная" << QStringList{}
                                << QList<int>{};
}

void TestDualCoding::partnersRead()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    QFETCH(QList<int>, marks);
    // codes lists every expanded code, while partners has one entry per written item.
    QCOMPARE(DualCoding::codes(text), codes);
    QList<int> read;
    for (const DualCoding::Partner& partner : DualCoding::partners(text))
        read << int(partner.mark);
    QCOMPARE(read, marks);
}

void TestDualCoding::markShownAfterCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("shown");
    // The mark goes right after the code; 0 leaves the text as it is, and blanks around the text
    // are kept.
    QTest::newRow("etiology") << "A17.0 Туберкулезный менингит (G01*)" << 1 << "A17.0† Туберкулезный менингит (G01*)";
    QTest::newRow("manifestation") << "G01 Менингит при бактериальных болезнях" << 2
                                   << "G01* Менингит при бактериальных болезнях";
    QTest::newRow("none") << "J06.9 Острая инфекция" << 0 << "J06.9 Острая инфекция";
    QTest::newRow("blanks kept") << "  H36.0 Диабетическая ретинопатия " << 2 << "  H36.0* Диабетическая ретинопатия ";
}

void TestDualCoding::markShownAfterCode()
{
    QFETCH(QString, text);
    QFETCH(int, mark);
    QFETCH(QString, shown);
    // markOf turns the stored integer into a Mark: 1 shows as †, 2 as *, 0 adds nothing.
    QCOMPARE(EntryText::withMark(text, DualCoding::markOf(mark)), shown);
    // The code alone stays bare.
    QCOMPARE(EntryText::code(text), EntryText::code(text.trimmed()));
}

void TestDualCoding::hintDetails_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QDate>("changed");
    QTest::addColumn<QStringList>("details");
    // details gives one line per fact present, in this order: what the entry's own mark means, the
    // partner codes each with the partner's mark, then the change date as day.month.year. A
    // missing fact adds no line, so an unmarked entry without date or partners gives an empty
    // list.
    QTest::newRow("etiology with its manifestation") << "A17.0 Туберкулезный менингит (G01*)" << 1 << QDate()
                                                     << QStringList{"† основной код — причина", "парный код: G01*"};
    QTest::newRow("manifestation with a range")
        << "H36.0 Диабетическая ретинопатия (E10-E14+ с общим четвертым знаком .3)" << 2 << QDate(2020, 10, 7)
        << QStringList{"* дополнительный код — проявление; как основной не используется",
                       "парные коды: E10.3†, E11.3†, E12.3†, E13.3†, E14.3†", "изменено 07.10.2020"};
    // A name still lists its partner when the entry itself carries no mark.
    QTest::newRow("pointing name, no mark")
        << "A06.4 Амебный абсцесс печени (K77.0*)" << 0 << QDate() << QStringList{"парный код: K77.0*"};
    QTest::newRow("only changed") << "U07.1 COVID-19" << 0 << QDate(2021, 4, 7) << QStringList{"изменено 07.04.2021"};
    QTest::newRow("nothing to add") << "J06.9 Острая инфекция" << 0 << QDate() << QStringList{};
}

void TestDualCoding::hintDetails()
{
    QFETCH(QString, text);
    QFETCH(int, mark);
    QFETCH(QDate, changed);
    QFETCH(QStringList, details);
    QCOMPARE(EntryText::details(text, DualCoding::markOf(mark), changed), details);
}

// 49 names point to a manifestation (*) partner, 105 to an etiology one (104 written with "+",
// one with "†"); every code named with * is an entry marked * itself.
void TestDualCoding::officialPointingNames()
{
    if (!m_official)
        QSKIP("the published classification is not available");
    const ClassifierRows& rows = m_official->rows();
    int toManifestation = 0, toEtiology = 0;
    for (int row = 0; row < rows.size(); ++row) {
        const std::vector<DualCoding::Partner> partners = DualCoding::partners(rows.texts[std::size_t(row)]);
        if (partners.empty())
            continue;
        // Every partner of one name must carry the first one's mark, so that mark decides which
        // counter the name adds to.
        const Mark pointed = partners.front().mark;
        for (const DualCoding::Partner& partner : partners)
            QVERIFY2(partner.mark == pointed, qPrintable(rows.texts[std::size_t(row)]));
        ++(pointed == Mark::Manifestation ? toManifestation : toEtiology);
        // A manifestation entry points to its cause, never to another manifestation.
        if (rows.mark(row) == Mark::Manifestation)
            QVERIFY2(pointed == Mark::Etiology, qPrintable(rows.texts[std::size_t(row)]));
        // Only names pointing to a manifestation have their targets checked below.
        if (pointed != Mark::Manifestation)
            continue;
        for (const QString& code : DualCoding::codes(partners.front())) {
            // An absent code gives a negative row and is passed over here; officialPartnersExist
            // reports such codes.
            const int partner = m_official->rowOfCode(code);
            if (partner >= 0)
                QVERIFY2(rows.mark(partner) == Mark::Manifestation,
                         qPrintable(rows.texts[std::size_t(row)] + " → " + code));
        }
    }
    // Together 154 names carry partners, and none of them mixes the two marks.
    QCOMPARE(toManifestation, 49);
    QCOMPARE(toEtiology, 105);
}

// Every partner a name points to is an entry of the classification, save one misprint of the
// reference: B38.4 names "J021*" (there is no J02.1; the meningitis of mycoses is G02.1*).
void TestDualCoding::officialPartnersExist()
{
    if (!m_official)
        QSKIP("the published classification is not available");
    const ClassifierRows& rows = m_official->rows();
    // Wraps the index lookup as the function partnerRows takes to turn a code into a row.
    const DualCoding::RowOfCode rowOfCode = [this](const QString& code) { return m_official->rowOfCode(code); };
    QStringList missing;
    // A partner counts as missing only when no row at all comes back for it; a range with any
    // entry present passes.
    for (int row = 0; row < rows.size(); ++row)
        for (const DualCoding::Partner& partner : DualCoding::partners(rows.texts[std::size_t(row)]))
            if (DualCoding::partnerRows(partner, rowOfCode).empty())
                missing << EntryText::code(rows.texts[std::size_t(row)]) + u' ' + partner.written;
    QCOMPARE(missing, QStringList{"B38.4 J021*"});
}

void TestDualCoding::officialPartnerRows_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("first"); // the entries it may mean, the first ones in order
    QTest::newRow("one code") << "A17.0" << QStringList{"G01"};
    QTest::newRow("common fourth character: E10.3 first")
        << "H36.0" << QStringList{"E10.3", "E11.3", "E12.3", "E13.3", "E14.3"};
    // A range that names a class gives the class entry first, then the categories under it in
    // order.
    QTest::newRow("range that is a class") << "D63.0" << QStringList{"C00-D48", "C00", "C01"};
    // A range with no block entry of its own gives its categories, starting from the first one.
    QTest::newRow("range of categories, no block") << "G46.3" << QStringList{"I60", "I61", "I62"};
    QTest::newRow("category written with .-") << "F00" << QStringList{"G30"};
    QTest::newRow("Cyrillic letter") << "P75" << QStringList{"E84.1"};
}

void TestDualCoding::officialPartnerRows()
{
    if (!m_official)
        QSKIP("the published classification is not available");
    QFETCH(QString, code);
    QFETCH(QStringList, first);
    const int row = m_official->rowOfCode(code);
    // rowOfCode gives a negative row for a code the index lacks.
    QVERIFY(row >= 0);
    const std::vector<DualCoding::Partner> partners = DualCoding::partners(m_official->rows().texts[std::size_t(row)]);
    QVERIFY(!partners.empty());
    const std::vector<int> rows =
        DualCoding::partnerRows(partners.front(), [this](const QString& c) { return m_official->rowOfCode(c); });
    QStringList found;
    // Stops after as many rows as expected, since a range can give far more entries.
    for (std::size_t i = 0; i < rows.size() && found.size() < first.size(); ++i)
        found << EntryText::code(m_official->rows().texts[std::size_t(rows[i])]);
    QCOMPARE(found, first);
}

// A range leaves the choice to what the user's query listed: the subcategory listed, or the one under
// a category listed, whichever comes first; without such a clue the range's first.
void TestDualCoding::officialPartnerChosenByList_data()
{
    QTest::addColumn<QStringList>("listed"); // codes, best first
    QTest::addColumn<QString>("chosen");
    QTest::newRow("nothing listed") << QStringList{} << "E10.3";
    // E11 comes after H36.0 in the list but is the first listed code inside the E10-E14 range, so
    // its subcategory with .3 is chosen; H36.0 itself is no partner.
    QTest::newRow("category listed") << QStringList{"H36.0", "E11"} << "E11.3";
    // E14.3 is listed before E11, so the listed subcategory wins over the category.
    QTest::newRow("subcategory listed") << QStringList{"E14.3", "E11"} << "E14.3";
    // Neither listed code falls in the range, so the range's first, E10.3, is chosen.
    QTest::newRow("nothing of the range") << QStringList{"H36.0", "H35.0"} << "E10.3";
}

void TestDualCoding::officialPartnerChosenByList()
{
    if (!m_official)
        QSKIP("the published classification is not available");
    QFETCH(QStringList, listed);
    QFETCH(QString, chosen);
    const ClassifierIndex& index = *m_official;
    std::vector<qint64> ids;
    // Codes become entry ids in the same order, which is what PartnerEntry::of reads as best
    // first.
    for (const QString& code : listed)
        ids.push_back(index.id(index.rowOfCode(code)));
    const std::vector<int> rows = PartnerEntry::of(index, index.rowOfCode(QStringLiteral("H36.0")), ids);
    // H36.0 writes one partner item, so one row comes back.
    QCOMPARE(int(rows.size()), 1);
    QCOMPARE(EntryText::code(index.text(rows.front())), chosen);
    // A code the classification lacks leads nowhere.
    QCOMPARE(PartnerEntry::of(index, index.rowOfCode(QStringLiteral("B38.4")), ids), std::vector<int>{-1});
}

// The entries changed since a day: newest first, withdrawn ones said so when the database keeps
// them, every dated entry once the day is early enough.
void TestDualCoding::officialChanges()
{
    if (!m_official)
        QSKIP("the published classification is not available");
    const ClassifierRows& inForce = m_official->rows();
    // all also holds withdrawn entries, which is why it gives more changes than inForce for the
    // same day.
    const ClassifierRows& all = m_officialWithWithdrawn->rows();

    const auto since2021 = ClassificationChanges::since(all, QDate(2021, 1, 1));
    // All 22 changes since the first chosen day share one date, the newest change day.
    QCOMPARE(int(since2021.size()), 22);
    for (const auto& change : since2021)
        QCOMPARE(change.date, QDate(2021, 4, 7));

    const auto since2020 = ClassificationChanges::since(all, QDate(2020, 10, 7));
    // Starting on the previous change day adds its 146 entries; the list is newest first, so front
    // and back hold the two days.
    QCOMPARE(int(since2020.size()), 22 + 146);
    QCOMPARE(since2020.front().date, QDate(2021, 4, 7));
    QCOMPARE(since2020.back().date, QDate(2020, 10, 7));
    const auto i84 = std::find_if(since2020.begin(), since2020.end(), [](const auto& c) { return c.code == u"I84"; });
    QVERIFY(i84 != since2020.end());
    // I84 appears only because all was read with withdrawn entries kept.
    QVERIFY(i84->withdrawn);
    // The line is the ISO date, the code, the name and, for a withdrawn entry, a note saying so.
    QCOMPARE(ClassificationChanges::line(*i84), QStringLiteral("2020-10-07 I84 Геморрой (исключён)"));

    // Every dated entry, of either list.
    QCOMPARE(int(ClassificationChanges::since(all, QDate(2000, 1, 1)).size()), 352);
    const auto current = ClassificationChanges::since(inForce, QDate(2000, 1, 1));
    // 251 of the 352 dated entries are in force; the other 101 appear only when withdrawn entries
    // are kept.
    QCOMPARE(int(current.size()), 251);
    for (const auto& change : current)
        QVERIFY(!change.withdrawn);
    // A day after the newest change lists nothing.
    QVERIFY(ClassificationChanges::since(all, QDate(2021, 4, 8)).empty());

    // The list starts a year before the edition; without one, a year before the newest change.
    Edition edition;
    // Only the edition's date bears on the start, which falls one year earlier. The call without
    // an edition gives the same day because inForce's newest change falls on the edition's date.
    edition.version = QStringLiteral("2.27");
    edition.date = QDate(2021, 4, 7);
    QCOMPARE(ClassificationChanges::defaultStart(edition, inForce), QDate(2020, 4, 7));
    QCOMPARE(ClassificationChanges::defaultStart(std::nullopt, inForce), QDate(2020, 4, 7));
}

QTEST_GUILESS_MAIN(TestDualCoding)
#include "test_dualcoding.moc"
