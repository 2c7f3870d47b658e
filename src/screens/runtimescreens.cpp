#include "screens/runtimescreens.h"

#include "app/systeminformation.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "screens/runtimewidgetes.h"

#include <QPushButton>
#include <QStackedWidget>

namespace {

constexpr int pageCount = 3;
const QString previewMarker = QStringLiteral("Runtime Setup Screen");

} // namespace

RuntimeScreens::RuntimeScreens(QWidget *parent)
    : QWidget(parent)
    , m_systemsStack(new QStackedWidget(this))
{
    m_systemsStack->setObjectName(QStringLiteral("stacked_systems"));
    m_systemsStack->setGeometry(0, 0, 800, 447);
    auto *pageES = new QWidget(m_systemsStack);
    pageES->setObjectName(QStringLiteral("page_ES"));
    m_systemsStack->addWidget(pageES);

    m_pagesStack = new QStackedWidget(pageES);
    m_pagesStack->setObjectName(QStringLiteral("stacked_ES_runtime"));
    m_pagesStack->setGeometry(0, 0, 800, 447);
    for (int i = 0; i < pageCount; ++i) {
        auto *page = new QWidget(m_pagesStack);
        page->setObjectName(QStringLiteral("es_runtime_page_%1").arg(i + 1));
        auto *echogram = new RuntimeWidgetES(page);
        echogram->setObjectName(QStringLiteral("es_runtime_%1").arg(i + 1));
        echogram->setGeometry(0, 0, 600, 447);
        m_pagesStack->addWidget(page);
        m_pageVisible.append(true);
    }
    // The single-channel product has no page C.
    if (SystemInformation::getInstance()->productIsKvd410)
        m_pageVisible[2] = false;
}

int RuntimeScreens::getCurrentChannel() const
{
    return m_pagesStack->currentIndex();
}

void RuntimeScreens::initializeConnections()
{
    if (m_initializationDone)
        return;
    m_initializationDone = true;
}

bool RuntimeScreens::isInRuntimeSetupPreview() const
{
    return parentWidget() && parentWidget()->accessibleDescription() == previewMarker;
}

void RuntimeScreens::manualNavigateLeft()
{
    turnOffAutoChannelSwitching();
    navigate(-1);
}

void RuntimeScreens::manualNavigateRight()
{
    turnOffAutoChannelSwitching();
    navigate(1);
}

void RuntimeScreens::showPageC()
{
    if (m_pageVisible.value(2))
        m_pagesStack->setCurrentIndex(2);
}

void RuntimeScreens::turnOffAutoChannelSwitching()
{
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    options->setSwitchChannelBasedOnDepth(1);
    options->serializeSingleProperty(QStringLiteral("SwitchChannelBasedOnDepth"));
}

void RuntimeScreens::navigate(int step)
{
    const int count = m_pagesStack->count();
    int index = m_pagesStack->currentIndex();
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (m_pageVisible.value(index))
            break;
    }
    m_pagesStack->setCurrentIndex(index);
}
