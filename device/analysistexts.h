#pragma once

// How the run analysis writes its figures, the same on the statistics
// panel, in the run-end log line, in the report and in the compare window.

#include "runstatistics.h"

#include <QCoreApplication>
#include <QString>

class AnalysisTexts
{
    Q_DECLARE_TR_FUNCTIONS(AnalysisTexts)
public:
    enum Field {
        Duration, Samples, VoltageMin, VoltageMean, VoltageMax, CurrentMin, CurrentMean, CurrentMax,
        PowerMin, PowerMean, PowerMax, Charge, Energy, LeftOut, TimeBreaks, FieldCount
    };

    static QString label(Field field);
    static QString text(const runstats::Figures &figures, Field field);

    // Four decimals as the readout shows them; noValue() for none, and the
    // 6-digit general form beyond a billion, which no fixed column holds.
    static QString number(double value);
    // An em dash: no value, in every language.
    static QString noValue() { return QString(QChar(0x2014)); }
    // Hours, minutes and seconds to a tenth: "27:46:40.0".
    static QString duration(double seconds);
    // "12.5 s" for the ends of a span.
    static QString seconds(double value);

    // The log line written when a run ends.
    static QString runEnd(const QString &ip, const runstats::Figures &figures);
};
