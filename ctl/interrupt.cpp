/*
 * Turns SIGINT and SIGTERM, or a Windows console control event, into one interrupted signal
 * delivered by the event loop. wait lets commands sleep until a time has passed or that signal
 * arrives. On Unix, the handler writes a byte to a non-blocking pipe whose read end a
 * QSocketNotifier watches. On Windows, the handler queues a call to onSignal on the Interrupt
 * object. On both, onSignal sets caught once and ignores every later signal.
 */
#include "interrupt.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

void Interrupt::wait(int ms) const
{
    // Returns at once after an interrupt, so loops built on wait end promptly.
    if (caught)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    connect(this, &Interrupt::interrupted, &loop, &QEventLoop::quit);
    loop.exec();
}

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The pipe the handler writes to: the one thing a signal handler may touch.
int signalPipe[2] = {-1, -1};

void onPosixSignal(int)
{
    const char byte = 1;
    // write is async-signal-safe. Its result is ignored: a full pipe already holds a pending byte.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}
} // namespace

Interrupt::Interrupt(QObject *parent)
    : QObject(parent)
{
    if (::pipe(signalPipe) != 0)
        return;
    for (int fd : signalPipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &Interrupt::onSignal);
    struct sigaction action = {};
    action.sa_handler = onPosixSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

Interrupt::~Interrupt()
{
    // Default handling is restored before the pipe is closed, so a later signal ends the process
    // instead of writing to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    delete notifier;
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void Interrupt::onSignal()
{
    char bytes[16];
    // Drains every pending byte, so a burst of signals produces one pass through here.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (caught)
        return;
    caught = true;
    emit interrupted();
}
#else
#include <QMetaObject>
#include <windows.h>

namespace {
Interrupt *listener = nullptr;

BOOL WINAPI onConsoleEvent(DWORD)
{
    if (listener)
        QMetaObject::invokeMethod(listener, "onSignal", Qt::QueuedConnection);
    // TRUE marks the event as handled, so the default handler does not end the process.
    return TRUE;
}
} // namespace

Interrupt::Interrupt(QObject *parent)
    : QObject(parent)
{
    listener = this;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

Interrupt::~Interrupt()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    listener = nullptr;
}

void Interrupt::onSignal()
{
    if (caught)
        return;
    caught = true;
    emit interrupted();
}
#endif
