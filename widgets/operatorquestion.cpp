/*
 * Builds one modal information box and relabels whichever of its standard buttons are shown with
 * this class's translated words, not the style's defaults.
 */
#include "operatorquestion.h"

#include <QAbstractButton>

QMessageBox::StandardButton OperatorQuestion::ask(QWidget *parent, const QString &text,
                                                  QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Information, tr("提示"), text, buttons, parent);
    const bool threeButtons = buttons.testFlag(QMessageBox::No);
    const struct {
        QMessageBox::StandardButton button;
        QString label;
    } labels[] = {{QMessageBox::Yes, tr("是")},
                  {QMessageBox::Ok, tr("是")},
                  {QMessageBox::No, tr("否")},
                  {QMessageBox::Cancel, threeButtons ? tr("取消") : tr("否")}};
    for (const auto &entry : labels) {
        // button() gives null for a standard button not in buttons, so entries for absent buttons
        // are skipped.
        if (QAbstractButton *shown = box.button(entry.button))
            shown->setText(entry.label);
    }
    // exec() returns the pressed standard button's value.
    return QMessageBox::StandardButton(box.exec());
}
