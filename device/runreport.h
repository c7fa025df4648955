#pragma once

// The run report: one PDF with the supply, the run's times, the test
// function and its settings at the start, the statistics of the whole run
// and of the chosen span, and both plots drawn as on screen (through the
// same per-pixel reduction, so a million points cost what a thousand do).
// Its texts follow the interface's language.

#include "runstatistics.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPair>
#include <QStringList>

class QCustomPlot;

struct RunReportContent {
    QString ip;          // the supply's address
    QString model;       // from its discovery reply; empty when not known
    QString rating;
    QString ranges;      // the limits it reported at connect
    QDateTime start;     // null when not known
    QDateTime end;       // null while the run goes on, or when not known
    QString testFunction;                       // empty when not known
    QList<QPair<QString, QString>> settings;    // caption, value
    QString historyFile;                        // name, empty when none
    bool imported = false;                      // the figures are of an imported file
    bool running = false;                       // the run goes on
    runstats::Figures whole;
    bool hasSpan = false;
    double spanFrom = 0, spanTo = 0;
    runstats::Figures span;
};

class RunReport
{
    Q_DECLARE_TR_FUNCTIONS(RunReport)
public:
    // The PDF's bytes; empty when it could not be drawn.
    static QByteArray pdf(const RunReportContent &content, QCustomPlot *voltage, QCustomPlot *current);
};
