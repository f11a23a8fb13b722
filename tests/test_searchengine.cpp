/*
 * Builds a small in-memory classification of parent-linked rows and a terms dictionary, and hands
 * both to one SearchEngine in initTestCase. Table-driven cases then check code parsing,
 * keyboard-layout conversion and dictionary loading. They also check the hit list and notes of
 * each stage, ranking and correction notes, whether the first line is sure, highlight ranges, and
 * the time taken on very long input. Most cases call analyse and pass the result to search with
 * the ids literalIds finds, then read the codes back through shownText.
 * literalInClassificationOrder passes its own ids, and withoutWithdrawnFlags builds a second
 * engine from altered rows.
 */
#include "CodeQuery.h"
#include "KeyboardLayout.h"
#include "SearchEngine.h"
#include "SearchText.h"
#include "SearchWording.h"
#include "TermsIndex.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The search engine over a small classification written here: classes, blocks and codes with
// names chosen so that each stage, and each thing a stage must leave alone, shows.
class TestSearchEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void codeQuery_data();
    void codeQuery();
    void keyboardLayout();
    void dictionaryFile();
    void stages_data();
    void stages();
    void ranking_data();
    void ranking();
    void firstLineSure_data();
    void firstLineSure();
    void highlights_data();
    void highlights();
    void longTextSearched();
    void longInputInLinearTime_data();
    void longInputInLinearTime();
    void literalInClassificationOrder();
    void withoutWithdrawnFlags();

private:
    std::vector<qint64> literalIds(const QString& typed) const;
    // Keeps the engine's hit order, taking each code as the first blank-separated word of the
    // hit's shown text.
    QStringList codesOf(const SearchOutcome& outcome) const;
    // Parallel vectors filled from fixture. The engine receives a copy, and withoutWithdrawnFlags
    // copies them again to alter.
    ClassifierRows m_rows;
    // Built once and used by every test function except withoutWithdrawnFlags, which builds its
    // own engine.
    std::unique_ptr<SearchEngine> m_engine;
};

namespace {

// Parent 0 marks a top-level class. withdrawn and mark default to an ordinary row, so only the
// rows that differ set them.
struct FixtureRow
{
    qint64 id;
    qint64 parent;
    const char* text;
    // Only I64.1 sets this; the stages rows and withoutWithdrawnFlags show when such an entry is
    // listed or left out.
    bool withdrawn = false;
    // Only the A69.2 (etiology) and M01.2 (manifestation) pair is marked, for the dual-coding
    // ranking rows.
    DualCoding::Mark mark = DualCoding::Mark::None;
};

// In classification order.
const FixtureRow fixture[] = {
    {1, 0, "A00-B99 НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ (класс I)"},
    {2, 1, "A00-A09 КИШЕЧНЫЕ ИНФЕКЦИИ"},
    {3, 2, "A00 Холера"},
    {4, 3, "A00.0 Холера, вызванная холерным вибрионом"},
    {5, 3, "A00.9 Холера неуточнённая"},
    {6, 2, "A01 Брюшной тиф"},
    {7, 2, "A03.3 Шигеллез, вызванный Shigella sonnei"},
    {8, 1, "B25-B34 ДРУГИЕ ВИРУСНЫЕ БОЛЕЗНИ"},
    {9, 8, "B26 Эпидемический паротит"},
    {10, 0, "C00-D48 НОВООБРАЗОВАНИЯ (класс II)"},
    {11, 10, "C34 Рак лёгкого"},
    {12, 0, "H60-H95 БОЛЕЗНИ УХА (класс VIII)"},
    {13, 12, "H61.1 Болезни ушной раковины"},
    {14, 0, "I00-I99 БОЛЕЗНИ СИСТЕМЫ КРОВООБРАЩЕНИЯ (класс IX)"},
    {15, 14, "I64 Инсульт неуточненный"},
    {16, 15, "I64.1 Инсульт устаревший", true},
    {17, 0, "K00-K93 БОЛЕЗНИ ОРГАНОВ ПИЩЕВАРЕНИЯ (класс XI)"},
    {18, 17, "K02 Кариес зубов"},
    {19, 18, "  K02.1 Кариес дентина "},
    {20, 17, "K80 Желчнокаменная болезнь"},
    {21, 0, "S00-T98 ТРАВМЫ (класс XIX)"},
    {22, 21, "S12.1 Перелом оси позвонка"},
    {23, 21, "S42 Перелом на уровне плечевого пояса и плеча"},
    {24, 23, "S42.3 Перелом тела плечевой кости"},
    {25, 24, "S42.30 Перелом тела плечевой кости закрытый"},
    {26, 23, "S42.4 Переломы нижнего конца плечевой кости"},
    {27, 21, "T63.4 Яд членистоногих: укус осы"},
    {28, 21, "T92.1 Последствия перелома руки (S42.3)"},
    {29, 17, "K81 Холецистит"},
    {30, 29, "K81.0 Острый холецистит"},
    {31, 0, "N00-N99 БОЛЕЗНИ МОЧЕПОЛОВОЙ СИСТЕМЫ (класс XIV)"},
    {32, 31, "N30 Цистит"},
    {33, 32, "N30.9 Цистит неуточненный"},
    {34, 31, "N70 Сальпингит и оофорит"},
    {35, 34, "N70.1 Хронический сальпингит и оофорит"},
    {36, 0, "J00-J99 БОЛЕЗНИ ОРГАНОВ ДЫХАНИЯ (класс X)"},
    {37, 36, "J18 Пневмония без уточнения возбудителя"},
    {38, 37, "J18.9 Пневмония неуточненная"},
    {39, 36, "J20 Острый бронхит"},
    {40, 36, "J32 Хронический синусит"},
    {41, 12, "H66.9 Средний отит неуточненный"},
    {42, 14, "I10 Эссенциальная [первичная] гипертензия"},
    {43, 0, "F00-F99 ПСИХИЧЕСКИЕ РАССТРОЙСТВА (класс V)"},
    {44, 43, "F10 Расстройства, вызванные употреблением алкоголя"},
    {45, 21, "S80.0 Ушиб коленного сустава"},
    {46, 21, "S52.5 Перелом нижнего конца лучевой кости"},
    {47, 21, "S52.3 Перелом тела лучевой кости"},
    {48, 31, "N39.4 Недержание мочи тяжелой степени"},
    {49, 1, "A69.2 Болезнь Лайма", false, DualCoding::Mark::Etiology},
    {50, 0, "M00-M99 БОЛЕЗНИ КОСТНО-МЫШЕЧНОЙ СИСТЕМЫ (класс XIII)"},
    {51, 50, "M01.2 Артрит при болезни Лайма (A69.2+)", false, DualCoding::Mark::Manifestation},
    {52, 36, "J98.4 Другие поражения легкого"},
};

// Each line is a term, a tab, then codes separated by commas. '#' starts a comment, and one line
// ends in CR LF. Every code named here is an entry of fixture.
const char dictionary[] = "# test terms\n"
                          "ОНМК\tI64\n"
                          "свинка\tB26\r\n"
                          "ЖКБ\tK80\n"
                          "аднексит\tN70, N70.1\n"
                          "двусторонний аднексит\tN70\n"
                          "холецистопатия\tK81.0, K80\n"
                          "холецистолитиаз\tK80\n"
                          "перелом лучевой кости в типичном месте\tS52.5\n"
                          "пневмонит\tJ18\n";

// With leading blanks, section would return an empty string. The padded K02.1 row still yields
// "K02.1" in the expected lists, so shownText drops those blanks.
QString code(const QString& shownText)
{
    return shownText.section(u' ', 0, 0);
}

} // namespace

