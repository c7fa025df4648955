/*
 * Builds a long run's samples, writes them as a history file with the page's own row format, and
 * reads them back with a plain std::from_chars loop that the import figure measures against.
 * FilePicker stands in for the operator: a 5 ms timer finds the shown file dialog, fills in the
 * file, records the moment and accepts.
 */
#include "historyfiles.h"

#include "benchkit.h"
#include "historycsv.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bench {

std::vector<Sample> runSamples(int count)
{
    std::vector<Sample> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float v = float(12.0 + 0.25 * std::sin(i * 0.001));
        const float c = float(1.5 + 0.125 * std::cos(i * 0.0007));
        // Time in seconds from a millisecond count with a jitter of 0 to 2 ms; for example, i = 5
        // gives (500 + 2) / 1000 = 0.502 s.
        samples[size_t(i)] = {double(qint64(i) * 100 + i % 3) / 1000.0, double(v), double(c)};
    }
    return samples;
}

bool writeRunFile(const QString &path, const std::vector<Sample> &samples)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(historycsv::headerBytes());
    for (const Sample &s : samples)
        file.write(historycsv::formatRow(s.t, s.v, s.c));
    // Success is whether the buffered rows reach the file.
    return file.flush();
}

size_t plainImport(const QString &path, std::vector<double> &t, std::vector<double> &v, std::vector<double> &c)
{
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::vector<char> bytes(static_cast<size_t>(size));
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const char *p = bytes.data();
    const char *end = p + got;
    for (int header = 0; header < 2; ++header)
        p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))) + 1;
    t.clear();
    v.clear();
    c.clear();
    // Each vector reserves one slot per 16 bytes of file, a guess at the row length.
    t.reserve(got / 16);
    v.reserve(got / 16);
    c.reserve(got / 16);
    while (p < end) {
        double a = 0, b = 0, d = 0;
        // Each from_chars stops at the separator, and the + 1 steps over the comma or newline to
        // the next field.
        p = std::from_chars(p, end, a).ptr + 1;
        p = std::from_chars(p, end, b).ptr + 1;
        p = std::from_chars(p, end, d).ptr + 1;
        t.push_back(a);
        v.push_back(b);
        c.push_back(d);
    }
    return t.size();
}

FilePicker::FilePicker(const QString &file) : file(file)
{
    connect(&timer, &QTimer::timeout, this, &FilePicker::poll);
    timer.start(5);
}

void FilePicker::poll()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        // The check on pickedAt means only the first dialog found is picked.
        if (!dialog || !dialog->isVisible() || pickedAt != 0)
            continue;
        dialog->selectFile(file);
        // The name field keeps its text once focused; accept() reads it.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        // Taken before accept(), so the measured wait starts at the hand-over and includes the
        // whole import.
        pickedAt = monotonicNs();
        static_cast<QDialog *>(dialog)->accept();
    }
}

} // namespace bench
