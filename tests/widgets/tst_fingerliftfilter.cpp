/*
 * Checks that a tapped button does not stay hovered once the finger is lifted, while a real mouse
 * still hovers. Qt Test runs init before and cleanup after each test, so each one gets a fresh
 * window and a new FingerLiftFilter installed on the whole application.
 */
#include "support/paneltouches.h"
#include "widgets/fingerliftfilter.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The hover a lifted finger leaves behind, on a window of two buttons.
class tst_fingerliftfilter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void liftedFingerLeavesNoHover();
    void mouseStillHoversAfterATap();

private:
    std::unique_ptr<QWidget> m_window;
    QPushButton *m_first = nullptr;
    QPushButton *m_second = nullptr;
    std::unique_ptr<FingerLiftFilter> m_filter;
};

void tst_fingerliftfilter::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 200);
    m_first = new QPushButton(QStringLiteral("First"), m_window.get());
    m_first->setGeometry(10, 10, 120, 50);
    m_second = new QPushButton(QStringLiteral("Second"), m_window.get());
    m_second->setGeometry(10, 100, 120, 50);
    m_filter = std::make_unique<FingerLiftFilter>();
    qApp->installEventFilter(m_filter.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_fingerliftfilter::cleanup()
{
    // Destroying a QObject takes it off the application's event filters, so no removeEventFilter
    // call is needed.
    m_filter.reset();
    m_window.reset();
}

void tst_fingerliftfilter::liftedFingerLeavesNoHover()
{
    QSignalSpy clicks(m_first, &QPushButton::clicked);
    PanelTouches::fingerTap(m_first);
    // The tap must still count as a click; only the hover goes.
    QCOMPARE(clicks.count(), 1);
    QCoreApplication::processEvents();
    QVERIFY(!m_first->underMouse());
    QVERIFY(!m_window->underMouse());

    PanelTouches::fingerTap(m_second);
    QCoreApplication::processEvents();
    QVERIFY(!m_second->underMouse());
}

// A panel that has a mouse still shows where it points.
void tst_fingerliftfilter::mouseStillHoversAfterATap()
{
    PanelTouches::fingerTap(m_first);
    QCoreApplication::processEvents();
    QWindow *window = m_window->windowHandle();
    // (250, 180) lies outside both buttons, so the second move enters m_second from the bare
    // window.
    QTest::mouseMove(window, QPoint(250, 180));
    QTest::mouseMove(window, m_second->geometry().center());
    QVERIFY(m_second->underMouse());
}

QTEST_MAIN(tst_fingerliftfilter)
#include "tst_fingerliftfilter.moc"