void TestSearchEngine::initTestCase()
{
    // Each field goes to its own vector in the same order, so index i of every vector describes
    // the same row. The mark is stored as its underlying number.
    for (const FixtureRow& row : fixture) {
        m_rows.ids.push_back(row.id);
        m_rows.parentIds.push_back(row.parent);
        m_rows.texts.push_back(QString::fromUtf8(row.text));
        m_rows.withdrawn.push_back(row.withdrawn);
        m_rows.marks.push_back(quint8(row.mark));
    }
    const TermsIndex terms = TermsIndex::fromText(QString::fromUtf8(dictionary));
    // A warning here would mean the fixture dictionary itself is malformed, and every index-stage
    // expectation would be built on a broken index.
    QVERIFY(terms.warnings().isEmpty());
    // make_shared copies m_rows into a const object the engine shares, so later changes to m_rows
    // reach no engine.
    m_engine = std::make_unique<SearchEngine>(
        std::make_shared<const ClassifierIndex>(std::make_shared<const ClassifierRows>(m_rows)), terms);
}

// What the search statement returns: the entries containing the cleaned text in any letter case,
// '_' standing for any one character.
std::vector<qint64> TestSearchEngine::literalIds(const QString& typed) const
{
    // escape leaves A–Z, a–z, digits and '_' bare, so the replace turns only typed underscores
    // into '.'. For example, "Хол_ра" then matches "Холера".
    const QRegularExpression like(QRegularExpression::escape(SearchText::clean(typed)).replace(u'_', u'.'),
                                  QRegularExpression::CaseInsensitiveOption);
    std::vector<qint64> ids;
    for (int row = 0; row < m_rows.size(); ++row)
        if (like.match(m_rows.texts[std::size_t(row)]).hasMatch())
            ids.push_back(m_rows.ids[std::size_t(row)]);
    return ids;
}

QStringList TestSearchEngine::codesOf(const SearchOutcome& outcome) const
{
    QStringList codes;
    // The hit order is kept, so tests can compare lists in ranking order.
    for (const SearchHit& hit : outcome.hits)
        codes << code(m_engine->shownText(hit.row));
    return codes;
}

