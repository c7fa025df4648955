#pragma once

// Marks the test-function fields whose shown value is not the supply's: a
// value typed but not yet sent with "设置". A marked field gets a light orange
// background and a tooltip naming the supply's value; the mark goes when the
// value is written or read back, or typed back to what the supply has.

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QWidget;

class SetpointMarks : public QObject
{
    Q_OBJECT
public:
    // caption: the field's label, whose text names it in questions.
    void track(QDoubleSpinBox *field, QLabel *caption);
    void track(QSpinBox *field, QLabel *caption);
    void track(QComboBox *field, QLabel *caption);

    // The fields now show what the supply has (read from or written to it).
    void confirm(const QList<QWidget *> &fields);
    // The supply's value is not known (a garbled read): no mark for it.
    void forget(QWidget *field);

    bool isMarked(QWidget *field) const;
    // Of these fields, the marked ones' names ("电压"), in the given order.
    QStringList markedNames(const QList<QWidget *> &fields) const;
    // Tooltips in the language now installed.
    void retranslate();

private:
    struct Field {
        QLabel *caption = nullptr;
        QVariant supplyValue;   // invalid while unknown
        bool marked = false;
    };
    void add(QWidget *field, QLabel *caption);
    void refresh(QWidget *field);
    QVariant shownValue(QWidget *field) const;
    QString valueText(QWidget *field, const QVariant &value) const;

    QHash<QWidget *, Field> fields;
};
