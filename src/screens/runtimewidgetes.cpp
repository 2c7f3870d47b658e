/*
 * Fills a page's area with echogram widgets, ties them to that page's settings and arranges them
 * in a grid. createEchogramWidgets() has to run first, because it finds the settings and creates
 * the children and the grid that the other methods use. Later setting changes arrive as signals
 * and either rearrange the grid or pass on a font size. The event handlers keep the whole area at
 * its parent's size.
 */
#include "screens/runtimewidgetes.h"

#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntimescreensetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"

#include <QDebug>
#include <QGridLayout>
#include <QLayout>

RuntimeWidgetES::RuntimeWidgetES(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleDescription(QStringLiteral("ExcludeFromCL_G"));
}

void RuntimeWidgetES::createEchogramWidgets(const QString &page)
{
    const QString name = QStringLiteral("RuntimeScreenSetup") + page;
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    // A missing property or one holding another type ends up as null here. The early return then
    // leaves the echogram list empty and the grid null, which the later methods check for.
    screenSetup = qobject_cast<ESRuntimeScreenSetup *>(local->property(qPrintable(name)).value<QObject *>());
    if (!screenSetup) {
        qDebug() << "RuntimeWidgetES: no runtime page settings" << name;
        return;
    }

    const bool pageC = page == QLatin1String("C");
    echogramCount = pageC ? 2 : 1;
    layoutType = pageC ? QStringLiteral("Vertical") : QStringLiteral("None");
    // getSources() reads screenSetup, so the settings must be found before this loop. Passing this
    // as parent lets Qt delete the echograms with the area.
    for (int i = 0; i < echogramCount; ++i)
        echograms.append(new SingleES_TransducerRuntimeWidget(page, getSources(i), this));

    ESDataInfoClass *info = ESDataInfoClass::getInstance();
    if (SetupPropertyInfo *fontSize = info->getSetupPropertyInfo(QStringLiteral("ls"), QStringLiteral("DigitalFontSize"), name))
        connect(fontSize, &PropertyInfo::valueChanged, this, &RuntimeWidgetES::changeFontSize);

    if (!pageC) {
        echograms.first()->setChannelNumber(page == QLatin1String("A") ? 0 : 1);
        echograms.first()->setFrameShape(QFrame::NoFrame);
    } else {
        if (SetupPropertyInfo *split = info->getSetupPropertyInfo(QStringLiteral("ls"), QStringLiteral("EchogramSplit"), name))
            connect(split, &PropertyInfo::valueChanged, this, &RuntimeWidgetES::setLayout_type);
        echograms.at(0)->setChannelNumber(0);
        echograms.at(1)->setChannelNumber(1);
        for (SingleES_TransducerRuntimeWidget *echogram : qAsConst(echograms)) {
            echogram->setFrameWidthFactor(4);
            echogram->setFrameShape(QFrame::NoFrame);
        }
        const int selected = local->getOtherLocalSettings()->getSelectedConnectorOnRuntimeScreen();
        // A stored selection other than 1 falls back to the first echogram, so one of the two is
        // always framed at the start.
        echograms.value(selected == 1 ? 1 : 0)->setFrameShape(QFrame::Box);
        // The channel comes from the echogram, but the box position is fixed per connection,
        // because setEchogramSources() can give an echogram a different channel.
        connect(echograms.at(0), &SingleES_TransducerRuntimeWidget::echogramPressed, this,
                [this](int channel) { selectConnector(channel, 0); });
        connect(echograms.at(1), &SingleES_TransducerRuntimeWidget::echogramPressed, this,
                [this](int channel) { selectConnector(channel, 1); });
    }

    gridLayout = new QGridLayout;
    gridLayout->setSpacing(10);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Keeps the grid from forcing a minimum size on this widget, which would stop fillParent()
    // from shrinking it to a small parent.
    gridLayout->setSizeConstraint(QLayout::SetNoConstraint);
    setLayout(gridLayout);
    changeLayout();
}

void RuntimeWidgetES::selectConnector(int channel, int boxed)
{
    ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings()->setSelectedConnectorOnRuntimeScreen(channel);
    for (int i = 0; i < echograms.size(); ++i)
        echograms.at(i)->setFrameShape(i == boxed ? QFrame::Box : QFrame::NoFrame);
}

int RuntimeWidgetES::getSources(int index) const
{
    if (!screenSetup)
        return 0;
    if (index == 0)
        return screenSetup->getEchogram1();
    if (index == 1)
        return screenSetup->getEchogram2();
    qDebug() << "Bug in RuntimeWidgetES::getSources, needs to be fixed";
    return screenSetup->getEchogram1();
}

// Takes all echograms out before placing any, so none keeps its old cell and those not placed
// again stay hidden and disabled. "Vertical" puts them in columns of one row, other values put
// them in rows, and "None" stops after the first.
void RuntimeWidgetES::changeLayout()
{
    if (!gridLayout)
        return;
    for (SingleES_TransducerRuntimeWidget *echogram : qAsConst(echograms)) {
        gridLayout->removeWidget(echogram);
        echogram->setEnabled(false);
        echogram->hide();
    }
    // Both limits are needed: echogramCount defaults to 2 even while the list is still empty.
    for (int j = 0; j < echogramCount && j < echograms.size(); ++j) {
        SingleES_TransducerRuntimeWidget *echogram = echograms.at(j);
        echogram->setEnabled(true);
        echogram->show();
        if (layoutType == QLatin1String("Vertical"))
            gridLayout->addWidget(echogram, 0, j);
        else
            gridLayout->addWidget(echogram, j, 0);
        if (layoutType == QLatin1String("None"))
            break;
    }
}

void RuntimeWidgetES::setLayout_type(QString layout_type)
{
    layoutType = layout_type;
    changeLayout();
}

void RuntimeWidgetES::setEchogramSources(int channel_image_index, QString value)
{
    const QStringList parts = value.split(QLatin1Char(' '));
    // The second word is a channel number counted from 1, while the echogram counts from 0: a
    // value ending in " 2" selects channel 1.
    if (channel_image_index >= 0 && channel_image_index < echograms.size() && parts.size() > 1)
        echograms.at(channel_image_index)->setChannelNumber(parts.at(1).toInt() - 1);
    else
        qDebug() << "Bug in RuntimeWidgetES::setEchogramSources, needs to be fixed";
    changeLayout();
}

void RuntimeWidgetES::changeFontSize(QString font_size)
{
    for (int i = 0; i < echogramCount && i < echograms.size(); ++i)
        echograms.at(i)->changeFontSize(font_size);
}

void RuntimeWidgetES::fillParent()
{
    if (parentWidget() && size() != parentWidget()->size())
        resize(parentWidget()->size());
}

// Paints nothing itself; a repaint serves as another chance to catch up with a parent that has
// changed size.
void RuntimeWidgetES::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    fillParent();
}

void RuntimeWidgetES::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fillParent();
}

void RuntimeWidgetES::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wasGuarded = resizeGuard;
    // Flipped before fillParent(), whose resize can re-enter this handler. The first event sees
    // true and resizes; the nested one sees false, only flips the flag back, and the recursion
    // ends. If the size already matched, the flag stays false and the next resize event merely
    // resets it.
    resizeGuard = !resizeGuard;
    if (wasGuarded)
        fillParent();
}
