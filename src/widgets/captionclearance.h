#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;
class QWidget;

// The setup pages lay each setting's button on the right part of its row
// caption. A caption that runs as far as the button ("Echogram Colour",
// "Hours Since Transceiver Reboot") would be written under it: the caption's
// text is kept left of the button instead, wrapped onto further lines where
// it needs them, and kept so when the screen scaling moves or resizes either.
class CaptionClearance : public QObject
{
    Q_OBJECT

public:
    // Every caption below root that has a button laid on its right part.
    static CaptionClearance *keep(QWidget *root);

    int rowCount() const { return m_rows.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CaptionClearance(QObject *parent);

    struct Row
    {
        QPointer<QLabel> caption;
        QPointer<QPushButton> button;
    };

    static void clear(const Row &row);

    QList<Row> m_rows;
};
