// Run analysis on the device page against a simulated supply: the live
// statistics of a charge run equal those of the file it wrote, the log
// line at its end, an imported file's figures, a span chosen with the
// mouse, the run report as a PDF whose text holds the figures, and the
// compare window overlaying history files.

#include "analysistexts.h"
#include "comparewindow.h"
#include "devpage_rig.h"
#include "devwidget_klv2400.h"
#include "filedialoganswerer.h"
#include "historyfile.h"
#include "mycustomplot.h"
#include "statisticstable.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTranslator>
#include <QtTest>

using namespace devpage;
using Field = AnalysisTexts::Field;

namespace {

const QString kHost = QStringLiteral("127.0.0.31");

runstats::Figures fileFigures(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const historycsv::Curves c = historycsv::readFile(file).curves;
    return runstats::figuresOf(c.times.constData(), c.voltages.constData(), c.currents.constData(), c.times.size());
}

QString writeFile(const QString &name, const QByteArray &rows, const QByteArray &head = "KLV2400Data\ntime,Vol,Cur\n")
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(head + rows) < 0)
        qFatal("cannot write %s", qPrintable(name));
    return QFileInfo(name).absoluteFilePath();
}

// seconds rows from t = start, one a second, at volts and amps.
QByteArray steadyRows(int seconds, double volts, double amps, double start = 0)
{
    QByteArray rows;
    for (int t = 0; t <= seconds; ++t)
        rows += QByteArray::number(start + t) + ',' + QByteArray::number(volts) + ',' + QByteArray::number(amps) + '\n';
    return rows;
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    return p.waitForFinished(30000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

QPoint pixelAt(MyCustomPlot *plot, double time)
{
    return QPoint(int(plot->xAxis->coordToPixel(time)), plot->axisRect()->center().y());
}

} // namespace

class TestNetAnalysis : public QObject
{
    Q_OBJECT
    TempWorkDir workDir;
    std::unique_ptr<klvsim::SimSupply> sim;
    std::unique_ptr<DevWidget_KLV2400> page;
    std::unique_ptr<LogRecorder> log;

    template <typename T = QWidget>
    T *w(const char *name) { return child<T>(page.get(), name); }
    QString cell(Field field, int column = 0) { return w<StatisticsTable>("table_runStatistics")->item(field, column)->text(); }
    bool spanShown() { return !w<StatisticsTable>("table_runStatistics")->isColumnHidden(1); }
    // A connected page with its run analysis window open.
    bool openPage()
    {
        sim = startSim(kHost);
        page.reset(new DevWidget_KLV2400);
        page->resize(1280, 800);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()) || !page->openDevice(kHost))
            return false;
        w<QToolButton>("tbtn_runAnalysis")->click();
        return true;
    }
    void importFile(const QString &path)
    {
        FileDialogAnswerer picker(path);
        w<QToolButton>("tbtn_plotImport")->click();
    }
    QString makeReport(QStringList *texts = nullptr)
    {
        MessageBoxAnswerer answer;
        w<QPushButton>("btn_runReport")->click();
        if (texts)
            *texts = answer.texts;
        const QStringList pdfs = QDir("report").entryList({"*.pdf"}, QDir::Files);
        return pdfs.size() == 1 ? QDir("report").absoluteFilePath(pdfs.first()) : QString();
    }

