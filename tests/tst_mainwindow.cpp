// The main window (start language, style sheet, log pane, language switch)
// and the application log it shows (day file, line layout, translated
// prefixes, writers on several threads).
#include "capplog.h"
#include "devbriefinfowidget.h"
#include "devicetext.h"
#include "devwidget_klv2400.h"
#include "mainwindow.h"
#include "testsupport.h"
#include "translationfile.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <thread>

namespace {
// Declared after TempWorkDir in each test, so it is destroyed first and the log's day file is
// released before the directory goes; the next CAppLog::instance() call then builds a new log,
// which the restart check relies on.
struct LogReset {   // deletes the log while the test's working directory still exists
    ~LogReset() { delete CAppLog::instance(); }
};
// With no day file or with several, the path is empty, the open fails and the marker text comes
// back, so a comparison fails with a readable value.
QByteArray dayFileBytes()
{
    const QStringList files = QDir("log").entryList(QDir::Files);
    QFile f(files.size() == 1 ? "log/" + files.first() : QString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no single day file>");
}
// Group 1 is the second-resolution stamp that QDateTime::fromString reads back with "yyyy-MM-dd
// hh:mm:ss"; group 2 is everything after the two blanks, prefix included.
const QRegularExpression linePattern("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)  (.*)$");   // stamp, two blanks, rest
// Empty lines are skipped, so the blank line written on each opening never shows up; a line that
// does not match the pattern gives an empty string.
QStringList rests()   // what follows the stamp, per non-empty line
{
    QStringList out;
    for (const QString &line : QString::fromUtf8(dayFileBytes()).split('\n', Qt::SkipEmptyParts))
        out << linePattern.match(line).captured(2);
    return out;
}
QToolButton *button(QWidget &w, const char *name) { return w.findChild<QToolButton *>(name); }
QList<QAction *> languageActions(QWidget &w) { return button(w, "tbtn_Language")->menu()->actions(); }
// Reads the "text" property, so the same helper serves labels and tool buttons.
QString text(QWidget &w, const char *name) { return w.findChild<QWidget *>(name)->property("text").toString(); }
// Qt's own texts: two standard buttons and a file dialog's label.
QStringList qtTexts()
{
    // A standard-button box and a non-native file dialog are built so their texts come from
    // whichever Qt translation is installed at the moment of the call.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    QFileDialog dialog;
    // The native dialog has no Qt widgets, so without this there would be no "lookInLabel" to
    // read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel *lookIn = dialog.findChild<QLabel *>("lookInLabel");
    // A missing label gives an empty string rather than a crash, and the comparison then fails.
    return {box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::Cancel)->text(), lookIn ? lookIn->text() : QString()};
}
// Both lists are in the order qtTexts returns: OK, Cancel, then the file dialog's label.
const QStringList qtChinese = {"确定", "取消", "查找范围："}, qtEnglish = {"OK", "Cancel", "Look in:"};
// Writes KLV2400_EN.qm into the working directory as context, source, translation triples; the
// CAppLog and DevWidget_KLV2400 entries let tests see the log prefix and a device page follow a
// switch.
bool writeEnglish()
{
    QString error;
    if (!writeTranslationFile("KLV2400_EN.qm", {{"MainWindow", "查找设备", "Search"}, {"MainWindow", "在线设备", "Online devices"},
                                                {"MainWindow", "KLV2400测试系统", "KLV2400 Test System"},
                                                {"MainWindow", "中文", "Chinese"}, {"MainWindow", "英文", "English"},
                                                {"CAppLog", "警告: ", "Warning: "}, {"DevWidget_KLV2400", "未连接", "Not connected"}}, &error))
        return qWarning("%s", qPrintable(error)), false;
    return true;
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
    QList<QUrl> opened;
public:
    // Q_INVOKABLE so QDesktopServices::setUrlHandler can call it by name; every URL it gets is
    // kept in opened for the help test to check.
    Q_INVOKABLE void openUrl(const QUrl &url) { opened << url; }   // stands in for a PDF viewer
private slots:
void logDayFileLayoutAndRestarts()
{
    TempWorkDir wd;
    LogReset reset;
    // Taken before the log is made, and checked again after, so a run that crosses midnight still
    // passes whichever day the file was named for.
    const QString before = "KLV2400_Log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt";
    CAppLog *log = CAppLog::instance();
    const QStringList files = QDir("log").entryList(QDir::Files);
    QVERIFY2(files == QStringList{before} || files == QStringList{"KLV2400_Log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt"},
             qPrintable(files.join(',')));
    // A fresh day file holds just one line end, written when the log opens.
    QCOMPARE(dayFileBytes(), QByteArray("\n"));   // written on opening, not on the first entry
    QSignalSpy spy(log, &CAppLog::sigPassMsg);
    QDateTime from = QDateTime::currentDateTime();
    // The milliseconds are dropped because the stamps only have whole seconds; without this, a
    // line stamped in the same second could seem earlier than from.
    from = from.addMSecs(-from.time().msec());
    // Types 3 and -1 are not Info, Warning or Error, and the expected lines show they get no
    // prefix.
    for (auto [message, type] : {std::pair{"搜索设备...", int(CAppLog::Info)}, {"设备未响应", CAppLog::Warning},
                                 {"连接失败", CAppLog::Error}, {"plain", 3}, {"plain", -1},
                                 {" <b>x</b> & 100%  ", CAppLog::Info}})   // the message goes in unchanged
        log->writeLog(message, type, true);
    log->writeLog("file only", CAppLog::Warning, false);   // the pane does not hear of it
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(rests(), QStringList({"提示: 搜索设备...", "警告: 设备未响应", "错误: 连接失败", "plain", "plain",
                                   "提示:  <b>x</b> & 100%  ", "警告: file only"}));
    const QStringList lines = QString::fromUtf8(dayFileBytes()).split('\n');
    QCOMPARE(spy.count(), 6);
    for (int i = 0; i < 6; ++i) {
        // lines[0] is the empty opening line, so entry i is lines[i + 1]; the signal carries the
        // same text with its line end.
        QCOMPARE(spy[i][0].toString(), lines[i + 1] + "\n");
        QCOMPARE(spy[i][1].toInt(), QList<int>({CAppLog::Info, CAppLog::Warning, CAppLog::Error, 3, -1, CAppLog::Info})[i]);
        const QDateTime stamp = QDateTime::fromString(linePattern.match(lines[i + 1]).captured(1), "yyyy-MM-dd hh:mm:ss");
        QVERIFY2(stamp >= from, qPrintable(lines[i + 1]));
        QVERIFY2(stamp <= after, qPrintable(lines[i + 1]));
    }
    delete log;   // a restart appends after one more empty line
    CAppLog::instance()->writeLog("second", CAppLog::Error, false);
    const QStringList all = QString::fromUtf8(dayFileBytes()).split('\n');
    // Worked count: one opening line end, 7 entries, one more line end for the restart, "second",
    // and the empty piece after its final line end make 11 pieces, at indexes 0 to 10.
    QCOMPARE(all.size(), 11);
    QVERIFY(all[0].isEmpty());
    QVERIFY(all[8].isEmpty());
    QVERIFY(all[9].endsWith("  错误: second"));
    QVERIFY(all[10].isEmpty());
}

void logWritersOnSeveralThreadsNeverShareALine()
{
    TempWorkDir wd;
    LogReset reset;
    // 6 threads of 400 lines of about 3000 characters each give 2400 lines.
    const int threads = 6, perThread = 400, width = 3000;   // long lines: a torn write is likely if unguarded
    // Made first so that the writer threads do not race to create the instance.
    CAppLog::instance();   // made on the GUI thread first, as the window does
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                CAppLog::instance()->writeLog(QString("%1 %2").arg(i, 4, 10, QChar('0')).arg(QString(width, QChar('A' + t))),
                                              t % 3, false);   // Info, Warning and Error in turn
        });
    for (std::thread &w : writers)
        w.join();
    const QStringList lines = rests();
    QCOMPARE(lines.size(), threads * perThread);
    QVector<int> next(threads, 0);
    for (const QString &rest : lines) {
        // The last character, 'A' + t, tells which thread wrote the line.
        const int t = rest.right(1).at(0).unicode() - 'A';
        QVERIFY2(t >= 0, qPrintable(rest.left(80)));
        QVERIFY2(t < threads, qPrintable(rest.left(80)));
        // Each thread's numbers must come in order, 0000 to 0399, each on a whole, unmixed line.
        QCOMPARE(rest, QStringList({"提示: ", "警告: ", "错误: "})[t % 3] + QString("%1 ").arg(next[t]++, 4, 10, QChar('0'))
                           + QString(width, QChar('A' + t)));
    }
    // Every thread must have had all 400 of its lines found.
    QCOMPARE(next, QVector<int>(threads, perThread));
}

