/*
 * Declares a screen widget that other code steers through public calls and slots and follows
 * through signals. Inline getters hand out its timers, helper objects and display flags, while its
 * private state holds per-page flags, recorded sizes, a visibility table and the saved looks of
 * child widgets. Its collaborators appear as pointers to forward-declared classes, so a change in
 * their headers does not force users of this header to rebuild.
 */
#pragma once

#include "widgets/customcolordefinitions.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace Ui {
// A pointer to this form type is enough here. Code that creates, deletes or looks inside it needs
// the full definition, which is why the destructor cannot be defaulted in this header if it is to
// delete the form.
class RuntimeScreens;
}
class BrightnessSliderWrapper;
class CustomDialog;
class EnumPropertyInfo;
class QAbstractButton;
class QPushButton;
class QStackedWidget;
class QTimer;
class RuntimePressFilter;
class RuntimeScreenButton;
class TransducerFrequencySelector;

// The operator's main view: the echo sounder's runtime pages A, B and C with
// their echogram areas, side information and bottom bars, page navigation
// with the automatic channel switching questions, and the move into and out
// of the runtime-setup preview.
class RuntimeScreens : public QWidget
{
    Q_OBJECT

public:
    explicit RuntimeScreens(QWidget *parent = nullptr);
    ~RuntimeScreens() override;

    QStackedWidget *getSystemsStack() const;
    QStackedWidget *getStackedSystems() const;
    QStackedWidget *getRuntimePagesStack() const;
    int getCurrentChannel() const { return currentChannel; }
    bool isSideInfoShown() const { return sideInfoShown; }
    bool isBottomInfoShown() const { return bottomInfoShown; }
    bool isInRuntimeSetupPreview() const;
    int getInformationButtonWidth() const;

    void manualNavigateLeft();
    void manualNavigateRight();
    void showPageC();
    void setTransducerButton(QAbstractButton *button);
    QAbstractButton *transducerButton() const;
    void initializeConnections();
    void changeParent(QWidget *parent);

    void showSideInfo();
    void showBottomInfo();
    void showBottomAndSideInfo();

    // Timers and helpers, so that tests drive time instead of waiting.
    QTimer *getHoldTimer() const { return holdTimer; }
    QTimer *getInfoTimer() const { return infoTimer; }
    BrightnessSliderWrapper *getBrightnessSliderWrapper() const { return brightnessWrapper; }
    TransducerFrequencySelector *getTransducerFrequencySelector() const { return transducerFrequencySelector; }
    bool isPageVisible(int system, int page) const;

signals:
    void makeChange(QAbstractButton *button);
    void changeEchogramSource(int index);
    void signalLeftTitleLabelText(QString text);
    void signalRightTitleLabelText(QString text);

public slots:
    void navigateLeft();
    void navigateRight();
    void show_TurningOff_AutoChannelSwitchingDialog();
    void show_TurningOn_AutoChannelSwitchingDialog();
    void turnOff_AutoChannelSwitching();
    void turnOn_AutoChannelSwitching();
    void destroyConnectionsToChannelSwitchingDialog();
    void channelChanged(int channel);
    void showPageChanged(bool show_page, int page);
    void reloadBrightnessAndNavigationIcons(const QColor &colour);

    void hideSideInfo();
    void hideBottomInfo();
    void bottomAndSideInfoTimerTimeout();
    void InformationsAFixedChanged(QString informations);
    void informationsBFixedChanged(QString informations);
    void informationsCFixedChanged(QString informations);
    void bottomBarsAFixedChanged(QString bottom_bars);
    void bottomBarsBFixedChanged(QString bottom_bars);
    void bottomBarsCFixedChanged(QString bottom_bars);
    void bottomBar2AChanged(QString information);
    void bottomBar3AChanged(QString information);
    void bottomBar2BChanged(QString information);
    void bottomBar3BChanged(QString information);
    void bottomBar2CChanged(QString information);
    void bottomBar3CChanged(QString information);
    void autoFunctionsChanged(int v);

private slots:
    // Names of the form on_object_signal are what QMetaObject::connectSlotsByName matches against
    // child object names. Renaming a slot or its child breaks such a link at run time, not at
    // compile time, and an extra manual connect would make the slot run twice.
    void on_navigate_left_button_pressed();
    void on_navigate_right_button_pressed();
    void on_navigate_left_button_released();
    void on_navigate_right_button_released();
    void on_stacked_ES_runtime_currentChanged(int index);
    void on_transducer_select_button_clicked();

protected:
    // Qt also delivers show and hide events when the window system restores or minimises the
    // window, so these handlers can run many times for one object.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct RecordedLook
    {
        // Becomes null when the widget is destroyed, so an entry can outlive its child. Test it
        // before giving back the geometry and font.
        QPointer<QWidget> widget;
        QRect geometry;
        QFont font;
    };

    void initRuntimePages();
    void installPressFilter();
    void initRuntimeWidgets();
    void connectSettings();
    void navigate(int direction);
    int shownPage() const;
    // The lift of a page arrow, acting as a tap on it would now.
    void arrowReleased(int direction);
    bool switchingIsOff() const;
    void writeSwitchChannelBasedOnDepth(int value);
    void askAboutSwitching(const QString &text, bool turnOn);
    CustomDialog *customDialog() const;
    QList<QWidget *> holders() const;
    void resizeHolders(int width, int height);
    void setBottomBarShown(int index, const QString &information);
    QString pageChannelText(int page) const;
    static EnumPropertyInfo *enumInfo(const QString &tree, const QString &property, const QString &object);

    // The one pointer member without an initialiser: it has no defined value until the constructor
    // sets it. A form object is not a QObject, so Qt's parent ownership does not free it.
    Ui::RuntimeScreens *ui;
    QTimer *holdTimer = nullptr;
    QTimer *infoTimer = nullptr;
    bool sideInfoShown = true;
    bool bottomInfoShown = true;
    // Holds three entries, so a page index has to be 0, 1 or 2 before it is used here.
    bool informationFixed[3] = {true, true, true};
    bool bottomBarsFixed[3] = {true, true, true};
    QList<RuntimeScreenButton *> bottomInfoWidgets;
    RuntimePressFilter *pressFilter = nullptr;
    TransducerFrequencySelector *transducerFrequencySelector = nullptr;
    BrightnessSliderWrapper *brightnessWrapper = nullptr;
    bool initializationDone = false;
    // No real widget has a width of -1, so a size that was never recorded can be told from a
    // recorded zero.
    int fullWidth = -1;
    int fullHeight = -1;
    int narrowWidth = -1;
    int narrowHeight = -1;
    // Starts empty, so no system or page index is valid until rows are added. QList::at() requires
    // an index in range, while value() would fall back to an empty row and then to false.
    QList<QList<bool>> pageVisible;
    int currentChannel = 0;
    // The page shown as a page arrow was pressed.
    int pressedOnPage = -1;
    // Each child's look on the way into the preview, given back exactly on the way out.
    QList<RecordedLook> lookBeforePreview;
};
