#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class CustomDialog;
class ESSetup;

// Asks, in the shared message box, to set both transducers' TVG to the value
// recommended for the automatic functions. The question's open state is the
// setting AutoTvgDialog, followed whoever changes it. Asked by itself (a new
// connection, the junction box), it waits while the operator types, chooses
// or answers another question.
class AutoTvgDialogHandler : public QObject
{
    Q_OBJECT

public:
    explicit AutoTvgDialogHandler(QObject *parent = nullptr);

    void setCustomDialog(CustomDialog *dialog) { m_customDialog = dialog; }
    void setEsSetup(ESSetup *root);
    void setRecommendedTvg(int percent) { m_recommendedTvg = percent; }
    int recommendedTvg() const { return m_recommendedTvg; }
    // Looks again whether the box is free for the question that waits.
    QTimer *retryTimer() { return &m_retry; }

public slots:
    void showAutoTvgDialog();

private slots:
    void openDialog();
    void changeTvgToAutoValue();
    void destroyConnectionsToAutoFunctionsDialog();
    void setDialogClosed();

private:
    QPointer<CustomDialog> m_customDialog;
    QPointer<ESSetup> m_root;
    int m_recommendedTvg = 65;
    // Our question is on show in the shared box.
    bool m_questionOpen = false;
    QTimer m_retry;
};
