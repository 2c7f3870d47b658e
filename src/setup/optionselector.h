#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// Offers a list of names in the main window's list chooser and reports the
// name picked. The chooser is shared: the selector listens to it only from
// its own opening until the chooser closes.
class OptionSelector : public QObject
{
    Q_OBJECT

public:
    explicit OptionSelector(QObject *parent = nullptr);

    void setDialog(QWidget *dialog);
    void setDialog(QWidget *dialog, const QString &title);
    void setTitle(const QString &title) { m_title = title; }
    QWidget *dialog() const { return m_dialog; }
    QString title() const { return m_title; }

signals:
    void optionSelectedSig(QString option);

public slots:
    void openDialog(QStringList options);
    void createConnectionsToDialog();
    void destroyConnectionsToDialog();
    virtual void optionSelected(QString option);

private:
    QPointer<QWidget> m_dialog;
    QString m_title;
};
