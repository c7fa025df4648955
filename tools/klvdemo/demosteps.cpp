/*
 * Drives the main window through a scripted demo: it finds widgets by object name, clicks them,
 * and waits until the expected result appears. Each action is followed by step(), which spins a
 * nested event loop and polls a condition until it holds, a timeout passes, or a message box has
 * been seen. A 100 ms timer started in the constructor closes every visible QMessageBox and
 * collects its text in boxTexts, unless the text begins with expectedBox; any collected text makes
 * the waiting step fail. run() must come first: it searches, connects the top card and starts
 * output. analysis() then uses the page that run() opened.
 */
#include "demosteps.h"

#include "devbriefinfowidget.h"
#include "mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLayout>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "comparewindow.h"

#include <cstdio>
#include <qcustomplot.h>

namespace {

// Samples plotted before the picture: a few seconds of curve at the
// default 100 ms interval.
constexpr int kSamplesShown = 30;

template <typename T>
T *child(QWidget *parent, const char *name)
{
    // A null parent gives null, so lookups chained off a widget that was not found fall through to
    // the caller's null check.
    return parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
}

} // namespace

DemoSteps::DemoSteps(MainWindow &window)
    : window(window)
{
    // The timer runs for the object's whole life, so boxes opened during any step, or inside
    // another modal loop, are also answered.
    QObject::connect(&boxWatch, &QTimer::timeout, [this] { answerMessageBoxes(); });
    boxWatch.start(100);
}

// Any message box means the program met a problem the demo did not expect:
// note what it said and close it, so the step waiting on it can report.
void DemoSteps::answerMessageBoxes()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->isVisible())
            continue;
        // A matching box clears expectedBox, and that is what the report step waits for. With
        // expectedBox empty, every box is recorded. boxTexts is not cleared here, so once text is
        // recorded every later step() fails.
        if (expectedBox.isEmpty() || !box->text().startsWith(expectedBox))
            boxTexts += box->text() + '\n';
        else
            expectedBox.clear();
        // reject() closes the box as Cancel would, which ends its modal loop.
        box->reject();
    }
}

bool DemoSteps::step(const char *what, const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    // The lambda captures the locals by reference; they stay valid because loop.exec() blocks
    // until quit.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.hasExpired(timeoutMs) || !boxTexts.isEmpty())
            loop.quit();
    });
    poll.start(50);
    // A condition that is already true skips the loop. The condition is checked once more
    // afterwards, because the loop also quits on a timeout or a box. The timeout is reported in
    // whole seconds: 15000 prints 15 and 500 prints 0.
    if (!done())
        loop.exec();
    if (done() && boxTexts.isEmpty())
        return true;
    std::fprintf(stderr, "klv-demo: %s did not happen within %d s\n", what, timeoutMs / 1000);
    if (!boxTexts.isEmpty())
        std::fprintf(stderr, "klv-demo: the program said: %s", qPrintable(boxTexts));
    return false;
}

bool DemoSteps::cardsAreLive(int expectedCards) const
{
    const QList<DevBriefInfoWidget *> cards = window.findChildren<DevBriefInfoWidget *>();
    // The count must match exactly, and every card's lamp stylesheet must contain the green
    // colour; with expectedCards 0 and no cards, the check passes.
    if (cards.size() != expectedCards)
        return false;
    for (DevBriefInfoWidget *card : cards) {
        auto *lamp = child<QPushButton>(card, "pushButton");
        if (!lamp || !lamp->styleSheet().contains("#00ff00"))
            return false;
    }
    return true;
}

QWidget *DemoSteps::openPage() const
{
    auto *tabs = child<QTabWidget>(&window, "tabWidget");
    // The first tab's widget serves both as the sign that a device page has opened and as that
    // page; it is null when there is no tab widget or it has no tabs.
    return tabs && tabs->count() > 0 ? tabs->widget(0) : nullptr;
}

