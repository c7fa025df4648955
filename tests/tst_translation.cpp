// What ships beside the program: the English translation covers every
// translatable text, every other Chinese text in the sources is one kept
// Chinese on purpose, and the two help manuals are real PDFs of many pages
// whose text can be searched and copied.
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <cctype>

namespace {

// The program's own sources, as lupdate reads them.
const QStringList productDirs = {"log", "app", "driver", "device", "dialogs", "widgets"};

// One string literal found by stringLiterals().
struct Literal {
    // The characters between the quotes as written, with escapes left unprocessed.
    QString text;
    QString before;   // the code in front of it on the same statement
    // The line of the opening quote, counting from 1.
    int line;
};

// The string literals of a C++ source, comments skipped.
QVector<Literal> stringLiterals(const QString &code)
{
    QVector<Literal> found;
    int line = 1;
    int statementStart = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == '\n')
            ++line;
        // Everything after the last ;, { or } counts as the statement's code in front of a
        // literal.
        if (c == ';' || c == '{' || c == '}')
            statementStart = i + 1;
        if (code.midRef(i, 2) == QLatin1String("//")) {
            // Stops just before the newline, so the loop's increment lands on it and the line
            // count still sees it. A comment with no newline after it yields -2, which ends the
            // scan.
            i = code.indexOf('\n', i) - 1;
            if (i < 0)
                break;
        } else if (code.midRef(i, 2) == QLatin1String("/*")) {
            // An unterminated block comment ends the scan. Otherwise the lines inside it are
            // counted, and i lands on the closing slash.
            const int end = code.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                break;
            line += code.midRef(i, end - i).count('\n');
            i = end + 1;
        } else if (c == '"' || c == '\'') {
            int end = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal.
            while (end < code.size() && code.at(end) != c)
                end += code.at(end) == '\\' ? 2 : 1;
            // Character literals are only skipped, so a '"' in the code does not open a string.
            if (c == '"')
                found.append({code.mid(i + 1, end - i - 1), code.mid(statementStart, i - statementStart), line});
            i = end;
        }
    }
    return found;
}

bool isAscii(const QString &text)
{
    // An empty text counts as ASCII here, so empty literals are never reported.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// context \x1f source \x1f disambiguation -> finished translation ("" when unfinished)
QHash<QString, QString> readTs(const QString &path)
{
    QHash<QString, QString> entries;
    QFile file(path);
    // An unreadable file gives an empty map. For the shipped file that reports every text as
    // missing, and for the fresh one the size check fails.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context, source, comment;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A context's name stays in force for every message after it until the next name.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText(), comment.clear();
        else if (xml.name() == QLatin1String("comment"))
            comment = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            // Any type attribute on the translation, such as one marking it unfinished, makes it
            // count as not translated.
            const bool finished = xml.attributes().value("type").isEmpty();
            const QString text = xml.readElementText().trimmed();
            // If the same key appears twice, the later entry wins.
            entries.insert(context + QChar(0x1f) + source + QChar(0x1f) + comment, finished ? text : QString());
        }
    }
    return entries;
}
} // namespace

class TranslationTest : public QObject
{
    Q_OBJECT
private slots:
void everyTextHasEnglish()
{
    QTemporaryDir tmp;   // what lupdate finds now against what ships
    QProcess lupdate;
    lupdate.setWorkingDirectory(KLV_SOURCE_DIR);
    // The product directories and the forms are scanned. With -no-obsolete, texts no longer in the
    // sources stay out of the fresh file.
    lupdate.start(KLV_LUPDATE, QStringList{"-silent", "-locations", "none", "-no-obsolete"} + productDirs
                                   + QStringList{"forms", "-ts", tmp.filePath("fresh.ts")});
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    QCOMPARE(lupdate.exitCode(), 0);
    const QHash<QString, QString> fresh = readTs(tmp.filePath("fresh.ts"));
    const QHash<QString, QString> shipped = readTs(QString(KLV_SOURCE_DIR) + "/resources/KLV2400_EN.ts");
    // A floor on the count keeps a scan of the wrong directory, which would find almost nothing,
    // from passing.
    QVERIFY2(fresh.size() > 50, "lupdate found suspiciously few texts");
    QStringList missing;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        // A text is missing both when the shipped file lacks it and when its translation there is
        // unfinished or empty.
        if (shipped.value(it.key()).isEmpty())
            missing << QString(it.key()).replace(QChar(0x1f), " :: ");
    }
    QVERIFY2(missing.isEmpty(), qPrintable("untranslated texts:\n" + missing.join('\n')));

    QTranslator translator;   // and the built file carries them
    // The compiled file comes from the build directory named by KLV_BIN_DIR, not from the sources.
    QVERIFY(translator.load(qEnvironmentVariable("KLV_BIN_DIR") + "/KLV2400_EN.qm"));
    const QString title = translator.translate("MainWindow", "KLV2400测试系统");
    QVERIFY(!title.isEmpty());
    QVERIFY(title != QStringLiteral("KLV2400测试系统"));
    // The translation of the log's warning prefix must still end in ": ".
    QCOMPARE(translator.translate("CAppLog", "警告: ").right(2), QStringLiteral(": "));
}

