#pragma once

#include <QLabel>

// A one-line label that must never widen its window, whatever its text: it
// asks for the room of its whole text but makes do with none, drawing as
// much as fits, shortened in the middle ("127.0.0.1_2025…093015.csv").
// text() stays the whole text.
class ElidingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
