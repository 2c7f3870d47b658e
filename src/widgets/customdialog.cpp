#include "widgets/customdialog.h"

#include "ui_customdialog.h"

#include "widgets/figureclearance.h"
#include "widgets/frameflash.h"
#include "widgets/panelstyle.h"
#include "widgets/touchsubject.h"

#include <QDebug>
#include <QEvent>
#include <QFontInfo>
#include <QtMath>
#include <QHideEvent>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int flashCount = 3;

const char *wrongIconMessage = "CustomDialog::showDialog: Wrong icon identifier!";

} // namespace

CustomDialog::CustomDialog(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CustomDialog)
    , m_lockTimer(new QTimer(this))
{
    ui->setupUi(this);
    m_lockTimer->setObjectName(QStringLiteral("button_lock_timer"));
    m_lockTimer->setSingleShot(true);
    connect(m_lockTimer, &QTimer::timeout, this, &CustomDialog::enableButtons);
    installEventFilter(this);
    ui->dialog_widget->installEventFilter(this);
    PanelStyle::follow(this, [this](const QColor &colour) {
        ui->dialog_widget->setStyleSheet(PanelStyle::panelSheet(QStringLiteral("QWidget#dialog_widget"), colour));
    });
    // A notice comes by itself: downwards, clear of the depth.
    m_clearance = new FigureClearance(ui->dialog_widget, FigureClearance::Way::Down);
    m_clearance->setHome(ui->dialog_widget->pos());
    m_clearance->setCompanions({ui->icon_label});
    m_clearance->setActive(true);
    // A box left standing as the page turns, or as a figure grows, finds
    // its room again, narrower where it must.
    connect(m_clearance, &FigureClearance::figuresChanged, this, [this] {
        if (!isHidden())
            fitText();
    });
}

CustomDialog::~CustomDialog()
{
    // Destruction is no answer: nothing runs.
    takeRequest();
    delete ui;
}

void CustomDialog::setText(const QString &text)
{
    ui->label->setText(text);
}

void CustomDialog::showDialog(const QString &text, const QString &icon, const QString &okText,
                              const QString &cancelText, int lockMs)
{
    cancelOpenRequest();
    showPanel(text, icon, okText, cancelText, lockMs);
}

void CustomDialog::showDialog(const QString &text, const QString &icon, int lockMs)
{
    QString okText;
    QString cancelText;
    if (!shortFormTexts(icon, &okText, &cancelText)) {
        qDebug() << wrongIconMessage;
        return;
    }
    showDialog(text, icon, okText, cancelText, lockMs);
}

bool CustomDialog::ask(QObject *asker, const QString &text, const QString &icon, int lockMs, Action onOk,
                       Action onCancel)
{
    QString okText;
    QString cancelText;
    if (!shortFormTexts(icon, &okText, &cancelText)) {
        qDebug() << wrongIconMessage;
        return false;
    }
    return ask(asker, text, icon, okText, cancelText, lockMs, std::move(onOk), std::move(onCancel));
}

bool CustomDialog::ask(QObject *asker, const QString &text, const QString &icon, const QString &okText,
                       const QString &cancelText, int lockMs, Action onOk, Action onCancel)
{
    cancelOpenRequest();
    m_request = Request{asker, std::move(onOk), std::move(onCancel)};
    m_requestOpen = true;
    if (asker)
        m_askerWatch = connect(asker, &QObject::destroyed, this, &CustomDialog::askerDestroyed);
    showPanel(text, icon, okText, cancelText, lockMs);
    return true;
}

void CustomDialog::withdraw(QObject *asker)
{
    if (!asker || !m_requestOpen || m_request.asker != asker)
        return;
    takeRequest();
    hide();
}

bool CustomDialog::isFreeFor(const QObject *asker, bool overWait) const
{
    if (m_requestOpen && asker && m_request.asker == asker)
        return true;
    if (m_entryOpen && m_entryOpen())
        return false;
    // A wait takes no taps: nothing the operator answers is lost.
    return isHidden() || (overWait && ui->ok_btn->isHidden() && ui->cancel_btn->isHidden());
}

