#pragma once

// A full disk at a folder: a tmpfs of 8 KiB mounted there and filled, in a
// mount namespace of the calling thread alone (the tests' network namespace
// makes them root in their own user namespace, which may mount tmpfs).
// Nothing outside this thread sees it; it is gone with the object.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#endif

class FullDisk
{
public:
    explicit FullDisk(const QString &folder) : path(QDir(folder).absolutePath())
    {
#ifdef Q_OS_LINUX
        QDir().mkpath(path);
        mounted = unshare(CLONE_NEWNS) == 0
                  && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0   // nothing propagates out
                  && mount("klvfull", QFile::encodeName(path).constData(), "tmpfs", 0, "size=8k") == 0;
        QFile filler(path + "/filler");
        if (mounted && filler.open(QIODevice::WriteOnly))
            while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) {
            }
#endif
    }
    ~FullDisk()
    {
#ifdef Q_OS_LINUX
        if (mounted)
            umount2(QFile::encodeName(path).constData(), MNT_DETACH);
#endif
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool ok() const { return mounted; }

private:
    QString path;
    bool mounted = false;
};