bool DemoSteps::run(int expectedCards, const QString &screenshotPath)
{
    auto *search = child<QToolButton>(&window, "tbtn_searchDev");
    if (!search) {
        std::fprintf(stderr, "klv-demo: the main window has no search button\n");
        return false;
    }
    search->click();
    if (!step("a live card for every supply", [&] { return cardsAreLive(expectedCards); }, 15000))
        return false;

    // The top card is the newest answer.
    QWidget *pane = child<QWidget>(&window, "scrollAreaWidgetContents");
    // widget() is null for a layout item that holds no widget, so then top is null and the
    // connect-button check below fails.
    QWidget *top = pane && pane->layout() && pane->layout()->count() > 0 ? pane->layout()->itemAt(0)->widget()
                                                                           : nullptr;
    auto *connectButton = child<QPushButton>(top, "btn_devConnect");
    if (!connectButton) {
        std::fprintf(stderr, "klv-demo: the top card has no connect button\n");
        return false;
    }
    connectButton->click();
    if (!step("the device page", [&] { return openPage() != nullptr; }, 15000))
        return false;

    // The page is looked up again because the step's condition only tested that it exists.
    QWidget *page = openPage();
    auto *start = child<QToolButton>(page, "tbtn_startOutput");
    auto *plot = child<QCustomPlot>(page, "widget_plot_Vol");
    if (!start || !plot) {
        std::fprintf(stderr, "klv-demo: the device page lacks its output button or plot\n");
        return false;
    }
    start->click();
    // The condition needs the first graph to hold at least kSamplesShown points, that is 30.
    if (!step("a plotted run",
              [&] { return plot->graphCount() > 0 && plot->graph(0)->dataCount() >= kSamplesShown; }, 20000))
        return false;

    // The folder is created first because save() does not create missing folders; grab() renders
    // the window's contents without its frame.
    QDir().mkpath(QFileInfo(screenshotPath).absolutePath());
    if (!window.grab().save(screenshotPath)) {
        std::fprintf(stderr, "klv-demo: cannot write %s\n", qPrintable(screenshotPath));
        return false;
    }
    return true;
}

// A run of the CHAR function into the simulated battery, ended by its own
// time limit; optionally a span chosen with Shift and a drag while it runs.
bool DemoSteps::chargeRun(QWidget *page, double amps, int seconds, bool shiftDragSpan)
{
    // These lookups are dereferenced without checks, so every named widget must exist on the page.
    // The settings are applied by the setting button before output starts.
    child<QComboBox>(page, "cbox_testFunc")->setCurrentIndex(2);
    child<QDoubleSpinBox>(page, "sbox_chargVol")->setValue(14.4);
    child<QDoubleSpinBox>(page, "sbox_chargCur")->setValue(amps);
    child<QSpinBox>(page, "sbox_chargStopTime")->setValue(seconds);
    child<QPushButton>(page, "btn_CHAR_setting")->click();
    QWidget *indicator = child<QWidget>(page, "widget_isOutput");
    auto *plot = child<QCustomPlot>(page, "widget_plot_Cur");
    child<QToolButton>(page, "tbtn_startOutput")->click();
    // The wait is for seconds × 6 points on the current plot: 48 for an 8 s run and 60 for a 10 s
    // one.
    if (!step("a charge run", [&] { return plot->graph(0)->dataCount() >= seconds * 6; }, 30000))
        return false;
    if (shiftDragSpan) {
        // Each event lands at the pixel for the given time on the x axis, halfway down the plot
        // area. Press and move hold the left button, release reports none, and all carry Shift, so
        // the drag runs from 1.5 to 4.5 s. sendEvent delivers each event before it returns.
        const auto send = [plot](QEvent::Type type, double time) {
            const QPoint at(int(plot->xAxis->coordToPixel(time)), plot->axisRect()->center().y());
            QMouseEvent event(type, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::ShiftModifier);
            QApplication::sendEvent(plot, &event);
        };
        send(QEvent::MouseButtonPress, 1.5);
        send(QEvent::MouseMove, 3);
        send(QEvent::MouseButtonRelease, 4.5);
    }
    // The run ends when the output indicator hides; a 10 s run gets 10000 + 10000 = 20000 ms.
    return step("the run's end", [&] { return !indicator->isVisible(); }, seconds * 1000 + 10000);
}

