#pragma once

#include "widgets/customcolordefinitions.h"

#include <QModelIndex>
#include <QString>
#include <QWidget>

namespace Ui {
class DimmingSetupScreen;
}
class BrightnessSliderWrapper;
class EchoColourPalettes;
class LocalDimmingSetup;
class LocalDimmingSetupContainer;
class QAbstractButton;
class RemoteDimmingSetup;

// Editor of the four dimming presets, and at the same time the one place that
// turns the remote dimming settings into brightness, theme and page A's echo
// colour, whether the page is shown or not.
class DimmingSetupScreen : public QWidget
{
    Q_OBJECT

public:
    explicit DimmingSetupScreen(QWidget *parent = nullptr);
    ~DimmingSetupScreen() override;

    // The preset of an object name ("DayDimmingSetup") or a letter ("D"); null for any other text.
    LocalDimmingSetup *presetNamed(const QString &preset) const;

    // The palette and the brightness (0 to 255) the dimming settings as they
    // stand put in force: what a start shows from its first frame, also in a
    // window shown before this screen exists.
    static enum_ColorPalette paletteInForce();
    static int brightnessInForce();
    LocalDimmingSetup *editedPreset() const { return m_editedPreset; }
    BrightnessSliderWrapper *sliderWrapper() const { return m_sliderWrapper; }

signals:
    void currentTabChanged(QString preset);
    void dimmingAdjustedOrDefaultChanged(QString dimming);

private slots:
    void reloadUpAndDownArrowIcons(enum_ColorPalette color_enum);
    void presetButtonClicked(QAbstractButton *button);
    void on_theme_list_clicked(const QModelIndex &index);
    void dimmingValueChanged(int value);
    void remoteSetupForDimmingChanged(QString preset);
    void remoteSetupForColorChanged(QString preset);
    void remoteSetupForBrightnessPercentageChanged(int v);
    void echogramColorChanged_FromRuntimeScreenSetup(int value, QString page);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillThemeList();
    void connectSettingsSignals();
    void selectPreset(QString preset);
    void updateColorBars();
    void showPalette(int palette);
    void setRuntimeEchoColourFromPreset();

    Ui::DimmingSetupScreen *ui;
    BrightnessSliderWrapper *m_sliderWrapper = nullptr;
    LocalDimmingSetupContainer *m_dimmingContainer = nullptr;
    RemoteDimmingSetup *m_remoteDimmingSetup = nullptr;
    EchoColourPalettes *m_echoPalettes = nullptr;
    LocalDimmingSetup *m_editedPreset = nullptr;
    bool m_skipFirstRemoteColor = true;
    bool m_brightnessFromRemote = false;
};
