#include "widgets/passwordwidget.h"

#include "widgets/accesspasswordsetup.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/customdialog.h"
#include "widgets/customlayout.h"
#include "widgets/pageshade.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/themecolorsingleton.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

bool PasswordWidget::s_loggedIn = false;

PasswordWidget::PasswordWidget(QWidget *parent) : QWidget(parent)
{
    m_setup = new AccessPasswordSetup(this);
    m_setup->load();

    const int w = width();
    const int h = height();
    QFont font = this->font();
    font.setPixelSize(20);

    m_title = new QLabel(QStringLiteral("PASSWORD:"), this);
    m_title->resize(w, static_cast<int>(0.1 * h));
    m_title->setFont(font);
    // Its band is its own: the page beneath is not painted again for it.
    m_title->setAttribute(Qt::WA_OpaquePaintEvent);
    m_title->installEventFilter(this);
    // In the palette's colour, the brightest green by day: a night palette
    // keeps it as dim as the page.
    setTitleColour(ThemeColorSingleton::getInstance()->currentColor());
    connect(ThemeColorSingleton::getInstance(), &ThemeColorSingleton::colorChanged, this,
            &PasswordWidget::setTitleColour);
    m_title->move(0, 0);

    m_buffer = new QLineEdit(this);
    m_buffer->setEchoMode(QLineEdit::Password);
    m_buffer->resize(w / 4, h / 10);
    m_buffer->setStyleSheet(QStringLiteral("background-color: green;"));
    m_buffer->setFont(font);
    m_buffer->move(0, static_cast<int>(0.1 * h));
    m_buffer->setFocus();
    m_buffer->hide();

    m_keyboard = new QVirtualKeyboard(this);
    m_keyboard->setEchoMode(QLineEdit::Password);
    m_keyboard->move(0, h - m_keyboard->height() - m_title->height());
    m_keyboard->show();

    m_loginTimer = new QTimer(this);
    m_loginTimer->setObjectName(QStringLiteral("login_timer"));

    connect(m_keyboard, &QVirtualKeyboard::keyPressed, this, &PasswordWidget::slotKeyPressed);
    connect(m_loginTimer, &QTimer::timeout, this, &PasswordWidget::reset);
}

void PasswordWidget::setTitleColour(int palette)
{
    m_title->setStyleSheet(QStringLiteral("QLabel { color : ") + CustomColorDefinitions::getColorRgbString(palette)
                           + QStringLiteral("; }"));
    m_title->setAttribute(Qt::WA_OpaquePaintEvent);
}

bool PasswordWidget::isLoggedIn()
{
    return s_loggedIn;
}

void PasswordWidget::slotKeyPressed(KeyEventInfo event)
{
    switch (event.key) {
    case Qt::Key_Cancel:
        m_buffer->clear();
        m_keyboard->slotSetText(m_buffer->text());
        emit cancel();
        break;
    case Qt::Key_Backspace:
        if (!m_buffer->text().isEmpty())
            m_buffer->backspace();
        m_keyboard->slotSetText(m_keyboard->text());
        break;
    case Qt::Key_Enter:
        checkPassword();
        break;
    default: {
        QKeyEvent key(static_cast<QEvent::Type>(event.type), event.key, Qt::NoModifier, event.text, false, 1);
        QCoreApplication::sendEvent(m_buffer, &key);
        break;
    }
    }
}

void PasswordWidget::checkPassword()
{
    if (m_setup->matches(m_buffer->text())) {
        emit login();
        m_buffer->clear();
        s_loggedIn = true;
        m_loginTimer->start(m_loginPeriodMs);
        m_keyboard->slotSetText(QString());
        return;
    }
    // The next try starts empty: a typo left behind would spoil it unseen.
    m_buffer->clear();
    m_keyboard->slotSetText(QString());
    CustomDialog *dialog = customDialog();
    if (!dialog) {
        qWarning() << "PasswordWidget: no message box to show \"Wrong password!\"";
        return;
    }
    // The notice covers the keys: their quiet spell waits until it is gone,
    // or the panel would close under a finger on its way to the first key.
    m_keyboard->idleTimer()->stop();
    QPointer<CustomDialog> notice = dialog;
    dialog->ask(this, QStringLiteral("Wrong password!"), QStringLiteral("x"), 0, {}, [this, notice] {
        // Another box that takes the notice's place covers the keys just
        // the same: they wait until the last box has gone.
        if (notice && notice->isVisible()) {
            if (m_coveringBox != notice) {
                m_coveringBox = notice;
                notice->installEventFilter(this);
            }
            return;
        }
        keysUncovered();
    });
    QWidget *mainWindow = window();
    if (mainWindow && mainWindow->metaObject()->indexOfMethod("raiseBrightnessWidget()") >= 0)
        QMetaObject::invokeMethod(mainWindow, "raiseBrightnessWidget");
}

void PasswordWidget::keysUncovered()
{
    // A bounce or second tap of the box's button is the panel close guard's,
    // as over any page: judged by the touch panel's times, it types nothing.
    if (m_keyboard->isVisible())
        m_keyboard->idleTimer()->start();
}

bool PasswordWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The title reads on black, whatever the page shows.
    if (watched == m_title && event->type() == QEvent::Paint) {
        QPainter painter(m_title);
        painter.fillRect(static_cast<QPaintEvent *>(event)->rect(), Qt::black);
    }
    if (event->type() == QEvent::Hide && watched == m_coveringBox) {
        watched->removeEventFilter(this);
        m_coveringBox.clear();
        keysUncovered();
    }
    return QWidget::eventFilter(watched, event);
}

void PasswordWidget::setCustomDialog(CustomDialog *dialog)
{
    m_dialog = dialog;
}

CustomDialog *PasswordWidget::customDialog() const
{
    if (m_dialog)
        return m_dialog;
    return window() ? window()->findChild<CustomDialog *>() : nullptr;
}

void PasswordWidget::reset()
{
    s_loggedIn = false;
    m_loginTimer->stop();
    emit logout();
}

void PasswordWidget::hideEvent(QHideEvent *event)
{
    m_buffer->clear();
    m_keyboard->slotSetText(m_buffer->text());
    QWidget::hideEvent(event);
}

// Around the title and the keys the page stays in sight, shaded, as under
// the value keyboard.
void PasswordWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), pageShade());
}

void PasswordWidget::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    const int h = height();
    QFont font = m_buffer->font();
    font.setPixelSize(qMax(1, static_cast<int>(CustomLayout::minScale() * 20)));
    m_buffer->resize(w / 4, h / 10);
    m_buffer->setFont(font);
    m_buffer->move(0, static_cast<int>(0.1 * h));
    m_title->resize(w, static_cast<int>(0.1 * h));
    m_title->setFont(font);
    m_title->move(0, static_cast<int>(0.2 * h));
    m_keyboard->setFixedSize(w, 3 * h / 5);
    m_keyboard->move(0, static_cast<int>(0.3 * h));
    QWidget::resizeEvent(event);
}