void TestSearchEngine::codeQuery_data()
{
    // Candidate order is compared. The reading as typed or by a look-alike letter comes first,
    // then the one by key position on the Russian layout, then the one by sound. For example,
    // "т63.4" gives T63.4 before N63.4, since т sits on the N key, and "з00" gives P00 before Z00.
    // At most two digits may follow the dot. Other words around the code, or a missing part, give
    // no candidate.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("plain") << "S42.3" << QStringList{"S42.3"};
    QTest::newRow("lower case") << "s42.3" << QStringList{"S42.3"};
    QTest::newRow("three characters") << "J45" << QStringList{"J45"};
    QTest::newRow("dot left out") << "S423" << QStringList{"S42.3"};
    QTest::newRow("dot left out, two digits") << "M5416" << QStringList{"M54.16"};
    QTest::newRow("blanks") << " S 42 . 3 " << QStringList{"S42.3"};
    QTest::newRow("comma") << "S42,3" << QStringList{"S42.3"};
    QTest::newRow("dot key in the Russian layout") << "S42ю3" << QStringList{"S42.3"};
    QTest::newRow("comma key in the Russian layout") << "S42б3" << QStringList{"S42.3"};
    QTest::newRow("letter key in the Russian layout") << "ы42ю3" << QStringList{"S42.3"};
    QTest::newRow("look-alike, layout second") << "К02" << QStringList{"K02", "R02"};
    QTest::newRow("sound-alike last") << "с42.3" << QStringList{"C42.3", "S42.3"};
    QTest::newRow("layout, then sound-alike") << "з00" << QStringList{"P00", "Z00"};
    QTest::newRow("look-alike small") << "т63.4" << QStringList{"T63.4", "N63.4"};
    QTest::newRow("trailing dot") << "A00." << QStringList{"A00"};
    QTest::newRow("block") << "A00-A09" << QStringList{"A00-A09"};
    QTest::newRow("block typed in the Russian layout") << "ф00-ф09" << QStringList{"A00-A09", "F00-F09"};
    // в and д sit on the D and L keys, giving D00-L09. Read by sound they give V00-D09.
    QTest::newRow("block: both ends read alike") << "в00-д09" << QStringList{"D00-L09", "V00-D09"};
    QTest::newRow("code inside longer text") << "перелом S42.3" << QStringList{};
    QTest::newRow("code before a word") << "S42.3 перелом" << QStringList{};
    QTest::newRow("three digits after the dot") << "S42.345" << QStringList{};
    QTest::newRow("no letter") << "42.3" << QStringList{};
    QTest::newRow("one digit") << "S4" << QStringList{};
    QTest::newRow("a word") << "кариес" << QStringList{};
    QTest::newRow("letter without a key") << "ъ42" << QStringList{};
    QTest::newRow("half a block") << "A00-" << QStringList{};
}

void TestSearchEngine::codeQuery()
{
    QFETCH(QString, query);
    QFETCH(QStringList, codes);
    // candidates returns a list, so both the count and the order must match.
    QCOMPARE(CodeQuery::candidates(query), codes);
}

void TestSearchEngine::keyboardLayout()
{
    // Conversion goes by key position and keeps case. '[' and ';' become х and ж, ',' becomes б,
    // and the blank passes through.
    QCOMPARE(KeyboardLayout::latinToRussian(u"rfhbtc"), QStringLiteral("кариес"));
    QCOMPARE(KeyboardLayout::latinToRussian(u"[jkthf ;tkxm"), QStringLiteral("холера желчь"));
    QCOMPARE(KeyboardLayout::latinToRussian(u"Rfhbtc pe,jd"), QStringLiteral("Кариес зубов"));
    QCOMPARE(KeyboardLayout::russianToLatin(u"ыршпуддф ыщттуш"), QStringLiteral("shigella sonnei"));
    // The typed comma and the digit come out unchanged.
    QCOMPARE(KeyboardLayout::russianToLatin(u"Ыршпуддф, 1"), QStringLiteral("Shigella, 1"));
}