bool CustomDialog::shortFormTexts(const QString &icon, QString *okText, QString *cancelText) const
{
    if (icon == QLatin1String("q")) {
        *okText = QStringLiteral("Yes");
        *cancelText = QStringLiteral("No");
        return true;
    }
    if (icon == QLatin1String("e") || icon == QLatin1String("i") || icon == QLatin1String("x")) {
        okText->clear();
        *cancelText = QStringLiteral("Ok");
        return true;
    }
    return false;
}

void CustomDialog::showPanel(const QString &text, const QString &icon, const QString &okText,
                             const QString &cancelText, int lockMs)
{
    if (lockMs != 0) {
        m_lockTimer->start(lockMs);
        disableButtons();
    }
    ui->label->setText(text);
    setIcon(icon);
    ui->ok_btn->setText(okText);
    ui->ok_btn->setVisible(!okText.isEmpty());
    ui->cancel_btn->setText(cancelText);
    ui->cancel_btn->setVisible(!cancelText.isEmpty());
    // Each showing is a message of its own: a touch on the last one's
    // buttons answers nothing of this one.
    TouchSubject::set(ui->dialog_widget, ++m_shown);
    // With the buttons it shows: they set how narrow it may stand.
    fitText();
    show();
    raise();
    // Keeps a dimmed display dimmed above the box; only the main window has the overlay.
    QWidget *mainWindow = window();
    if (mainWindow && mainWindow != this
        && mainWindow->metaObject()->indexOfMethod("raiseBrightnessWidget()") >= 0)
        QMetaObject::invokeMethod(mainWindow, "raiseBrightnessWidget");
}

void CustomDialog::fitText()
{
    QWidget *panel = ui->dialog_widget;
    QWidget *const moved[] = {panel, ui->label, ui->ok_btn, ui->cancel_btn, ui->icon_label};
    // Laid out at its home, as the form has it; placed clear after.
    m_clearance->pause();
    // Set smaller for the last text: given back its size, unless the
    // screen's scaling has given it another since.
    if (m_textSmaller && ui->label->font() == m_smallerFont)
        ui->label->setFont(m_givenFont);
    m_textSmaller = false;
    if (!m_normal.isEmpty() && panel->geometry() == m_grownPanel) {
        for (int i = 0; i < m_normal.size(); ++i)
            moved[i]->setGeometry(m_normal.at(i));
    }
    m_normal.clear();
    QList<QRect> normal;
    for (QWidget *widget : moved)
        normal.append(widget->geometry());

    // Never so narrow that a button leaves its row or the text its panel.
    int most = normal.at(0).width() / 2;
    for (int i : {2, 3}) {
        if (!moved[i]->isHidden())
            most = qMin(most, normal.at(i).x() - normal.at(1).x());
    }
    most = qMax(0, most);
    const int step = qMax(1, normal.at(0).width() / 20);
    const auto fits = [&](bool overGivingWay) {
        for (int narrowing = 0;; narrowing = qMin(most, narrowing + step)) {
            layOutNarrower(normal, narrowing);
            if (m_clearance->hasRoomFor(panel->size(), overGivingWay))
                return true;
            if (narrowing >= most)
                return false;
        }
    };
    // Where no width finds room, the text is set smaller, whole, down to a
    // size still read at arm's length; where none finds room even so, the
    // text keeps the form's size and width.
    bool found = fits(false) || fits(true);
    const QFont given = ui->label->font();
    // Given in pixels by the screen's scaling, as often as in points.
    for (int size = qCeil(QFontInfo(given).pointSizeF()) - 1; !found && size >= MinimumTextPointSize; --size) {
        QFont smaller = given;
        smaller.setPointSize(size);
        ui->label->setFont(smaller);
        found = fits(false) || fits(true);
        if (found) {
            m_givenFont = given;
            m_smallerFont = smaller;
            m_textSmaller = true;
        }
    }
    if (!found) {
        ui->label->setFont(given);
        layOutNarrower(normal, 0);
    }
    if (panel->geometry() != normal.at(0)) {
        m_normal = normal;
        m_grownPanel = panel->geometry();
    }
    m_clearance->resume();
}

