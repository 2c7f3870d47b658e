#include "widgets/themecolorsingleton.h"

#include "widgets/themestylesheets.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace {

const char *const ThemeProperty = "ThemeColor";
// Overlays marked so name their palette themselves.
const QLatin1String OwnPaletteMarker("ExcludeFromCL");

} // namespace

ThemeColorSingleton *ThemeColorSingleton::getInstance()
{
    static ThemeColorSingleton *instance = new ThemeColorSingleton;
    instance->watchApplication();
    return instance;
}

ThemeColorSingleton::ThemeColorSingleton()
    : QObject(nullptr)
{
    qRegisterMetaType<enum_ColorPalette>("enum_ColorPalette");
}

void ThemeColorSingleton::watchApplication()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || m_watched == application)
        return;
    m_watched = application;
    application->installEventFilter(this);
}

QColor ThemeColorSingleton::currentPaletteColor() const
{
    return CustomColorDefinitions::getColor(m_currentColor);
}

void ThemeColorSingleton::setCurrentColor(enum_ColorPalette palette)
{
    m_currentColor = palette;
    m_previewing = false;
    // Every widget, shown or not: a hidden one keeps no other palette.
    carryToAll(false);
    emit colorChanged(palette);
}

QColor ThemeColorSingleton::previewPaletteColor() const
{
    return CustomColorDefinitions::getColor(m_previewColor);
}

void ThemeColorSingleton::setPreviewColor(enum_ColorPalette palette)
{
    m_previewColor = palette;
    m_previewing = true;
    // What is hidden takes it, or the palette in force again, as it is shown.
    carryToAll(true);
    emit previewColorChanged(palette);
}

void ThemeColorSingleton::follow(QObject *owner, const std::function<void(const QColor &)> &restyle)
{
    ThemeColorSingleton *theme = getInstance();
    restyle(theme->currentPaletteColor());
    connect(theme, &ThemeColorSingleton::colorChanged, owner, [theme, restyle] { restyle(theme->currentPaletteColor()); });
}

bool ThemeColorSingleton::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Polish && type != QEvent::Show) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (type == QEvent::Polish) {
        // A sheet with theme markers set after the main window expanded its
        // own: its rules are written before the style first reads them.
        const QString sheet = widget->styleSheet();
        if (sheet.contains(QLatin1String("/*theme1:")) || sheet.contains(QLatin1String("WindowsHover"))) {
            bool changed = false;
            const QString expanded = ThemeStyleSheets::expandMarkers(sheet, &changed);
            if (changed)
                widget->setStyleSheet(expanded);
        }
    }
    // The Polish event reaches the filter before the style polishes the
    // widget, the Show event before its first frame is painted.
    carry(widget, shownColor());
    return false;
}

void ThemeColorSingleton::carry(QWidget *widget, int palette)
{
    if (widget->accessibleDescription() == OwnPaletteMarker)
        return;
    const QString name = CustomColorDefinitions::getColorName(palette);
    if (widget->property(ThemeProperty).toString() == name)
        return;
    widget->setProperty(ThemeProperty, name);
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

void ThemeColorSingleton::carryToAll(bool shownOnly) const
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const int palette = shownColor();
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (!shownOnly || widget->isVisible())
            carry(widget, palette);
    }
}
