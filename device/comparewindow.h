#pragma once

// Recorded runs side by side: history files overlaid on a voltage and a
// current plot, each aligned at its own start and drawn in a colour of its
// own, with their statistics in a table beside. Files are added and removed
// one at a time; a batch loads one file per turn of the event loop, with
// progress and a cancel, so the window never waits longer than one file.

#include "runstatistics.h"

#include <QStringList>
#include <QWidget>

class QCustomPlot;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class WindowGraph;

class CompareWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CompareWindow(QWidget *parent = nullptr);
    ~CompareWindow() override;

    // Queues the files (those not already shown) and starts loading them.
    void addFiles(const QStringList &paths);
    bool isLoading() const { return loading; }
    int fileCount() const { return files.size(); }
    void removeFile(int row);
    // Saves both plots as a PNG under plotShot/; its path, or empty.
    QString saveSnapshot();
    void retranslate();

signals:
    void loadingFinished();

private:
    struct File {
        QString path;
        QColor colour;
        runstats::Figures figures;
        double firstKey, lastKey;   // the times' extent once aligned at the start
        WindowGraph *voltage;
        WindowGraph *current;
    };

    void onAddClicked();
    void onRemoveClicked();
    void onSnapshotClicked();
    void onCancelClicked();
    void loadNext();
    void finishLoading();
    void addRow(const File &file);
    // Fits the axes to every file from the extents kept per file, without
    // visiting ten million points again for each file added.
    void rescale();
    QColor nextColour() const;

    QWidget *plotArea;
    QCustomPlot *voltagePlot;
    QCustomPlot *currentPlot;
    QTableWidget *table;
    QPushButton *addButton;
    QPushButton *removeButton;
    QPushButton *snapshotButton;
    QPushButton *cancelButton;
    QProgressBar *progress;
    QLabel *status;

    QList<File> files;
    QStringList queue;
    QStringList failures;
    bool loading = false;
};