void startLanguage_data()
{
    QTest::addColumn<QString>("saved");   // empty: no settings file
    QTest::addColumn<bool>("translationFile");
    QTest::addColumn<bool>("english");    // the "英文" action is the disabled one
    QTest::addColumn<bool>("englishTexts");
    QTest::newRow("no settings") << "" << true << false << false;
    QTest::newRow("English") << "English" << true << true << true;
    QTest::newRow("English without file") << "English" << false << true << false;
    QTest::newRow("Chinese") << "Chinese" << true << false << false;
    // Only the exact value "English" selects English; the lower-case value and the one with a
    // trailing blank both give the Chinese texts.
    QTest::newRow("lower case") << "english" << true << false << false;   // only exactly "English" translates
    QTest::newRow("trailing blank") << "English " << true << false << false;
}

void startLanguage()
{
    QFETCH(QString, saved); QFETCH(bool, translationFile); QFETCH(bool, english); QFETCH(bool, englishTexts);
    TempWorkDir wd;
    LogReset reset;
    // The temporary QSettings writes the value when it is destroyed at the end of the statement,
    // before the window reads it.
    if (!saved.isEmpty())
        QSettings("./sys_klv.ini", QSettings::IniFormat).setValue("Language", saved);
    if (translationFile)
        QVERIFY(writeEnglish());
    {
        // The inner block destroys the window before the checks that follow it.
        MainWindow w;
        const QList<QAction *> actions = languageActions(w);
        QCOMPARE(actions.size(), 2);
        // actions[0] is "中文" and actions[1] is "英文"; the active language's action is the disabled
        // one.
        QCOMPARE(actions[0]->isEnabled(), english);
        QCOMPARE(actions[1]->isEnabled(), !english);
        QCOMPARE(w.windowTitle(), QString(englishTexts ? "KLV2400 Test System" : "KLV2400测试系统"));
        QCOMPARE(actions[1]->text(), QString(englishTexts ? "English" : "英文"));
        QCOMPARE(text(w, "tbtn_searchDev"), QString(englishTexts ? "Search" : "查找设备"));
        if (!englishTexts)   // the form's own texts, one per kind
            for (auto [name, want] : {std::pair{"tbtn_networkSet", " 网络设置"}, {"tbtn_Language", " 语言   "},
                                      {"tbtn_help", " 帮助 "}, {"tbtn_about", " 关于 "}, {"label", "在线设备"},
                                      {"label_31", "日志输出"}, {"tbtn_logClear", "清除"}})
                QCOMPARE(text(w, name), QString(want));
        QCOMPARE(w.findChild<QTabWidget *>("tabWidget")->count(), 0);
        QVERIFY(QDir("log").exists());   // start-up reaches the log
    }
    // The file exists only when the test wrote it, so neither start-up nor close writes settings.
    QCOMPARE(QFile::exists("sys_klv.ini"), !saved.isEmpty());   // start and close only read it
    // The source text returned as it is shows that no translator is installed any more.
    QCOMPARE(QCoreApplication::translate("MainWindow", "查找设备"), QString("查找设备"));   // the translator left with the window
}

