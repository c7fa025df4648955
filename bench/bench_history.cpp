// History files: a recorded row handed to the operating system at once
// (figure 11) against the same rows left in QFile's buffer, and importing a
// 1,000,000-row file into both plots of a shown device page (figure 3)
// against a plain std::from_chars loop over the same file.

#include "benchkit.h"
#include "devwidget_klv2400.h"
#include "historycsv.h"
#include "historyfiles.h"
#include "historywriter.h"
#include "mycustomplot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

#include <vector>

namespace {

constexpr int Rows = 1000000;

using bench::Sample;

void fileImport(const std::vector<Sample> &samples)
{
    const QString path = QStringLiteral("run.csv");
    if (!bench::writeRunFile(path, samples))
        return;

    DevWidget_KLV2400 page;
    page.resize(1280, 800);
    page.show();
    QApplication::processEvents();
    auto *vol = page.findChild<MyCustomPlot *>(QStringLiteral("widget_plot_Vol"));
    auto *importButton = page.findChild<QToolButton *>(QStringLiteral("tbtn_plotImport"));

    std::vector<double> t, v, c;
    std::vector<double> plainMs, pageMs;
    for (int round = 0; round < 5; ++round) {
        plainMs.push_back(bench::bestMsOf(1, [&] { bench::plainImport(path, t, v, c); }));
        // From the moment the dialog hands over the file to the end of the
        // import: the operator's wait after picking.
        bench::FilePicker picker(QFileInfo(path).absoluteFilePath());
        importButton->click();
        pageMs.push_back(double(bench::monotonicNs() - picker.pickedAt) / 1e6);
    }
    const int imported = static_cast<QCustomPlot *>(vol)->graph(0)->dataCount();
    const double pageMedian = bench::statsOf(pageMs).median;
    const double plainMedian = bench::statsOf(plainMs).median;
    const double ratio = pageMedian / plainMedian;
    bench::report(3, QStringLiteral("CSV import of %1 rows into both plots vs std::from_chars loop").arg(Rows),
                  QStringLiteral("%1x (%2 ms)").arg(bench::fmt(ratio), bench::fmt(pageMedian, 0)),
                  QStringLiteral("<= 2x"), ratio <= 2 && imported == int(samples.size()),
                  QStringLiteral("page import %1 ms (median of 5), plain from_chars %2 ms, %3 points per plot")
                      .arg(bench::fmt(pageMedian, 1), bench::fmt(plainMedian, 1))
                      .arg(imported));
}

// What recording costs per sample now that every row goes to the operating
// system at once, against rows kept in QFile's buffer until it fills (as
// before): a run of 100,000 samples into a file each way.
void rowWriteThrough(const std::vector<Sample> &samples)
{
    constexpr size_t Count = 100000;
    const QDateTime start = QDateTime::currentDateTime();
    auto buffered = [&] {
        QFile file(QStringLiteral("buffered.csv"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(historycsv::headerBytes());
        for (size_t i = 0; i < Count; ++i)
            file.write(historycsv::formatRow(samples[i].t, samples[i].v, samples[i].c));
        file.close();
    };
    auto written = [&] {
        HistoryWriter writer;
        writer.open(QStringLiteral("writethrough"), QStringLiteral("10.0.0.1"), start);
        for (size_t i = 0; i < Count; ++i)
            writer.writeRow(samples[i].t, samples[i].v, samples[i].c);
        writer.close();
        QDir(QStringLiteral("writethrough")).removeRecursively();
    };
    double bufferedMs = 1e300, writtenMs = 1e300;
    for (int round = 0; round < 3; ++round) {
        bufferedMs = std::min(bufferedMs, bench::bestMsOf(1, buffered));
        writtenMs = std::min(writtenMs, bench::bestMsOf(1, written));
    }
    const double usPerRow = writtenMs * 1e3 / double(Count);
    // The shortest sampling interval is 100 ms: a row must cost a tiny share of it.
    bench::report(11, QStringLiteral("recorded row handed to the OS at once vs kept in QFile's buffer (%1 rows)").arg(Count),
                  QStringLiteral("%1 us a row (%2x)").arg(bench::fmt(usPerRow, 2), bench::fmt(writtenMs / bufferedMs)),
                  QStringLiteral("<= 50 us a row"), usPerRow <= 50,
                  QStringLiteral("write-through %1 ms, buffered %2 ms for %3 rows; %4 % of a 100 ms sampling period")
                      .arg(bench::fmt(writtenMs, 1), bench::fmt(bufferedMs, 1))
                      .arg(Count)
                      .arg(bench::fmt(usPerRow / 1000.0, 4)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::ScratchDir scratch;
    const std::vector<Sample> samples = bench::runSamples(Rows);
    rowWriteThrough(samples);
    fileImport(samples);
    return 0;
}
