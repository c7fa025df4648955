#pragma once

// History files for the benchmarks: a long run's samples, written as the
// page writes them, the plain std::from_chars reading the figures compare
// against, and an operator picking a file in the import dialog.

#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

namespace bench {

struct Sample {
    double t, v, c;
};

// What a long run at 100 ms records: times from the page's millisecond
// clock, voltage and current from 32-bit floats.
std::vector<Sample> runSamples(int count);
// Writes the header and one row per sample; false when it could not.
bool writeRunFile(const QString &path, const std::vector<Sample> &samples);

// The plain reader: the whole file, two header lines skipped, three numbers
// a line with std::from_chars. Returns the rows read.
size_t plainImport(const QString &path, std::vector<double> &t, std::vector<double> &v, std::vector<double> &c);

// Picks the file in the import's file dialog as soon as it shows and notes
// the moment.
class FilePicker : public QObject
{
public:
    explicit FilePicker(const QString &file);
    qint64 pickedAt = 0;

private:
    void poll();

    QString file;
    QTimer timer;
};

} // namespace bench