void TestSearchEngine::dictionaryFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file that does not exist gives an empty index and no warning.
    QVERIFY(TermsIndex::load(dir.filePath("absent.tsv")).isEmpty());
    QVERIFY(TermsIndex::load(dir.filePath("absent.tsv")).warnings().isEmpty());

    QFile file(dir.filePath("terms.tsv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Besides the comment and the blank line, three lines are valid: ОНМК with three codes split
    // by comma and blank, ЖКБ with blanks around both fields, and a block code. Each other line,
    // from the one with no tab to the repeated онмк, is malformed in its own way.
    file.write("# comment\n"
               "\n"
               "ОНМК\tI64, I63.9 I61.9\n"
               "no tab here\n"
               "\tI10\n"
               "ЧМТ\t\n"
               "три\tI10\tлишнее\n"
               "слово\tинсульт\n"
               "кириллица\tС34\n"
               "онмк\tI64\r\n"
               "  ЖКБ \t K80 \n"
               "блок\tA00-A09\n");
    file.close();
    const TermsIndex loaded = TermsIndex::load(file.fileName());
    // So there are three entries and seven warnings, the warnings in file order.
    QCOMPARE(loaded.size(), 3);
    QCOMPARE(loaded.warnings().size(), 7);
    // A warning starts with the file path and the line counted from one, with comment and blank
    // lines included.
    QVERIFY2(loaded.warnings().first().endsWith(
                 QStringLiteral("terms.tsv:4: expected \"term<TAB>code[, code...]\", line skipped")),
             qPrintable(loaded.warnings().first()));
    // A code written with a Cyrillic letter is no code; a term listed twice keeps its first line.
    QVERIFY2(loaded.warnings().at(5).contains(QStringLiteral("terms.tsv:9: expected")),
             qPrintable(loaded.warnings().at(5)));
    // The repeat is found regardless of letter case: онмк against the earlier ОНМК.
    QVERIFY2(loaded.warnings().at(6).contains(QStringLiteral("terms.tsv:10: the term \"онмк\" is already listed")),
             qPrintable(loaded.warnings().at(6)));
    QCOMPARE(loaded.entries()[0].term, QStringLiteral("ОНМК"));
    QCOMPARE(loaded.entries()[0].codes, (QStringList{"I64", "I63.9", "I61.9"}));
    // The term is stored with its surrounding blanks trimmed.
    QCOMPARE(loaded.entries()[1].term, QStringLiteral("ЖКБ"));
    QCOMPARE(loaded.entries()[2].codes, QStringList{"A00-A09"});
}

// Each row gives the typed text, the whole list of hit codes in order, the status notes, and the
// stage of the final hit.
void TestSearchEngine::stages_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes"); // the whole list, in order
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<SearchStage>("lastStage");

    const QString words = QStringLiteral("найдено по словам в любом порядке");
    // The entry named just so first, the one saying "unspecified" next, the longer name last.
    QTest::newRow("literal, ranked") << "Холера" << QStringList{"A00.9", "A00", "A00.0"} << QStringList{}
                                     << SearchStage::Literal;
    // J18.9 spells the word with е and is found by the literal regex. A00.9 writes it with ё,
    // hence the first note. I64, N30.9 and H66.9 hold other forms of the word and come from the
    // word stage.
    QTest::newRow("ё as е, then the same stem")
        << "неуточненная" << QStringList{"J18.9", "A00.9", "I64", "N30.9", "H66.9"}
        << QStringList{"найдено без различия е и ё", words} << SearchStage::Words;
    // ы and ю sit on the S and '.' keys, so the code read is S42.3, and its child S42.30 is listed
    // with it.
    QTest::newRow("code in the Russian layout, then its children")
        << "ы42ю3" << QStringList{"S42.30", "S42.3"} << QStringList{"найдено по коду S42.3"} << SearchStage::Code;
    QTest::newRow("code with a blank and no dot")
        << "S 423" << QStringList{"S42.30", "S42.3"} << QStringList{"найдено по коду S42.3"} << SearchStage::Code;
    QTest::newRow("code with a look-alike letter")
        << "Т63.4" << QStringList{"T63.4"} << QStringList{"найдено по коду T63.4"} << SearchStage::Code;
    QTest::newRow("code with a sound-alike letter")
        << "с42.3" << QStringList{"S42.30", "S42.3"} << QStringList{"найдено по коду S42.3"} << SearchStage::Code;
    QTest::newRow("three-character code and its child")
        << "к02" << QStringList{"K02", "K02.1"} << QStringList{"найдено по коду K02"} << SearchStage::Code;
    // The block itself comes first, then entries below it.
    QTest::newRow("block: the block, then its categories")
        << "A00-A09" << QStringList{"A00-A09", "A00.9", "A00", "A01", "A03.3"} << QStringList{"найдено по коду A00-A09"}
        << SearchStage::Code;
    QTest::newRow("block typed in the Russian layout")
        << "ф00-ф09" << QStringList{"A00-A09", "A00.9", "A00", "A01", "A03.3"} << QStringList{"найдено по коду A00-A09"}
        << SearchStage::Code;
    // Read as words, not as code S42, whose entry and other children would be listed.
    QTest::newRow("code-looking word among words")
        << "тела S42" << QStringList{"S42.30", "S42.3"} << QStringList{words} << SearchStage::Words;
    // The number after the dot is a qualifier there: it weighs little.
    QTest::newRow("code after a word: the entries holding it all first")
        << "перелом S42.3" << QStringList{"T92.1", "S42.30", "S42.3", "S42", "S42.4"} << QStringList{words}
        << SearchStage::Words;
    QTest::newRow("any order, shorter first") << "плечевой перелом кости" << QStringList{"S42.30", "S42.3", "S42.4"}
                                              << QStringList{words} << SearchStage::Words;
    // S42.4 holds "Переломы" as typed, so it comes before the entries that hold only another form.
    QTest::newRow("whole words before stems") << "переломы плечевой кости" << QStringList{"S42.4", "S42.30", "S42.3"}
                                              << QStringList{words} << SearchStage::Words;
    // "осы" and "оси" share the stem "ос": too short to bring in the axis.
    QTest::newRow("short stem pulls nothing in")
        << "осы" << QStringList{"T63.4"} << QStringList{} << SearchStage::Literal;
    // The stem "рак" matches "рак" itself, not every word starting with it ("раковины").
    QTest::newRow("stem, not stem prefix") << "рака" << QStringList{"C34"} << QStringList{words} << SearchStage::Words;
    QTest::newRow("stem and ё") << "рака лёгкого" << QStringList{"C34"} << QStringList{words} << SearchStage::Words;
    // The note gives the converted word in lower case.
    QTest::newRow("Latin typed for Russian") << "rfhbtc" << QStringList{"K02.1", "K02"}
                                             << QStringList{"раскладка исправлена: кариес"} << SearchStage::Layout;
    QTest::newRow("Russian typed for Latin")
        << "ыршпуддф" << QStringList{"A03.3"} << QStringList{"раскладка исправлена: shigella"} << SearchStage::Layout;
    QTest::newRow("common name") << "свинка" << QStringList{"B26"} << QStringList{"по указателю: свинка"}
                                 << SearchStage::TermsIndex;
    QTest::newRow("abbreviation for a code")
        << "ЖКБ" << QStringList{"K80"} << QStringList{"по указателю: ЖКБ"} << SearchStage::TermsIndex;
    // I64.1 sits under I64 but is withdrawn, so only I64 is listed. withoutWithdrawnFlags lists
    // both once the flags are gone.
    QTest::newRow("abbreviation in lower case, withdrawn entry left out")
        << "онмк" << QStringList{"I64"} << QStringList{"по указателю: ОНМК"} << SearchStage::TermsIndex;
    QTest::newRow("term not in the titles: the named entry, then the one under it")
        << "аднексит" << QStringList{"N70.1", "N70"} << QStringList{"по указателю: аднексит"}
        << SearchStage::TermsIndex;
    // The note names the term as the dictionary writes it, not as typed.
    QTest::newRow("term in another form, with a word of the title")
        << "хронического аднексита" << QStringList{"N70.1", "N70"} << QStringList{"по указателю: аднексит"}
        << SearchStage::TermsIndex;
    QTest::newRow("term of several words with qualifiers")
        << "перелом лучевой кости в типичном месте" << QStringList{"S52.5", "S52.3"}
        << QStringList{words, "по указателю: перелом лучевой кости в типичном месте"} << SearchStage::Words;
    // The withdrawn entry is returned here, and the note says nothing else matched. stages checks
    // withdrawnOnly against that note.
    QTest::newRow("only a withdrawn entry matches")
        << "устаревший инсульт" << QStringList{"I64.1"}
        << QStringList{words, "только записи, исключённые из классификации"} << SearchStage::Words;
    // Both titles hold "Инсульт", and the literal stage keeps the withdrawn one without any note.
    QTest::newRow("literal keeps withdrawn entries")
        << "инсульт" << QStringList{"I64", "I64.1"} << QStringList{} << SearchStage::Literal;
    // With no hits, the stage is not checked and the description is "Ничего не найдено".
    QTest::newRow("nothing") << "зубная фея" << QStringList{} << QStringList{} << SearchStage::Literal;
}

