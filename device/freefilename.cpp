#include "freefilename.h"

#include <QFileInfo>

namespace freefilename {

QString withSuffix(const QString &path, int n)
{
    if (n == 0)
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)   // no extension, or a name that only starts with a dot
        dot = path.size();
    return path.left(dot) + QLatin1Char('_') + QString::number(n) + path.mid(dot);
}

bool openNewFile(QFile &file, const QString &path)
{
    for (int n = 0; n <= MaxSuffix; ++n) {
        const QString name = withSuffix(path, n);
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        // Only a taken name is worth another try; symlinks count as taken.
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink())
            break;
    }
    file.setFileName(path);
    return false;
}

QString writeNewFile(const QString &path, const std::function<bool(QFile &)> &write)
{
    QFile file;
    if (!openNewFile(file, path))
        return QString();
    if (write(file) && file.flush())
        return file.fileName();
    file.remove();
    return QString();
}

} // namespace freefilename
