#pragma once

#include <QFont>
#include <QMetaObject>
#include <QObject>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class FigureClearance;
class QTimer;

namespace Ui {
class CustomDialog;
}

// The one message box of the user interface, laid over the whole window.
// Questions go through ask(): the box keeps the one open request and runs only
// the action of the answer given; a question that is displaced or hidden
// otherwise gets its Cancel action. Notices may still listen to the signals.
class CustomDialog : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit CustomDialog(QWidget *parent = nullptr);
    ~CustomDialog() override;

    void showDialog(const QString &text, const QString &icon, const QString &okText, const QString &cancelText,
                    int lockMs);
    // Button texts from the icon id: "q" Yes/No, "e", "i", "x" only "Ok".
    void showDialog(const QString &text, const QString &icon, int lockMs);

    // Returns whether the box is shown with the question; a wrong icon id shows nothing.
    bool ask(QObject *asker, const QString &text, const QString &icon, int lockMs, Action onOk,
             Action onCancel = Action());
    // A button given an empty text is hidden.
    bool ask(QObject *asker, const QString &text, const QString &icon, const QString &okText,
             const QString &cancelText, int lockMs, Action onOk, Action onCancel = Action());
    // Hides the box, running nothing, only while it shows this asker's request.
    void withdraw(QObject *asker);
    bool hasOpenRequest() const { return m_requestOpen; }
    // Who asked the open request; null when none is open.
    QObject *openRequestAsker() const { return m_requestOpen ? m_request.asker.data() : nullptr; }
    // Whether an entry of the operator's is open elsewhere: a keyboard or a
    // chooser, which a notice that comes by itself must not cover.
    void setEntryOpenCheck(std::function<bool()> check) { m_entryOpen = std::move(check); }
    // Whether a notice or question that comes by itself may be shown now for
    // this asker: the box shows nothing of anyone else's and no entry is
    // open. Over a wait, one may take the place of a wait that has no button.
    bool isFreeFor(const QObject *asker, bool overWait = false) const;

    void setText(const QString &text);

    // The box keeps clear of the read-outs a crew reads at a glance, within
    // the room given; where it finds no room it stands narrower, its text
    // on more lines, and where none at any width, its text smaller.
    FigureClearance *panelClearance() const { return m_clearance; }
    // The smallest the text is set where the box finds no room at any width.
    static constexpr int MinimumTextPointSize = 11;
    // What of the box is seen over the page: the panel and its icon.
    QList<QWidget *> panelParts() const;

    int flashStepMs() const { return m_flashStepMs; }
    void setFlashStepMs(int ms) { m_flashStepMs = ms; }

signals:
    void okButtonClicked();
    void cancelButtonClicked();

private slots:
    void on_ok_btn_clicked();
    void on_cancel_btn_clicked();
    bool eventFilter(QObject *obj, QEvent *event) override;
    void hideEvent(QHideEvent *e) override;
    void flashFrame();
    void enableButtons();
    void disableButtons();

private:
    struct Request
    {
        QPointer<QObject> asker;
        Action onOk;
        Action onCancel;
    };

    void setIcon(const QString &icon);
    // The panel grows downwards, then upwards, as far as the window lets it,
    // where its text needs more lines than the form gives; it shrinks back
    // for a shorter text. Narrower, from its right, where no place clear of
    // the figures takes it at its width.
    void fitText();
    // Panel, label and buttons laid out that much narrower than the form,
    // grown for the text.
    void layOutNarrower(const QList<QRect> &normal, int narrowing);
    bool shortFormTexts(const QString &icon, QString *okText, QString *cancelText) const;
    void showPanel(const QString &text, const QString &icon, const QString &okText, const QString &cancelText,
                   int lockMs);
    // Takes the open request out of the box, so that its actions run at most once.
    Request takeRequest();
    void cancelOpenRequest();
    void askerDestroyed(QObject *asker);

    Ui::CustomDialog *ui;
    // Where the panel, its label, buttons and icon stood before it grew for
    // the text shown, and where the panel stands since: laid out anew by the
    // screen scaling meanwhile, it has nothing to shrink back.
    QList<QRect> m_normal;
    QRect m_grownPanel;
    // The text's font as given, and as set smaller where no room was left.
    QFont m_givenFont;
    QFont m_smallerFont;
    bool m_textSmaller = false;
    int m_flashCounter = 0;
    int m_flashStepMs = 100;
    QTimer *m_lockTimer;
    bool m_requestOpen = false;
    Request m_request;
    QMetaObject::Connection m_askerWatch;
    std::function<bool()> m_entryOpen;
    FigureClearance *m_clearance = nullptr;
    // Messages shown so far.
    quint64 m_shown = 0;
};