void styleSheet()
{
    TempWorkDir wd;
    LogReset reset;
    MainWindow w;
    QFile css(":/default.css");
    QVERIFY(css.open(QIODevice::ReadOnly));
    // The application's style sheet must be exactly the resource decoded by decodeUtf8OrGbk.
    QCOMPARE(qApp->styleSheet(), decodeUtf8OrGbk(css.readAll()));
    QVERIFY(qApp->styleSheet().contains("QToolButton"));
    QVERIFY(!qApp->styleSheet().startsWith(QChar(0xFEFF)));
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const QString chinese = "QLabel{color:red;} /* 提示按钮的颜色 */";
    QCOMPARE(decodeUtf8OrGbk("\xEF\xBB\xBF" + chinese.toUtf8()), chinese);   // BOM dropped
    QCOMPARE(decodeUtf8OrGbk(gbk->fromUnicode(chinese)), chinese);            // not UTF-8: GBK
    const QByteArray cut = gbk->fromUnicode("/* 中 */a") + "\xD6";   // ends in a GBK character that starts UTF-8
    // The expected value is QTextCodec's GBK decoding of the same bytes, the trailing byte
    // included.
    QCOMPARE(decodeUtf8OrGbk(cut), gbk->toUnicode(cut));
    // Empty input gives an empty string.
    QCOMPARE(decodeUtf8OrGbk(QByteArray()), QString());
}

