// klv2400ctl: drives and records KLV2400 supplies from scripts, without a
// window. See klv2400ctl --help.

#include "dispatcher.h"

#include <QCoreApplication>
#include <QLoggingCategory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("klv2400ctl"));
    // The driver's debug lines (write outcomes) are not for scripts reading
    // standard error; its failures reach the log.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    return dispatch(QCoreApplication::arguments());
}