private slots:
    void init() { log.reset(new LogRecorder); }
    void cleanup()
    {
        page.reset();
        sim.reset();
        for (const char *folder : {"historyData", "report", "plotShot"})
            QDir(folder).removeRecursively(), QFile::remove(folder);
    }

    void chargeRunFiguresAreThoseOfItsFile()
    {
        QVERIFY(openPage());
        // CHAR at 14.4 V and 5 A into the simulated battery, ending after 3 s.
        w<QComboBox>("cbox_testFunc")->setCurrentIndex(2);
        w<QDoubleSpinBox>("sbox_chargVol")->setValue(14.4);
        w<QDoubleSpinBox>("sbox_chargCur")->setValue(5);
        w<QSpinBox>("sbox_chargStopTime")->setValue(3);
        w<QPushButton>("btn_CHAR_setting")->click();
        QSignalSpy samples(&page->deviceDriver(), &DevDriver_KLV2400::sigPassSamplingValue);
        w<QToolButton>("tbtn_startOutput")->click();
        QVERIFY(waitUntil([&] { return samples.count() >= 5; }, 10000));
        const double early = cell(Field::Charge).toDouble();
        QVERIFY(waitUntil([&] { return cell(Field::Charge).toDouble() > early; }, 5000));   // growing live
        QVERIFY(early > 0);
        // The supply ends the run; the next echo tells the page.
        QVERIFY(waitUntil([&] { return !sim->outputOn(); }, 10000));
        page->deviceDriver().onEchoTimeOut();
        QVERIFY(w("widget_isOutput")->isHidden());

        const QStringList files = QDir("historyData").entryList({kHost + "_*.csv"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const runstats::Figures recorded = fileFigures("historyData/" + files.first());
        QCOMPARE(recorded.samples, std::int64_t(samples.count()));
        for (int f = 0; f < AnalysisTexts::FieldCount; ++f)
            QCOMPARE(cell(Field(f)), AnalysisTexts::text(recorded, Field(f)));
        // One more line after the run's end, with its duration, Ah and Wh.
        QVERIFY(log->lines.size() >= 2);
        QVERIFY(log->lines.at(log->lines.size() - 2).first.endsWith(kHost + QStringLiteral("设备结束输出,数据文件已保存")));
        QVERIFY(log->has(AnalysisTexts::runEnd(kHost, recorded), CAppLog::Info));
        QCOMPARE(log->lines.last().first.section(QStringLiteral("  提示: "), 1), AnalysisTexts::runEnd(kHost, recorded));

        // The report of that run: its figures, settings and file, as text.
        QStringList told;
        const QString pdf = makeReport(&told);
        QCOMPARE(QFileInfo(pdf).completeBaseName(), QFileInfo(files.first()).completeBaseName());
        QCOMPARE(told, QStringList{QStringLiteral("运行报告已保存至%1").arg(pdf)});
        const QString text = pdfText(pdf);
        for (const QString &wanted : {AnalysisTexts::text(recorded, Field::Charge), AnalysisTexts::text(recorded, Field::Energy),
                                      AnalysisTexts::text(recorded, Field::Duration), QString::number(recorded.samples),
                                      files.first(), QStringLiteral("CHAR"), QStringLiteral("14.400 V"), QStringLiteral("电量(Ah)"),
                                      kHost, QStringLiteral("时长"), QStringLiteral("最小电压(V)")})   // not the radicals ⻓, ⼩
            QVERIFY2(text.contains(wanted), qPrintable(wanted + " not in:\n" + text));
    }

    void importSpanAndReport()
    {
        QVERIFY(openPage());
        // 10 V at 2 A for 100 s, recorded from t = 5 s: 200 As, 2000 Ws.
        const QString path = writeFile("historyData_import.csv", steadyRows(100, 10, 2, 5));
        importFile(path);
        QCOMPARE(w<QLabel>("lab_analysisSource")->text(), QStringLiteral("导入文件：historyData_import.csv"));
        QCOMPARE(cell(Field::Samples), QStringLiteral("101"));
        QCOMPARE(cell(Field::Duration), QStringLiteral("0:01:40.0"));
        QCOMPARE(cell(Field::Charge), QStringLiteral("0.0556"));
        QCOMPARE(cell(Field::Energy), QStringLiteral("0.5556"));
        QCOMPARE(cell(Field::PowerMean), QStringLiteral("20.0000"));

        // A plain drag zooms as before; Shift and a drag choose a span on both plots.
        auto *plot = w<MyCustomPlot>("widget_plot_Cur");
        const QCPRange before = plot->xAxis->range();
        QTest::mousePress(plot, Qt::LeftButton, Qt::ShiftModifier, pixelAt(plot, 24.5));
        QTest::mouseMove(plot, pixelAt(plot, 50));
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::ShiftModifier, pixelAt(plot, 65.5));
        QCOMPARE(plot->xAxis->range(), before);
        QVERIFY(spanShown());
        QCOMPARE(cell(Field::Samples, 1), QStringLiteral("41"));   // 25 s to 65 s
        QCOMPARE(cell(Field::Duration, 1), QStringLiteral("0:00:40.0"));
        QCOMPARE(cell(Field::Charge, 1), AnalysisTexts::number(80 / 3600.0));
        QVERIFY(w<QLabel>("lab_analysisSpan")->text().startsWith(QStringLiteral("区间：")));

        // The report holds both columns; the imported file's name names it.
        const QString text = pdfText(makeReport());
        QCOMPARE(QFileInfo(QDir("report").entryList({"*.pdf"}).value(0)).completeBaseName(),
                 QStringLiteral("historyData_import"));
        QVERIFY2(text.contains(AnalysisTexts::number(80 / 3600.0)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("0.0556")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("historyData_import.csv")), qPrintable(text));

        // A Shift-click clears the span.
        QTest::mouseClick(plot, Qt::LeftButton, Qt::ShiftModifier, pixelAt(plot, 30));
        QVERIFY(!spanShown());

        // The window leaves with its page (another tab shown) and comes back with it.
        QWidget *window = w("RunAnalysisWindow");
        QVERIFY(window->isVisible());
        page->hide();
        QVERIFY(!window->isVisible());
        page->show();
        QVERIFY(window->isVisible());
    }

    void reportInEnglishAndItsFailure()
    {
        QVERIFY(openPage());
        importFile(writeFile("run.csv", steadyRows(10, 12, 1)));
        QTranslator english;
        QVERIFY(english.load(qEnvironmentVariable("KLV_BIN_DIR") + "/KLV2400_EN.qm"));
        QCoreApplication::installTranslator(&english);
        const QString text = pdfText(makeReport());
        QCoreApplication::removeTranslator(&english);
        for (const char *wanted : {"KLV2400 run report", "Charge (Ah)", "Data file:", "0.0333", "run.csv"})
            QVERIFY2(text.contains(QLatin1String(wanted)), qPrintable(QString(wanted) + " not in:\n" + text));
        QVERIFY(!text.contains(QStringLiteral("电量")));

        // A report that cannot be written is a failure, told and logged.
        QDir("report").removeRecursively();
        writeFile("report", {}, {});
        QStringList told;
        QVERIFY(makeReport(&told).isEmpty());
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().startsWith(QStringLiteral("运行报告保存失败：")));
        QVERIFY(log->lines.last().second == CAppLog::Error);
    }

    void compareWindowOverlaysFiles()
    {
        QVERIFY(openPage());
        const QStringList paths = {writeFile("a.csv", steadyRows(20, 12, 1)), writeFile("b.csv", steadyRows(30, 11, 2, 7)),
                                   writeFile("c.csv", "0,1,2\n", "KLV2400\n")};   // no marker line: refused, the others load
        w<QToolButton>("tbtn_compareRuns")->click();
        auto *compare = page->findChild<CompareWindow *>("CompareWindow");
        QVERIFY(compare);
        QVERIFY(compare->isVisible());
        auto *vol = child<QCustomPlot>(compare, "plot_compareVol");
        auto *cur = child<QCustomPlot>(compare, "plot_compareCur");
        auto *table = child<QTableWidget>(compare, "table_compareFiles");
        MessageBoxAnswerer answer;
        QSignalSpy finished(compare, &CompareWindow::loadingFinished);
        compare->addFiles(paths);
        QVERIFY(finished.wait(10000));
        QCOMPARE(vol->graphCount(), 2);
        QCOMPARE(cur->graphCount(), 2);
        QCOMPARE(vol->legend->itemCount(), 2);
        QCOMPARE(cur->legend->itemCount(), 2);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(vol->graph(1)->name(), QStringLiteral("b.csv"));
        QVERIFY(vol->graph(0)->pen().color() != vol->graph(1)->pen().color());
        QCOMPARE(vol->graph(1)->data()->constBegin()->key, 0.0);   // aligned at its own start (7 s)
        for (auto [axis, value] : {std::pair{vol->xAxis, 0.0}, {vol->xAxis, 30.0}, {vol->yAxis, 11.0}, {vol->yAxis, 12.0},
                                   {cur->yAxis, 1.0}, {cur->yAxis, 2.0}})   // every file in view
            QVERIFY2(axis->range().contains(value), qPrintable(QString::number(value)));
        QCOMPARE(table->item(1, 9)->text(), QStringLiteral("31"));                 // samples
        QCOMPARE(table->item(1, 2)->text(), AnalysisTexts::number(60 / 3600.0));   // Ah
        QVERIFY(waitUntil([&] { return answer.texts.size() == 1; }, 5000));
        QVERIFY(answer.texts.first().contains(QStringLiteral("c.csv")));

        compare->addFiles({paths.first()});   // already shown: nothing to load
        QCOMPARE(vol->graphCount(), 2);
        compare->removeFile(0);
        QCOMPARE(vol->graphCount(), 1);
        QCOMPARE(cur->legend->itemCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("b.csv"));
        // A second picture, mostly within the same second, never replaces the first.
        const QString picture = compare->saveSnapshot(), again = compare->saveSnapshot();
        QVERIFY(QFileInfo(picture).size() > 0);
        QVERIFY(again != picture);
        QVERIFY(QFileInfo(again).size() > 0);

        // Cancel leaves the files loaded so far and stops the rest.
        connect(table->model(), &QAbstractItemModel::rowsInserted, compare,
                [compare] { child<QPushButton>(compare, "btn_compareCancel")->click(); });
        compare->addFiles({writeFile("d.csv", steadyRows(5, 1, 1)), writeFile("e.csv", steadyRows(5, 1, 1))});
        QVERIFY(finished.wait(10000));
        QCOMPARE(table->rowCount(), 2);
    }
};

QTEST_MAIN(TestNetAnalysis)
#include "tst_net_analysis.moc"
