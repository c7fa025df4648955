/*
 * Tracks spin boxes and combo boxes against the value last known to be in the supply, keyed by
 * widget in a hash. Each change of a field's shown value, and each confirm() or forget(), calls
 * refresh(). refresh() compares the shown value with the stored supply value and sets or removes
 * the mark's style sheet and tooltip. track() must come first, because confirm() and forget() skip
 * widgets that are not in the hash.
 */
#include "setpointmarks.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// Light orange: seen at a glance, unlike the red of an alarm. A frame drawn
// by a style sheet would take the spin boxes' arrows with it.
const char markStyle[] = "background-color: #ffd8a8;";

// A caption as a name: "电    压：" is 电压, "Stop voltage:" is Stop voltage.
QString fieldName(const QString &caption)
{
    // Example: "电    压：" simplifies to "电 压：", the full-width colon is chopped to leave "电 压", and
    // the blank between two characters at or above U+2E80 is removed, giving "电压".
    QString name = caption.simplified();
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':')))
        name.chop(1);
    // Walks backwards so that a removal does not shift the positions still to be checked.
    for (int i = name.size() - 2; i > 0; --i) {   // blanks that space out Chinese characters
        if (name.at(i) == QLatin1Char(' ') && name.at(i - 1).unicode() >= 0x2E80 && name.at(i + 1).unicode() >= 0x2E80)
            name.remove(i, 1);
    }
    return name.trimmed();
}

} // namespace

void SetpointMarks::track(QDoubleSpinBox *field, QLabel *caption)
{
    add(field, caption);
    connect(field, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, field] { refresh(field); });
}

void SetpointMarks::track(QSpinBox *field, QLabel *caption)
{
    add(field, caption);
    connect(field, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, field] { refresh(field); });
}

void SetpointMarks::track(QComboBox *field, QLabel *caption)
{
    add(field, caption);
    connect(field, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, field] { refresh(field); });
}

void SetpointMarks::add(QWidget *field, QLabel *caption)
{
    // A new field has no supply value, so it stays unmarked until it is confirmed. Tracking the
    // same widget again replaces its entry.
    fields.insert(field, Field{caption, QVariant(), false});
}

void SetpointMarks::confirm(const QList<QWidget *> &confirmed)
{
    for (QWidget *field : confirmed) {
        if (!fields.contains(field))
            continue;
        // The shown value becomes the supply's, so refresh() removes any mark.
        fields[field].supplyValue = shownValue(field);
        refresh(field);
    }
}

void SetpointMarks::forget(QWidget *field)
{
    if (!fields.contains(field))
        return;
    fields[field].supplyValue = QVariant();
    refresh(field);
}

bool SetpointMarks::isMarked(QWidget *field) const
{
    // An untracked widget yields a default Field, so it reads as unmarked.
    return fields.value(field).marked;
}

QStringList SetpointMarks::markedNames(const QList<QWidget *> &among) const
{
    QStringList names;
    for (QWidget *field : among) {
        if (!isMarked(field))
            continue;
        names << fieldName(fields.value(field).caption->text());
    }
    return names;
}

void SetpointMarks::retranslate()
{
    // Only marked fields carry a tooltip that needs the new language.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it->marked)
            refresh(it.key());
}

void SetpointMarks::refresh(QWidget *field)
{
    Field &f = fields[field];
    // An unknown supply value never marks. Values compare as the type shownValue gives: a double,
    // an int or a combo index.
    const bool marked = f.supplyValue.isValid() && shownValue(field) != f.supplyValue;
    if (marked) {
        field->setStyleSheet(QLatin1String(markStyle));
        field->setToolTip(tr("已修改，尚未设置到设备（设备当前值：%1）").arg(valueText(field, f.supplyValue)));
    } else if (f.marked) {
        field->setStyleSheet(QString());
        field->setToolTip(QString());
    }
    f.marked = marked;
}

QVariant SetpointMarks::shownValue(QWidget *field) const
{
    if (auto *box = qobject_cast<QDoubleSpinBox *>(field))
        return box->value();
    if (auto *box = qobject_cast<QSpinBox *>(field))
        return box->value();
    if (auto *box = qobject_cast<QComboBox *>(field))
        return box->currentIndex();
    return QVariant();
}

QString SetpointMarks::valueText(QWidget *field, const QVariant &value) const
{
    if (auto *box = qobject_cast<QDoubleSpinBox *>(field))
        return box->locale().toString(value.toDouble(), 'f', box->decimals());
    if (auto *box = qobject_cast<QComboBox *>(field))
        return value.toInt() >= 0 ? box->itemText(value.toInt()) : tr("无");
    return field->locale().toString(value.toInt());
}
