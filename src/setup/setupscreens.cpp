#include "setup/setupscreens.h"

#include "screens/systemmenuwidgetcontainer.h"
#include "screens/systemsetupwidgetcontainer.h"

#include <QStackedWidget>

namespace {

QWidget *addPage(QStackedWidget *stack, const QString &name, const QString &accessibleName = QString())
{
    auto *page = new QWidget(stack);
    page->setObjectName(name);
    page->setAccessibleName(accessibleName);
    stack->addWidget(page);
    return page;
}

} // namespace

SetupScreens::SetupScreens(QWidget *parent)
    : QWidget(parent)
    , m_systemsStack(new QStackedWidget(this))
{
    m_systemsStack->setObjectName(QStringLiteral("stacked_systems"));
    m_systemsStack->setGeometry(0, 0, 800, 447);

    QWidget *startPage = addPage(m_systemsStack, QStringLiteral("setup_start_page"));
    auto *chooser = new SystemMenuWidgetContainer(startPage);
    chooser->setObjectName(QStringLiteral("system_select_widget"));
    chooser->setGeometry(10, 0, 390, 381);
    m_setupMenusStack = new QStackedWidget(startPage);
    m_setupMenusStack->setObjectName(QStringLiteral("stacked_setup_menus"));
    m_setupMenusStack->setGeometry(400, 0, 400, 447);
    addPage(m_setupMenusStack, QStringLiteral("es_setup_menu"), QStringLiteral("ES System Setup"));

    addPage(m_systemsStack, QStringLiteral("page_ES"));
    addPage(m_systemsStack, QStringLiteral("page_CUR550"), QStringLiteral("Display Setup"));
    QWidget *systemPage = addPage(m_systemsStack, QStringLiteral("system_setup_page"));
    auto *systemMap = new SystemSetupWidgetContainer(systemPage);
    systemMap->setObjectName(QStringLiteral("system_setup"));
    m_systemsStack->setCurrentIndex(0);
}

void SetupScreens::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
}

void SetupScreens::openDiagnosticsSetup()
{
    m_systemsStack->setCurrentIndex(1);
}

void SetupScreens::viewPreviouslySelectedSystem()
{
}