void CustomDialog::layOutNarrower(const QList<QRect> &normal, int narrowing)
{
    QWidget *panel = ui->dialog_widget;
    QWidget *const moved[] = {panel, ui->label, ui->ok_btn, ui->cancel_btn, ui->icon_label};
    for (int i = 0; i < normal.size(); ++i)
        moved[i]->setGeometry(normal.at(i));
    if (narrowing > 0) {
        panel->resize(panel->width() - narrowing, panel->height());
        ui->label->resize(ui->label->width() - narrowing, ui->label->height());
        for (QWidget *button : {static_cast<QWidget *>(ui->ok_btn), static_cast<QWidget *>(ui->cancel_btn)})
            button->move(button->x() - narrowing, button->y());
    }
    const int needed = ui->label->heightForWidth(ui->label->width()) - ui->label->height();
    const int by = std::min(needed, height() - panel->height());
    if (by <= 0)
        return;
    // Grown downwards, clear of the depth and the alert icons at the top of
    // the screen; upwards only by what the window's bottom cannot take.
    const int top = std::clamp(panel->y(), 0, height() - panel->height() - by);
    const int up = panel->y() - top;
    panel->setGeometry(panel->x(), top, panel->width(), panel->height() + by);
    ui->label->resize(ui->label->width(), ui->label->height() + by);
    for (QWidget *button : {static_cast<QWidget *>(ui->ok_btn), static_cast<QWidget *>(ui->cancel_btn)})
        button->move(button->x(), button->y() + by);
    ui->icon_label->move(ui->icon_label->x(), ui->icon_label->y() - up);
}

QList<QWidget *> CustomDialog::panelParts() const
{
    return {ui->dialog_widget, ui->icon_label};
}

void CustomDialog::setIcon(const QString &icon)
{
    QString path;
    if (icon == QLatin1String("q"))
        path = QStringLiteral(":/Resources/question");
    else if (icon == QLatin1String("x"))
        path = QStringLiteral(":/Resources/warning");
    else if (icon == QLatin1String("e"))
        path = QStringLiteral(":/Resources/exclamation");
    else if (icon == QLatin1String("i"))
        path = QStringLiteral(":/Resources/information");
    if (path.isEmpty()) {
        qDebug() << wrongIconMessage;
        return;
    }
    ui->icon_label->setPixmap(QPixmap(path));
}

CustomDialog::Request CustomDialog::takeRequest()
{
    Request request;
    if (!m_requestOpen)
        return request;
    request = std::move(m_request);
    m_request = Request();
    m_requestOpen = false;
    disconnect(m_askerWatch);
    return request;
}

void CustomDialog::cancelOpenRequest()
{
    const Request request = takeRequest();
    if (request.onCancel)
        request.onCancel();
}

void CustomDialog::askerDestroyed(QObject *asker)
{
    Q_UNUSED(asker)
    // A question whose asker is gone can no longer be acted on.
    takeRequest();
    hide();
}

void CustomDialog::on_ok_btn_clicked()
{
    const Request request = takeRequest();
    hide();
    emit okButtonClicked();
    if (request.onOk)
        request.onOk();
}

void CustomDialog::on_cancel_btn_clicked()
{
    const Request request = takeRequest();
    hide();
    emit cancelButtonClicked();
    if (request.onCancel)
        request.onCancel();
}

bool CustomDialog::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (obj == ui->dialog_widget)
            return true;
        if (obj == this)
            flashFrame();
    }
    return QWidget::eventFilter(obj, event);
}

void CustomDialog::hideEvent(QHideEvent *e)
{
    enableButtons();
    // A window minimised by the system is no answer.
    if (!e->spontaneous())
        cancelOpenRequest();
    QWidget::hideEvent(e);
}

void CustomDialog::flashFrame()
{
    FrameFlash::step(this, ui->dialog_widget, m_flashCounter, flashCount, m_flashStepMs);
}

void CustomDialog::enableButtons()
{
    m_lockTimer->stop();
    ui->ok_btn->setEnabled(true);
    ui->cancel_btn->setEnabled(true);
}

void CustomDialog::disableButtons()
{
    ui->ok_btn->setEnabled(false);
    ui->cancel_btn->setEnabled(false);
}
