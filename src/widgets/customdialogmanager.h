/*
 * Keeps the two actions of a question from the moment the box shows it until an answer comes. The
 * stored state is cleared before the chosen action runs, so that action may itself put up the next
 * question.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CustomDialog;

struct CustomDialogRequest
{
    std::function<void()> okAction;
    std::function<void()> cancelAction;
    QString text;
    QString iconId;
    int lockMs = 0;
};

// Binds callables to the two answers of one question in the shared message box.
class CustomDialogManager : public QObject
{
    Q_OBJECT

public:
    explicit CustomDialogManager(QObject *parent = nullptr);

    // A null dialog, or one that does not show the question, takes over none of the request.
    void showRequest(CustomDialog *dialog, const CustomDialogRequest &request);

private slots:
    void okClicked();
    void cancelClicked();

private:
    void reset();

    QPointer<CustomDialog> m_dialog;
    std::function<void()> m_okAction;
    std::function<void()> m_cancelAction;
    QString m_text;
    QString m_iconId;
    int m_lockMs = 0;
};