void chineseTextsAreTranslatedOrKeptOnPurpose()
{
    // A Chinese literal outside tr() is a forgotten translation unless it
    // goes through keptChinese(), the mark of the texts that stay Chinese.
    const QRegularExpression translated(QStringLiteral("\\b(tr|QT_TR_NOOP)\\s*\\(\\s*$"));
    // Matches translate("Context", directly before the literal, so only the second argument counts
    // as translated.
    const QRegularExpression translatedIn(
        QStringLiteral("\\b(translate|QT_TRANSLATE_NOOP)\\s*\\(\\s*\"[^\"]*\"\\s*,\\s*$"));
    // All three patterns end in $, so the literal must directly follow the opening parenthesis.
    const QRegularExpression kept(QStringLiteral("\\bkeptChinese\\s*\\(\\s*$"));
    QStringList bare, keptTexts;
    for (const QString &dir : productDirs) {
        // Headers and sources are searched in every subdirectory.
        QDirIterator files(QString(KLV_SOURCE_DIR) + '/' + dir, {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            for (const Literal &literal : stringLiterals(QString::fromUtf8(file.readAll()))) {
                // Only literals with a character of 0x80 or above are checked.
                if (isAscii(literal.text))
                    continue;
                // The keptChinese mark is tested first, so a literal it wraps is never reported as
                // bare.
                if (kept.match(literal.before).hasMatch())
                    keptTexts << literal.text;
                else if (!translated.match(literal.before).hasMatch()
                         && !translatedIn.match(literal.before).hasMatch())
                    bare << QString("%1:%2: %3").arg(dir + '/' + QFileInfo(file).fileName()).arg(literal.line).arg(literal.text);
            }
        }
    }
    QVERIFY2(bare.isEmpty(), qPrintable("neither translated nor kept Chinese:\n" + bare.join('\n')));
    // A known kept text must show up, which proves the keptChinese detection matches at all.
    QVERIFY2(keptTexts.contains(QStringLiteral("文件格式错误！")), qPrintable(keptTexts.join(", ")));
}

void manualTextCanBeFound_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("probes");
    QTest::newRow("Chinese") << "CN" << QStringList{"UDP 端口 7000", "11.5 报警", "使用"};
    QTest::newRow("English") << "EN" << QStringList{"UDP port 7000", "TCP port 502", "11.5 Alarms", "file"};
}

// A PDF of many pages, and what pdftotext takes from it is what the manual
// is written in: no digit lost, no Kangxi radical for its ideograph, no ligature.
void manualTextCanBeFound()
{
    QFETCH(QString, language);
    QFETCH(QStringList, probes);
    // The PDFs are read from the build directory named by KLV_BIN_DIR.
    const QString path = qEnvironmentVariable("KLV_BIN_DIR") + "/help_" + language + ".pdf";
    QFile pdf(path);
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(path + " is missing"));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // Whitespace after the final marker is allowed.
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    const QByteArray page("/Type /Page");   // page objects, not the tree ("/Pages")
    int pages = 0;
    // An occurrence counts only when no letter follows it: "/Type /Page>>" counts, "/Type /Pages"
    // does not, and a match at the very end counts. The bool adds 1 or 0.
    for (int at = bytes.indexOf(page); at >= 0; at = bytes.indexOf(page, at + 1))
        pages += at + page.size() >= bytes.size() || !isalpha(static_cast<unsigned char>(bytes.at(at + page.size())));
    QVERIFY2(pages >= 10, qPrintable(QString("%1 pages").arg(pages)));

    QProcess pdftotext;
    // The "-" argument sends the extracted text to standard output.
    pdftotext.start("pdftotext", {"-enc", "UTF-8", path, "-"});
    QVERIFY2(pdftotext.waitForFinished(60000), "pdftotext did not finish");
    QCOMPARE(pdftotext.exitCode(), 0);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QFile markdown(QString(KLV_SOURCE_DIR) + "/docs/manual_" + language + ".md");
    QVERIFY(markdown.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(markdown.readAll());

    // Collapsing whitespace lets a probe match even where the PDF wraps it across lines.
    const QString flowing = text.simplified();
    for (const QString &probe : probes)
        QVERIFY2(flowing.contains(probe), qPrintable(probe));
    QString foreign, lost;
    // Every character extracted must occur somewhere in the markdown source; a ligature or a
    // substituted glyph would not.
    for (const QChar c : text)
        if (!c.isSpace() && !source.contains(c) && !foreign.contains(c))
            foreign += c;
    QVERIFY2(foreign.isEmpty(), qPrintable("not in the manual's source: " + foreign));
    const QString markup = "#*>[]`|";
    // In the other direction, every source character except whitespace and markdown markup must
    // survive into the extracted text.
    for (const QChar c : source)
        if (!c.isSpace() && !markup.contains(c) && !text.contains(c) && !lost.contains(c))
            lost += c;
    QVERIFY2(lost.isEmpty(), qPrintable("not found in the PDF: " + lost));
    const auto digits = [](const QString &s) { return std::count_if(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }); };
    // Digits are counted as well, since a digit lost in one place can still occur elsewhere in the
    // text.
    QVERIFY2(digits(text) >= digits(source), qPrintable(QString("%1 digits of %2").arg(digits(text)).arg(digits(source))));
}
};

// The test only runs tools and reads files, so no GUI application is created.
QTEST_GUILESS_MAIN(TranslationTest)
#include "tst_translation.moc"