void TestSearchEngine::stages()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, notes);
    QFETCH(SearchStage, lastStage);
    // Every search-based test calls analyse first, then passes its result to search with the ids
    // the regex finds.
    const SearchOutcome outcome = m_engine->search(m_engine->analyse(typed), literalIds(typed));
    // The lists are joined into one string so that a failure prints both whole lists.
    QCOMPARE(codesOf(outcome).join(u' '), codes.join(u' '));
    QCOMPARE(SearchWording::findings(outcome), notes);
    // With no hits there is no last stage, so such rows' lastStage value is never read.
    if (!outcome.hits.empty())
        QCOMPARE(outcome.hits.back().stage, lastStage);
    // withdrawnOnly must be set exactly when the withdrawn note is present.
    QCOMPARE(outcome.withdrawnOnly, notes.contains(QStringLiteral("только записи, исключённые из классификации")));
    // The expected text is a count or the nothing-found text, then each note after "; ". For
    // example: "Найдено: 1; по указателю: свинка".
    QString description =
        codes.isEmpty() ? QStringLiteral("Ничего не найдено") : QStringLiteral("Найдено: %1").arg(codes.size());
    for (const QString& note : notes)
        description += QStringLiteral("; ") + note;
    QCOMPARE(SearchWording::description(outcome), description);
}