void logPaneColoursPlainLinesAndClear()
{
    TempWorkDir wd;
    LogReset reset;
    MainWindow w;
    for (auto [message, type, notify] :
         {std::tuple{"一切正常", int(CAppLog::Info), true}, {"温度偏高", CAppLog::Warning, true},
          {"file only", CAppLog::Error, false}, {"连接失败", CAppLog::Error, true},
          {"<b>list</b> & \"名称\"", CAppLog::Info, true}, {"untyped", 9, true}})
        CAppLog::instance()->writeLog(message, type, notify);
    QStringList shown = QString::fromUtf8(dayFileBytes()).split('\n', Qt::SkipEmptyParts);
    // Index 2 is the "file only" entry, written with notify false, so it never reaches the pane.
    shown.removeAt(2);
    auto *pane = w.findChild<QTextEdit *>("textEdit");
    QCOMPARE(pane->document()->blockCount(), shown.size());   // one plain-text paragraph per line
    // In order: Info is black, Warning dark yellow, Error red, Info black again; type 9 has an
    // invalid QColor, since no colour is set.
    const QList<QColor> colours = {Qt::black, Qt::darkYellow, Qt::red, Qt::black, QColor()};
    int i = 0;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next(), ++i) {
        QCOMPARE(block.text(), shown[i]);
        QCOMPARE(block.begin().fragment().charFormat().foreground().color(), colours[i]);
        // Each paragraph gets a line distance of 5 of type LineDistanceHeight, and this still
        // holds after a clear.
        QCOMPARE(block.blockFormat().lineHeight(), 5.0);
        QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    }
    button(w, "tbtn_logClear")->click();   // empties the pane, not the file
    QVERIFY(pane->toPlainText().isEmpty());
    CAppLog::instance()->writeLog("after", CAppLog::Error, true);
    QCOMPARE(pane->document()->blockCount(), 1);
    QCOMPARE(pane->document()->begin().blockFormat().lineHeight(), 5.0);
    // The file still holds all 7 entries: the six written at first plus "after".
    QCOMPARE(rests().size(), 7);
}

// Help opens the manual of the saved language from the program's folder;
// when that cannot be done a box says so, with the manual's path.
void helpSaysWhenTheManualCannotBeOpened_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("viewer");
    QTest::newRow("opened") << "Chinese" << true << true;
    QTest::newRow("no file") << "Chinese" << false << true;
    QTest::newRow("no viewer") << "Chinese" << true << false;
    QTest::newRow("English, no file") << "English" << false << true;
}

