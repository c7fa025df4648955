/*
 * Gives each analysis Field a translated heading (label) and its formatted value from
 * runstats::Figures (text). number, duration and seconds are the shared formats, and runEnd joins
 * duration, charge and energy into one sentence for a supply's finished run.
 */
#include "analysistexts.h"

#include <cmath>

QString AnalysisTexts::label(Field field)
{
    switch (field) {
    case Duration: return tr("时长");
    case Samples: return tr("样本数");
    case VoltageMin: return tr("最小电压(V)");
    case VoltageMean: return tr("平均电压(V)");
    case VoltageMax: return tr("最大电压(V)");
    case CurrentMin: return tr("最小电流(A)");
    case CurrentMean: return tr("平均电流(A)");
    case CurrentMax: return tr("最大电流(A)");
    case PowerMin: return tr("最小功率(W)");
    case PowerMean: return tr("平均功率(W)");
    case PowerMax: return tr("最大功率(W)");
    case Charge: return tr("电量(Ah)");
    case Energy: return tr("能量(Wh)");
    case LeftOut: return tr("剔除样本");
    case TimeBreaks: return tr("时间倒退");
    case FieldCount: break;
    }
    return QString();
}

QString AnalysisTexts::text(const runstats::Figures &f, Field field)
{
    switch (field) {
    case Duration: return duration(f.duration);
    case Samples: return QString::number(f.samples);
    case VoltageMin: return number(f.voltage.min);
    case VoltageMean: return number(f.voltage.mean);
    case VoltageMax: return number(f.voltage.max);
    case CurrentMin: return number(f.current.min);
    case CurrentMean: return number(f.current.mean);
    case CurrentMax: return number(f.current.max);
    case PowerMin: return number(f.power.min);
    case PowerMean: return number(f.power.mean);
    case PowerMax: return number(f.power.max);
    case Charge: return number(f.chargeAh);
    case Energy: return number(f.energyWh);
    case LeftOut: return QString::number(f.leftOut);
    case TimeBreaks: return QString::number(f.timeBreaks);
    case FieldCount: break;
    }
    return QString();
}

QString AnalysisTexts::number(double value)
{
    // NaN shows as noValue(); infinity passes the next test and prints through the 'g' format.
    if (std::isnan(value))
        return noValue();
    // Very large values use six significant digits, e.g. 1234567890 gives "1.23457e+09".
    if (std::abs(value) >= 1e9)
        return QString::number(value, 'g', 6);
    const QString text = QString::number(value, 'f', 4);
    // A tiny negative value such as -0.00001 rounds to "-0.0000"; the sign is dropped.
    return text == QLatin1String("-0.0000") ? text.mid(1) : text;
}

QString AnalysisTexts::duration(double seconds)
{
    if (!std::isfinite(seconds) || seconds >= 1e9)
        return QString::number(seconds, 'g', 6) + QStringLiteral(" s");
    // Rounds to tenths first, so the carry is not lost: 3725.46 s gives 37255 tenths and 3725 s,
    // shown as "1:02:05.5".
    const qint64 tenths = qint64(std::llround(seconds * 10));
    const qint64 s = tenths / 10;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

// One decimal, e.g. 2.25 becomes "2.2 s" or "2.3 s" as the number format rounds it.
QString AnalysisTexts::seconds(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" s");
}

QString AnalysisTexts::runEnd(const QString &ip, const runstats::Figures &f)
{
    return tr("%1设备本次输出：时长%2，电量%3 Ah，能量%4 Wh")
        .arg(ip, duration(f.duration), number(f.chargeAh), number(f.energyWh));
}
