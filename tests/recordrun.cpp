// The program recording a run, to be killed by a test: opens a device page
// on the supply given as the argument, switches its output on and prints a
// line "<count> <ms since start> <voltage>,<current>" for every sample, once
// the page has written its row. Ends on its own after a minute at the most.
#include "devwidget_klv2400.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: recordrun <supply IP>\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    DevWidget_KLV2400 page;   // its own row is written first: it connected first
    int count = 0;
    QObject::connect(&page.deviceDriver(), &DevDriver_KLV2400::sigPassSamplingValue, [&](ST_SamplingValue v) {
        std::printf("%d %lld %s,%s\n", ++count, clock.elapsed(), QByteArray::number(double(v.voltage), 'g', 6).constData(),
                    QByteArray::number(double(v.current), 'g', 6).constData());
        std::fflush(stdout);
    });
    if (!page.openDevice(QString::fromLocal8Bit(argv[1])))
        return 1;
    page.findChild<QToolButton *>(QStringLiteral("tbtn_startOutput"))->click();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