// The page with its run analysis window over it, then the compare window.
bool DemoSteps::pictures(QWidget *page, const QString &folder, const QString &suffix)
{
    auto *compare = page->findChild<CompareWindow *>(QStringLiteral("CompareWindow"));
    // The compare window is hidden while the whole primary screen is grabbed, and processEvents()
    // lets the hide take effect first. Cropping to frameGeometry() then keeps the window's frame
    // and the analysis window over it. Because && stops early, a failed first save writes no
    // compare picture.
    compare->hide();
    QApplication::processEvents();
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    compare->show();
    return screen.copy(window.frameGeometry()).save(folder + "/runanalysis" + suffix + ".png")
        && compare->grab().save(folder + "/compareruns" + suffix + ".png");
}

bool DemoSteps::analysis(const QString &folder)
{
    QWidget *page = openPage();
    QDir().mkpath(folder);
    // This stops the output that run() started, so the charge runs begin from idle.
    child<QToolButton>(page, "tbtn_stopOutput")->click();
    QWidget *indicator = child<QWidget>(page, "widget_isOutput");
    if (!step("the VI run's end", [&] { return !indicator->isVisible(); }, 5000))
        return false;
    // The second run is the one the window shows: opened while it runs.
    if (!chargeRun(page, 3, 8, false))
        return false;
    // The analysis window is opened between the two charge runs, so it is open while the second
    // run goes on.
    child<QToolButton>(page, "tbtn_runAnalysis")->click();
    if (!chargeRun(page, 5, 10, true))
        return false;
    // The translated report message, with its %1 filled by an empty string, leaves only the text
    // before the path; answerMessageBoxes() matches it with startsWith.
    expectedBox = QCoreApplication::translate("RunAnalysis", "运行报告已保存至%1").arg(QString());
    // The click is queued, so it runs once step()'s event loop is spinning, and the report and its
    // box happen while the step waits.
    QTimer::singleShot(0, [page] { child<QPushButton>(page, "btn_runReport")->click(); });
    if (!step("the run report", [&] { return expectedBox.isEmpty(); }, 10000))
        return false;

    child<QToolButton>(page, "tbtn_compareRuns")->click();
    auto *compare = page->findChild<CompareWindow *>(QStringLiteral("CompareWindow"));
    QStringList files;
    // The directory is relative to the working directory. QDir::Time lists the newest file first,
    // and prepend reverses that, so the list ends with the newest file; the last two are the two
    // charge runs, the older first.
    for (const QFileInfo &file : QDir("historyData").entryInfoList({"*.csv"}, QDir::Files, QDir::Time))
        files.prepend(file.absoluteFilePath());
    compare->addFiles(files.mid(files.size() - 2));   // the two charge runs: the newest files
    compare->move(0, 0);
    if (!step("the compare window", [&] { return compare->fileCount() == 2 && !compare->isLoading(); }, 10000))
        return false;
    // The other language's pictures; the language in use is the entry that
    // cannot be chosen, and it is chosen again at the end, as it was saved.
    const QList<QAction *> languages = child<QToolButton>(&window, "tbtn_Language")->menu()->actions();
    // When entry 1 is disabled, English is in use: own becomes "_en" and the other language's
    // pictures get no suffix. In Chinese it is the reverse.
    const bool english = !languages.at(1)->isEnabled();
    const QString own = english ? QStringLiteral("_en") : QString(), other = english ? QString() : QStringLiteral("_en");
    if (!pictures(page, folder, own))
        return false;
    // The other language is switched on for the second set of pictures, then the starting entry is
    // triggered again, even if the pictures failed.
    languages.at(english ? 0 : 1)->trigger();
    const bool ok = pictures(page, folder, other);
    languages.at(english ? 1 : 0)->trigger();
    return ok;
}