// Rows check only how the list begins, codes it must not hold, and one note that must or must not
// appear; the rest of the list may vary. For example, for цистит, N30.9 and N30 hold it as a whole
// word and lead. K81.0 and K81 hold it only inside "Холецистит" and still follow.
void TestSearchEngine::ranking_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("first");  // the list begins so
    QTest::addColumn<QStringList>("absent"); // entries the list must not hold
    QTest::addColumn<QString>("note");       // a note the status line must carry ("" none)
    QTest::addColumn<QString>("notNote");    // the beginning of a note it must not carry

    // Whole words before fragments inside words; the fragment's entries stay listed.
    QTest::newRow("whole word before a word holding it")
        << "цистит" << QStringList{"N30.9", "N30", "K81.0", "K81"} << QStringList{} << ""
        << "исправлено";
    QTest::newRow("отит before паротит") << "отит" << QStringList{"H66.9", "B26"} << QStringList{} << ""
                                         << "";
    QTest::newRow("the name as typed, unspecified, first")
        << "пневмония" << QStringList{"J18.9", "J18"} << QStringList{} << ""
        << "";
    // Typos: corrected to the nearest word, said so; words that exist are left alone.
    QTest::newRow("typo corrected") << "пневмания" << QStringList{"J18.9"} << QStringList{}
                                    << "исправлено: пневмания → пневмония"
                                    << "";
    QTest::newRow("typo, one letter for another")
        << "холицистит" << QStringList{"K81.0", "K81"} << QStringList{} << "исправлено: холицистит → холецистит"
        << "";
    // A correction is kept only when it matches better than the word as typed, which here
    // already reads as a form of "бронхит".
    QTest::newRow("typo among words") << "острый бронхид" << QStringList{"J20"} << QStringList{} << ""
                                      << "исправлено";
    QTest::newRow("a word of another form is not corrected")
        << "переломы тела" << QStringList{"S52.3", "S42.30"} << QStringList{} << ""
        << "исправлено";
    QTest::newRow("a word begun is not corrected") << "сальпинг" << QStringList{"N70.1"} << QStringList{} << ""
                                                   << "исправлено";
    QTest::newRow("an existing word is not corrected") << "отит средний" << QStringList{"H66.9"} << QStringList{} << ""
                                                       << "исправлено";
    QTest::newRow("too far to correct") << "пневматоз" << QStringList{} << QStringList{} << ""
                                        << "";
    // Qualifiers weigh little and never outrank the diagnosis.
    QTest::newRow("qualifiers left over")
        << "эссенциальная гипертензия 2 ст" << QStringList{"I10"} << QStringList{} << "не найдено: ст"
        << "";
    // N39.4 holds "тяжелой степени" but not цистит, and must not appear.
    QTest::newRow("a qualifier does not bring in other entries")
        << "цистит тяжелой степени" << QStringList{"N30.9", "N30"} << QStringList{"N39.4"} << ""
        << "";
    // No entry holds every word: those holding the most weight.
    QTest::newRow("partial match") << "ушиб мягких тканей колена" << QStringList{"S80.0"} << QStringList{}
                                   << "не найдено: мягких, тканей"
                                   << "";
    // Same query as the row above. A row holds one note, so the second note gets its own row.
    QTest::newRow("partial match, noted")
        << "ушиб мягких тканей колена" << QStringList{"S80.0"} << QStringList{} << "найдено по части слов"
        << "";
    // Shorthand and derived forms.
    QTest::newRow("shorthand with a dot") << "Хр. синусит" << QStringList{"J32"} << QStringList{} << ""
                                          << "";
    QTest::newRow("one letter with a dot") << "О. бронхит" << QStringList{"J20"} << QStringList{} << ""
                                           << "";
    QTest::newRow("derived form") << "алкогольные расстройства" << QStringList{"F10"} << QStringList{} << ""
                                  << "";
    QTest::newRow("derived form of a place") << "ушиб колена" << QStringList{"S80.0"} << QStringList{} << ""
                                             << "";
    // The terms index after a layout correction, and for a term written in another form.
    QTest::newRow("layout, then the index")
        << "cdbyrf" << QStringList{"B26"} << QStringList{} << "раскладка исправлена: свинка"
        << "";
    // пневмонит is a dictionary term for J18. The last row checks that пневмония itself does not
    // go through the index.
    QTest::newRow("the term as written, not its stem-mate")
        << "пневмонит" << QStringList{"J18.9"} << QStringList{} << "по указателю: пневмонит"
        << "";
    // A manifestation (*) never stands alone first: the etiology (†) its name points to above it;
    // a code typed is the code meant.
    QTest::newRow("the etiology above its manifestation")
        << "артрит при болезни Лайма" << QStringList{"A69.2", "M01.2"} << QStringList{} << ""
        << "";
    QTest::newRow("a manifestation's code typed") << "M01.2" << QStringList{"M01.2"} << QStringList{} << ""
                                                  << "";
    // A malignant neoplasm only when the query speaks of a tumour: its site words are no cancer.
    QTest::newRow("a site's words, no tumour") << "киста легкого" << QStringList{"J98.4"} << QStringList{} << ""
                                               << "";
    QTest::newRow("a site's words and a tumour") << "рак легкого" << QStringList{"C34"} << QStringList{} << ""
                                                 << "";
    // A word written in two halves joined by a hyphen is the word whole.
    QTest::newRow("a word in two halves")
        << "холецисто-литиаз" << QStringList{"K80"} << QStringList{} << "по указателю: холецистолитиаз"
        << "не найдено";
    // Every form of a term's words, where the stemmer cuts the form as written shorter than the others.
    QTest::newRow("a term in another case")
        << "аднекситом" << QStringList{"N70.1", "N70"} << QStringList{} << "по указателю: аднексит"
        << "";
    QTest::newRow("a term of two words in another case")
        << "двустороннего аднексита" << QStringList{"N70.1"} << QStringList{} << "по указателю: двусторонний аднексит"
        << "";
    // Since пневмония is a word of the titles, no note may start with the index prefix.
    QTest::newRow("the word as written, not a term alike in stem")
        << "пневмония" << QStringList{"J18.9"} << QStringList{} << ""
        << "по указателю";
}

void TestSearchEngine::ranking()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, first);
    QFETCH(QStringList, absent);
    QFETCH(QString, note);
    QFETCH(QString, notNote);
    const SearchOutcome outcome = m_engine->search(m_engine->analyse(typed), literalIds(typed));
    const QStringList codes = codesOf(outcome);
    // Only the head of the list, as long as first, is compared.
    QCOMPARE(codes.mid(0, first.size()).join(u' '), first.join(u' '));
    // An empty first makes the comparison above trivially true, so here it means the list must be
    // empty.
    if (first.isEmpty())
        QVERIFY2(codes.isEmpty(), qPrintable(codes.join(u' ')));
    for (const QString& code : absent)
        QVERIFY2(!codes.contains(code), qPrintable(codes.join(u' ')));
    const QStringList notes = SearchWording::findings(outcome);
    // An empty note or notNote skips that check. notNote is matched as a prefix, so no note may
    // even begin with it.
    if (!note.isEmpty())
        QVERIFY2(notes.contains(note), qPrintable(SearchWording::description(outcome)));
    if (!notNote.isEmpty())
        QVERIFY2(std::none_of(notes.begin(), notes.end(), [&](const QString& n) { return n.startsWith(notNote); }),
                 qPrintable(SearchWording::description(outcome)));
}

