/*
 * Serves simulated supplies from a thread of their own. run() creates every supply under a stack
 * QObject living on that thread and counts each supply's sampling reads in atomics that any thread
 * may load. It releases a semaphore once every supply has tried to start. startSupplies blocks on
 * that semaphore, so started and startError are read only after run has written them. call() hands
 * work to the thread through the owner object and blocks until it ends. loopbackSupplies builds
 * noise-free configurations at consecutive loopback hosts.
 */
#include "simthread.h"

#include "benchkit.h"

namespace bench {

SimThread::SimThread(const QList<klvsim::SupplyConfig> &configs)
    : configs(configs), samplingCounts(new std::atomic<qint64>[size_t(configs.size())])
{
    for (int i = 0; i < configs.size(); ++i)
        samplingCounts[size_t(i)] = 0;
}

SimThread::~SimThread()
{
    // Ends the event loop and joins the thread before the members that run() uses are destroyed.
    quit();
    wait();
}

bool SimThread::startSupplies(QString *error)
{
    start();
    // Waits for run() to release the semaphore, after it has set started and startError.
    ready.acquire();
    if (!started && error)
        *error = startError;
    return started;
}

bool SimThread::startSuppliesOrNote(const char *benchmark)
{
    QString error;
    if (startSupplies(&error))
        return true;
    note(QStringLiteral("%1: simulators did not start (%2); run it in a network namespace")
             .arg(QLatin1String(benchmark), error));
    return false;
}

void SimThread::call(const std::function<void()> &fn)
{
    // BlockingQueuedConnection runs fn in the owner's thread and waits for it. Calling this from
    // the simulator thread itself would deadlock.
    QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

void SimThread::run()
{
    // Each supply is parented to this stack object, so all of them are destroyed when run()
    // returns.
    QObject owner;
    context = &owner;
    started = true;
    for (int i = 0; i < configs.size(); ++i) {
        auto *sim = new klvsim::SimSupply(configs.at(i), &owner);
        supplies.append(sim);
        std::atomic<qint64> *counter = &samplingCounts[size_t(i)];
        QObject::connect(sim, &klvsim::SimSupply::modbusRequestReceived, &owner,
                         [counter](const QByteArray &frame) {
                             // MBAP header, then 0x03, start address 10, count 6
                             if (frame.size() == 12 && quint8(frame.at(7)) == 0x03 && frame.at(8) == 0
                                 && frame.at(9) == 10 && frame.at(11) == 6)
                                 ++*counter;
                         });
        QString why;
        // After the first failure, later supplies are still created but not started, and only the
        // first reason is kept.
        if (started && !sim->start(&why)) {
            started = false;
            startError = why;
        }
    }
    ready.release();
    // The event loop runs only when every supply started; otherwise the thread ends at once.
    if (started)
        exec();
    supplies.clear();
    context = nullptr;
}

QList<klvsim::SupplyConfig> loopbackSupplies(int count, quint16 modbusPort, quint16 udpPort, int firstHost)
{
    QList<klvsim::SupplyConfig> list;
    for (int i = 0; i < count; ++i) {
        klvsim::SupplyConfig c;
        c.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(firstHost + i));
        c.modbusPort = modbusPort;
        c.udpPort = udpPort;
        c.noise = 0;
        list.append(c);
    }
    return list;
}

} // namespace bench
