#pragma once

// The steps of the demo, each waiting for what the operator would see
// before going on, with a plain message on stderr when something does not
// come.

#include <QString>
#include <QTimer>

#include <functional>

class MainWindow;
class QWidget;

class DemoSteps
{
public:
    explicit DemoSteps(MainWindow &window);
    bool run(int expectedCards, const QString &screenshotPath);
    // After run(): two charge runs, a span, a report and the compare window,
    // pictured in Chinese and English into folder (runanalysis*.png,
    // compareruns*.png).
    bool analysis(const QString &folder);

private:
    bool step(const char *what, const std::function<bool()> &done, int timeoutMs);
    bool cardsAreLive(int expectedCards) const;
    QWidget *openPage() const;
    void answerMessageBoxes();
    bool chargeRun(QWidget *page, double amps, int seconds, bool shiftDragSpan);
    bool pictures(QWidget *page, const QString &folder, const QString &suffix);

    MainWindow &window;
    QTimer boxWatch;       // a message box would stop the demo in its modal loop
    QString boxTexts;
    QString expectedBox;   // a box starting with this is the step's own, not a problem
};