void TestSearchEngine::firstLineSure_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("unsure"); // how the reason begins; "" when the first line is sure

    QTest::newRow("a code") << "A00.9"
                            << "";
    // аднексит maps to N70 and N70.1, both in category N70, so the first line is sure.
    QTest::newRow("an index term, its codes in one category") << "аднексит"
                                                              << "";
    QTest::newRow("the entry's very name") << "острый холецистит"
                                           << "";
    QTest::newRow("a word not understood") << "холера зюзяблик"
                                           << "не все слова поняты: зюзяблик";
    QTest::newRow("words of a title, not a term") << "перелом плечевой"
                                                  << "слова найдены в названии";
    // холецистопатия maps to K81.0 and K80, which are two categories, so the reason names the
    // other one, K80.
    QTest::newRow("a term coded in other categories too") << "холецистопатия"
                                                          << "термин кодируют и иначе: K80";
    QTest::newRow("a typo") << "пневмания"
                            << "исправлена опечатка";
    QTest::newRow("a compound read by its known end") << "уретроцистит"
                                                      << "слово понято по его части: уретроцистит → цистит";
}

void TestSearchEngine::firstLineSure()
{
    QFETCH(QString, typed);
    QFETCH(QString, unsure);
    const SearchOutcome outcome = m_engine->search(m_engine->analyse(typed), literalIds(typed));
    QVERIFY(!outcome.hits.empty());
    // sure() must be true exactly when no reason is expected. Otherwise the doubt text must begin
    // with the expected words, and the rest may add detail.
    QCOMPARE(outcome.sure(), unsure.isEmpty());
    QVERIFY2(unsure.isEmpty() ? SearchWording::doubt(outcome).isEmpty()
                              : SearchWording::doubt(outcome).startsWith(unsure),
             qPrintable(SearchWording::doubt(outcome)));
}

void TestSearchEngine::highlights_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    // Each range is a start and length in the shown text, with the ranges joined in the engine's
    // order.
    QTest::addColumn<QString>("ranges"); // start:length, ...

    QTest::newRow("literal, not inside a longer word") << "холера"
                                                       << "A00.0"
                                                       << "6:6";
    // On "A00.0 Холера, вызванная холерным вибрионом", Холера starts at 6, so its о is at 7.
    // холерным starts at 24, so its о is at 25. This gives "7:4,25:4", with no regard to case.
    QTest::newRow("literal, several times") << "ОЛЕР"
                                            << "A00.0"
                                            << "7:4,25:4";
    QTest::newRow("literal with '_' for any character") << "Хол_ра"
                                                        << "A00"
                                                        << "4:6";
    QTest::newRow("ё as е") << "неуточненная"
                            << "A00.9"
                            << "13:12";
    QTest::newRow("code: the code") << "ы42ю3"
                                    << "S42.3"
                                    << "0:5";
    QTest::newRow("code: nothing in a child") << "ы42ю3"
                                              << "S42.30"
                                              << "";
    // On "S42.4 Переломы нижнего конца плечевой кости", typed "перелом" marks only seven letters
    // of Переломы, at 6. плечевой is marked at 29 and кости at 38.
    QTest::newRow("words: the typed part of each word") << "плечевой перелом кости"
                                                        << "S42.4"
                                                        << "6:7,29:8,38:5";
    // Here the title's Перелом is shorter than the typed переломы, and the whole title word is
    // marked, 6:7.
    QTest::newRow("words: a whole word matched by stem") << "переломы плечевой кости"
                                                         << "S42.3"
                                                         << "6:7,19:8,28:5";
    // в is not marked; Перелом at 6 and позвонка at 18 are.
    QTest::newRow("stop word not marked") << "перелом в позвонке"
                                          << "S12.1"
                                          << "6:7,18:8";
    QTest::newRow("blanks at the ends left out") << "дентина"
                                                 << "K02.1"
                                                 << "13:7";
    QTest::newRow("layout") << "rfhbtc"
                            << "K02"
                            << "4:6";
    QTest::newRow("terms index: nothing marked") << "свинка"
                                                 << "B26"
                                                 << "";
    // Only the typed "Хр" of Хронический is marked, at 4, then синусит at 16.
    QTest::newRow("shorthand: the typed beginning") << "хр. синусит"
                                                    << "J32"
                                                    << "4:2,16:7";
    QTest::newRow("derived form: the whole word") << "ушиб колена"
                                                  << "S80.0"
                                                  << "6:4,11:9";
    QTest::newRow("typo: the corrected word") << "пневмания"
                                              << "J18.9"
                                              << "6:9";
    // In "K81 Холецистит" the fragment starts inside the word, at 8.
    QTest::newRow("inside a word: the fragment") << "цистит"
                                                 << "K81"
                                                 << "8:6";
}

