#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class SetupPropertyInfo;

// Builds the right title from the position and frequency of the transducer
// shown, and lets the main window's transducer button act as that channel's
// frequency setup button.
class TransducerFrequencySelector : public QObject
{
    Q_OBJECT

public:
    explicit TransducerFrequencySelector(QObject *parent = nullptr);

    void setButton(QAbstractButton *button);
    QAbstractButton *button() const { return m_button; }
    // "1" or "2": the transducer setup to follow.
    void setChannel(QString channel);
    QString getChannel() const { return m_channel; }

public slots:
    void changeLabelText();

signals:
    void signalRightTitleLableText(QString text);

private:
    static SetupPropertyInfo *transducerInfo(const QString &property, const QString &channel);
    void bind(bool connectIt);

    QPointer<QAbstractButton> m_button;
    QString m_channel;
};
