#pragma once

#include <QCoreApplication>
#include <QMessageBox>

// Every question the program asks the operator: an information box titled
// "提示" whose standard buttons read 是, 否 and 取消 in the operator's
// language. Yes and Ok read 是, No reads 否; Cancel reads 取消 beside a No
// button and 否 when it is the only other answer.
class OperatorQuestion
{
    Q_DECLARE_TR_FUNCTIONS(OperatorQuestion)
public:
    // Runs the box modally and returns the button pressed.
    static QMessageBox::StandardButton ask(QWidget *parent, const QString &text,
                                           QMessageBox::StandardButtons buttons);
};
