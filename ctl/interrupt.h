#pragma once

// Ctrl-C (and a termination request) as an event in the event loop, so a
// command can end its run whole: stop sampling, switch the output off,
// close its files. The signal handler only writes one byte to a pipe.

#include <QObject>

class QSocketNotifier;

class Interrupt : public QObject
{
    Q_OBJECT
public:
    // Catches SIGINT and SIGTERM from now on, for the life of this object.
    explicit Interrupt(QObject *parent = nullptr);
    ~Interrupt() override;

    bool requested() const { return caught; }
    // Runs the event loop for ms milliseconds, or until Ctrl-C.
    void wait(int ms) const;

signals:
    // Once, at the first signal; later ones are ignored while the command
    // finishes (a second Ctrl-C must not leave a supply's output on).
    void interrupted();

private slots:
    void onSignal();

private:
    QSocketNotifier *notifier = nullptr;
    bool caught = false;
};