void helpSaysWhenTheManualCannotBeOpened()
{
    QFETCH(QString, language); QFETCH(bool, fileThere); QFETCH(bool, viewer);
    TempWorkDir wd;
    LogReset reset;
    QSettings("./sys_klv.ini", QSettings::IniFormat).setValue("Language", language);
    // Only the exact "English" picks help_EN.pdf; the file is looked for next to the executable.
    const QString manual = QCoreApplication::applicationDirPath() + (language == "English" ? "/help_EN.pdf" : "/help_CN.pdf");
    // Stops the test from writing over, or later removing, a manual that is really there.
    QVERIFY2(!QFile::exists(manual), "the tests' folder holds no manual");
    // The destructor removes the manual on every way out of the test, an early return after a
    // failed check included.
    struct Remove { QString path; ~Remove() { QFile::remove(path); } } removeAfter{manual};
    if (fileThere) {
        QFile pdf(manual);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // Minimal PDF bytes: the file only has to exist for the open to be tried.
        pdf.write("%PDF-1.4\n%%EOF\n");
    }
    opened.clear();
    if (viewer)
        QDesktopServices::setUrlHandler("file", this, "openUrl");   // without one, the offscreen platform opens nothing
    MainWindow w;
    // Its titles and texts lists are read after the click to see whether a box appeared.
    MessageBoxAnswerer boxes;
    button(w, "tbtn_help")->click();
    // Removed before the checks, so a failing check does not leave this object as the handler for
    // later tests.
    QDesktopServices::unsetUrlHandler("file");
    const bool shown = fileThere && viewer;
    QCOMPARE(opened, shown ? QList<QUrl>{QUrl::fromLocalFile(manual)} : QList<QUrl>{});
    QCOMPARE(boxes.texts.size(), shown ? 0 : 1);
    if (!shown) {
        QCOMPARE(boxes.titles.first(), QString("提示"));
        QVERIFY2(boxes.texts.first().contains(QDir::toNativeSeparators(manual)), qPrintable(boxes.texts.first()));
    }
}

