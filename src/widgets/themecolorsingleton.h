#pragma once

#include "widgets/customcolordefinitions.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class QCoreApplication;
class QWidget;

// The one source of the palette in force and of the one the operator is
// trying out. Every widget of the application reads it as it is made and
// shown: the source names the palette in each widget's "ThemeColor" as the
// widget is polished and shown, and again on a change, so that the theme
// style sheet rules pick that palette's colour whenever the widget was made
// and in whatever order the start sets the palette. Widgets that colour
// themselves read it with follow().
class ThemeColorSingleton : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, never deleted.
    static ThemeColorSingleton *getInstance();

    int currentColor() const { return m_currentColor; }
    QColor currentPaletteColor() const;
    // Emits colorChanged even when the palette stays the same; ends a preview.
    void setCurrentColor(enum_ColorPalette palette);

    int previewColor() const { return m_previewColor; }
    QColor previewPaletteColor() const;
    // Emits previewColorChanged even when the palette stays the same.
    void setPreviewColor(enum_ColorPalette palette);

    // The palette the page is drawn in now: the one tried out while a
    // preview stands, else the one in force.
    int shownColor() const { return m_previewing ? m_previewColor : m_currentColor; }

    // Calls restyle with the colour of the palette in force now, and again
    // on every change of it while owner lives.
    static void follow(QObject *owner, const std::function<void(const QColor &)> &restyle);

signals:
    void colorChanged(enum_ColorPalette palette);
    void previewColorChanged(enum_ColorPalette palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeColorSingleton();

    void watchApplication();
    // Names the palette in the widget; one already drawn is polished anew
    // and painted again.
    static void carry(QWidget *widget, int palette);
    void carryToAll(bool shownOnly) const;

    int m_currentColor = Green;
    int m_previewColor = Green;
    bool m_previewing = false;
    QPointer<QCoreApplication> m_watched;
};