void TestSearchEngine::highlights()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(QString, ranges);
    const SearchOutcome outcome = m_engine->search(m_engine->analyse(typed), literalIds(typed));
    // The first hit whose code is the wanted entry is the one examined.
    const auto hit = std::find_if(outcome.hits.begin(), outcome.hits.end(),
                                  [&](const SearchHit& h) { return code(m_engine->shownText(h.row)) == entry; });
    QVERIFY2(hit != outcome.hits.end(), qPrintable(codesOf(outcome).join(u' ')));
    QStringList found;
    for (const HighlightRange& r : hit->highlights)
        found << QStringLiteral("%1:%2").arg(r.start).arg(r.length);
    QCOMPARE(found.join(u','), ranges);
}

// A pasted page, not a diagnosis: searched without correcting or matching words past the first
// few dozen, and without failing.
void TestSearchEngine::longTextSearched()
{
    QString text;
    // 5000 repetitions of two misspelt words, one carrying a number, then a real word: over ten
    // thousand words.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("хлорера%1 пневмания ").arg(i);
    text += QStringLiteral("холера");
    const SearchOutcome outcome = m_engine->search(m_engine->analyse(text), {});
    // Fewer hits than rows shows the long text did not match everything.
    QVERIFY(outcome.hits.size() < std::size_t(m_rows.size()));
    // The query is analysed again so that its words can be inspected.
    const SearchQuery query = m_engine->analyse(text);
    // Only the first 32 words of the first variant are kept.
    QCOMPARE(query.variants.front().words.size(), std::size_t(32));
}

void TestSearchEngine::longInputInLinearTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry"); // found among the hits; empty: nothing to find
    // A word that a known stem begins is that word's derived form, however long.
    QTest::newRow("a word of a million letters") << QStringLiteral("пневмония").repeated(111'112) << "J18.9";
    QTest::newRow("a million letters, a known word first")
        << QStringLiteral("холера ") + QString(1'000'000, u'р') << "A00.9";
    QTest::newRow("a million consonants") << QString(1'000'000, u'щ') << "";
    QTest::newRow("a million Latin letters: the other layout") << QStringLiteral("rfhbtc").repeated(166'667) << "K02.1";
    // 18 characters repeated 100000 times: 1800000 characters in 200000 words.
    QTest::newRow("two hundred thousand short words")
        << QStringLiteral("пневмания хлорера ").repeated(100'000) << "J18.9";
}

// Text pasted by mistake, or a key held down: read in time proportional to its length (a
// quadratic reading took minutes for a million letters), searched as typed and as being typed.
void TestSearchEngine::longInputInLinearTime()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    // The clock covers both readings: analyse with search, and analyseTyping with suggest.
    QElapsedTimer clock;
    clock.start();
    // No entry holds a text this long: the statement finds none.
    const SearchOutcome outcome = m_engine->search(m_engine->analyse(typed), {});
    const SearchOutcome suggested = m_engine->suggest(m_engine->analyseTyping(typed), 10);
    // Generous for a sanitizer build; a reading quadratic in the length takes minutes.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    const QStringList codes = codesOf(outcome);
    if (entry.isEmpty())
        QVERIFY2(codes.isEmpty(), qPrintable(codes.join(u' ')));
    else
        QVERIFY2(codes.contains(entry), qPrintable(codes.join(u' ')));
    // suggest is given a limit of 10 and must keep to it.
    QVERIFY(suggested.hits.size() <= 10);
}

// Of the ids given, 999 names no row and the second 25 is a repeat, so rows 25, 24 and 28 remain.
void TestSearchEngine::literalInClassificationOrder()
{
    // The statement's rows come in no set order: they are listed in the tree's order, before
    // anything the engine would rank first; unknown ids go, repeated ones count once.
    const SearchOutcome outcome = m_engine->search(m_engine->analyse(QStringLiteral("S42.3")), {25, 999, 28, 24, 25});
    // The final code first: the category typed right after it.
    QCOMPARE(codesOf(outcome), (QStringList{"S42.30", "S42.3", "T92.1"}));
    // The code typed matches S42.3 and S42.30 as well, yet each is listed once and every hit keeps
    // the Literal stage.
    for (const SearchHit& hit : outcome.hits)
        QCOMPARE(hit.stage, SearchStage::Literal);
    // Only the count appears; no note is added for literal hits.
    QCOMPARE(SearchWording::description(outcome), QStringLiteral("Найдено: 3"));
}

void TestSearchEngine::withoutWithdrawnFlags()
{
    // With the withdrawn vector empty, the engine treats I64.1 as an ordinary row.
    ClassifierRows rows = m_rows;
    rows.withdrawn.clear();
    const SearchEngine engine(std::make_shared<const ClassifierIndex>(std::make_shared<const ClassifierRows>(rows)),
                              TermsIndex::fromText(QString::fromUtf8(dictionary)));
    const SearchOutcome outcome = engine.search(engine.analyse(QStringLiteral("онмк")), {});
    // Unlike the онмк row of stages, both I64 and I64.1 are listed, I64.1 first.
    QCOMPARE(outcome.hits.size(), std::size_t(2));
    QCOMPARE(engine.shownText(outcome.hits[0].row), QStringLiteral("I64.1 Инсульт устаревший"));
    // Depth counts from the top-level class at 0: I00-I99, then I64, then I64.1 at 2.
    QCOMPARE(engine.depth(outcome.hits[0].row), 2);
}

QTEST_GUILESS_MAIN(TestSearchEngine)
#include "test_searchengine.moc"