// Every tool button of the window and the page, and the card's buttons, say
// what they do, in both languages; the common actions have the platform's
// keys, and switching the output has none: it stays a deliberate click.
void buttonsExplainThemselves()
{
    TempWorkDir wd;
    LogReset reset;
    // Uses the real English translation from the build folder named by KLV_BIN_DIR rather than the
    // small one from writeEnglish.
    QVERIFY(QFile::copy(qEnvironmentVariable("KLV_BIN_DIR") + "/KLV2400_EN.qm", "KLV2400_EN.qm"));
    MainWindow w;
    auto *page = new DevWidget_KLV2400(&w);
    w.findChild<QTabWidget *>("tabWidget")->addTab(page, "192.168.1.11");
    auto *card = new DevBriefInfoWidget(w.findChild<QWidget *>("scrollAreaWidgetContents"));
    const auto tips = [&] {
        QMap<QString, QString> all;
        for (QToolButton *b : w.findChildren<QToolButton *>(QRegularExpression("^tbtn_")))
            all.insert(b->objectName(), b->toolTip());
        for (QPushButton *b : card->findChildren<QPushButton *>())
            all.insert("card " + b->objectName(), b->toolTip());
        return all;
    };
    const QMap<QString, QString> chinese = tips();
    // 6 window tool buttons, 12 on the page's two tool bars and 3 card buttons make 21.
    QCOMPARE(chinese.size(), 6 + 12 + 3);   // the window's, the page's two tool bars, the card's
    for (auto it = chinese.cbegin(); it != chinese.cend(); ++it)
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
    // actions[1] is the English action.
    languageActions(w)[1]->trigger();
    // This range runs from the CJK radicals through the unified ideographs; no English tooltip may
    // hold a character from it.
    const QRegularExpression han("[\\x{2E80}-\\x{9FFF}]");
    const QMap<QString, QString> english = tips();
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        QVERIFY2(!it.value().contains(han), qPrintable(it.key() + ": " + it.value()));
    }

    QCOMPARE(button(w, "tbtn_searchDev")->shortcut(), QKeySequence(QKeySequence::Find));
    QCOMPARE(button(w, "tbtn_help")->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QCOMPARE(button(*page, "tbtn_plotImport")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(button(*page, "tbtn_plotPDFPrint")->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(button(*page, "tbtn_plotPause")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The tooltip ends with the shortcut in the platform's own notation, in parentheses.
    QVERIFY(english.value("tbtn_searchDev").endsWith(" (" + QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText) + ")"));
    for (const char *output : {"tbtn_startOutput", "tbtn_stopOutput"})
        QVERIFY2(button(*page, output)->shortcut().isEmpty(), output);
}

// The window, its pages, the log's prefixes and Qt's own texts (standard
// buttons, the file dialog) follow each switch.
void languageSwitchRoundTrip()
{
    TempWorkDir wd;
    LogReset reset;
    QVERIFY(writeEnglish());
    // Before any window exists, no translation is installed and Qt's texts are English.
    QCOMPARE(qtTexts(), qtEnglish);   // no window: Qt's own English
    {
        MainWindow w;
        QCOMPARE(qtTexts(), qtChinese);
        auto *tabs = w.findChild<QTabWidget *>("tabWidget");
        // The tab text of a plain widget must survive the switches unchanged.
        tabs->addTab(new QWidget, "192.168.1.10");   // not a device page: left alone
        auto *page = new DevWidget_KLV2400(&w);
        tabs->addTab(page, "192.168.1.11");
        const QList<QAction *> actions = languageActions(w);
        for (bool toEnglish : {true, false, true}) {
            // The bool picks the index: true triggers actions[1] (English), false actions[0]
            // (Chinese).
            actions[toEnglish]->trigger();
            QCOMPARE(QSettings("./sys_klv.ini", QSettings::IniFormat).value("Language").toString(),
                     QString(toEnglish ? "English" : "Chinese"));
            QCOMPARE(w.windowTitle(), QString(toEnglish ? "KLV2400 Test System" : "KLV2400测试系统"));
            QCOMPARE(text(w, "tbtn_searchDev"), QString(toEnglish ? "Search" : "查找设备"));
            QCOMPARE(text(w, "label"), QString(toEnglish ? "Online devices" : "在线设备"));
            QCOMPARE(actions[0]->text(), QString(toEnglish ? "Chinese" : "中文"));
            QCOMPARE(actions[0]->isEnabled(), toEnglish);
            QCOMPARE(actions[1]->isEnabled(), !toEnglish);
            QCOMPARE(tabs->tabText(0) + tabs->tabText(1), QString("192.168.1.10192.168.1.11"));   // tabs keep addresses
            QCOMPARE(text(*page, "lab_connectState"), QString(toEnglish ? "Not connected" : "未连接"));   // pages follow
            CAppLog::instance()->writeLog("hot", CAppLog::Warning, true);   // and so do the log's prefixes
            CAppLog::instance()->writeLog("odd", 7, true);
            // The last two lines of the file: a prefix for Warning in the current language, and
            // none for type 7.
            QCOMPARE(rests().mid(rests().size() - 2), QStringList({toEnglish ? "Warning: hot" : "警告: hot", "odd"}));
            QCOMPARE(qtTexts(), toEnglish ? qtEnglish : qtChinese);
        }
    }
    // After the window is destroyed, Qt's texts are back to English.
    QCOMPARE(qtTexts(), qtEnglish);   // the translation left with the window
    // The last switch saved "English", so this window starts in English and Qt's texts stay
    // English.
    MainWindow again;   // started in English
    QCOMPARE(qtTexts(), qtEnglish);
}
};

// Unlike the history test, this one needs a full QApplication, because it builds widgets.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
